// Interpreter start-up (see interp-startup.h). The option strings and class names are kept for the
// life of the process; the optimisation bits of passes this build lacks stay cleared whatever the
// options say, so that what the bits claim is what runs.
#include "interp/core/interp-startup.h"

#include <cstring>

#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "engine/runtime/debug-options.h"
#include "engine/interp-glue/interp-switch.h"
#include "interp/entry/interp-debugger.h"
#include "interp/entry/interp-entry.h"
#include "interp/exec/interp-exec.h"
#include "interp/entry/interp-exit.h"
#include "interp/core/interp-options.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-services.h"
#include "interp/core/interp-tiering.h"
#include "interp/transform/transform.h"
#include "utils/diagnostics/vorn-counters.h"

namespace {

// Turns the option string into optimisation bits and two class lists, brings the interpreter up
// and hands its function table to the engine. vorn_ee_interp_init drives this:
// interp_parse_options passes each piece that is not a class entry to apply_opt_word, and the
// result lands in vorn_interp_opt before the transform and, if its bit is set, tiering are
// initialised. The table comes from real_table during static initialisation, so it is complete by
// then; it is installed after those steps, and the counters are registered last.
struct OptName {
    const char *name;
    int32_t bits;
};

// Matched by prefix, in this order; the first match wins.
constexpr OptName opt_names[] = {
    {"inline", INTERP_OPT_INLINE},   {"cprop", INTERP_OPT_CPROP},     {"super", INTERP_OPT_SUPER_INSTRUCTIONS},
    {"bblocks", INTERP_OPT_BBLOCKS}, {"tiering", INTERP_OPT_TIERING}, {"simd", INTERP_OPT_SIMD},
    {"all", INTERP_OPT_ALL},
};

constexpr char JIT_PREFIX[] = "jit=";
constexpr char ONLY_PREFIX[] = "interp-only=";

// The counter service's kind words for the interpreter section: 32-bit counts, 64-bit counts and
// 64-bit times.
constexpr int COUNTER_SECTION_INTERP = 1 << 12;
constexpr int COUNTER_INT = COUNTER_SECTION_INTERP | 0;
constexpr int COUNTER_LONG = COUNTER_SECTION_INTERP | 1;
constexpr int COUNTER_TIME = COUNTER_SECTION_INTERP | 2;

// Set by the first vorn_ee_interp_init and not reset by interp_cleanup, so a second start-up in
// the same process runs into the assertion there.
int interp_init_done;

bool starts_with(const char *s, const char *prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// Returns opt with one piece applied, so the caller can chain pieces from left to right and a
// later one overrides an earlier one: "-cprop,cprop" ends with the cprop bits set.
int32_t apply_opt_word(const char *piece, int32_t opt)
{
    bool clear = *piece == '-';
    if (clear)
        piece++;
    // The table name must be a prefix of the piece, not the other way round: "inlinex" selects
    // inline, while "inl" or an empty piece matches nothing and leaves opt as it was.
    for (const OptName &o : opt_names)
        if (starts_with(piece, o.name))
            return clear ? (opt & ~o.bits) : (opt | o.bits);
    return opt;
}

// Each registration passes the address of a field in vorn_interp_stats, and the kind word must
// agree with that field's width and meaning; changing a field's type means changing its kind here
// too.
void register_counters(void)
{
    vorn_counters_init();
    VornInterpStats *s = &vorn_interp_stats;
    vorn_counters_register("Total transform time", COUNTER_TIME, &s->transform_time);
    vorn_counters_register("Methods transformed", COUNTER_LONG, &s->methods_transformed);
    vorn_counters_register("Total cprop time", COUNTER_TIME, &s->cprop_time);
    vorn_counters_register("Total super instructions time", COUNTER_TIME, &s->super_instructions_time);
    vorn_counters_register("STLOC_NP count", COUNTER_INT, &s->stloc_nps);
    vorn_counters_register("MOVLOC count", COUNTER_INT, &s->movlocs);
    vorn_counters_register("Copy propagations", COUNTER_INT, &s->copy_propagations);
    vorn_counters_register("Added pop count", COUNTER_INT, &s->added_pop_count);
    vorn_counters_register("Constant folds", COUNTER_INT, &s->constant_folds);
    vorn_counters_register("Ldlocas removed", COUNTER_INT, &s->ldlocas_removed);
    vorn_counters_register("Super instructions", COUNTER_INT, &s->super_instructions);
    vorn_counters_register("Killed instructions", COUNTER_INT, &s->killed_instructions);
    vorn_counters_register("Emitted instructions", COUNTER_INT, &s->emitted_instructions);
    vorn_counters_register("Methods inlined", COUNTER_INT, &s->inlined_methods);
    vorn_counters_register("Inline failures", COUNTER_INT, &s->inline_failures);
}

VornEECallbacks real_table(void)
{
    // Starting from a copy of the stub table keeps every slot callable: one not assigned below,
    // such as the slot holding stub_invalidate_transformed, keeps its stub instead of being null.
    VornEECallbacks table = vorn_interp_stub_callbacks;
    table.entry_from_trampoline = interp_entry_from_trampoline;
    table.to_native_trampoline = interp_to_native_trampoline;
    table.create_method_pointer = interp_create_method_pointer;
    table.runtime_invoke = interp_runtime_invoke;
    table.init_delegate = interp_init_delegate;
    table.delegate_ctor = interp_delegate_ctor;
    table.set_resume_state = interp_set_resume_state;
    table.get_resume_state = interp_get_resume_state;
    table.run_finally = interp_run_finally;
    table.run_filter = interp_run_filter;
    table.frame_iter_init = interp_frame_iter_init;
    table.frame_iter_next = interp_frame_iter_next;
    table.frame_get_ip = interp_frame_get_ip;
    table.frame_get_arg = interp_frame_get_arg;
    table.frame_get_local = interp_frame_get_local;
    table.frame_get_this = interp_frame_get_this;
    table.frame_arg_to_data = interp_frame_arg_to_data;
    table.data_to_frame_arg = interp_data_to_frame_arg;
    table.frame_arg_to_storage = interp_frame_arg_to_storage;
    table.frame_get_parent = interp_frame_get_parent;
    table.free_method = interp_free_method;
    table.find_jit_info = interp_find_jit_info;
    table.free_context = interp_free_context;
    table.set_optimizations = interp_set_optimizations;
    table.cleanup = interp_cleanup;
    table.mark_stack = interp_mark_stack;
    table.jit_info_foreach = interp_jit_info_foreach;
    table.sufficient_stack = interp_sufficient_stack;
    table.get_interp_method = interp_get_interp_method;
    table.compile_interp_method = interp_compile_interp_method;
    table.jit_call_can_be_supported = interp_jit_call_can_be_supported;
    table.entry_llvmonly = interp_entry_llvmonly;
    table.create_method_pointer_llvmonly = interp_create_method_pointer_llvmonly;
    table.run_clause_with_il_state = interp_run_clause_with_il_state;
    table.set_breakpoint = interp_set_breakpoint;
    table.clear_breakpoint = interp_clear_breakpoint;
    table.frame_get_jit_info = interp_frame_get_jit_info;
    table.start_single_stepping = interp_start_single_stepping;
    table.stop_single_stepping = interp_stop_single_stepping;
    return table;
}

} // namespace

// Filled at run time by real_table, but the stub table it copies is constant data, so the order in
// which the two source files are initialised does not matter.
const VornEECallbacks vorn_interp_callbacks = real_table();

// A null string returns opt unchanged and leaves both lists alone. The caller owns the lists,
// which may already hold entries, since names are added in front: "jit=A,jit=B" gives B, then A.
int32_t interp_parse_options(const char *options, int32_t opt, GSList **jit_classes, GSList **only_classes)
{
    if (!options)
        return opt;
    // A limit of 0 splits at every comma, so a class name cannot contain one.
    char **pieces = vorneg_g_strsplit(options, ",", 0);
    for (char **p = pieces; *p; ++p) {
        // The class prefixes are tested before the pass names and take no leading "-": "-jit=A"
        // falls through to apply_opt_word, matches no pass and is ignored. The name is duplicated
        // because the pieces are freed after the loop while the list entries live on.
        if (starts_with(*p, JIT_PREFIX))
            *jit_classes = vorneg_g_slist_prepend(*jit_classes, vorneg_strdup(*p + strlen(JIT_PREFIX)));
        else if (starts_with(*p, ONLY_PREFIX))
            *only_classes = vorneg_g_slist_prepend(*only_classes, vorneg_strdup(*p + strlen(ONLY_PREFIX)));
        else
            opt = apply_opt_word(*p, opt);
    }
    vorneg_g_strfreev(pieces);
    return opt;
}

// Replaces the whole set of bits instead of merging, and does not run vorn_interp_tiering_init,
// which start-up calls according to the bits it parsed.
void interp_set_optimizations(int32_t opts) { vorn_interp_opt = opts; }

void interp_cleanup(void) {}

void vorn_ee_interp_init(const char *options)
{
    // Checked before any state changes, because the table layout is shared with the engine and
    // both sides must agree on it.
    if (vorn_ee_api_version() != VORN_EE_API_VERSION)
        vorn_assertion_message(__FILE__, __LINE__, "vorn_ee_api_version () == VORN_EE_API_VERSION");
    if (interp_init_done)
        vorn_assertion_message(__FILE__, __LINE__, "!interp_init_done");
    interp_init_done = 1;
    int32_t opt = interp_parse_options(options, INTERP_OPT_START, &vorn_interp_jit_classes,
                                       &vorn_interp_only_classes);
    // This comes after parsing, so it overrides every pass named in the options, tiering included,
    // while the class lists filled by the parse stay in force.
    if (mini_get_debug_options()->mdb_optimizations)
        opt = 0;
    // Stored ahead of the initialisers below; the tiering test reads it back from here.
    vorn_interp_opt = opt;
    vorn_interp_transform_init();
    // Creates the tiering mutex and the slot registry and raises the flag that
    // vorn_interp_tier_up_method asserts, so this has to precede any managed code.
    if (vorn_interp_opt & INTERP_OPT_TIERING)
        vorn_interp_tiering_init();
    // Installed only once the set-up above is done, so the engine cannot reach the interpreter's
    // functions through the table before then. It takes over from the stub table if that was
    // installed earlier.
    mini_install_interp_callbacks(&vorn_interp_callbacks);
    register_counters();
}
