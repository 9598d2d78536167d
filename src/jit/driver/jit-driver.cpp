// The compile driver (see jit-driver.h). The pipeline is one table; rows whose pass is not built
// in this tree are skipped, and the option bits that only such passes read are cleared when the
// unit is set up, so what a unit's `opt` claims is what ran.
#include "jit/driver/jit-driver.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/debugger/native-debugger-records.h"
#include "jit/front/jit-profiler.h"
#include "metadata/image/mem-manager.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/opt/jit-alias-analysis.h"
#include "jit/amd64/amd64-emit-eh.h"
#include "jit/amd64/amd64-emit-float.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-frame.h"
#include "jit/opt/jit-branch-opts.h"
#include "jit/opt/jit-index-extension.h"
#include "jit/opt/jit-loop-invariants.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/opt/jit-ssa.h"
#include "jit/opt/jit-vector-halves.h"
#include "jit/opt/jit-abcrem.h"
#include "jit/opt/jit-cfg-dump.h"
#include "jit/opt/jit-ssa-cprop.h"
#include "jit/opt/jit-decompose.h"
#include "jit/opt/jit-decompose-typechecks.h"
#include "jit/opt/jit-decompose-vtypes.h"
#include "jit/opt/jit-dominators.h"
#include "jit/opt/jit-emulation.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "jit/regalloc/jit-global-vregs.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-inline.h"
#include "jit/regalloc/jit-linear-scan.h"
#include "jit/regalloc/jit-liveness.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/ir/jit-print.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/codegen/jit-seq-points.h"
#include "jit/regalloc/jit-spill.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/mempool.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/data/vorn-bitset.h"
#include "vm/types/class-init.h"
#include "vm/tables/jit-info.h"
#include "vm/types/vtable.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/data/vorn-internal-hash.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/os/vorn-time.h"
#include "metadata/profiler/profiler.h"

// The first virtual register number above the back end's hardware registers.
constexpr int32_t VORN_FIRST_VREG = 32;

// --- failure codes -----------------------------------------------------------------------------

VornJitFailureClass vorn_jit_failure_class(VornExceptionType type)
{
    // A null name means the type has no managed exception class. mini_failure_to_error asserts on
    // it, so a failure type that can reach that function needs a case here or a branch of its own
    // there. VORN_EXCEPTION_ERROR_RECORD has such a branch; VORN_EXCEPTION_GENERIC_SHARING_FAILED
    // has neither.
    switch (type) {
    case VORN_EXCEPTION_INVALID_PROGRAM: return {"System", "InvalidProgramException"};
    case VORN_EXCEPTION_MISSING_METHOD: return {"System", "MissingMethodException"};
    case VORN_EXCEPTION_MISSING_FIELD: return {"System", "MissingFieldException"};
    case VORN_EXCEPTION_TYPE_LOAD: return {"System", "TypeLoadException"};
    case VORN_EXCEPTION_FILE_NOT_FOUND: return {"System.IO", "FileNotFoundException"};
    case VORN_EXCEPTION_BAD_IMAGE: return {"System", "BadImageFormatException"};
    default: return {nullptr, nullptr};
    }
}

// Returns false and leaves error untouched when the unit did not fail. Otherwise error is filled
// and the result is true. The caller's record must be initialised already, since it may be cleaned
// up here.
bool mini_failure_to_error(VornCfg *cfg, VornError *error)
{
    VornExceptionType type = cfg->exception_type;
    if (type == VORN_EXCEPTION_NONE)
        return false;
    // With this type the details already sit in cfg->error, so the record itself moves out and no
    // class is looked up.
    if (type == VORN_EXCEPTION_ERROR_RECORD) {
        g_assertf(!is_ok(cfg->error), "%s", "!is_ok (cfg->error)");
        // The struct assignment that follows overwrites the caller's pointers, so whatever they
        // held has to be released first.
        vorn_error_cleanup(error);
        *error = *cfg->error; // the record's heap parts move to the caller
        // After the copy both records point at the same heap parts. Resetting the unit's record
        // leaves the caller as the single owner, so destroying the unit later cannot free them a
        // second time.
        error_init(cfg->error);
        return true;
    }
    VornJitFailureClass c = vorn_jit_failure_class(type);
    if (!c.name)
        g_assert_not_reached();
    // The message goes through "%s", so a percent sign in a type or method name is not read as a
    // format directive. A unit without a message yields an empty one.
    vorn_error_set_generic_error(error, c.name_space, c.name, "%s", cfg->exception_message ? cfg->exception_message : "");
    return true;
}

void vorn_cfg_set_exception_invalid_program(VornCfg *cfg, char *message)
{
    // The type is what stops the pipeline; the record carries the text. The message is formatted
    // into the record, so the caller keeps ownership of its string and may free it right after the
    // call, as has_unshared_type_variable does.
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    vorn_error_set_generic_error(cfg->error, "System", "InvalidProgramException", "%s", message);
}

// --- options -----------------------------------------------------------------------------------

uint32_t mini_unit_options(uint32_t opts)
{
    // Two options are forced on whatever the caller passed, and bounds-check removal pulls in SSA
    // because its row runs only on a unit in SSA form. For example, VORN_OPT_ABCREM alone becomes
    // ABCREM, SSA, FLOAT32 and LOOP.
    opts |= VORN_OPT_FLOAT32 | VORN_OPT_LOOP;
    if (opts & VORN_OPT_ABCREM)
        opts |= VORN_OPT_SSA;
    return opts;
}

uint32_t mini_clear_absent_passes(uint32_t opts, int verbose)
{
    // This has to run after mini_unit_options, as new_unit does, so that a bit which was only
    // implied is cleared too when its pass is absent.
    uint32_t absent = opts & VORN_OPT_ABSENT_PASSES;
    if (absent && verbose >= 2)
        vorneg_g_print("passes not built, options cleared: 0x%x\n", absent);
    return opts & ~absent;
}

void mini_apply_size_limits(VornCfg *cfg)
{
    // The limits are exclusive: 2000 variables and 1000 blocks still get full treatment. A JIT
    // unit with 1001 blocks loses constant and copy propagation, linear scan and SSA. This runs as
    // row 15, so the first local propagation at row 5 has already happened; the gates of rows 18
    // to 26 and row 33 see the reduced options.
    if (cfg->num_vars > 2000 || cfg->num_bblocks > 1000) {
        if (!cfg->aot_mode) {
            cfg->opt &= ~(VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_LINEARS);
            cfg->disable_ssa = 1;
        }
        // Matters for precompilation, which keeps its options above the first limit: 5000
        // variables change nothing there, while 10001 switch off SSA alone, unless the unit is for
        // LLVM only.
        if (cfg->num_vars > 10000 && !cfg->llvm_only)
            cfg->disable_ssa = 1;
    }
}

// --- VORN_VERBOSE_METHOD -----------------------------------------------------------------------

namespace {

// One element of the semicolon-separated list. The name is a copy owned by the entry. A
// description whose desc is null matches no method: mini_verbose_method_matches classifies the
// name again and does not fall back to comparing it as a plain name.
struct VerboseEntry {
    char *name;
    VornMethodDesc *desc; // null: plain name
};

// Built once and kept for the life of the process. count is the number of filled entries and can
// be 0 while entries is allocated.
struct VerboseList {
    VerboseEntry *entries = nullptr;
    int count = 0;
};

bool is_description(const char *text)
{
    // A dot in first position does not count, so that ".ctor" stays a plain method name.
    // "List.Add", "List:Add" and "Add*" are descriptions: a dot at index 4, a colon and a star.
    const char *dot = strchr(text, '.');
    return (dot && dot != text) || strchr(text, ':') || strchr(text, '*');
}

const VerboseList &verbose_list()
{
    // The environment is read on the first query only, so changing the variable later has no
    // effect. call_once lets threads compile at the same time and still see one finished list.
    static VerboseList list;
    static std::once_flag once;
    std::call_once(once, [] {
        char *value = vorneg_g_getenv("VORN_VERBOSE_METHOD");
        if (!value)
            return;
        // The limit 0 means no limit on the number of parts. "Main;Foo:Bar" gives n = 2: an entry
        // "Main" with a null desc, then "Foo:Bar" with a parsed one.
        char **parts = vorneg_g_strsplit(value, ";", 0);
        int n = 0;
        while (parts[n])
            ++n;
        // The lower bound of 1 avoids a zero-sized allocation when the value has no parts; count
        // stays 0 then, so the spare entry is not looked at.
        list.entries = g_new0(VerboseEntry, n ? n : 1);
        for (int i = 0; i < n; ++i) {
            VerboseEntry &e = list.entries[list.count++];
            e.name = vorneg_strdup(parts[i]);
            e.desc = is_description(parts[i]) ? vorn_method_desc_new(parts[i], true) : nullptr;
        }
        // The entries hold duplicates of the parts, so the split array and the value can both go
        // here.
        vorneg_g_strfreev(parts);
        vorneg_g_free(value);
    });
    return list;
}

} // namespace

bool mini_verbose_method_matches(VornMethod *method)
{
    const VerboseList &list = verbose_list();
    // The first matching entry decides. A plain entry compares the bare method name, so "Main"
    // selects a method of that name in whatever class it is; a description is matched against the
    // whole method.
    for (int i = 0; i < list.count; ++i) {
        const VerboseEntry &e = list.entries[i];
        if (is_description(e.name) ? (e.desc && vorn_method_desc_full_match(e.desc, method))
                                   : strcmp(e.name, method->name) == 0)
            return true;
    }
    return false;
}

// --- unit set-up -------------------------------------------------------------------------------

static uint32_t current_backend = VORN_BACKEND_AMD64;
static int32_t jit_verbose_level;

// Whether the method's generic context has a type variable in it: a generic definition, or an
// instantiation over shared parameters (the form precompilation compiles shared code for).
static bool context_is_open(VornMethod *method)
{
    // A method without any generic context counts as closed. One open half is enough: a closed
    // class instantiation with an open method instantiation still makes the context open.
    VornGenericContext *ctx = vorn_method_get_context_general(method, true);
    if (!ctx)
        return false;
    return (ctx->class_inst && ctx->class_inst->is_open) || (ctx->method_inst && ctx->method_inst->is_open);
}

// Whether the method's code is tried shared: the `gshared` option, then, under the JIT, sharing
// enabled for its class and an instantiation sharable without type variables, partial sharing
// or value-type sharing; in precompilation, an open generic context.
static bool sharing_tried(VornMethod *method, uint32_t opts, uint32_t flags)
{
    // The option is a master switch, tested before either engine's own rule. Precompilation then
    // looks only at the context and does not ask whether sharing is enabled for the class.
    if (!(opts & VORN_OPT_GSHARED))
        return false;
    if (flags & VORN_JIT_FLAG_AOT)
        return context_is_open(method);
    return vorn_class_generic_sharing_enabled(method->klass) &&
           vorn_method_is_generic_sharable_full(method, false, false, false);
}

// Precompilation without sharing has no code for a generic definition or for an instantiation
// over shared parameters (over value types, or partially shared): the unit fails as a sharing
// failure and the caller leaves it out.
static bool precompiled_needs_sharing(VornCfg *cfg)
{
    // The three tests cover different shapes: a generic method definition, a method of a generic
    // class definition, and an instantiation over shared parameters. A unit already compiled
    // shared passes, as does anything under the JIT, which is why mini_method_compile can assert
    // that an unshared JIT unit does not fail for sharing.
    VornMethod *method = cfg->method;
    if (!cfg->aot_mode || cfg->gshared)
        return false;
    return method->is_generic || vorn_class_try_get_generic_container(method->klass) || context_is_open(method);
}

// Shared code over value types: precompilation only (the JIT never compiles an instantiation over
// shared parameters shared), and only for a method sharable over value types.
static void choose_gsharedvt(VornCfg *cfg)
{
    if (!cfg->gshared || !cfg->aot_mode || !mini_is_gsharedvt_sharable_method(cfg->method))
        return;
    // Setting exception_message alone does not fail the unit. The pipeline tests exception_type,
    // which stays as it was, so compilation goes on with the text merely stored.
    cfg->gsharedvt = 1;
    if (cfg->llvm_only)
        cfg->gsharedvt_llvmonly = 1;
    else
        cfg->exception_message = vorneg_strdup("gsharedvt");
}

// The shared form compiled for method; null when it has none (the method is compiled as it is).
static VornMethod *shared_form(VornMethod *method)
{
    // An error here is dropped on purpose. No shared form is not a compile failure: the caller
    // sees null and compiles the method unshared.
    VornError error;
    error_init(&error);
    VornMethod *shared = mini_get_shared_method_full(method, 0, &error);
    vorn_error_cleanup(&error);
    return shared;
}

// The part of the set-up that reports no failure; whatever needs the signature or the header is in
// set_up_unit. The order inside matters: verbose is settled before the options, because clearing
// absent passes prints at level 2, and the method and flags are in place before the profiler query
// that takes the unit. For a shared unit, method is the shared form, not the instantiation that
// was asked for.
static VornCfg *new_unit(VornMethod *method, uint32_t opts, uint32_t flags, bool gshared)
{
    VornCfg *cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->method = method;
    // Folded float constants live as long as the method's code.
    cfg->mem_manager = m_method_get_mem_manager(method);
    // The way to reach the runtime generic context is worked out for shared code only; in other
    // units the field keeps its zero.
    cfg->gshared = gshared;
    if (gshared)
        cfg->rgctx_access = mini_get_rgctx_access_for_method(method);
    cfg->jit_flags = flags;
    cfg->run_class_init = (flags & VORN_JIT_FLAG_RUN_CLASS_INIT) != 0;
    cfg->aot_mode = (flags & VORN_JIT_FLAG_AOT) != 0;
    // Precompiled code reaches the process through GOT slots and PLT entries: the back end's
    // ahead-of-time forms.
    cfg->compile_aot = cfg->aot_mode;
    cfg->full_aot = (flags & VORN_JIT_FLAG_FULL_AOT) != 0;
    cfg->llvm_only = (flags & VORN_JIT_FLAG_LLVM_ONLY) != 0;
    cfg->interp = (flags & VORN_JIT_FLAG_INTERP) != 0;
    cfg->verbose = jit_verbose_level;
    // Level 4 is the highest threshold tested in this pipeline, the block dump before code
    // generation, so a listed method prints everything whatever the global level is.
    if (mini_verbose_method_matches(method))
        cfg->verbose = 4;
    cfg->backend.caps = current_backend;
    VornDebugOptions *dbg = mini_get_debug_options();
    // The debugger's form overrides the switch that turns compact data off: with both options set,
    // compact_seq_points is still 1.
    cfg->compact_seq_points = !dbg->no_seq_points_compact_data || dbg->gen_sdb_seq_points;
    cfg->gen_seq_points = dbg->gen_sdb_seq_points != 0;
    // These two wrapper kinds get no sequence points in either form. The test has to come before
    // gen_sdb_seq_points is copied from gen_seq_points, or such a wrapper would still get the
    // debugger's frame slots.
    if (method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED || method->wrapper_type == VORN_WRAPPER_ALLOC)
        cfg->compact_seq_points = cfg->gen_seq_points = 0;
    // The debugger form's points call through the frame's single-step and breakpoint slots, which
    // the back end lays out and fills only when told so.
    cfg->gen_sdb_seq_points = cfg->gen_seq_points;
    cfg->coverage_enabled = vorn_profiler_coverage_instrumentation_enabled(method);
    // A traced method gets the traced flag in place of the profiler's own flags, not in addition
    // to them.
    cfg->profiler_call_flags = mini_profiler_method_traced(cfg) ? VORN_PROFILER_CALL_TRACED
                                                                : vorn_profiler_get_call_instrumentation_flags(method);
    cfg->explicit_null_checks = (current_backend & VORN_BACKEND_EXPLICIT_NULL_CHECKS) || dbg->explicit_null_checks;
    cfg->check_pinvoke_callconv = dbg->check_pinvoke_callconv != 0;
    // Done before the options are computed, so an LLVM-only unit also skips the row gated on SIMD,
    // split_vector_halves.
    if (cfg->llvm_only)
        opts &= ~VORN_OPT_SIMD;
    // Implied options are added first and absent passes removed last, so the stored bits are final
    // apart from what the debugging switches and the size limits take away later.
    cfg->opt = mini_clear_absent_passes(mini_unit_options(opts), cfg->verbose);
    // Both fields follow from the final options and must agree: single-precision values either
    // keep their own stack type or are treated as double on the evaluation stack.
    cfg->float32_kept = (cfg->opt & VORN_OPT_FLOAT32) != 0;
    cfg->r4_stack_type = cfg->float32_kept ? EVAL_STACK_FLOAT32 : EVAL_STACK_FLOAT64;
    cfg->error = g_new0(VornError, 1);
    error_init(cfg->error);
    cfg->registered_method = method;
    cfg->vreg_counter = VORN_FIRST_VREG;
    return cfg;
}

static VornInst *create_arg_var(VornCfg *cfg, VornType *type, int position)
{
    // The position counts `this` as 0, so in an instance method parameter i is tested as bit i + 1
    // of volatile_args. A null result means the variable could not be made, and create_vars gives
    // up on it.
    VornInst *var = vorn_compile_create_var(cfg, type, OP_ARG);
    if (var && cfg->method_header->volatile_args &&
        vorn_bitset_test_safe(static_cast<VornBitSet *>(cfg->method_header->volatile_args), static_cast<uint32_t>(position)))
        var->flags |= VORN_INST_VOLATILE;
    return var;
}

// Outside shared code every parameter and local has a closed type: a type variable there (a
// `!!0` local of a method without generic parameters) comes from a malformed signature and
// fails the compile.
static bool has_unshared_type_variable(VornCfg *cfg, VornMethodSignature *sig, VornMethodHeader *header)
{
    if (cfg->gshared)
        return false;
    // Only the outermost type is looked at, and a by-reference type variable does not count: a
    // `!!0` local is found, a `!!0&` or an array of `!!0` is not.
    auto open = [](VornType *t) { return !t->byref && (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR); };
    bool found = open(sig->ret);
    for (int i = 0; i < sig->param_count; ++i)
        found |= open(sig->params[i]);
    for (uint32_t i = 0; i < header->num_locals; ++i)
        found |= open(header->locals[i]);
    if (!found)
        return false;
    // The name and the message are temporary. The failure call formats the message into
    // cfg->error, so both strings can be freed before returning.
    char *name = vorn_method_full_name(cfg->method, true);
    char *message = vorneg_g_strdup_printf("Invalid IL code in %s: a parameter or local has the type of a generic "
                                           "parameter the method does not have\n", name);
    vorn_cfg_set_exception_invalid_program(cfg, message);
    vorneg_g_free(message);
    vorneg_g_free(name);
    return true;
}

// Creates variables in a fixed order: result, `this`, parameters, locals, then the back end's own.
// Later code relies on it, since has_variable_size_local treats each variable from locals_start
// onwards as not being an argument. False means the unit has to be abandoned.
static bool create_vars(VornCfg *cfg, VornMethodSignature *sig)
{
    VornMethodHeader *header = cfg->method_header;
    if (has_unshared_type_variable(cfg, sig, header))
        return false;
    // Only a plain void result goes without a variable; a by-reference result whose element type
    // is void still gets one.
    if (!(sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref)) {
        cfg->ret = vorn_compile_create_var(cfg, sig->ret, OP_ARG);
        if (!cfg->ret)
            return false;
        cfg->ret->flags |= VORN_INST_VOLATILE;
    }
    if (cfg->verbose >= 3)
        vorneg_g_print("creating vars\n");
    int num_args = sig->param_count + (sig->hasthis ? 1 : 0);
    // Both arrays come zeroed from the unit's pool and need no free. The extra element keeps the
    // size above zero for a static method without parameters. An instance method with two
    // parameters has num_args = 3 and uses slots 0 to 2 of 4.
    cfg->args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (num_args + 1)));
    cfg->argument_types = static_cast<VornType **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornType *) * (num_args + 1)));
    int pos = 0;
    if (sig->hasthis) {
        VornClass *klass = cfg->method->klass;
        // The recorded type and the variable's type differ for reference classes: argument_types
        // holds the object type, while the variable below is made with the this-argument type. For
        // a value type both are the this-argument type, since its methods receive a reference to
        // the value.
        cfg->argument_types[0] = m_class_is_valuetype(klass) ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
        cfg->args[0] = cfg->this_var = create_arg_var(cfg, m_class_get_this_arg(klass), 0);
        if (!cfg->args[0])
            return false;
        pos = 1;
    }
    // i walks the signature while pos walks the argument slots. With `this` present, parameter 0
    // lands in args[1].
    for (int i = 0; i < sig->param_count; ++i, ++pos) {
        cfg->argument_types[pos] = sig->params[i];
        if (!(cfg->args[pos] = create_arg_var(cfg, sig->params[i], pos)))
            return false;
    }
    // The dividing line between arguments and locals in the variable table, so it has to be taken
    // after the last argument and before the first local.
    cfg->locals_start = cfg->num_vars;
    if (cfg->verbose >= 3)
        vorneg_g_print("creating locals\n");
    cfg->locals = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (header->num_locals + 1)));
    for (uint32_t i = 0; i < header->num_locals; ++i) {
        cfg->locals[i] = vorn_compile_create_var(cfg, header->locals[i], OP_LOCAL);
        if (!cfg->locals[i])
            return false;
        if (header->volatile_locals &&
            vorn_bitset_test_safe(static_cast<VornBitSet *>(header->volatile_locals), i))
            cfg->locals[i]->flags |= VORN_INST_VOLATILE;
    }
    if (cfg->verbose >= 3)
        vorneg_g_print("locals done\n");
    // Has to come before the LMF test below, which checks lmf_var so as not to create a second
    // record when one is already set.
    vorn_arch_create_vars(cfg);
    // A method that saves an LMF with the push and pop in IR keeps the record in a local.
    if (cfg->create_lmf_var && cfg->lmf_ir && !cfg->lmf_var) {
        cfg->lmf_var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
        cfg->lmf_var->flags |= VORN_INST_VOLATILE | VORN_INST_LMF;
    }
    // The back end's hook returns nothing, so a failure inside it shows only in the unit's
    // exception type.
    return cfg->exception_type == VORN_EXCEPTION_NONE;
}

// Debugger-friendly code, asked for by the debug options or by a profiler that reads arguments
// and results at entry and leave: no inlining, propagation or dead-code removal, and every
// variable keeps its own register or stack slot, its definitions and the block order, and stays
// live to the end of the code.
static void apply_debugging_switches(VornCfg *cfg)
{
    // Either context flag is enough. With neither of them and without the debug option, the unit
    // stays fully optimised.
    bool contexts = cfg->profiler_call_flags & (VORN_PROFILER_CALL_ENTER_CONTEXT | VORN_PROFILER_CALL_LEAVE_CONTEXT);
    if (!mini_get_debug_options()->mdb_optimizations && !contexts)
        return;
    // Clearing the bits here, before any pass has run, is what keeps the gated rows out:
    // propagation at rows 5 and 19, dead-code removal at rows 10, 20 and 25 and the second row 37.
    // extend_live_ranges in turn switches row 42 on. Linear scan is not cleared, so variables can
    // still be given registers of their own.
    cfg->opt &= ~(VORN_OPT_INLINE | VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE);
    cfg->disable_reuse_registers = 1;
    cfg->disable_reuse_stack_slots = 1;
    cfg->disable_vreg_to_lvreg = 1;
    cfg->disable_deadce_vars = 1;
    cfg->disable_initlocals_opt = 1;
    cfg->disable_out_of_line_bblocks = 1;
    cfg->extend_live_ranges = 1;
}

// Steps of the set-up that can fail: signature, header, variables.
static bool set_up_unit(VornCfg *cfg)
{
    VornMethod *method = cfg->method;
    // create_unit ignores this function's result, so a failure must be visible in exception_type;
    // mini_method_compile tests that before it runs a single pass. The sharing test comes first
    // because it needs neither signature nor header.
    if (precompiled_needs_sharing(cfg)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return false;
    }
    choose_gsharedvt(cfg);
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, cfg->error);
    if (!sig) {
        // The text is copied out before the record is cleaned up, since the cleanup frees it. The
        // failure then travels as a type-load failure with a message, not as an error record, and
        // the record is left initialised for later users.
        cfg->exception_message = vorneg_strdup(vorn_error_get_message(cfg->error));
        vorn_error_cleanup(cfg->error);
        error_init(cfg->error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return false;
    }
    // Only a malformed signature has a void parameter, and no calling convention can pass one.
    for (uint16_t i = 0; i < sig->param_count; i++) {
        // A by-reference parameter with element type void is let through: it is passed as an
        // address.
        if (sig->params[i]->type == VORN_TYPE_VOID && !sig->params[i]->byref) {
            cfg->exception_message = vorneg_strdup("Method signature has a parameter of type void.");
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_BAD_IMAGE);
            return false;
        }
    }
    cfg->method_header = vorn_method_get_header_checked(method, cfg->error);
    // Unlike the signature failure above, the record is kept as it is, and mini_failure_to_error
    // moves it to the caller with its original exception class.
    if (!cfg->method_header) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return false;
    }
    apply_debugging_switches(cfg);
    // Sets the write-barrier flags before the importer runs, as the IR built at row 1 has to take
    // them into account.
    mini_gc_init_cfg(cfg);
    // The table has 9 entries per stack depth, with one depth more than the header declares, so it
    // is not empty when max_stack is 0. A max_stack of 8 gives 9 * 9 = 81 entries, or 162 bytes.
    cfg->stack_temp_table = static_cast<uint16_t *>(
        vorn_mempool_alloc0(cfg->mempool, sizeof(uint16_t) * 9 * (cfg->method_header->max_stack + 1)));
    if (cfg->verbose >= 1) {
        char *name = vorn_method_full_name(method, true);
        vorneg_g_print("converting %s%s%s%smethod %s\n", "", cfg->gshared && !cfg->gsharedvt ? "gshared " : "",
                       cfg->gsharedvt ? "gsharedvt " : "", cfg->interpreter_entry_only ? "interp only " : "", name);
        vorneg_g_free(name);
    }
    return create_vars(cfg, sig);
}

// --- block ordering and unreachable code -------------------------------------------------------

// Numbers blocks depth-first from the entry, each unvisited successor in successor order, with an
// explicit stack: the numbering equals the recursive walk's.
uint32_t df_visit(VornCfg *cfg)
{
    // Numbers run from 0, and the check further down stops at num_bblocks, so num_bblocks + 1
    // slots hold every number that can be handed out. The same bound fits the stack, because a
    // block is pushed once, when it gets its number.
    uint32_t capacity = cfg->num_bblocks + 1;
    cfg->bblocks_by_dfn = static_cast<VornBasicBlock **>(
        vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(sizeof(VornBasicBlock *) * capacity)));
    struct Frame {
        VornBasicBlock *bb;
        int32_t next;
    };
    Frame *stack = g_new(Frame, capacity);
    int32_t depth = 0;
    uint32_t dfn = 0;
    VornBasicBlock *entry = cfg->entry_bb;
    // The entry is numbered by hand and the counter starts at 0, so the value returned at the end
    // is the last number used and not the number of blocks. It has no depth-first parent set here.
    entry->dfn = 0;
    entry->flags |= BB_VISITED;
    cfg->bblocks_by_dfn[0] = entry;
    stack[depth++] = {entry, 0};
    while (depth) {
        // A reference into the stack is fine because the array has a fixed size: a push fills the
        // slot above and does not move this one.
        Frame &f = stack[depth - 1];
        if (f.next >= f.bb->out_count) {
            --depth;
            continue;
        }
        // The index advances before the successor is pushed, so the walk resumes at the next edge
        // when it comes back. Example: A leads to B and C, and B leads to C. A gets 0, B gets 1, C
        // gets 2 with B as its parent, and A's second edge then finds C visited.
        VornBasicBlock *out = f.bb->out_bb[f.next++];
        if (out->flags & BB_VISITED)
            continue;
        out->flags |= BB_VISITED;
        ++dfn;
        // Checked before the store below: more reachable blocks than num_bblocks would write past
        // the table. g_error does not return.
        if (cfg->num_bblocks < dfn)
            g_error("* Assertion at %s:%d, condition `%s' not met, function:%s, %d %d\n", __FILE__, __LINE__,
                    "cfg->num_bblocks >= GINT_TO_UINT(dfn)", __func__, cfg->num_bblocks, dfn);
        out->dfn = static_cast<int32_t>(dfn);
        out->dfs_parent = f.bb;
        cfg->bblocks_by_dfn[dfn] = out;
        stack[depth++] = {out, 0};
    }
    vorneg_g_free(stack);
    // BB_VISITED is shared with compute_reachable, which takes a set flag for a finished block, so
    // the walk must leave the flag clear on the whole chain.
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        bb->flags &= ~BB_VISITED;
    return dfn;
}

// Leaves BB_VISITED set on what it reaches, so several calls add up to one set, which is how
// handlers join the entry's blocks. The caller has to clear the flags before the first call and
// after the last.
void compute_reachable(VornBasicBlock *start)
{
    if (start->flags & BB_VISITED)
        return;
    GPtrArray *work = vorneg_g_ptr_array_new();
    start->flags |= BB_VISITED;
    vorneg_g_ptr_array_add(work, start);
    while (work->len) {
        auto *bb = static_cast<VornBasicBlock *>(work->pdata[--work->len]);
        for (int32_t i = 0; i < bb->out_count; ++i) {
            VornBasicBlock *out = bb->out_bb[i];
            if (!(out->flags & BB_VISITED)) {
                // Marked when queued, not when taken out, so a block reached over several edges
                // enters the list once.
                out->flags |= BB_VISITED;
                vorneg_g_ptr_array_add(work, out);
            }
        }
    }
    vorneg_g_ptr_array_free(work, true);
}

void vorn_remove_unreachable_code(VornCfg *cfg, uint32_t reached)
{
    // When the numbering reached as many blocks as the unit has, there is nothing to remove, and
    // the flag passes are saved.
    if (reached == cfg->num_bblocks)
        return;
    // From here num_bblocks is the number of blocks df_visit numbered, which is the filled part of
    // bblocks_by_dfn that print_dfn walks.
    cfg->num_bblocks = reached;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        bb->flags &= ~BB_VISITED;
    compute_reachable(cfg->entry_bb);
    // Handlers are entered by exception dispatch and need not have a branch leading to them, so
    // each one is a root of its own. Without this loop their code would be emptied below.
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        if (bb->flags & BB_EXCEPTION_HANDLER)
            compute_reachable(bb);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        if (bb->flags & BB_VISITED)
            continue;
        if (cfg->verbose > 1)
            vorneg_g_print("found unreachable code in BB%d\n", bb->block_number);
        // An unreachable block stays in the next_bb chain but loses its code and its outgoing
        // edges, so live blocks no longer list it as a predecessor. Unlinking shrinks the list, so
        // index 0 is taken until none is left.
        bb->code = bb->last_ins = nullptr;
        while (bb->out_count)
            vorn_unlink_bblock(cfg, bb, bb->out_bb[0]);
    }
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        bb->flags &= ~BB_VISITED;
}

static void bb_ordering(VornCfg *cfg)
{
    // df_visit returns the last number, and one more is the count: entry 0 and two further blocks
    // give 2, passed on as 3.
    vorn_remove_unreachable_code(cfg, df_visit(cfg) + 1);
}

// --- block-end fix-ups -------------------------------------------------------------------------

static bool ends_block(int op)
{
    // Conditional branches belong here because they name both targets themselves; their false
    // target is dealt with at row 38.
    return vorn_is_cond_branch(op) || op == OP_SWITCH || op == OP_BR || op == OP_BR_REG;
}

void vorn_handle_out_of_line_bblock(VornCfg *cfg)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        // Makes the fall-through into an out-of-line block an explicit branch, so that it no
        // longer depends on the two blocks being adjacent. Blocks without instructions and blocks
        // that already end in a branch are left alone.
        if (!bb->next_bb || !bb->next_bb->out_of_line || !bb->last_ins || ends_block(bb->last_ins->opcode))
            continue;
        VornInst *br = vorn_inst_new(cfg, OP_BR);
        br->inst_target_bb = bb->next_bb;
        add_ins(bb, br);
    }
}

void vorn_insert_branches_between_bblocks(VornCfg *cfg)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        VornInst *last = bb->last_ins;
        // A conditional branch names two targets, but the untaken path simply runs on into the
        // next block. So the false target must either be the next block, be absent, or be reached
        // by extra code.
        if (!last || !vorn_is_cond_branch(last->opcode) || !last->inst_false_bb || last->inst_false_bb == bb->next_bb)
            continue;
        // Reversing a floating-point comparison is not the same as negating it: with a NaN operand
        // both x < y and x >= y are false, so swapping the targets would change the path taken.
        // Float branches therefore get the extra OP_BR even when the true target comes next.
        bool float_branch = vorn_op_branch_family(last->opcode) == OP_FLOAT_BEQ;
        if (!float_branch && last->inst_true_bb == bb->next_bb) {
            // Example: the next block is BB2 and the branch reads "less: BB2, else BB5". It
            // becomes "greater or equal: BB5, else BB2", and the else path now falls through
            // without an added instruction.
            VornBasicBlock *taken = last->inst_true_bb;
            last->inst_true_bb = last->inst_false_bb;
            last->inst_false_bb = taken;
            last->opcode = static_cast<uint16_t>(vorn_reverse_branch_op(last->opcode));
        } else {
            VornInst *br = vorn_inst_new(cfg, OP_BR);
            br->inst_target_bb = last->inst_false_bb;
            add_ins(bb, br);
        }
    }
    if (cfg->verbose >= 4)
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            vorn_print_bb(bb, "DUMP BLOCK");
    // Each block gets the unit-wide counter, an upper bound and not its own maximum. It is taken
    // here, directly before code generation, so that registers added by the earlier rows are
    // covered.
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        bb->max_vreg = cfg->vreg_counter;
}

// --- safepoints --------------------------------------------------------------------------------

void insert_safepoint(VornCfg *cfg, VornBasicBlock *bb)
{
    if (cfg->disable_safepoints)
        return;
    if (cfg->verbose > 1)
        vorneg_g_print("ADDING SAFE POINT TO BB %d\n", bb->block_number);
    // Precompiled code finds the flag through a GOT slot.
    VornInst *addr = vorn_inst_new(cfg, cfg->compile_aot ? OP_AOTCONST : OP_I8CONST);
    addr->type = EVAL_STACK_NATIVE_INT;
    addr->dreg = vorn_alloc_preg(cfg);
    if (cfg->compile_aot) {
        // No target data is needed: the patch kind alone names the polling flag.
        addr->inst_p0 = nullptr;
        addr->inst_c1 = VORN_PATCH_INFO_GC_SAFE_POINT_FLAG;
    } else {
        // JIT code runs in this very process, so the flag's address can be embedded as a constant.
        addr->inst_c0 = reinterpret_cast<intptr_t>(&vorn_polling_required);
    }
    VornInst *poll = vorn_inst_new(cfg, OP_GC_SAFE_POINT);
    poll->sreg1 = addr->dreg;
    if (bb->flags & BB_EXCEPTION_HANDLER) {
        // A handler's opening instructions must stay first, since the poll can call into the
        // runtime before the exception object is taken. For START_HANDLER, GET_EX_OBJ, x the loop
        // stops at GET_EX_OBJ, and the result is START_HANDLER, GET_EX_OBJ, address, poll, x. A
        // handler with neither instruction falls through to the insertion at the block's start.
        VornInst *pos = bb->code;
        while (pos && pos->next && (pos->next->opcode == OP_START_HANDLER || pos->next->opcode == OP_GET_EX_OBJ))
            pos = pos->next;
        bool after = pos && (pos->opcode == OP_START_HANDLER || pos->opcode == OP_GET_EX_OBJ);
        if (after) {
            vorn_bblock_insert_after_ins(bb, pos, addr);
            vorn_bblock_insert_after_ins(bb, addr, poll);
            return;
        }
    } else if (bb == cfg->entry_bb) {
        // In the entry block the pair goes to the end, behind what is already there; in other
        // blocks it goes to the front.
        add_ins(bb, addr);
        add_ins(bb, poll);
        return;
    }
    // Inserting before null puts an instruction at the start of the block, so the pair is inserted
    // backwards: the poll first, then the address in front of it. The other order would make the
    // poll read its register before it is set.
    vorn_bblock_insert_before_ins(bb, nullptr, poll);
    vorn_bblock_insert_before_ins(bb, nullptr, addr);
}

// A managed-to-native wrapper of one of the runtime's polling functions: a safepoint in it would
// call the wrapper again.
static bool wraps_polling_function(VornMethod *method)
{
    // Only an icall wrapper carries a valid icall id, so the subtype is tested before the id is
    // read from the union.
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || info->subtype != WRAPPER_SUBTYPE_ICALL_WRAPPER)
        return false;
    int32_t id = info->d.icall.jit_icall_id;
    return id == VORN_JIT_ICALL_vorn_thread_interruption_checkpoint ||
           id == VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced || id == VORN_JIT_ICALL_vorn_threads_state_poll;
}

// The wrappers through which compiled code enters the interpreter, and the interpreter's LMF
// wrapper: like the other transition wrappers above, they get no safepoints.
// A wrapper of that kind without data carries no subtype: it is none of them.
static bool is_interp_entry_wrapper(VornMethod *method)
{
    // The cast holds only for wrapper methods, so this may be called only for one, as
    // safepoints_wanted does. Slot 0 of the data is read as a number, not as a pointer: below 1
    // there is no data to take a subtype from.
    void **data = reinterpret_cast<VornMethodWrapper *>(method)->method_data;
    if (!data || reinterpret_cast<uintptr_t>(data[0]) < 1)
        return false;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    return info && (info->subtype == WRAPPER_SUBTYPE_INTERP_IN || info->subtype == WRAPPER_SUBTYPE_INTERP_LMF);
}

// Decides for the whole method by its wrapper type. Ordinary methods and the wrapper kinds not
// named take the default and get safepoints.
static bool safepoints_wanted(VornCfg *cfg)
{
    switch (cfg->method->wrapper_type) {
    case VORN_WRAPPER_MANAGED_TO_NATIVE:
        if (!wraps_polling_function(cfg->method))
            return true;
        if (cfg->verbose > 1)
            vorneg_g_print("SKIPPING SAFEPOINTS for the polling function icall\n");
        return false;
    case VORN_WRAPPER_NATIVE_TO_MANAGED:
        if (cfg->verbose > 1)
            vorneg_g_print("SKIPPING SAFEPOINTS for native-to-managed wrappers.\n");
        return false;
    case VORN_WRAPPER_OTHER:
        if (!is_interp_entry_wrapper(cfg->method))
            return true;
        if (cfg->verbose > 1)
            vorneg_g_print("SKIPPING SAFEPOINTS for interp-in wrappers.\n");
        return false;
    case VORN_WRAPPER_WRITE_BARRIER:
        if (cfg->verbose > 1)
            vorneg_g_print("SKIPPING SAFEPOINTS for write barrier wrappers.\n");
        return false;
    default:
        return true;
    }
}

void vorn_insert_safepoints(VornCfg *cfg)
{
    if (!safepoints_wanted(cfg))
        return;
    if (cfg->verbose > 1)
        vorneg_g_print("INSERTING SAFEPOINTS\n");
    if (cfg->verbose > 2)
        vorn_print_code(cfg, "BEFORE SAFEPOINTS");
    bool inserted = false;
    // Loop heads are known only after the natural-loop pass at row 16, which is why this pass is
    // row 17. The entry block is left out of the walk because its poll depends on what the walk
    // finds.
    for (VornBasicBlock *bb = cfg->entry_bb->next_bb; bb; bb = bb->next_bb) {
        if (bb->is_loop_head || (bb->flags & BB_EXCEPTION_HANDLER)) {
            insert_safepoint(cfg, bb);
            inserted = true;
        }
    }
    // A method with no loops, no handlers and no calls ends soon enough by itself and gets no
    // poll. A single loop or call is enough to add one at the entry.
    if (inserted || cfg->has_calls)
        insert_safepoint(cfg, cfg->entry_bb);
    if (cfg->verbose > 2)
        vorn_print_code(cfg, "AFTER SAFEPOINTS");
}

static bool coop_suspend(VornCfg *)
{
    // Only the policies in which threads stop at polls, fully cooperative and hybrid, need them;
    // under another policy the whole row is skipped.
    VornThreadsSuspendPolicy p = vorn_threads_suspend_policy();
    return p == VORN_THREADS_SUSPEND_FULL_COOP || p == VORN_THREADS_SUSPEND_HYBRID;
}

void print_dfn(VornCfg *cfg)
{
    char *name = vorn_method_full_name(cfg->method, true);
    vorneg_g_print("IR code for method %s\n", name);
    vorneg_g_free(name);
    // The table does not exist before df_visit has run, and the condition covers that. An idom of
    // -1 in the output means none is set.
    for (uint32_t i = 0; i < cfg->num_bblocks && cfg->bblocks_by_dfn; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        if (!bb)
            continue;
        vorneg_g_print("\nBB%d (%d) (len: %d): %s", bb->block_number, i, bb->cil_length, "\n");
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            vorn_print_ins_index(-1, ins);
        vorneg_g_print("\tprev:");
        for (int32_t j = 0; j < bb->in_count; ++j)
            vorneg_g_print(" BB%d", bb->in_bb[j]->block_number);
        vorneg_g_print("\t\tsucc:");
        for (int32_t j = 0; j < bb->out_count; ++j)
            vorneg_g_print(" BB%d", bb->out_bb[j]->block_number);
        vorneg_g_print("\n\tidom: BB%d\n", bb->idom ? bb->idom->block_number : -1);
    }
    vorneg_g_print("\n");
}

// --- the pipeline ------------------------------------------------------------------------------

static void run_method_to_ir(VornCfg *cfg)
{
    // A negative result leaves method_to_ir_done clear. The failure itself reaches run_passes
    // through exception_type.
    if (vorn_method_to_ir(cfg, cfg->method, nullptr, nullptr, nullptr, nullptr, 0, false) >= 0)
        cfg->method_to_ir_done = 1;
}

static bool has_type_checks(VornCfg *cfg) { return cfg->flags & CFG_HAS_TYPE_CHECKS; }
static bool has_emulated_ops(VornCfg *cfg) { return cfg->has_emulated_ops; }
static bool is_llvm_only(VornCfg *cfg) { return cfg->llvm_only; }
// Gates rows 18 to 20 and 22 to 26, and row 21 through abc_wanted, so building SSA, using it and
// leaving it are decided by one test. disable_ssa can be set as late as row 15 and must not change
// after row 18, or a unit could stay in SSA form.
static bool ssa_wanted(VornCfg *cfg) { return (cfg->opt & VORN_OPT_SSA) && !cfg->disable_ssa; }
// SSA is built at row 18 exactly when this holds; nothing later changes it, so the rows that
// need SSA form (or run again after it) test the same.
static bool abc_wanted(VornCfg *cfg)
{
    // Narrower than the gate of row 18: the removal of bounds checks also needs element accesses
    // or checks of `this` in the unit to work on.
    return ssa_wanted(cfg) && (cfg->flags & (CFG_HAS_ELEMENT_ADDRESS | CFG_CHECKS_THIS));
}

static bool gsharedvt_llvm_only(VornCfg *cfg) { return cfg->gsharedvt && cfg->llvm_only; }
static bool is_gsharedvt(VornCfg *cfg) { return cfg->gsharedvt; }
// Whether a local (not an argument) has a size only the instantiation knows: it gets its place
// in the locals area once the frame is laid out, after the table is looked at.
static bool has_variable_size_local(VornCfg *cfg)
{
    for (uint32_t i = cfg->locals_start; i < cfg->num_vars; ++i) {
        VornInst *var = cfg->var_insts[i];
        // Dead variables are passed over, so a variable-size local that the optimiser removed does
        // not keep the area alive.
        if (!(var->flags & VORN_INST_IS_DEAD) && mini_is_gsharedvt_variable_type(var->inst_vtype))
            return true;
    }
    return false;
}

static bool gsharedvt_table_empty(VornCfg *cfg)
{
    // drop_gsharedvt_locals_area uses the area instruction without testing it, so the last field
    // test here is what keeps that access valid.
    return cfg->gsharedvt && cfg->gsharedvt_info && cfg->gsharedvt_info->num_entries == 0 &&
           cfg->gsharedvt_locals_var_ins && !has_variable_size_local(cfg);
}

// A method with nothing of variable size in its locals area allocates no area: the size load
// goes and the allocation becomes a null area.
static void drop_gsharedvt_locals_area(VornCfg *cfg)
{
    VornInst *size = cfg->gsharedvt_locals_size_ins;
    if (size) {
        vorn_nullify_ins(size);
        cfg->gsharedvt_locals_size_ins = nullptr;
    }
    // Rewritten in place and not removed: the destination register stays the same, so existing
    // uses of the area read a null constant. Register -1 marks the old size operand as absent.
    VornInst *area = cfg->gsharedvt_locals_var_ins;
    area->opcode = OP_I8CONST;
    area->sreg1 = -1;
    area->inst_c0 = 0;
    cfg->gsharedvt_locals_var_ins = nullptr;
}

static void run_ssa_compute(VornCfg *cfg)
{
    vorn_ssa_compute(cfg);
    if (cfg->verbose >= 2)
        print_dfn(cfg);
}

static bool needs_decompose(VornCfg *cfg) { return cfg->flags & CFG_NEEDS_DECOMPOSE; }
// Precompiled code has no address in this process to register, and a discarded result must not
// become findable.
static bool publishes(VornCfg *cfg) { return !cfg->aot_mode && !(cfg->jit_flags & VORN_JIT_FLAG_DISCARD_RESULT); }
static bool local_opts_again(VornCfg *cfg) { return cfg->need_local_opts || cfg->aot_mode; }

static void spill_global_vars(VornCfg *cfg)
{
    // The spill pass reports whether its loads and stores make another local clean-up worthwhile.
    // Row 37 reads the answer through local_opts_again, so it has to come after row 36.
    bool need = false;
    vorn_spill_global_vars(cfg, &need);
    cfg->need_local_opts = need;
}

// Under the debugging switches every variable is reported live up to the end of the code.
static bool extends_live_ranges(VornCfg *cfg) { return cfg->extend_live_ranges; }

static void extend_live_ranges(VornCfg *cfg)
{
    // The code length is known only after code generation, hence row 42. With 120 bytes of code,
    // each variable's range ends at 120.
    for (uint32_t i = 0; i < cfg->num_vars; ++i)
        cfg->var_records[i].native_range_end = cfg->code_length;
}

static void run_create_jit_info(VornCfg *cfg)
{
    mini_gshared_info_finish(cfg);
    // Rows 44 and 47 use this record, and vorn_jit_compile_method_inner treats a missing one as an
    // error.
    cfg->jit_info = create_jit_info(cfg, cfg->method);
}

// The code becomes findable by address; jumps to methods not compiled yet are remembered.
static void publish_jit_info(VornCfg *cfg)
{
    // Once added, other threads can find the record by address, so it must be complete. That is
    // why sequence points are attached at row 44, before this row, and why the patches that depend
    // on publication come after it.
    vorn_jit_info_table_add(cfg->jit_info);
    if (cfg->dynamic_info) {
        // The dynamic method's code record gets its JIT info, which freeing the method removes.
        VornMemManager *mm = m_method_get_mem_manager(cfg->method);
        vorn_mem_manager_lock(mm);
        cfg->dynamic_info->ji = cfg->jit_info;
        vorn_mem_manager_unlock(mm);
    }
    vorn_postprocess_patches_after_ji_publish(cfg);
}

static void save_seq_points(VornCfg *cfg) { vorn_save_seq_point_info(cfg, cfg->jit_info); }

// The native debugger's record of the placed code.
static void vorn_lldb_save_method_info(VornCfg *cfg)
{
    vorn_lldb_save_method_code(cfg->method, cfg->native_code, static_cast<uint32_t>(cfg->code_length), cfg->unwind_ops);
}

static void compile_dominators(VornCfg *cfg) { vorn_compile_dominator_info(cfg, VORN_COMP_DOM | VORN_COMP_IDOM); }

static void hoist_loop_invariants(VornCfg *cfg) { vorn_hoist_loop_invariants(cfg); }

static void drop_index_extensions(VornCfg *cfg) { vorn_drop_index_extensions(cfg); }

// Array order is execution order. The first column is only a label, and 3, 16, 29, 33 and 37 occur
// more than once. Then come the timer name (null: not registered), the dump name (null: no dump),
// the option bits, the gate, the function (null: row skipped) and the stopping point for a partial
// compile. Moving a row can break the gates and passes that read what an earlier row computed.
const VornPass vorn_jit_passes[] = {
    {1, "JIT/method_to_ir", "method-to-ir", 0, nullptr, run_method_to_ir, 0},
    {2, "JIT/liveness_handle_exception_clauses", "liveness_handle_exception_clauses", 0, nullptr, vorn_liveness_handle_exception_clauses, 0},
    {3, "JIT/handle_out_of_line_bblock", "handle_out_of_line_bblock", 0, nullptr, vorn_handle_out_of_line_bblock, 0},
    {3, "JIT/split_vector_halves", "split_vector_halves", VORN_OPT_SIMD, nullptr, vorn_split_vector_halves, 0},
    {4, "JIT/decompose_long_opts", "decompose_long_opts", 0, nullptr, vorn_decompose_long_opts, 0},
    {5, "JIT/local_cprop", "local_cprop", VORN_OPT_CONSPROP | VORN_OPT_COPYPROP, nullptr, vorn_local_cprop, 0},
    {6, "JIT/decompose_typechecks", "decompose_typechecks", 0, has_type_checks, vorn_decompose_typechecks, 0},
    {7, "JIT/local_emulate_ops", "local_emulate_ops", 0, has_emulated_ops, vorn_local_emulate_ops, 0},
    {8, "JIT/optimize_branches", "optimize_branches", VORN_OPT_BRANCH, nullptr, vorn_optimize_branches, 0},
    {9, "JIT/handle_global_vregs", "handle_global_vregs", 0, nullptr, vorn_handle_global_vregs, 0},
    {10, "JIT/local_deadce", "local_deadce", VORN_OPT_DEADCE, nullptr, vorn_local_deadce, 0},
    {11, "JIT/local_alias_analysis", "local_alias_analysis", VORN_OPT_ALIAS_ANALYSIS, nullptr, vorn_local_alias_analysis, 0},
    {12, "JIT/if_conversion", "if_conversion", 0, nullptr, vorn_if_conversion, 0},
    {13, nullptr, nullptr, 0, is_llvm_only, nullptr, 0},
    {14, "JIT/bb_ordering", "bb_ordering", 0, nullptr, bb_ordering, 0},
    {15, nullptr, nullptr, 0, nullptr, mini_apply_size_limits, 0},
    {16, "JIT/compile_dominator_info", nullptr, VORN_OPT_LOOP, nullptr, compile_dominators, 0},
    {16, "JIT/compute_natural_loops", nullptr, VORN_OPT_LOOP, nullptr, vorn_compute_natural_loops, 0},
    {17, "JIT/insert_safepoints", "insert_safepoints", 0, coop_suspend, vorn_insert_safepoints, 1},
    {18, "JIT/ssa_compute", "ssa_compute", 0, ssa_wanted, run_ssa_compute, 2},
    {19, "JIT/ssa_cprop", "ssa_cprop", VORN_OPT_CONSPROP | VORN_OPT_COPYPROP, ssa_wanted, vorn_ssa_cprop, 0},
    {20, "JIT/ssa_deadce", "ssa_deadce", VORN_OPT_DEADCE, ssa_wanted, vorn_ssa_deadce, 0},
    {21, "JIT/perform_abc_removal", "perform_abc_removal", VORN_OPT_ABCREM, abc_wanted, vorn_perform_abc_removal, 0},
    {22, "JIT/ssa_remove", "ssa_remove", 0, ssa_wanted, vorn_ssa_remove, 0},
    {23, "JIT/local_cprop2", "local_cprop2", 0, ssa_wanted, vorn_local_cprop, 0},
    {24, "JIT/handle_global_vregs2", "handle_global_vregs2", 0, ssa_wanted, vorn_handle_global_vregs, 0},
    {25, "JIT/local_deadce2", "local_deadce2", VORN_OPT_DEADCE, ssa_wanted, vorn_local_deadce, 0},
    {26, "JIT/optimize_branches2", "optimize_branches2", VORN_OPT_BRANCH, ssa_wanted, vorn_optimize_branches, 3},
    {27, nullptr, nullptr, 0, gsharedvt_llvm_only, vorn_ssa_remove_gsharedvt, 0},
    {28, "JIT/decompose_vtype_opts", nullptr, 0, nullptr, vorn_decompose_vtype_opts, 0},
    {29, "JIT/decompose_array_access_opts", "decompose_array_access_opts", 0, needs_decompose, vorn_decompose_array_access_opts, 0},
    {29, "JIT/hoist_loop_invariants", nullptr, VORN_OPT_LOOP, nullptr, hoist_loop_invariants, 0},
    {29, "JIT/drop_index_extensions", nullptr, VORN_OPT_LOOP, nullptr, drop_index_extensions, 0},
    {30, nullptr, nullptr, 0, gsharedvt_table_empty, drop_gsharedvt_locals_area, 0},
    {32, "JIT/liveness_handle_exception_clauses2", nullptr, 0, nullptr, vorn_liveness_handle_exception_clauses, 0},
    {33, "JIT/analyze_liveness", nullptr, VORN_OPT_LINEARS, nullptr, mini_analyze_liveness_step, 0},
    {33, "JIT/linear_scan", "linear_scan", VORN_OPT_LINEARS, nullptr, mini_linear_scan_step, 0},
    {34, "JIT/arch_allocate_vars", "arch_allocate_vars", 0, nullptr, vorn_arch_allocate_vars, 0},
    {35, nullptr, nullptr, 0, is_gsharedvt, vorn_allocate_gsharedvt_vars, 0},
    {36, "JIT/spill_global_var", "spill_global_vars", 0, nullptr, spill_global_vars, 0},
    {37, "JIT/local_cprop3", "needs_local_opts", 0, local_opts_again, vorn_local_cprop, 0},
    {37, "JIT/local_deadce3", nullptr, VORN_OPT_DEADCE, local_opts_again, vorn_local_deadce, 0},
    {38, nullptr, nullptr, 0, nullptr, vorn_insert_branches_between_bblocks, 0},
    {40, "JIT/codegen", "codegen", 0, nullptr, vorn_codegen, 0},
    {41, "JIT/create_jit_info", nullptr, 0, nullptr, run_create_jit_info, 0},
    {42, nullptr, nullptr, 0, extends_live_ranges, extend_live_ranges, 0},
    {43, "JIT/gc_create_gc_map", nullptr, 0, nullptr, mini_gc_create_gc_map, 0},
    {44, "JIT/save_seq_point_info", nullptr, 0, nullptr, save_seq_points, 0},
    {45, nullptr, nullptr, 0, nullptr, vorn_lldb_save_method_info, 0},
    {47, nullptr, nullptr, 0, publishes, publish_jit_info, 0},
};
const int vorn_jit_pass_count = static_cast<int>(sizeof(vorn_jit_passes) / sizeof(vorn_jit_passes[0]));

// Indexed by position in the table, not by the label in a row's first column, as is
// vorn_jit_pass_time; an index outside the table gives 0 there.
static int64_t pass_times[sizeof(vorn_jit_passes) / sizeof(vorn_jit_passes[0])];

int64_t vorn_jit_pass_time(int row) { return row >= 0 && row < vorn_jit_pass_count ? pass_times[row] : 0; }

static bool pass_enabled(VornCfg *cfg, const VornPass &p)
{
    // One bit of the mask is enough: a row marked CONSPROP | COPYPROP runs with either of them.
    // The option bits and the gate function must both agree.
    if (p.opt_gate && !(cfg->opt & p.opt_gate))
        return false;
    return !p.gate || p.gate(cfg);
}

static void run_passes(VornCfg *cfg, int parts)
{
    for (int i = 0; i < vorn_jit_pass_count; ++i) {
        const VornPass &p = vorn_jit_passes[i];
        if (p.run && pass_enabled(cfg, p)) {
            int64_t start = vorn_time_track_start();
            p.run(cfg);
            vorn_time_track_end(&pass_times[i], start);
            // The row's time is recorded even if it failed, but the unit is not dumped and no
            // later row runs, as they all expect a unit without failure.
            if (cfg->exception_type != VORN_EXCEPTION_NONE)
                return;
            if (p.dump_name)
                vorn_cfg_dump_ir(cfg, p.dump_name);
        }
        // Outside the test above, so a skipped row still stops a partial compile: with parts = 2
        // the run ends at row 18 whether or not SSA was built. parts = 0 runs the whole table, and
        // 1 and 3 stop after rows 17 and 26.
        if (parts && p.stop_after_parts == parts)
            return;
    }
}

// The graph dump's group spans the passes and closes however they end.
static void run_pipeline(VornCfg *cfg, int parts)
{
    vorn_cfg_dump_create_context(cfg);
    vorn_cfg_dump_begin_group(cfg);
    run_passes(cfg, parts);
    vorn_cfg_dump_close_group(cfg);
}

static VornCfg *create_unit(VornMethod *method, uint32_t opts, uint32_t flags, bool gshared)
{
    // A unit comes back even when its set-up failed. The caller has to look at exception_type and
    // destroy the unit in either case.
    VornCfg *cfg = new_unit(method, opts, flags, gshared);
    set_up_unit(cfg);
    return cfg;
}

VornCfg *mini_create_compile_unit(VornMethod *method, uint32_t opts, uint32_t flags)
{
    return create_unit(method, opts, flags, false);
}

// A shared compile that cannot produce shared code (at any pass) is started over unshared: only
// the decision not to share carries over.
VornCfg *mini_method_compile(VornMethod *method, uint32_t opts, uint32_t flags, int parts, int)
{
    // Whether to share is decided on the method asked for, but the unit is built for the shared
    // form.
    VornMethod *shared = sharing_tried(method, opts, flags) ? shared_form(method) : nullptr;
    if (shared) {
        VornCfg *cfg = create_unit(shared, opts, flags, true);
        if (cfg->exception_type == VORN_EXCEPTION_NONE)
            run_pipeline(cfg, parts);
        // Any other outcome is final, a success as well as a different failure; only a sharing
        // failure leads to the second attempt. The failed unit is destroyed completely first, so
        // none of its state leaks into the new one.
        if (cfg->exception_type != VORN_EXCEPTION_GENERIC_SHARING_FAILED)
            return cfg;
        vorn_destroy_compile(cfg);
    }
    VornCfg *cfg = create_unit(method, opts, flags, false);
    if (cfg->exception_type == VORN_EXCEPTION_NONE)
        run_pipeline(cfg, parts);
    // Precompilation reports a method it cannot compile unshared; the JIT always can.
    g_assert(cfg->aot_mode || cfg->exception_type != VORN_EXCEPTION_GENERIC_SHARING_FAILED);
    return cfg;
}

// --- the engine's entry ------------------------------------------------------------------------

static int64_t total_jit_time;
static int64_t discarded_code_time;

// The JIT's integer statistics, registered by name; the compile path adds to them atomically.
static const char *const int_counter_names[] = {
    "Discarded method code", "Try holes memory size", "Basic blocks", "Max basic blocks", "Allocated vars",
    "Code reallocs", "Allocated code size", "Allocated seq points size", "Inlineable methods", "Inlined methods",
    "Regvars", "Locals stack size", "Method cache lookups", "Compiled CIL code size", "Native code size",
    "Aliases found", "Aliases eliminated", "Aliased loads eliminated", "Aliased stores eliminated",
    "Optimized immediate divisions",
};
// The values are positions in the name table above, so a name inserted in the middle shifts them.
// The alias counters take 15 to 18, from "Aliases found" to "Aliased stores eliminated".
enum IntCounter {
    DISCARDED_METHOD_CODE = 0,
    ALLOCATED_SEQ_POINTS_SIZE = 7,
    INLINEABLE_METHODS = 8,
    INLINED_METHODS = 9,
    COMPILED_CIL_CODE_SIZE = 13,
    NATIVE_CODE_SIZE = 14,
    ALIAS_COUNTERS = 15, // the four of VornAliasCounter, in that order
};
static int32_t int_counters[sizeof(int_counter_names) / sizeof(int_counter_names[0])];

void vorn_jit_count_seq_points_size(int32_t size)
{
    // Relaxed order is enough for a statistic: the sum must be right, but no other data is
    // published through it.
    __atomic_fetch_add(&int_counters[ALLOCATED_SEQ_POINTS_SIZE], size, __ATOMIC_RELAXED);
}

void vorn_jit_count_inline(bool inlined)
{
    __atomic_fetch_add(&int_counters[inlined ? INLINED_METHODS : INLINEABLE_METHODS], 1, __ATOMIC_RELAXED);
}

int32_t vorn_jit_inline_counter(bool inlined)
{
    return __atomic_load_n(&int_counters[inlined ? INLINED_METHODS : INLINEABLE_METHODS], __ATOMIC_RELAXED);
}

void vorn_jit_count_alias(VornAliasCounter counter, int32_t amount)
{
    // The enumerator is added to the base as an offset, so the order of VornAliasCounter must
    // match the four names in the table.
    __atomic_fetch_add(&int_counters[ALIAS_COUNTERS + static_cast<int>(counter)], amount, __ATOMIC_RELAXED);
}

int32_t vorn_jit_alias_counter(VornAliasCounter counter)
{
    return __atomic_load_n(&int_counters[ALIAS_COUNTERS + static_cast<int>(counter)], __ATOMIC_RELAXED);
}

int32_t vorn_jit_discarded_method_code(void)
{
    return __atomic_load_n(&int_counters[DISCARDED_METHOD_CODE], __ATOMIC_RELAXED);
}

// Under the loader lock: the first code published for the method wins; a later one is counted as
// discarded and the winner's code is the result.
static void *publish_code(VornCfg *cfg, int64_t jit_time)
{
    // For shared code this is the shared form, so compiles for different instantiations meet at
    // the same key, and one body serves them.
    VornMethod *method = cfg->method;
    vorn_loader_lock();
    void *code = cfg->native_code;
    // Without per-manager JIT data there is nowhere to look for an earlier result, and this unit's
    // own code is returned. The hash lock is taken inside the loader lock; taking the two in the
    // opposite order elsewhere could deadlock.
    if (VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(method))) {
        vorn_os_mutex_lock(&jit_mm->jit_code_hash_lock);
        auto *existing = static_cast<VornJitInfo *>(vorn_internal_hash_table_lookup(&jit_mm->jit_code_hash, method));
        if (existing) {
            // Two threads may compile the same method at once, since no lock is held during
            // compilation. The loser's time is counted here and its caller gets the winner's
            // address, so both callers use the same code.
            __atomic_fetch_add(&int_counters[DISCARDED_METHOD_CODE], 1, __ATOMIC_RELAXED);
            __atomic_fetch_add(&discarded_code_time, jit_time, __ATOMIC_RELAXED);
            code = existing->code_start;
        } else {
            vorn_internal_hash_table_insert(&jit_mm->jit_code_hash, method, cfg->jit_info);
        }
        vorn_os_mutex_unlock(&jit_mm->jit_code_hash_lock);
    }
    // Outside the branch, so discarded compiles count in the size and method totals as well.
    __atomic_fetch_add(&int_counters[COMPILED_CIL_CODE_SIZE], cfg->stat_il_size, __ATOMIC_RELAXED);
    __atomic_fetch_add(&int_counters[NATIVE_CODE_SIZE], cfg->code_length, __ATOMIC_RELAXED);
    __atomic_fetch_add(&vorn_jit_stats.methods_compiled, 1, __ATOMIC_RELAXED);
    __atomic_fetch_add(&vorn_jit_stats.cil_code_size, cfg->stat_il_size, __ATOMIC_RELAXED);
    __atomic_fetch_add(&vorn_jit_stats.native_code_size, cfg->code_length, __ATOMIC_RELAXED);
    vorn_loader_unlock();
    return code;
}

static bool run_class_init(VornMethod *method, VornError *error)
{
    // The vtable has to exist before the class initialiser can run; failure of either step leaves
    // its reason in error.
    VornVtable *vtable = vorn_class_vtable_checked(method->klass, error);
    if (!vtable)
        return false;
    return vorn_runtime_class_init_full(vtable, error);
}

void *vorn_jit_compile_method_inner(VornMethod *method, uint32_t opt, VornError *error)
{
    error_init(error);
    int64_t start = vorn_time_track_start();
    VornCfg *cfg = mini_method_compile(method, opt, VORN_JIT_FLAG_RUN_CLASS_INIT, 0, -1);
    // The second call serves as a reading of the current time; the difference covers both attempts
    // when a shared compile was started over.
    int64_t jit_time = vorn_time_track_start() - start;
    __atomic_fetch_add(&total_jit_time, jit_time, __ATOMIC_RELAXED);
    __atomic_fetch_add(&vorn_jit_stats.jit_time, jit_time, __ATOMIC_RELAXED);
    // The failure has to be moved into the caller's record before the unit, which owns its text,
    // is destroyed.
    if (mini_failure_to_error(cfg, error)) {
        vorn_destroy_compile(cfg);
        return nullptr;
    }
    // publish_code stores this record in the hash and would hand out code without one, so a
    // compile that ended without failure and without JIT info is turned into an error first.
    if (!cfg->jit_info) {
        vorn_destroy_compile(cfg);
        vorn_error_set_execution_engine(error, "no native code generator in this build");
        return nullptr;
    }
    void *code = publish_code(cfg, jit_time);
    vorn_destroy_compile(cfg);
    // Runs after publication, so the code stays registered even if the class initialiser fails.
    // The caller then gets null and the error, not the code address.
    if (!run_class_init(method, error))
        return nullptr;
    return code;
}

// --- class queries ----------------------------------------------------------------------------

bool mini_class_is_system_array(VornClass *klass)
{
    // True only for a direct subclass of the array class, so the array class itself gives false. A
    // null class or parent gives false too, even if array_class were still null.
    return klass && klass->parent && klass->parent == vorn_defaults.array_class;
}

VornClass *vorn_class_get_geqcomparer_class(void)
{
    static VornClass *cached;
    static std::once_flag once;
    // The lookup happens once, whatever its result: a class that was not found is remembered as
    // null and not searched for again.
    std::call_once(once, [] {
        VornClass *klass = vorn_class_from_name(vorn_defaults.corlib, "System.Collections.Generic",
                                                "GenericEqualityComparer`1");
        __atomic_store_n(&cached, klass, __ATOMIC_RELEASE);
    });
    return __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
}

void vorn_llvm_cpp_throw_exception(void) { g_assert_not_reached(); }
void vorn_llvm_cpp_catch_exception(void) { g_assert_not_reached(); }

// --- start-up ----------------------------------------------------------------------------------

static pthread_mutex_t jit_mutex;

static void create_jit_mutex()
{
    pthread_mutexattr_t attr;
    int res = pthread_mutexattr_init(&attr);
    if (res)
        g_error("%s: pthread_mutexattr_init failed with \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    // Recursive, so that a thread already holding the lock may take it again.
    res = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (res)
        g_error("%s: pthread_mutexattr_settype failed with \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    res = pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    // Priority inheritance is optional: a platform without it answers ENOTSUP, and the mutex is
    // made without it. Any other error is fatal, as in the steps around it.
    if (res && res != ENOTSUP)
        g_error("%s: pthread_mutexattr_setprotocol failed with \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    res = pthread_mutex_init(&jit_mutex, &attr);
    if (res)
        g_error("%s: pthread_mutex_init failed with \"%s\" (%d)", __func__, vorneg_g_strerror(res), res);
    // POSIX lets the attributes go once the mutex is initialised; the mutex does not refer to them
    // afterwards.
    pthread_mutexattr_destroy(&attr);
}

// The back end's emitters, registered once per process.
static void register_emitters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        amd64_register_int_emitters();
        amd64_register_float_emitters();
        amd64_register_simd_emitters();
        amd64_register_call_emitters();
        amd64_register_eh_emitters();
    });
}

void mini_jit_init(void)
{
    // Has to finish before the first compile: units copy current_backend when they are created and
    // need the emitters at row 40. The counters are registered by address, which works because
    // their storage is static.
    create_jit_mutex();
    register_emitters();
    for (size_t i = 0; i < sizeof(int_counter_names) / sizeof(int_counter_names[0]); ++i)
        vorn_counters_register(int_counter_names[i], 0, &int_counters[i]);
    vorn_counters_register("Time spent JITting discarded code", 0, &discarded_code_time);
    // Rows without a timer name are still timed; their totals can be read through
    // vorn_jit_pass_time alone.
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        if (vorn_jit_passes[i].counter)
            vorn_counters_register(vorn_jit_passes[i].counter, 0, &pass_times[i]);
    vorn_counters_register("Total time spent JITting", 0, &total_jit_time);
    // Starts again from the full set, so the capability dropped at the end depends only on the
    // machine description and not on an earlier call.
    current_backend = VORN_BACKEND_AMD64;
    // The machine description, checked against the opcode list, with the register names and the
    // immediate test the passes before register allocation read (local propagation's immediate
    // forms among them): in place before the first method compiles.
    vorn_amd64_desc_init();
    // A capability whose opcode the machine description lacks is not claimed: the emitters then
    // produce the same test in IR.
    if (!vorn_amd64_ins_spec(OP_GENERIC_CLASS_INIT))
        current_backend &= ~uint32_t(VORN_BACKEND_OP_GENERIC_CLASS_INIT);
}
