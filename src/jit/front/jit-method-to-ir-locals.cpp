// Importer handlers for locals and arguments, constants, stack shape, prefixes and the
// runtime-internal opcodes of this family. Stores into locals and arguments are type-checked
// against the location (unless the wrapper kind trusts its own IL) and narrowed for small
// integer locations; a constant stored straight into a local is generated into its register.
#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/opt/jit-decompose.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "vm/domain/root-domain.h"

// --- type checks of stores ---------------------------------------------------------------------

static VornType *lowered(VornClass *klass)
{
    return mini_get_underlying_type(m_class_get_byval_arg(klass));
}

static bool is_primitive_scalar(VornType *t)
{
    return (t->type >= VORN_TYPE_BOOLEAN && t->type <= VORN_TYPE_U8) || t->type == VORN_TYPE_I ||
           t->type == VORN_TYPE_U;
}

static int byref_incompatible(VornType *target, VornInst *arg)
{
    if (arg->type == EVAL_STACK_NATIVE_INT)
        return 0;
    if (arg->type != EVAL_STACK_MANAGED_PTR)
        return 1;
    VornType *reduced = mini_get_underlying_type(target);
    if (reduced->type == VORN_TYPE_PTR || reduced->type == VORN_TYPE_I)
        return 0;
    VornClass *target_class = vorn_class_from_vorn_type(target);
    if (!target_class || !arg->klass)
        return 1;
    VornType *a = lowered(target_class), *b = lowered(arg->klass);
    if (vorn_class_from_vorn_type(a) == vorn_class_from_vorn_type(b))
        return 0;
    if (is_primitive_scalar(a) && is_primitive_scalar(b) &&
        vorn_class_instance_size(arg->klass) >= vorn_class_instance_size(target_class))
        return 0;
    return 1;
}

int target_type_is_incompatible(VornCfg *cfg, VornType *target, VornInst *arg)
{
    if (target->byref)
        return byref_incompatible(target, arg);
    VornType *t = mini_get_underlying_type(target);
    switch (t->type) {
    case VORN_TYPE_VOID: return 1;
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR:
        return arg->type != EVAL_STACK_INT32 && arg->type != EVAL_STACK_NATIVE_INT;
    case VORN_TYPE_I8: case VORN_TYPE_U8:
        return arg->type != EVAL_STACK_INT64 && arg->type != EVAL_STACK_NATIVE_INT;
    case VORN_TYPE_R4: return arg->type != cfg->r4_stack_type;
    case VORN_TYPE_R8: return arg->type != EVAL_STACK_FLOAT64;
    case VORN_TYPE_PTR:
        return arg->type != EVAL_STACK_INT32 && arg->type != EVAL_STACK_INT64 &&
               arg->type != EVAL_STACK_NATIVE_INT && arg->type != EVAL_STACK_MANAGED_PTR;
    case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR:
        return arg->type != EVAL_STACK_INT32 && arg->type != EVAL_STACK_NATIVE_INT &&
               arg->type != EVAL_STACK_MANAGED_PTR;
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_OBJECT: case VORN_TYPE_SZARRAY:
        return arg->type != EVAL_STACK_OBJECT;
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_TYPEDBYREF:
        return arg->type != EVAL_STACK_VALUETYPE || arg->klass != vorn_class_from_vorn_type(t);
    case VORN_TYPE_GENERICINST:
        if (!vorn_type_is_struct(t))
            return arg->type != EVAL_STACK_OBJECT;
        return arg->type != EVAL_STACK_VALUETYPE || !arg->klass ||
               (arg->klass != vorn_class_from_vorn_type(t) &&
                vorn_class_from_vorn_type(lowered(arg->klass)) != vorn_class_from_vorn_type(t));
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        // In code shared over value types a variable-size value has its parameter's class.
        if (!cfg->gsharedvt || !mini_is_gsharedvt_variable_type(t))
            return 1;
        return arg->type != EVAL_STACK_VALUETYPE || arg->klass != vorn_class_from_vorn_type(t);
    default:
        // Generic parameters outside shared code and unknown codes come only from bad metadata.
        return 1;
    }
}

int vorn_type_to_stloc_coerce(VornType *type)
{
    if (type->byref)
        return 0;
    VornType *t = mini_get_underlying_type(type);
    switch (t->type) {
    case VORN_TYPE_I1: return OP_INT_CONV_TO_I1;
    case VORN_TYPE_U1: return OP_INT_CONV_TO_U1;
    case VORN_TYPE_I2: return OP_INT_CONV_TO_I2;
    case VORN_TYPE_U2: return OP_INT_CONV_TO_U2;
    case VORN_TYPE_VALUETYPE: {
        VornClass *klass = vorn_class_from_vorn_type(t);
        if (klass && vorn_class_is_enum(klass) && vorn_class_enum_basetype(klass))
            return vorn_type_to_stloc_coerce(vorn_class_enum_basetype(klass));
        return 0;
    }
    default: return 0;
    }
}

// Narrows the value for a small integer location; returns the value to store.
static VornInst *coerce_for_store(VornCfg *cfg, VornType *type, VornInst *value, VornInst *var, const char *note)
{
    int coerce = vorn_type_to_stloc_coerce(type);
    if (!coerce)
        return value;
    if (value == cfg->cbb->last_ins && value->opcode == coerce) {
        if (cfg->verbose > 2)
            vorneg_g_print("%s\n", note);
        return value;
    }
    VornInst *conv = vorn_inst_new(cfg, coerce);
    conv->sreg1 = value->dreg;
    conv->type = EVAL_STACK_INT32;
    conv->dreg = vorn_alloc_ireg(cfg);
    conv->klass = var->klass;
    add_ins(cfg->cbb, conv);
    return vorn_decompose_opcode(cfg, conv);
}

static void emit_stloc_ir(VornImportState *st, VornInst *value, int n)
{
    VornCfg *cfg = st->cfg;
    VornInst *var = cfg->locals[n];
    VornType *type = st->header->locals[n];
    value = coerce_for_store(cfg, type, value, var, "Found existing coercing is enough for stloc");
    bool is_const = value->opcode == OP_ICONST || value->opcode == OP_I8CONST;
    if (!cfg->deopt_mode && vorn_type_to_regmove(cfg, type) == OP_MOVE && value == cfg->cbb->last_ins && is_const)
        value->dreg = var->dreg;
    else
        vorn_jit_import_store_var(cfg, var, value);
}

static bool is_addressable_valuetype_load(VornImportState *st, VornType *type)
{
    const uint8_t *next = st->next_ip;
    if (next >= st->end || *next != VORN_CEE_LDFLD)
        return false;
    VornBasicBlock *bb = st->cfg->block_at_il_offset[next - st->start];
    return (!bb || bb == st->cfg->cbb) && vorn_type_is_struct(type);
}

// --- locals and arguments ----------------------------------------------------------------------

static bool arg_in_range(VornImportState *st) { return st->n >= 0 && st->n < st->num_args; }
static bool local_in_range(VornImportState *st) { return st->n >= 0 && st->n < st->header->num_locals; }

static VornImportResult push_or_fail(VornImportState *st, VornInst *ins)
{
    return vorn_jit_import_push(st, ins) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

static VornImportResult load_var(VornImportState *st, VornInst *var, VornType *type)
{
    if (is_addressable_valuetype_load(st, type))
        return push_or_fail(st, vorn_jit_import_emit_ldaddr(st->cfg, var));
    return push_or_fail(st, vorn_jit_import_load_var(st->cfg, var));
}

// The receiver of a reference class's method is held in a variable of its by-reference type but
// is an object reference on the stack.
static bool is_object_receiver(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    return st->n == 0 && st->sig->hasthis && cfg->args[0] == cfg->this_var &&
           !m_class_is_valuetype(cfg->method->klass);
}

static VornImportResult op_ldarg(VornImportState *st)
{
    if (!arg_in_range(st))
        return IMPORT_UNVERIFIED;
    VornCfg *cfg = st->cfg;
    VornImportResult result;
    if (is_object_receiver(st)) {
        VornInst *ins = vorn_jit_import_load_var(cfg, cfg->args[0]);
        ins->type = EVAL_STACK_OBJECT;
        ins->klass = cfg->method->klass;
        result = push_or_fail(st, ins);
    } else {
        result = load_var(st, cfg->args[st->n], cfg->argument_types[st->n]);
    }
    if (result == IMPORT_OK)
        st->callvirt_override = try_prepare_objaddr_callvirt_optimization(st, cfg->argument_types[st->n]);
    return result;
}

static VornImportResult op_ldloc(VornImportState *st)
{
    if (!local_in_range(st))
        return IMPORT_UNVERIFIED;
    return load_var(st, st->cfg->locals[st->n], st->header->locals[st->n]);
}

// Whether a store must be refused: the full compatibility check, or for the runtime's own bodies
// (whose stores are trusted to be compatible) only the stores no move can carry out: a value type
// into a scalar location or a scalar into a value-type one (a value type is copied through memory,
// a scalar lives in a register), and a float value into an integer location or an integer into a
// float one (the variable would be written in one register bank and read in the other). The
// register allocator cannot place such a variable.
static bool store_is_refused(VornImportState *st, VornType *type, VornInst *value)
{
    if (!st->no_verify_stores)
        return target_type_is_incompatible(st->cfg, type, value) != 0;
    VornType *t = type->byref ? type : mini_get_underlying_type(type);
    bool scalar_value = value->type != EVAL_STACK_VALUETYPE;
    bool scalar_location = t->byref || !vorn_type_is_struct(t);
    if (scalar_value != scalar_location)
        return true;
    bool float_location = !t->byref && (t->type == VORN_TYPE_R4 || t->type == VORN_TYPE_R8);
    bool float_value = value->type == EVAL_STACK_FLOAT64 || value->type == EVAL_STACK_FLOAT32;
    return scalar_value && float_location != float_value;
}

static VornImportResult op_stloc(VornImportState *st)
{
    if (!local_in_range(st))
        return IMPORT_UNVERIFIED;
    VornCfg *cfg = st->cfg;
    VornType *type = st->header->locals[st->n];
    VornInst *value = convert_value(cfg, type, st->sp[-1]);
    if (store_is_refused(st, type, value))
        return IMPORT_UNVERIFIED;
    --st->sp;
    emit_stloc_ir(st, value, static_cast<int>(st->n));
    st->inline_cost += 1;
    return IMPORT_OK;
}

static VornImportResult op_starg(VornImportState *st)
{
    if (!arg_in_range(st))
        return IMPORT_UNVERIFIED;
    VornCfg *cfg = st->cfg;
    VornType *type = cfg->argument_types[st->n];
    VornInst *value = convert_value(cfg, type, st->sp[-1]);
    if (store_is_refused(st, type, value))
        return IMPORT_UNVERIFIED;
    --st->sp;
    VornInst *var = cfg->args[st->n];
    value = coerce_for_store(cfg, type, value, var, "Found existing coercing is enough for starg");
    vorn_jit_import_store_var(cfg, var, value);
    return IMPORT_OK;
}

static VornImportResult op_ldarga(VornImportState *st)
{
    if (!arg_in_range(st))
        return IMPORT_UNVERIFIED;
    return push_or_fail(st, vorn_jit_import_emit_ldaddr(st->cfg, st->cfg->args[st->n]));
}

// Folds "ldloca n; initobj T" into a zero definition of local n; returns the address after the
// initobj, or null when nothing was folded.
static const uint8_t *emit_optimized_ldloca_ir(VornImportState *st, int n)
{
    VornCfg *cfg = st->cfg;
    const uint8_t *ip = st->next_ip;
    uint32_t token = 0;
    const uint8_t *after = il_read_op_and_token(ip, st->end, VORN_CEE_PREFIX_FE, VORN_CEE_INITOBJ, &token);
    if (!after)
        return nullptr;
    // A block starting at the initobj has other predecessors: folding would skip it for them. (Blocks
    // start at instruction boundaries, so the opcode's first byte is the one to look at.)
    VornBasicBlock *bb = cfg->block_at_il_offset[ip - st->start];
    if (bb && bb != cfg->cbb)
        return nullptr;
    VornMethod *m = cfg->current_method;
    VornClass *klass = mini_get_class(m, token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    if (!klass || vorn_class_has_failure(klass)) {
        break_on_unverified();
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return nullptr;
    }
    mini_emit_init_rvar(cfg, cfg->locals[n]->dreg, mini_get_underlying_type(m_class_get_byval_arg(klass)));
    return after;
}

static VornImportResult op_ldloca(VornImportState *st)
{
    if (!local_in_range(st))
        return IMPORT_UNVERIFIED;
    if (const uint8_t *after = emit_optimized_ldloca_ir(st, static_cast<int>(st->n))) {
        st->next_ip = after;
        st->opcode = VORN_CEE_INITOBJ;
        st->inline_cost += 1;
        return IMPORT_OK;
    }
    st->side_effect_free = true;
    return push_or_fail(st, vorn_jit_import_emit_ldaddr(st->cfg, st->cfg->locals[st->n]));
}

// --- constants ---------------------------------------------------------------------------------

static VornImportResult push_const(VornImportState *st, int op, uint8_t kind, int64_t value)
{
    VornCfg *cfg = st->cfg;
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->type = kind;
    ins->inst_c0 = value;
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(kind));
    add_ins(cfg->cbb, ins);
    return push_or_fail(st, ins);
}

static VornImportResult op_ldnull(VornImportState *st) { return push_const(st, OP_I8CONST, EVAL_STACK_OBJECT, 0); }

static VornImportResult op_ldc_i4(VornImportState *st)
{
    return push_const(st, OP_ICONST, EVAL_STACK_INT32, static_cast<int32_t>(st->n));
}

static VornImportResult op_ldc_i8(VornImportState *st) { return push_const(st, OP_I8CONST, EVAL_STACK_INT64, st->n); }

// Float constants live as long as the code may, in the method's memory manager.
static void *copy_constant(VornImportState *st, const void *bytes, uint32_t size)
{
    VornMemManager *mm = vorn_jit_mem_manager(st->cfg->method);
    void *copy = vorn_mem_manager_alloc(mm, size);
    memcpy(copy, bytes, size);
    return copy;
}

static VornImportResult op_ldc_r(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    bool single = st->opcode == VORN_CEE_LDC_R4;
    const uint8_t *operand = st->next_ip - (single ? 4 : 8);
    VornInst *ins = vorn_inst_new(cfg, single ? int{OP_R4CONST} : int{OP_R8CONST});
    ins->type = static_cast<uint8_t>(single ? cfg->r4_stack_type : uint32_t{EVAL_STACK_FLOAT64});
    ins->inst_p0 = copy_constant(st, operand, single ? 4 : 8);
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    add_ins(cfg->cbb, ins);
    return push_or_fail(st, ins);
}

// --- stack shape -------------------------------------------------------------------------------

static VornImportResult op_dup(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *value = *--st->sp;
    VornInst *temp = vorn_compile_create_var(cfg, type_from_stack_type(value), OP_LOCAL);
    if (!temp)
        return IMPORT_EXCEPTION;
    vorn_jit_import_store_var(cfg, temp, value);
    for (int i = 0; i < 2; ++i) {
        VornInst *load = vorn_jit_import_load_var(cfg, temp);
        load->klass = value->klass;
        if (!vorn_jit_import_push(st, load))
            return IMPORT_UNVERIFIED;
    }
    st->inline_cost += 2;
    return IMPORT_OK;
}

static VornImportResult op_pop(VornImportState *st)
{
    --st->sp;
    return IMPORT_OK;
}

// A nop on a non-empty stack is where a compiler put a point the main loop (which marks only
// empty-stack offsets) would miss; with the debug information's own points, those decide alone.
// A nop also ends a run of calls: the next call's point does not make the last one nested.
static VornImportResult op_nop(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (st->emit_seq_points && !cfg->symbol_seq_points && import_depth(st))
        vorn_jit_import_append_seq_point(cfg, cfg->cbb, st->ip - st->start, 0);
    add_ins(cfg->cbb, vorn_inst_new(cfg, OP_NOP));
    st->call_seq_point_emitted = false;
    st->side_effect_free = true;
    return IMPORT_OK;
}

// "break": the debugger's user break where the break policy keeps breakpoints, else nothing.
static VornImportResult op_break(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (mini_should_insert_breakpoint(cfg->method))
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_debugger_agent_user_break, nullptr);
    else
        add_ins(cfg->cbb, vorn_inst_new(cfg, OP_NOP));
    return IMPORT_OK;
}

// --- prefixes ----------------------------------------------------------------------------------

static VornImportResult op_unaligned(VornImportState *st) { st->prefix_flags |= PREFIX_UNALIGNED; return IMPORT_OK; }
static VornImportResult op_volatile(VornImportState *st) { st->prefix_flags |= PREFIX_VOLATILE; return IMPORT_OK; }
static VornImportResult op_readonly(VornImportState *st) { st->readonly_prefix = true; return IMPORT_OK; }

static VornImportResult op_no(VornImportState *st)
{
    if (st->n & 1)
        st->prefix_flags |= PREFIX_NO_TYPECHECK;
    if (st->n & 2)
        st->prefix_flags |= PREFIX_NO_RANGECHECK;
    if (st->n & 4)
        st->prefix_flags |= PREFIX_NO_NULLCHECK;
    return IMPORT_OK;
}

// --- runtime-internal opcodes ------------------------------------------------------------------

static VornImportResult op_not_taken(VornImportState *st)
{
    st->cfg->cbb->out_of_line = 1;
    return IMPORT_OK;
}

static VornImportResult op_memory_barrier(VornImportState *st)
{
    mini_emit_memory_barrier(st->cfg, static_cast<int>(st->n));
    return IMPORT_OK;
}

// vorn_atomic_store_i4: an int32 store through an address with the barrier kind of the operand.
static VornImportResult op_atomic_store_i4(VornImportState *st)
{
    g_assertf(vorn_arch_opcode_supported(OP_ATOMIC_STORE_I4), "%s", "vorn_arch_opcode_supported (OP_ATOMIC_STORE_I4)");
    st->sp -= 2;
    VornInst *ins = vorn_inst_new(st->cfg, OP_ATOMIC_STORE_I4);
    ins->dreg = st->sp[0]->dreg;
    ins->sreg1 = st->sp[1]->dreg;
    ins->inst_offset = 0;
    ins->backend = static_cast<uint64_t>(st->n);
    add_ins(st->cfg->cbb, ins);
    return IMPORT_OK;
}

static int ldptr_patch_kind(int opcode)
{
    switch (opcode) {
    case VORN_CEE_VORN_LDPTR_INT_REQ_FLAG: return VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG;
    case VORN_CEE_VORN_LDPTR_CARD_TABLE: return VORN_PATCH_INFO_GC_CARD_TABLE_ADDR;
    case VORN_CEE_VORN_LDPTR_NURSERY_START: return VORN_PATCH_INFO_GC_NURSERY_START;
    case VORN_CEE_VORN_LDPTR_NURSERY_BITS: return VORN_PATCH_INFO_GC_NURSERY_BITS;
    default: return VORN_PATCH_INFO_PROFILER_ALLOCATION_COUNT;
    }
}

static VornImportResult op_ldptr_runtime(VornImportState *st)
{
    VornInst *ins = mini_emit_runtime_constant(st->cfg, ldptr_patch_kind(st->opcode), nullptr);
    if (!ins)
        return IMPORT_ERROR;
    vorn_jit_import_charge_call(st);
    return push_or_fail(st, ins);
}

static VornImportResult op_save_last_error(VornImportState *st)
{
    st->save_last_error_pending = true;
    return IMPORT_OK;
}

static VornImportResult op_get_sp(VornImportState *st)
{
    VornInst *temp = vorn_compile_create_var(st->cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
    return push_or_fail(st, vorn_jit_import_emit_ldaddr(st->cfg, temp));
}

// vorn_get_rgctx_arg: the word the caller passed in the generic-context register, which the
// prologue stores into the unit's context variable.
static VornImportResult op_get_rgctx_arg(VornImportState *st)
{
    VornInst *var = vorn_create_rgctx_var(st->cfg);
    VornInst *ins = vorn_jit_import_emit(st->cfg, OP_MOVE, vorn_alloc_preg(st->cfg), var->dreg, -1, 0);
    ins->type = EVAL_STACK_NATIVE_INT;
    return push_or_fail(st, ins);
}

// vorn_lddomain: the root domain as a native-int constant (null in precompiled code, where the
// address is not known).
static VornImportResult op_lddomain(VornImportState *st)
{
    VornDomain *domain = st->cfg->aot_mode ? nullptr : vorn_get_root_domain();
    return push_const(st, OP_I8CONST, EVAL_STACK_NATIVE_INT, reinterpret_cast<int64_t>(domain));
}

void vorn_import_register_locals(VornImportHandler *t)
{
    for (int op = VORN_CEE_LDARG_0; op <= VORN_CEE_LDARG_3; ++op)
        t[op] = op_ldarg;
    for (int op = VORN_CEE_LDLOC_0; op <= VORN_CEE_LDLOC_3; ++op)
        t[op] = op_ldloc;
    for (int op = VORN_CEE_STLOC_0; op <= VORN_CEE_STLOC_3; ++op)
        t[op] = op_stloc;
    t[VORN_CEE_LDARG_S] = t[VORN_CEE_LDARG] = op_ldarg;
    t[VORN_CEE_LDLOC_S] = t[VORN_CEE_LDLOC] = op_ldloc;
    t[VORN_CEE_STLOC_S] = t[VORN_CEE_STLOC] = op_stloc;
    t[VORN_CEE_STARG_S] = t[VORN_CEE_STARG] = op_starg;
    t[VORN_CEE_LDARGA_S] = t[VORN_CEE_LDARGA] = op_ldarga;
    t[VORN_CEE_LDLOCA_S] = t[VORN_CEE_LDLOCA] = op_ldloca;
    t[VORN_CEE_LDNULL] = op_ldnull;
    for (int op = VORN_CEE_LDC_I4_M1; op <= VORN_CEE_LDC_I4; ++op)
        t[op] = op_ldc_i4;
    t[VORN_CEE_LDC_I8] = op_ldc_i8;
    t[VORN_CEE_LDC_R4] = t[VORN_CEE_LDC_R8] = op_ldc_r;
    t[VORN_CEE_DUP] = op_dup;
    t[VORN_CEE_POP] = op_pop;
    t[VORN_CEE_NOP] = op_nop;
    t[VORN_CEE_BREAK] = op_break;
    t[VORN_CEE_UNALIGNED] = op_unaligned;
    t[VORN_CEE_VOLATILE] = op_volatile;
    t[VORN_CEE_READONLY] = op_readonly;
    t[VORN_CEE_NO] = op_no;
    t[VORN_CEE_VORN_NOT_TAKEN] = op_not_taken;
    t[VORN_CEE_VORN_MEMORY_BARRIER] = op_memory_barrier;
    t[VORN_CEE_VORN_ATOMIC_STORE_I4] = op_atomic_store_i4;
    t[VORN_CEE_VORN_LDPTR_INT_REQ_FLAG] = t[VORN_CEE_VORN_LDPTR_CARD_TABLE] = op_ldptr_runtime;
    t[VORN_CEE_VORN_LDPTR_NURSERY_START] = t[VORN_CEE_VORN_LDPTR_NURSERY_BITS] = op_ldptr_runtime;
    t[VORN_CEE_VORN_LDPTR_PROFILER_ALLOCATION_COUNT] = op_ldptr_runtime;
    t[VORN_CEE_VORN_SAVE_LAST_ERROR] = op_save_last_error;
    t[VORN_CEE_VORN_GET_SP] = op_get_sp;
    t[VORN_CEE_VORN_LDDOMAIN] = op_lddomain;
    t[VORN_CEE_VORN_GET_RGCTX_ARG] = op_get_rgctx_arg;
}
