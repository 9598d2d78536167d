// Inlining: the inline decision (vorn_method_check_inlining), the nested import of a callee into
// two fresh blocks of the caller's unit (inline_method) and the block merge that follows an
// accepted inline. Invariant: the import of an inlinee is strictly nested in the caller's; the
// unit state it overwrites is saved in an InlineSave on this frame and restored on both exits, so
// a rejected inline leaves only blocks and variables nothing refers to. The environment values
// are read once per process (std::call_once); their text is untrusted and never fails.
#include "jit/front/jit-inline.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "eglib/glib.h"
#include "engine/compile/optimization-flags.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-import.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header-summary.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/class-init.h"
#include "vm/objects/object-layout.h"
#include "metadata/profiler/profiler.h"
#include "vm/types/vtable.h"

constexpr uint32_t INLINE_DEFAULT_LIMIT = 20;
constexpr uint8_t IL_RET = 0x2A;

// --- environment ---------------------------------------------------------------------------------

// Decimal with optional sign after leading blanks, as atoi reads it; out-of-range values saturate.
static int32_t read_saturating_int(const char *text)
{
    while (*text && isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

uint32_t vorn_parse_inline_limit(const char *text)
{
    return text ? static_cast<uint32_t>(read_saturating_int(text)) : INLINE_DEFAULT_LIMIT;
}

uint32_t vorn_inline_limit(void)
{
    static std::once_flag once;
    static uint32_t limit;
    std::call_once(once, [] { limit = vorn_parse_inline_limit(getenv("VORN_INLINELIMIT")); });
    return limit;
}

namespace {
struct NameFilters {
    std::string called;
    std::string caller;
};
} // namespace

static const NameFilters &name_filters()
{
    static std::once_flag once;
    static NameFilters filters;
    std::call_once(once, [] {
        const char *called = getenv("VORN_INLINE_CALLED_METHOD_NAME_LIMIT");
        const char *caller = getenv("VORN_INLINE_CALLER_METHOD_NAME_LIMIT");
        filters.called = called ? called : "";
        filters.caller = caller ? caller : "";
    });
    return filters;
}

static bool full_name_starts_with(VornMethod *method, const std::string &prefix)
{
    if (prefix.empty())
        return true;
    char *name = vorn_method_full_name(method, true);
    bool match = name && strncmp(name, prefix.c_str(), prefix.size()) == 0;
    vorneg_g_free(name);
    return match;
}

// --- failures ------------------------------------------------------------------------------------

void inline_failure(VornCfg *cfg, const char *msg)
{
    if (cfg->verbose >= 2)
        vorneg_g_print("inline failed: %s\n", msg);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_INLINE_FAILED);
}

void mini_set_inline_failure(VornCfg *cfg, const char *msg) { inline_failure(cfg, msg); }

bool vorn_jit_inlining_non_wrapper(VornCfg *cfg)
{
    VornMethod *current = cfg->current_method;
    return current && current != cfg->method && current->wrapper_type == VORN_WRAPPER_NONE;
}

// --- the decision --------------------------------------------------------------------------------

static bool is_aggressive(VornMethod *m) { return (m->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) != 0; }

static bool has_body(VornMethod *m, VornMethodHeaderSummary *summary)
{
    if (m->flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_PINVOKE_IMPL))
        return false;
    if (m->iflags & (METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK | METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL))
        return false;
    return vorn_method_get_header_summary(m, summary) && summary->code && summary->code_size;
}

// The runtime vtable, initialised already; null otherwise (errors discarded).
static VornVtable *initialised_vtable(VornClass *klass)
{
    VornVtable *vtable = vorn_class_try_get_vtable(klass);
    return vtable && vtable->initialized ? vtable : nullptr;
}

// An AggressiveInlining callee of a BeforeFieldInit class has its constructor run now; one
// of a precise-init class is inlined behind a class-initialisation check at its first instruction
// (the importer emits it), because run here the constructor would precede the caller's earlier
// code, even when the call is never reached.
static bool class_init_allows(VornCfg *cfg, VornMethod *method)
{
    VornClass *klass = method->klass;
    bool before_field_init = (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT) != 0;
    if ((cfg->opt & VORN_OPT_AGGRESSIVE_INLINING) || is_aggressive(method)) {
        if (!klass->has_cctor)
            return true;
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
        bool ok = vtable && (cfg->aot_mode || !before_field_init || vtable->initialized ||
                             vorn_runtime_class_init_full(vtable, &error));
        vorn_error_cleanup(&error);
        return ok;
    }
    if (before_field_init)
        return !(cfg->run_class_init && klass->has_cctor) || initialised_vtable(klass);
    return !vorn_class_needs_cctor_run(klass, nullptr) || initialised_vtable(klass);
}

// The rules on the callee's body, flags and size, and the unit's shared-code rule: they read
// only the method's metadata and the unit's fixed options, so the unit answers them once.
static bool body_rules_allow(VornCfg *cfg, VornMethod *method)
{
    VornMethodHeaderSummary summary{};
    if (!method->klass || !has_body(method, &summary))
        return false;
    // A dynamic method keeps its own frame: it can be freed once its object dies, and an
    // exception passing through it keeps that object alive through the frame.
    if (method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD)
        return false;
    // A vararg callee reads its extra arguments through its own frame.
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig || sig->call_convention == VORN_CALL_VARARG)
        return false;
    if ((method->iflags & (METHOD_IMPL_ATTRIBUTE_NOINLINING | METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED)) || summary.has_clauses)
        return false;
    if (method->flags & METHOD_ATTRIBUTE_REQSECOBJ)
        return false;
    if (summary.code_size >= vorn_inline_limit() && !is_aggressive(method))
        return false;
    return !(cfg->gshared && method->klass->has_cctor && mini_class_check_context_used(cfg, method->klass));
}

bool vorn_method_check_inlining(VornCfg *cfg, VornMethod *method)
{
    if (cfg->inlining_disabled || cfg->gsharedvt || cfg->inlining_depth > INLINE_MAX_DEPTH)
        return false;
    VornCalleeInfo *info = mini_callee_info(cfg, method);
    if (info->body_rules == CALLEE_VERDICT_UNKNOWN)
        info->body_rules = body_rules_allow(cfg, method) ? 1 : 0;
    if (!info->body_rules)
        return false;
    // Class initialisation can change between two sites (another thread, a constructor run
    // here): asked every time.
    if (!class_init_allows(cfg, method))
        return false;
    if (vorneg_g_list_find(cfg->methods_being_imported, method))
        return false;
    if (vorn_profiler_get_call_instrumentation_flags(method) || vorn_profiler_coverage_instrumentation_enabled(method))
        return false;
    if (info->throw_helper == CALLEE_VERDICT_UNKNOWN)
        info->throw_helper = method_does_not_return(method) ? 1 : 0;
    return !info->throw_helper;
}

// --- saved importer state ------------------------------------------------------------------------

struct InlineSave {
    VornInst **args;
    VornType **argument_types;
    VornInst **locals;
    VornBasicBlock **block_at_il_offset;
    uint32_t block_at_il_offset_len;
    const uint8_t *il_code_start;
    const uint8_t *cur_ip;
    int32_t outer_il_offset;
    VornBasicBlock *cbb;
    VornMethod *current_method;
    uint32_t inlining_disabled;
    uint32_t ret_var_set;
    uint32_t stack_mismatch;
};

static InlineSave save_state(VornCfg *cfg)
{
    return {cfg->args,           cfg->argument_types, cfg->locals,     cfg->block_at_il_offset,
            cfg->block_at_il_offset_len, cfg->il_code_start, cfg->cur_ip, cfg->outer_il_offset,
            cfg->cbb,            cfg->current_method, cfg->inlining_disabled, cfg->ret_var_set,
            cfg->stack_mismatch};
}

static void restore_state(VornCfg *cfg, const InlineSave &s)
{
    cfg->args = s.args;
    cfg->argument_types = s.argument_types;
    cfg->locals = s.locals;
    cfg->block_at_il_offset = s.block_at_il_offset;
    cfg->block_at_il_offset_len = s.block_at_il_offset_len;
    cfg->il_code_start = s.il_code_start;
    cfg->cur_ip = s.cur_ip;
    cfg->outer_il_offset = s.outer_il_offset;
    cfg->cbb = s.cbb;
    cfg->current_method = s.current_method;
    cfg->inlining_disabled = s.inlining_disabled;
    cfg->ret_var_set = s.ret_var_set;
}

// --- block merge ---------------------------------------------------------------------------------

static bool is_control_transfer(int op)
{
    return op == OP_BR || op == OP_SWITCH || op == OP_BR_REG || op == OP_CALL_HANDLER || op == OP_ENDFINALLY ||
           vorn_is_cond_branch(op);
}

// Merges bbn into bb when bb's only successor is bbn, bbn's only predecessor is bb, and bb reaches
// bbn by falling through or by a plain branch (removed). False (nothing changed) otherwise.
static bool merge_into(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *bbn)
{
    if (bb == bbn || bb->out_count != 1 || bb->out_bb[0] != bbn || bbn->in_count != 1)
        return false;
    VornInst *last = bb->last_ins;
    if (last && is_control_transfer(last->opcode)) {
        if (last->opcode != OP_BR || last->inst_target_bb != bbn)
            return false;
        vorn_delete_ins(bb, last);
    }
    vorn_unlink_bblock(cfg, bb, bbn);
    while (bbn->out_count) {
        VornBasicBlock *succ = bbn->out_bb[0];
        vorn_unlink_bblock(cfg, bbn, succ);
        vorn_link_bblock(cfg, bb, succ);
    }
    for (VornInst *ins = bbn->code; ins;) {
        VornInst *next = ins->next;
        ins->next = ins->prev = nullptr;
        add_ins(bb, ins);
        ins = next;
    }
    bbn->code = bbn->last_ins = nullptr;
    bb->flags |= bbn->flags & BB_HAS_SIDE_EFFECTS;
    bb->out_of_line |= bbn->out_of_line;
    bb->has_array_access |= bbn->has_array_access;
    bb->uses_jump_table |= bbn->uses_jump_table;
    bb->extended |= bbn->extended;
    // Take bbn out of the block chain.
    if (bb->next_bb == bbn) {
        bb->next_bb = bbn->next_bb;
    } else {
        for (VornBasicBlock *b = cfg->entry_bb; b; b = b->next_bb)
            if (b->next_bb == bbn) {
                b->next_bb = bbn->next_bb;
                break;
            }
    }
    bbn->next_bb = nullptr;
    return true;
}

// Gives the return variable its default value at the end of every predecessor of end that stops
// in OP_NOT_REACHED (a call that never returns), so the load after the inline is defined.
static void init_rvar_in_noreturn_preds(VornCfg *cfg, VornBasicBlock *end, VornInst *rvar)
{
    if (!rvar)
        return;
    for (int32_t i = 0; i < end->in_count; ++i) {
        VornBasicBlock *pred = end->in_bb[i];
        if (!pred->last_ins || pred->last_ins->opcode != OP_NOT_REACHED)
            continue;
        cfg->cbb = pred;
        mini_emit_init_rvar(cfg, rvar->dreg, mini_get_underlying_type(rvar->inst_vtype));
    }
}

// Links the inlinee's blocks after the saved block and merges what has a single path; leaves the
// block the caller continues in as cbb.
static void link_and_merge(VornCfg *cfg, VornBasicBlock *saved, VornBasicBlock *start, VornBasicBlock *end,
                           VornInst *rvar)
{
    add_ins(saved, vorn_inst_new(cfg, OP_NOP));
    saved->next_bb = start;
    vorn_link_bblock(cfg, saved, start);
    if (saved->out_count == 1 && merge_into(cfg, saved, start) && saved->out_count == 1) {
        VornBasicBlock *succ = saved->out_bb[0];
        if (succ != end && succ->in_count == 1)
            merge_into(cfg, saved, succ);
    }
    if (end->in_count == 1 && end->in_bb[0]->out_count == 1) {
        VornBasicBlock *p = end->in_bb[0];
        cfg->cbb = end;
        if (p->next_bb == end && merge_into(cfg, p, end)) {
            cfg->cbb = p;
            if (saved->out_count == 1 && saved->out_bb[0] == p && p->in_count == 1 && merge_into(cfg, saved, p))
                cfg->cbb = saved;
        }
        return;
    }
    init_rvar_in_noreturn_preds(cfg, end, rvar);
    cfg->cbb = end;
}

// --- inline_method -------------------------------------------------------------------------------

static void print_names(VornCfg *cfg, const char *format, VornMethod *a, VornMethod *b)
{
    char *na = vorn_method_full_name(a, true);
    char *nb = vorn_method_full_name(b, true);
    vorneg_g_print(format, na, nb);
    vorneg_g_free(na);
    vorneg_g_free(nb);
    (void)cfg;
}

// The mark is only ever set, so once the unit has set or seen it the lock is not taken again.
static void count_inlineable(VornCfg *cfg, VornMethod *cmethod)
{
    VornCalleeInfo *info = mini_callee_info(cfg, cmethod);
    if (info->inline_marked)
        return;
    info->inline_marked = 1;
    vorn_loader_lock();
    bool first = !cmethod->inline_info;
    cmethod->inline_info = 1;
    vorn_loader_unlock();
    if (first)
        vorn_jit_count_inline(false);
}

static bool is_void(VornType *t) { return t->type == VORN_TYPE_VOID && !t->byref; }

// Fresh locals of the callee's types; null when a variable cannot be made (exception set).
static VornInst **new_locals(VornCfg *cfg, VornMethodHeader *header)
{
    auto **locals = static_cast<VornInst **>(
        vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (header->num_locals + 1)));
    for (uint32_t i = 0; i < header->num_locals; ++i)
        if (!(locals[i] = vorn_compile_create_var(cfg, header->locals[i], OP_LOCAL)))
            return nullptr;
    return locals;
}

static void reject(VornCfg *cfg, VornMethod *cmethod, int cost, const InlineSave &saved)
{
    if (cfg->verbose > 2) {
        char *name = vorn_method_full_name(cmethod, true);
        const char *message = cfg->error && !is_ok(cfg->error) ? vorn_error_get_message(cfg->error) : nullptr;
        vorneg_g_print("INLINE ABORTED %s (cost %d) %s\n", name, cost,
                       message ? message : cfg->exception_message ? cfg->exception_message : "");
        vorneg_g_free(name);
    }
    cfg->exception_type = VORN_EXCEPTION_NONE;
    vorneg_g_free(cfg->exception_message);
    cfg->exception_message = nullptr;
    vorn_error_cleanup(cfg->error);
    error_init(cfg->error);
    cfg->stack_mismatch = saved.stack_mismatch;
    cfg->cbb = saved.cbb;
}

// The header stays with the unit's cache until the unit ends (jit/jit-callee-cache.h).
static VornMethodHeader *callee_header(VornCfg *cfg, VornMethod *cmethod, bool always)
{
    VornError error;
    VornMethodHeader *header = mini_callee_header(cfg, cmethod, &error);
    if (header)
        return header;
    if (always) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        vorn_error_move(cfg->error, &error);
    } else {
        vorn_error_cleanup(&error);
    }
    return nullptr;
}

static bool passes_name_filters(VornCfg *cfg, VornMethod *cmethod)
{
    const NameFilters &f = name_filters();
    return full_name_starts_with(cmethod, f.called) && full_name_starts_with(cfg->method, f.caller);
}

int inline_method(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp, const uint8_t *ip,
                  uint32_t il_offset, bool always, bool *is_empty)
{
    g_assert(cfg->exception_type == VORN_EXCEPTION_NONE);
    if (!always && !passes_name_filters(cfg, cmethod))
        return 0;
    if (!fsig)
        fsig = vorn_method_signature(cmethod);
    if (!fsig)
        return 0;
    if (cfg->verbose > 2) {
        char *caller = vorn_method_full_name(cfg->method, true);
        char *callee = vorn_method_full_name(cmethod, true);
        vorneg_g_print("INLINE START %p %s -> %s\n", static_cast<void *>(cmethod), caller, callee);
        vorneg_g_free(caller);
        vorneg_g_free(callee);
    }
    count_inlineable(cfg, cmethod);
    if (is_empty)
        *is_empty = false;
    VornMethodHeader *header = callee_header(cfg, cmethod, always);
    if (!header)
        return 0;
    if (is_empty && header->code_size == 1 && header->code[0] == IL_RET)
        *is_empty = true;
    InlineSave saved = save_state(cfg);
    VornInst *rvar = nullptr;
    if (!is_void(fsig->ret) && !(rvar = vorn_compile_create_var(cfg, fsig->ret, OP_LOCAL))) {
        reject(cfg, cmethod, -1, saved);
        return 0;
    }
    VornInst **locals = new_locals(cfg, header);
    if (!locals) {
        reject(cfg, cmethod, -1, saved);
        return 0;
    }
    cfg->locals = locals;
    VornBasicBlock *start = new_bb(cfg);
    VornBasicBlock *end = new_bb(cfg);
    start->cil_code = end->cil_code = nullptr;
    start->outer_il_offset = end->outer_il_offset = static_cast<int32_t>(il_offset);
    start->region = end->region = saved.cbb->region;
    cfg->ret_var_set = 0;
    cfg->inlining_depth++;
    bool is_virtual_call = ip && ip[0] == VORN_CEE_CALLVIRT && !(cmethod->flags & METHOD_ATTRIBUTE_STATIC);
    int cost = vorn_method_to_ir(cfg, cmethod, start, end, rvar, sp, il_offset, is_virtual_call);
    bool ret_var_set = cfg->ret_var_set;
    restore_state(cfg, saved);
    cfg->inlining_depth--;
    bool accept = cost >= 0 && (always || cost < INLINE_COST_LIMIT || is_aggressive(cmethod));
    if (!accept) {
        reject(cfg, cmethod, cost, saved);
        return 0;
    }
    if (cfg->verbose > 2)
        print_names(cfg, "INLINE END %s -> %s\n", cfg->method, cmethod);
    g_assert(is_ok(cfg->error));
    vorn_jit_count_inline(true);
    link_and_merge(cfg, saved.cbb, start, end, rvar);
    if (rvar) {
        if (!ret_var_set)
            mini_emit_init_rvar(cfg, rvar->dreg, mini_get_underlying_type(rvar->inst_vtype));
        sp[0] = vorn_jit_import_load_var(cfg, rvar);
    }
    return cost + 1;
}
