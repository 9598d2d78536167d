// The enter, leave and tail-call event calls a method's IR gets when a profiler asks for them or
// call tracing selects the method, and the on-stack call-context record they receive. An
// inlined callee raises nothing of its own: only the unit's own method is instrumented.
#include "jit/front/jit-profiler.h"

#include <initializer_list>

#include "engine/diagnostics/call-trace.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-memory-access.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"
#include "metadata/profiler/profiler.h"
#include "metadata/types/method-signature.h"

namespace {

// Turns a method's entry, exit, tail calls and leaves with a finally into runtime calls in its IR.
// The enter, leave and tail emitters test the unit's event flags or the tracing filter, prepare
// one value (a context record, a callee or null) and hand it to emit_event, which calls either the
// trace printer or the profiler. Clause events take another route: they sit behind a run-time test
// of the listener count. Instructions join the current block as the helpers run, so the order of
// the helper calls is the order of execution.
bool instrumenting_own_method(VornCfg *cfg) { return cfg->current_method == cfg->method; }

// Wrappers other than dynamic methods get no events ahead of time.
bool skipped_wrapper(VornCfg *cfg)
{
    // Dynamic methods carry a wrapper type too, hence the separate test that keeps their events.
    // Outside aot_mode the answer is false for any wrapper.
    return cfg->aot_mode && cfg->method->wrapper_type != VORN_WRAPPER_NONE && !cfg->method->dynamic;
}

VornInst *emit_method_const(VornCfg *cfg, VornMethod *method)
{
    return vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_METHODCONST, method, method);
}

void store_pointer(VornCfg *cfg, VornInst *base, int32_t offset, VornInst *value)
{
    vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, base->dreg, value->dreg, -1, 0)->inst_offset = offset;
}

// The frame registers that locate the method's locals: rbp holds the frame (a method with a
// record keeps its frame pointer) and rsp its outgoing area.
void store_frame_registers(VornCfg *cfg, VornInst *record)
{
    // The context is addressed as 8-byte slots indexed by register number, so VornContext has to
    // keep its registers first and in that order. The register number itself is the store's source
    // operand.
    for (int reg : {VORN_AMD64_RBP, VORN_AMD64_RSP}) {
        int32_t offset = static_cast<int32_t>(offsetof(VornProfilerCallContext, context) + reg * sizeof(uint64_t));
        vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, record->dreg, reg, -1, 0)->inst_offset = offset;
    }
}

void store_argument_addresses(VornCfg *cfg, VornInst *record, int32_t count)
{
    VornInst *array = vorn_jit_import_emit(cfg, OP_LOCALLOC_IMM, vorn_alloc_preg(cfg), -1, -1, 0);
    // Three arguments take 24 bytes, with addresses at offsets 0, 8 and 16. A method without
    // arguments still gets one zeroed slot, so args points at real stack memory and not at an
    // empty block.
    array->inst_imm = 8 * (count ? count : 1);
    array->flags |= VORN_INST_INIT;
    array->type = EVAL_STACK_NATIVE_INT;
    store_pointer(cfg, record, offsetof(VornProfilerCallContext, args), array);
    for (int32_t i = 0; i < count; i++)
        store_pointer(cfg, array, 8 * i, vorn_jit_import_emit_ldaddr(cfg, cfg->args[i]));
}

// The return value is an IR register without an address, so it is moved into a fresh local whose
// address goes into the record. The move opcode follows the return type.
void store_return_value(VornCfg *cfg, VornInst *record, VornInst *ret)
{
    VornType *type = vorn_method_signature(cfg->method)->ret;
    VornInst *copy = vorn_compile_create_var(cfg, type, OP_LOCAL);
    VornInst *move = vorn_inst_new(cfg, vorn_type_to_regmove(cfg, type));
    move->dreg = copy->dreg;
    move->sreg1 = ret->dreg;
    move->klass = copy->klass;
    // vorn_inst_new does not place the move, so it is appended here, ahead of the code that hands
    // out the copy's address.
    add_ins(cfg->cbb, move);
    store_pointer(cfg, record, offsetof(VornProfilerCallContext, return_value), vorn_jit_import_emit_ldaddr(cfg, copy));
}

// The printers take (method, JIT info, value); the profiler's raise functions take (method,
// value), so the value is their second argument: in the printers' shape it would be dropped.
void emit_event(VornCfg *cfg, VornJitICallId traced, VornJitICallId raised, VornInst *value)
{
    VornInst *method = emit_method_const(cfg, cfg->method);
    // Tracing wins over the profiler: a traced method calls the printer and the raise function is
    // not emitted.
    if (mini_profiler_method_traced(cfg)) {
        VornInst *args[3] = {method, vorn_jit_import_emit_pconst(cfg, nullptr), value};
        vorn_emit_jit_icall_id(cfg, traced, args);
    } else {
        VornInst *args[2] = {method, value};
        vorn_emit_jit_icall_id(cfg, raised, args);
    }
}

}  // namespace

bool mini_profiler_method_traced(VornCfg *cfg)
{
    // The filter sees the unit's method, not the one being imported, so the answer stays true
    // inside an inlined callee; callers test for that themselves.
    return vorn_jit_trace_calls && vorn_trace_eval(cfg->method);
}

VornInst *emit_fill_call_ctx(VornCfg *cfg, VornInst *method, VornInst *ret)
{
    // The record and the argument array are both allocated from the stack at run time, which the
    // frame layout has to know.
    cfg->flags |= CFG_USES_ALLOCA;
    VornInst *size = vorn_jit_import_emit_iconst(cfg, sizeof(VornProfilerCallContext));
    VornInst *record = vorn_jit_import_emit(cfg, OP_LOCALLOC, vorn_alloc_preg(cfg), size->dreg, -1, 0);
    record->flags |= VORN_INST_INIT;
    record->type = EVAL_STACK_NATIVE_INT;
    VornMethodSignature *sig = vorn_method_signature(cfg->method);
    // An instance method with two parameters counts three, `this` included.
    store_argument_addresses(cfg, record, static_cast<int32_t>(sig->param_count + (sig->hasthis ? 1 : 0)));
    store_pointer(cfg, record, offsetof(VornProfilerCallContext, method), method);
    if (ret)
        store_return_value(cfg, record, ret);
    // Stored after both stack allocations, because each of them lowers rsp: stored earlier, the
    // record would hold a stack pointer that is no longer current at the event call.
    store_frame_registers(cfg, record);
    return record;
}

void mini_profiler_emit_enter(VornCfg *cfg)
{
    bool traced = mini_profiler_method_traced(cfg);
    bool wanted = (cfg->profiler_call_flags & VORN_PROFILER_CALL_ENTER) && instrumenting_own_method(cfg) &&
                  !skipped_wrapper(cfg);
    // Tracing alone is enough to get the event, even without the enter bit or for a wrapper the
    // profiler skips, but not inside an inlined callee.
    if (!wanted && !(traced && instrumenting_own_method(cfg)))
        return;
    VornInst *context = (cfg->profiler_call_flags & VORN_PROFILER_CALL_ENTER_CONTEXT)
                            ? emit_fill_call_ctx(cfg, emit_method_const(cfg, cfg->method), nullptr)
                            : vorn_jit_import_emit_pconst(cfg, nullptr);
    emit_event(cfg, VORN_JIT_ICALL_vorn_trace_enter_method, VORN_JIT_ICALL_vorn_profiler_raise_method_enter, context);
}

void mini_profiler_emit_leave(VornCfg *cfg, VornInst *ret)
{
    // The filter is not asked here: a traced method needs the leave bit as well, which
    // VORN_PROFILER_CALL_TRACED includes.
    if (!(cfg->profiler_call_flags & VORN_PROFILER_CALL_LEAVE) || !instrumenting_own_method(cfg) ||
        skipped_wrapper(cfg))
        return;
    VornInst *context = (cfg->profiler_call_flags & VORN_PROFILER_CALL_LEAVE_CONTEXT)
                            ? emit_fill_call_ctx(cfg, emit_method_const(cfg, cfg->method), ret)
                            : vorn_jit_import_emit_pconst(cfg, nullptr);
    emit_event(cfg, VORN_JIT_ICALL_vorn_trace_leave_method, VORN_JIT_ICALL_vorn_profiler_raise_method_leave, context);
}

void mini_profiler_emit_tail_call(VornCfg *cfg, VornMethod *target)
{
    bool traced = mini_profiler_method_traced(cfg);
    // The tail bit 0x20 is not part of the traced set 0x1e, so a traced method passes by the
    // filter alone. The filter also lets inlined callees through, so callers must not come here
    // for one: the assertion below stops the compile.
    bool wanted = (cfg->profiler_call_flags & VORN_PROFILER_CALL_TAIL) && instrumenting_own_method(cfg);
    if (!wanted && !traced)
        return;
    g_assertf(instrumenting_own_method(cfg), "%s", "cfg->current_method == cfg->method");
    VornInst *callee = target ? emit_method_const(cfg, target) : vorn_jit_import_emit_pconst(cfg, nullptr);
    emit_event(cfg, VORN_JIT_ICALL_vorn_trace_tail_method, VORN_JIT_ICALL_vorn_profiler_raise_method_tail_call, callee);
}

bool mini_profiler_clause_events_wanted(void)
{
    // A relaxed load is enough, since no other data is read on the strength of this count.
    return __atomic_load_n(&vorn_profiler_counters.exception_clause_count, __ATOMIC_RELAXED) != 0;
}

namespace {

// The mark on the compare that guards the clause event (read by no pass).
constexpr uint8_t CLAUSE_GUARD_COMPARE = 0x80;

// The exception a leave at il_offset (length bytes long) passes to the clause event: that of the
// first catch or filter clause whose handler holds the whole leave, else null.
VornInst *leave_exception(VornCfg *cfg, VornMethodHeader *header, int64_t il_offset, int64_t length)
{
    for (uint32_t i = 0; i < header->num_clauses; i++) {
        const VornExceptionClause *c = &header->clauses[i];
        if (c->flags != VORN_EXCEPTION_CLAUSE_NONE && c->flags != VORN_EXCEPTION_CLAUSE_FILTER)
            continue;
        // The sum is formed in 64 bits, so it cannot wrap at 32. A handler at 32 of length 16 ends
        // at 48: a 5-byte leave at 43 ends exactly there and matches, one at 44 does not.
        int64_t start = c->handler_offset, end = start + c->handler_len;
        if (il_offset < start || il_offset + length > end)
            continue;
        // The handler's exception variable must exist by now, because its type and class are read
        // at once.
        VornInst *exvar = vorn_find_exvar_for_offset(cfg, static_cast<int>(c->handler_offset));
        VornInst *move = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_dreg(cfg, static_cast<VornStackType>(exvar->type)),
                                     exvar->dreg, -1, 0);
        move->type = exvar->type;
        move->klass = exvar->klass;
        return move;
    }
    return vorn_jit_import_emit_pconst(cfg, nullptr);
}

}  // namespace

void mini_profiler_emit_call_finally(VornCfg *cfg, VornMethodHeader *header, const uint8_t *ip, uint32_t clause_index,
                                     VornExceptionClause *clause)
{
    VornBasicBlock *dont_throw_bb = new_bb(cfg);
    dont_throw_bb->region = -1;
    // The counter's address is the constant; the load after it reads the current count on each
    // run, and zero branches past the call.
    VornInst *counter = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT, nullptr);
    VornInst *count = mini_emit_memory_load(cfg, m_class_get_byval_arg(vorn_defaults.uint32_class), counter, 0, 0);
    vorn_jit_import_emit(cfg, OP_ICOMPARE_IMM, -1, count->dreg, -1, 0)->flags |= CLAUSE_GUARD_COMPARE;
    vorn_jit_import_emit_branch_block(cfg, OP_INT_BEQ, dont_throw_bb);
    int64_t il_offset = ip - header->code;
    int64_t length = vorn_opcode_size(ip, header->code + header->code_size); // 5 for leave, 2 for leave.s
    // The method is the one being imported, to agree with the header the clause index counts in.
    // The arguments are emitted inside the guarded block, so without listeners a run pays just for
    // the load, compare and branch.
    VornInst *args[4] = {emit_method_const(cfg, cfg->current_method),
                         vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(clause_index)),
                         vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(clause->flags)),
                         leave_exception(cfg, header, il_offset, length)};
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_profiler_raise_exception_clause, args);
    // Import goes on in the join block, reached by the branch and by falling out of the call.
    start_bb(cfg, dont_throw_bb);
}

