// Threading intrinsics of the core library (jit-intrinsics.h): Monitor's entry as a fast helper
// call with the blocking helper behind it; Thread's barrier, volatile read and write and
// spin-wait hint; Interlocked's read, increment, decrement, add, exchange,
// compare-and-swap and barrier as atomic instructions; Volatile's reads and writes as atomic loads
// with acquire and stores with release. Every store of an object reference is followed by the
// collector's write barrier, and reference exchanges are preceded by a release barrier unless the
// "weak-memory-model" debug option is on. Single and Double locations are exchanged and compared
// as their bits in integer registers. An operation the back end has no instruction for, or a type
// outside the tables (Char, structs), stays a call.
#include <cstring>

#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

namespace {

bool in_corlib_class(VornClass *klass, const char *name_space, const char *name)
{
    return klass->image == vorn_defaults.corlib && strcmp(klass->name_space, name_space) == 0 &&
           strcmp(klass->name, name) == 0;
}

bool named(VornMethod *m, const char *name)
{
    return strcmp(m->name, name) == 0;
}

// The element type of a by-value type, references folded to OBJECT; -1 for a by-reference type.
int value_type_of(VornType *type)
{
    if (type->byref)
        return -1;
    return mini_type_is_reference(type) ? (int)VORN_TYPE_OBJECT : (int)type->type;
}

// The element type a by-reference parameter points at, references folded to OBJECT; -1 for a
// parameter that is not by reference.
int byref_target(VornType *param)
{
    VornClass *target = param->byref ? vorn_class_from_vorn_type(param) : nullptr;
    return target ? value_type_of(m_class_get_byval_arg(target)) : -1;
}

// Whether a by-reference parameter points at a reference type; false for one not by reference.
bool byref_arg_is_reference(VornType *param)
{
    return byref_target(param) == VORN_TYPE_OBJECT;
}

bool is_float(int type) { return type == VORN_TYPE_R4 || type == VORN_TYPE_R8; }

int32_t new_result_reg(VornCfg *cfg, int type)
{
    if (is_float(type))
        return vorn_alloc_freg(cfg);
    return type == VORN_TYPE_OBJECT ? vorn_alloc_ireg_ref(cfg) : vorn_alloc_ireg(cfg);
}

VornInst *emit_ins(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    add_ins(cfg->cbb, ins);
    return ins;
}

void null_check_location(VornCfg *cfg, VornInst *location)
{
    if (cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, location->dreg);
}

void release_before_reference_store(VornCfg *cfg)
{
    if (!mini_debug_options.weak_memory_model)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
}

// --- Monitor -----------------------------------------------------------------------------------

bool helper_registered(VornJitICallId id)
{
    return vorn_find_jit_icall_info(id)->sig != nullptr;
}

// Enter(object) and Enter(object, ref bool): the fast helper takes a free or own lock at once and
// answers non-zero; otherwise the blocking helper runs with the same arguments. The blocking call
// is the result. Stays a call while either helper is not registered.
VornInst *emit_monitor_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool with_flag = fsig->param_count == 2 && fsig->params[1]->byref;
    if (!named(cmethod, "Enter") || (fsig->param_count != 1 && !with_flag))
        return nullptr;
    VornJitICallId fast = with_flag ? VORN_JIT_ICALL_vorn_monitor_enter_v4_fast : VORN_JIT_ICALL_vorn_monitor_enter_fast;
    VornJitICallId slow =
        with_flag ? VORN_JIT_ICALL_vorn_monitor_enter_v4_internal : VORN_JIT_ICALL_vorn_monitor_enter_internal;
    if (!helper_registered(fast) || !helper_registered(slow))
        return nullptr;
    VornBasicBlock *end = new_bb(cfg);
    VornCallInst *taken = vorn_emit_jit_icall_id(cfg, fast, args);
    emit_ins(cfg, OP_ICOMPARE_IMM, -1, taken->inst.dreg, -1)->inst_imm = 0;
    vorn_jit_import_emit_branch_block(cfg, OP_INT_BNE_UN, end);
    VornCallInst *blocking = vorn_emit_jit_icall_id(cfg, slow, args);
    start_bb(cfg, end);
    return &blocking->inst;
}

// --- Thread ------------------------------------------------------------------------------------

struct PlainAccess {
    int type, load, store;
};
const PlainAccess plain_accesses[] = {
    {VORN_TYPE_I1, OP_LOADI1_MEMBASE, OP_STOREI1_MEMBASE_REG},  {VORN_TYPE_U1, OP_LOADU1_MEMBASE, OP_STOREI1_MEMBASE_REG},
    {VORN_TYPE_I2, OP_LOADI2_MEMBASE, OP_STOREI2_MEMBASE_REG},  {VORN_TYPE_U2, OP_LOADU2_MEMBASE, OP_STOREI2_MEMBASE_REG},
    {VORN_TYPE_I4, OP_LOADI4_MEMBASE, OP_STOREI4_MEMBASE_REG},  {VORN_TYPE_U4, OP_LOADU4_MEMBASE, OP_STOREI4_MEMBASE_REG},
    {VORN_TYPE_I8, OP_LOADI8_MEMBASE, OP_STOREI8_MEMBASE_REG},  {VORN_TYPE_U8, OP_LOADI8_MEMBASE, OP_STOREI8_MEMBASE_REG},
    {VORN_TYPE_R4, OP_LOADR4_MEMBASE, OP_STORER4_MEMBASE_REG},  {VORN_TYPE_R8, OP_LOADR8_MEMBASE, OP_STORER8_MEMBASE_REG},
    {VORN_TYPE_I, OP_LOAD_MEMBASE, OP_STORE_MEMBASE_REG},
    {VORN_TYPE_U, OP_LOAD_MEMBASE, OP_STORE_MEMBASE_REG},       {VORN_TYPE_OBJECT, OP_LOAD_MEMBASE, OP_STORE_MEMBASE_REG},
};

const PlainAccess *plain_access(int type)
{
    for (const PlainAccess &a : plain_accesses)
        if (a.type == type)
            return &a;
    return nullptr;
}

VornInst *emit_thread_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    if (named(cmethod, "SpinWait_nop") && fsig->param_count == 0)
        return emit_ins(cfg, OP_RELAXED_NOP, -1, -1, -1);
    if (named(cmethod, "MemoryBarrier") && fsig->param_count == 0)
        return mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
    if (named(cmethod, "VolatileRead") && fsig->param_count == 1) {
        const PlainAccess *a = plain_access(byref_target(fsig->params[0]));
        if (!a)
            return nullptr;
        VornInst *load = emit_ins(cfg, a->load, new_result_reg(cfg, a->type), args[0]->dreg, -1);
        load->inst_offset = 0;
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
        return load;
    }
    if (named(cmethod, "VolatileWrite") && fsig->param_count == 2) {
        int type = byref_target(fsig->params[0]);
        const PlainAccess *a = plain_access(type);
        if (!a)
            return nullptr;
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
        VornInst *store = emit_ins(cfg, a->store, args[0]->dreg, args[1]->dreg, -1);
        store->inst_offset = 0;
        if (byref_arg_is_reference(fsig->params[0]))
            mini_emit_write_barrier(cfg, args[0], args[1]);
        return store;
    }
    return nullptr;
}

// --- Interlocked -------------------------------------------------------------------------------

// The 4- or 8-byte form of an atomic operation by the value's element type; -1 outside Int32,
// Int64, IntPtr and references.
int width_op(int type, int op4, int op8)
{
    switch (type) {
    case VORN_TYPE_I4: case VORN_TYPE_R4: return op4;
    case VORN_TYPE_I8: case VORN_TYPE_R8: case VORN_TYPE_I: case VORN_TYPE_OBJECT: return op8;
    default: return -1;
    }
}

// A Single or Double operand moved into an integer register of its width (its bits); any other
// operand as it is.
int32_t bits_of(VornCfg *cfg, int type, VornInst *value)
{
    if (!is_float(type))
        return value->dreg;
    bool single = type == VORN_TYPE_R4;
    VornInst *move = emit_ins(cfg, single ? OP_MOVE_F_TO_I4 : OP_MOVE_F_TO_I8,
                              single ? vorn_alloc_ireg(cfg) : vorn_alloc_lreg(cfg), value->dreg, -1);
    move->type = single ? EVAL_STACK_INT32 : EVAL_STACK_INT64;
    return move->dreg;
}

// The old value of an atomic operation on a Single or Double location back in a floating-point
// register, typed as the unit types that width; any other result as it is.
VornInst *value_of(VornCfg *cfg, int type, VornInst *old)
{
    if (!is_float(type))
        return old;
    bool single = type == VORN_TYPE_R4;
    VornInst *move = emit_ins(cfg, single ? OP_MOVE_I4_TO_F : OP_MOVE_I8_TO_F, vorn_alloc_freg(cfg), old->dreg, -1);
    move->type = static_cast<uint8_t>(single ? cfg->r4_stack_type : static_cast<uint32_t>(EVAL_STACK_FLOAT64));
    return move;
}

// The integer register an atomic instruction on a location of `type` writes its old value to.
int32_t atomic_result_reg(VornCfg *cfg, int type)
{
    if (type == VORN_TYPE_R4)
        return vorn_alloc_ireg(cfg);
    if (type == VORN_TYPE_R8)
        return vorn_alloc_lreg(cfg);
    return new_result_reg(cfg, type);
}

VornInst *emit_add(VornCfg *cfg, VornInst *location, int type, int32_t addend)
{
    int op = width_op(type, OP_ATOMIC_ADD_I4, OP_ATOMIC_ADD_I8);
    if (op < 0 || type == VORN_TYPE_OBJECT || type == VORN_TYPE_I || !vorn_arch_opcode_supported(op))
        return nullptr;
    null_check_location(cfg, location);
    VornInst *add = emit_ins(cfg, op, new_result_reg(cfg, type), location->dreg, addend);
    add->inst_offset = 0;
    return add;
}

VornInst *emit_exchange(VornCfg *cfg, VornInst **args, int type)
{
    int op = width_op(type, OP_ATOMIC_EXCHANGE_I4, OP_ATOMIC_EXCHANGE_I8);
    if (op < 0 || !vorn_arch_opcode_supported(op))
        return nullptr;
    if (type == VORN_TYPE_OBJECT)
        release_before_reference_store(cfg);
    int32_t value = bits_of(cfg, type, args[1]);
    null_check_location(cfg, args[0]);
    VornInst *xchg = emit_ins(cfg, op, atomic_result_reg(cfg, type), args[0]->dreg, value);
    xchg->inst_offset = 0;
    VornInst *result = value_of(cfg, type, xchg);
    if (type == VORN_TYPE_OBJECT)
        mini_emit_write_barrier(cfg, args[0], args[1]);
    return result;
}

// location, value, comparand: the old value; 1 stored at the success flag (a fourth argument)
// exactly when it equals the comparand.
VornInst *emit_compare_exchange(VornCfg *cfg, VornInst **args, int type, bool success_flag)
{
    int op = width_op(type, OP_ATOMIC_CAS_I4, OP_ATOMIC_CAS_I8);
    if (op < 0 || !vorn_arch_opcode_supported(op) || (success_flag && type != VORN_TYPE_I4))
        return nullptr;
    int32_t value = bits_of(cfg, type, args[1]), comparand = bits_of(cfg, type, args[2]);
    if (type == VORN_TYPE_OBJECT)
        release_before_reference_store(cfg);
    if (!success_flag)
        null_check_location(cfg, args[0]);
    VornInst *cas = emit_ins(cfg, op, atomic_result_reg(cfg, type), args[0]->dreg, value);
    cas->sreg3 = comparand;
    cas->inst_offset = 0;
    if (success_flag) {
        emit_ins(cfg, OP_ICOMPARE, -1, cas->dreg, args[2]->dreg);
        VornInst *equal = emit_ins(cfg, OP_INT_CEQ, vorn_alloc_ireg(cfg), -1, -1);
        equal->type = EVAL_STACK_INT32;
        VornInst *store = emit_ins(cfg, OP_STOREI1_MEMBASE_REG, args[3]->dreg, equal->dreg, -1);
        store->inst_offset = 0;
    }
    if (type == VORN_TYPE_OBJECT)
        mini_emit_write_barrier(cfg, args[0], args[1]);
    return value_of(cfg, type, cas);
}

VornInst *emit_interlocked_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    int pc = fsig->param_count;
    if (named(cmethod, "MemoryBarrier") && pc == 0)
        return mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
    if (pc == 0)
        return nullptr;
    int target = byref_target(fsig->params[0]);
    if (named(cmethod, "Read") && pc == 1 && target == VORN_TYPE_I8 && !cfg->llvm_only) {
        VornInst *load = emit_ins(cfg, OP_ATOMIC_LOAD_I8, vorn_alloc_lreg(cfg), args[0]->dreg, -1);
        load->inst_offset = 0;
        load->backend = VORN_MEMORY_BARRIER_SEQ;
        return load;
    }
    bool increment = named(cmethod, "Increment"), decrement = named(cmethod, "Decrement");
    if ((increment || decrement) && pc == 1 && (target == VORN_TYPE_I4 || target == VORN_TYPE_I8)) {
        VornInst *one;
        if (target == VORN_TYPE_I4) {
            one = vorn_jit_import_emit_iconst(cfg, increment ? 1 : -1);
        } else {
            one = vorn_jit_import_emit(cfg, OP_I8CONST, vorn_alloc_lreg(cfg), -1, -1, 0);
            one->inst_c0 = increment ? 1 : -1;
            one->type = EVAL_STACK_INT64;
        }
        return emit_add(cfg, args[0], target, one->dreg);
    }
    if (named(cmethod, "Add") && pc == 2 && (target == VORN_TYPE_I4 || target == VORN_TYPE_I8))
        return emit_add(cfg, args[0], target, args[1]->dreg);
    if (named(cmethod, "Exchange") && pc == 2 && target >= 0)
        return emit_exchange(cfg, args, value_type_of(fsig->params[1]));
    if (named(cmethod, "CompareExchange") && pc == 3 && target >= 0)
        return emit_compare_exchange(cfg, args, value_type_of(fsig->params[1]), false);
    if (named(cmethod, "CompareExchange") && pc == 4 && target >= 0 && fsig->params[3]->byref)
        return emit_compare_exchange(cfg, args, value_type_of(fsig->params[1]), true);
    return nullptr;
}

// --- Volatile ----------------------------------------------------------------------------------

struct AtomicAccess {
    int type, load, store;
};
const AtomicAccess atomic_accesses[] = {
    {VORN_TYPE_BOOLEAN, OP_ATOMIC_LOAD_U1, OP_ATOMIC_STORE_U1}, {VORN_TYPE_I1, OP_ATOMIC_LOAD_I1, OP_ATOMIC_STORE_I1},
    {VORN_TYPE_U1, OP_ATOMIC_LOAD_U1, OP_ATOMIC_STORE_U1},      {VORN_TYPE_I2, OP_ATOMIC_LOAD_I2, OP_ATOMIC_STORE_I2},
    {VORN_TYPE_U2, OP_ATOMIC_LOAD_U2, OP_ATOMIC_STORE_U2},      {VORN_TYPE_I4, OP_ATOMIC_LOAD_I4, OP_ATOMIC_STORE_I4},
    {VORN_TYPE_U4, OP_ATOMIC_LOAD_U4, OP_ATOMIC_STORE_U4},      {VORN_TYPE_I8, OP_ATOMIC_LOAD_I8, OP_ATOMIC_STORE_I8},
    {VORN_TYPE_R4, OP_ATOMIC_LOAD_R4, OP_ATOMIC_STORE_R4},      {VORN_TYPE_R8, OP_ATOMIC_LOAD_R8, OP_ATOMIC_STORE_R8},
    {VORN_TYPE_I, OP_ATOMIC_LOAD_I8, OP_ATOMIC_STORE_I8},
    {VORN_TYPE_U8, OP_ATOMIC_LOAD_U8, OP_ATOMIC_STORE_U8},      {VORN_TYPE_U, OP_ATOMIC_LOAD_U8, OP_ATOMIC_STORE_U8},
    {VORN_TYPE_OBJECT, OP_ATOMIC_LOAD_U8, OP_ATOMIC_STORE_U8},
};

VornInst *emit_volatile_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool read = named(cmethod, "Read") && fsig->param_count == 1;
    bool write = named(cmethod, "Write") && fsig->param_count == 2;
    if ((!read && !write) || cfg->llvm_only)
        return nullptr;
    int type = byref_target(fsig->params[0]);
    const AtomicAccess *a = nullptr;
    for (const AtomicAccess &row : atomic_accesses)
        if (row.type == type)
            a = &row;
    if (!a || !vorn_arch_opcode_supported(read ? a->load : a->store))
        return nullptr;
    if (read) {
        VornInst *load = emit_ins(cfg, a->load, new_result_reg(cfg, type), args[0]->dreg, -1);
        load->inst_offset = 0;
        load->backend = VORN_MEMORY_BARRIER_ACQ;
        return load;
    }
    VornInst *store = emit_ins(cfg, a->store, args[0]->dreg, args[1]->dreg, -1);
    store->inst_offset = 0;
    store->backend = VORN_MEMORY_BARRIER_REL;
    if (byref_arg_is_reference(fsig->params[0]))
        mini_emit_write_barrier(cfg, args[0], args[1]);
    return store;
}

}  // namespace

VornInst *vorn_emit_threading_intrinsic(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                        VornInst **args)
{
    VornClass *klass = cmethod->klass;
    if (klass == vorn_defaults.monitor_class)
        return emit_monitor_intrinsic(cfg, cmethod, fsig, args);
    if (klass == vorn_defaults.thread_class)
        return emit_thread_intrinsic(cfg, cmethod, fsig, args);
    if (in_corlib_class(klass, "System.Threading", "Interlocked"))
        return emit_interlocked_intrinsic(cfg, cmethod, fsig, args);
    if (in_corlib_class(klass, "System.Threading", "Volatile"))
        return emit_volatile_intrinsic(cfg, cmethod, fsig, args);
    return nullptr;
}
