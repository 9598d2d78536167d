// The importer's frame: the decode table, set-up, clause blocks, block discovery, the main loop
// with its stack checks and block hand-over, the exits and their messages, and the work after
// the last instruction. Opcode handlers live in jit-method-to-ir-*.cpp and are reached through
// one dispatch table; an opcode whose handler is not built takes the undefined-opcode path.
// Offsets are computed in 64 bits before they are compared with the body, so no pointer is
// ever formed outside it.
#include "jit/front/jit-import.h"
#include "metadata/assembly/assembly-friends.h"
#include "metadata/debug/seq-points.h"
#include "metadata/image/image.h"

#include <array>
#include <iterator>
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/front/jit-inline.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/metadata-flags.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"
#include "jit/front/jit-method-to-ir-eh.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/front/jit-import-emit.h"
#include "jit/ir/jit-print.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "jit/codegen/jit-debug-info.h"
#include "metadata/debug/debug-info.h"
#include "metadata/il/il-basic-blocks.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "metadata/debug/pdb-reader.h"
#include "utils/data/vorn-bitset.h"
#include "metadata/profiler/profiler.h"
#include "jit/front/jit-profiler.h"

// --- decode records ----------------------------------------------------------------------------

namespace {

struct StackRange {
    int first, last;
    int8_t pops, pushes;
};

// Stack transitions of ECMA-335 Partition III, by opcode number; unlisted numbers pop and push 0.
constexpr StackRange stack_ranges[] = {
    {VORN_CEE_LDARG_0, VORN_CEE_LDLOC_3, 0, 1},     {VORN_CEE_STLOC_0, VORN_CEE_STLOC_3, 1, 0},
    {VORN_CEE_LDARG_S, VORN_CEE_LDARGA_S, 0, 1},    {VORN_CEE_STARG_S, VORN_CEE_STARG_S, 1, 0},
    {VORN_CEE_LDLOC_S, VORN_CEE_LDLOCA_S, 0, 1},    {VORN_CEE_STLOC_S, VORN_CEE_STLOC_S, 1, 0},
    {VORN_CEE_LDNULL, VORN_CEE_LDC_R8, 0, 1},       {VORN_CEE_DUP, VORN_CEE_DUP, 1, 2},
    {VORN_CEE_POP, VORN_CEE_POP, 1, 0},             {VORN_CEE_CALL, VORN_CEE_CALLI, -1, -1},
    {VORN_CEE_RET, VORN_CEE_RET, -1, 0},            {VORN_CEE_BRFALSE_S, VORN_CEE_BRTRUE_S, 1, 0},
    {VORN_CEE_BEQ_S, VORN_CEE_BLT_UN_S, 2, 0},      {VORN_CEE_BRFALSE, VORN_CEE_BRTRUE, 1, 0},
    {VORN_CEE_BEQ, VORN_CEE_BLT_UN, 2, 0},          {VORN_CEE_SWITCH, VORN_CEE_SWITCH, 1, 0},
    {VORN_CEE_LDIND_I1, VORN_CEE_LDIND_REF, 1, 1},  {VORN_CEE_STIND_REF, VORN_CEE_STIND_R8, 2, 0},
    {VORN_CEE_ADD, VORN_CEE_SHR_UN, 2, 1},          {VORN_CEE_NEG, VORN_CEE_CONV_U8, 1, 1},
    {VORN_CEE_CALLVIRT, VORN_CEE_CALLVIRT, -1, -1}, {VORN_CEE_CPOBJ, VORN_CEE_CPOBJ, 2, 0},
    {VORN_CEE_LDOBJ, VORN_CEE_LDOBJ, 1, 1},         {VORN_CEE_LDSTR, VORN_CEE_LDSTR, 0, 1},
    {VORN_CEE_NEWOBJ, VORN_CEE_NEWOBJ, -1, 1},      {VORN_CEE_CASTCLASS, VORN_CEE_CONV_R_UN, 1, 1},
    {VORN_CEE_UNBOX, VORN_CEE_UNBOX, 1, 1},         {VORN_CEE_THROW, VORN_CEE_THROW, 1, 0},
    {VORN_CEE_LDFLD, VORN_CEE_LDFLDA, 1, 1},        {VORN_CEE_STFLD, VORN_CEE_STFLD, 2, 0},
    {VORN_CEE_LDSFLD, VORN_CEE_LDSFLDA, 0, 1},      {VORN_CEE_STSFLD, VORN_CEE_STSFLD, 1, 0},
    {VORN_CEE_STOBJ, VORN_CEE_STOBJ, 2, 0},         {VORN_CEE_CONV_OVF_I1_UN, VORN_CEE_LDLEN, 1, 1},
    {VORN_CEE_LDELEMA, VORN_CEE_LDELEM_REF, 2, 1},  {VORN_CEE_STELEM_I, VORN_CEE_STELEM_REF, 3, 0},
    {VORN_CEE_LDELEM, VORN_CEE_LDELEM, 2, 1},       {VORN_CEE_STELEM, VORN_CEE_STELEM, 3, 0},
    {VORN_CEE_UNBOX_ANY, VORN_CEE_UNBOX_ANY, 1, 1}, {VORN_CEE_CONV_OVF_I1, VORN_CEE_CONV_OVF_U8, 1, 1},
    {VORN_CEE_REFANYVAL, VORN_CEE_CKFINITE, 1, 1},  {VORN_CEE_MKREFANY, VORN_CEE_MKREFANY, 1, 1},
    {VORN_CEE_LDTOKEN, VORN_CEE_LDTOKEN, 0, 1},     {VORN_CEE_CONV_U2, VORN_CEE_CONV_OVF_U, 1, 1},
    {VORN_CEE_ADD_OVF, VORN_CEE_SUB_OVF_UN, 2, 1},  {VORN_CEE_STIND_I, VORN_CEE_STIND_I, 2, 0},
    {VORN_CEE_CONV_U, VORN_CEE_CONV_U, 1, 1},       {VORN_CEE_ARGLIST, VORN_CEE_ARGLIST, 0, 1},
    {VORN_CEE_CEQ, VORN_CEE_CLT_UN, 2, 1},          {VORN_CEE_LDFTN, VORN_CEE_LDFTN, 0, 1},
    {VORN_CEE_LDVIRTFTN, VORN_CEE_LDVIRTFTN, 1, 1}, {VORN_CEE_LDARG, VORN_CEE_LDLOCA, 0, 1},
    {VORN_CEE_STARG, VORN_CEE_STARG, 1, 0},         {VORN_CEE_STLOC, VORN_CEE_STLOC, 1, 0},
    {VORN_CEE_LOCALLOC, VORN_CEE_LOCALLOC, 1, 1},   {VORN_CEE_ENDFILTER, VORN_CEE_ENDFILTER, 1, 0},
    {VORN_CEE_INITOBJ, VORN_CEE_INITOBJ, 1, 0},     {VORN_CEE_CPBLK, VORN_CEE_INITBLK, 3, 0},
    {VORN_CEE_SIZEOF, VORN_CEE_SIZEOF, 0, 1},       {VORN_CEE_REFANYTYPE, VORN_CEE_REFANYTYPE, 1, 1},
    // Runtime-internal opcodes.
    {VORN_CEE_VORN_ICALL, VORN_CEE_VORN_ICALL, -1, -1}, {VORN_CEE_VORN_OBJADDR, VORN_CEE_VORN_OBJADDR, 1, 1},
    {VORN_CEE_VORN_LDPTR, VORN_CEE_VORN_LDPTR, 0, 1},   {VORN_CEE_VORN_VTADDR, VORN_CEE_VORN_VTADDR, 1, 1},
    {VORN_CEE_VORN_NEWOBJ, VORN_CEE_VORN_NEWOBJ, 0, 1}, {VORN_CEE_VORN_RETOBJ, VORN_CEE_VORN_RETOBJ, 1, 0},
    {VORN_CEE_VORN_LDNATIVEOBJ, VORN_CEE_VORN_CCASTCLASS, 1, 1},
    {VORN_CEE_VORN_CLASSCONST, VORN_CEE_VORN_CLASSCONST, 0, 1},
    {VORN_CEE_VORN_TLS, VORN_CEE_VORN_ICALL_ADDR, 0, 1}, {VORN_CEE_VORN_DYN_CALL, VORN_CEE_VORN_DYN_CALL, 2, 0},
    {VORN_CEE_VORN_JIT_ICALL_ADDR, VORN_CEE_VORN_LDPTR_NURSERY_BITS, 0, 1},
    {VORN_CEE_VORN_CALLI_EXTRA_ARG, VORN_CEE_VORN_CALLI_EXTRA_ARG, -1, -1},
    {VORN_CEE_VORN_LDDOMAIN, VORN_CEE_VORN_LDDOMAIN, 0, 1},
    {VORN_CEE_VORN_ATOMIC_STORE_I4, VORN_CEE_VORN_ATOMIC_STORE_I4, 2, 0},
    {VORN_CEE_VORN_GET_RGCTX_ARG, VORN_CEE_VORN_LDPTR_PROFILER_ALLOCATION_COUNT, 0, 1},
    {VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR, VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR, 1, 1},
    {VORN_CEE_VORN_RETHROW, VORN_CEE_VORN_RETHROW, 1, 0},
    {VORN_CEE_VORN_GET_SP, VORN_CEE_VORN_PINVOKE_ADDR_CACHE, 0, 1},
    {VORN_CEE_VORN_LDVIRTFTN_DELEGATE, VORN_CEE_VORN_LDVIRTFTN_DELEGATE, 2, 1},
};

constexpr std::array<VornOpcodeDecode, VORN_CEE_LAST> build_decode()
{
    std::array<VornOpcodeDecode, VORN_CEE_LAST> table{};
    for (int op = 0; op < VORN_CEE_LAST; ++op)
        table[op] = {vorn_opcodes[op].argument, 0, 0, 0};
    for (const StackRange &r : stack_ranges)
        for (int op = r.first; op <= r.last; ++op) {
            table[op].pops = r.pops;
            table[op].pushes = r.pushes;
        }
    for (int op = VORN_CEE_LDC_I4_M1; op <= VORN_CEE_LDC_I4_8; ++op)
        table[op].implied = static_cast<int8_t>(op - VORN_CEE_LDC_I4_0);
    for (int i = 0; i < 4; ++i) {
        table[VORN_CEE_LDARG_0 + i].implied = static_cast<int8_t>(i);
        table[VORN_CEE_LDLOC_0 + i].implied = static_cast<int8_t>(i);
        table[VORN_CEE_STLOC_0 + i].implied = static_cast<int8_t>(i);
    }
    return table;
}

} // namespace

static const std::array<VornOpcodeDecode, VORN_CEE_LAST> decode_table = build_decode();

const VornOpcodeDecode *vorn_opcode_decode(int opcode)
{
    return opcode >= 0 && opcode < VORN_CEE_LAST ? &decode_table[opcode] : nullptr;
}

// --- dispatch table ----------------------------------------------------------------------------

static std::array<VornImportHandler, VORN_CEE_LAST> build_dispatch()
{
    std::array<VornImportHandler, VORN_CEE_LAST> table{};
    vorn_import_register_locals(table.data());
    vorn_import_register_arith(table.data());
    vorn_import_register_branches(table.data());
    vorn_import_register_calls(table.data());
    vorn_import_register_newobj(table.data());
    vorn_import_register_fields(table.data());
    vorn_import_register_objects(table.data());
    vorn_import_register_arrays(table.data());
    vorn_import_register_vtypes(table.data());
    vorn_import_register_eh(table.data());
    vorn_import_register_tokens(table.data());
    vorn_import_register_ftn(table.data());
    return table;
}

static const std::array<VornImportHandler, VORN_CEE_LAST> &dispatch_table()
{
    static const std::array<VornImportHandler, VORN_CEE_LAST> table = build_dispatch();
    return table;
}

// Undefined opcodes that are invalid without a warning first.
static bool silently_undefined(int op)
{
    return op == 36 || op == 119 || op == 120 || op == 264 || op == 272 || op == 283 || op == 290;
}

// --- prefixes ----------------------------------------------------------------------------------

// The prefix opcodes; a prefix's bit in pending_prefixes is 1 << its index here.
constexpr int prefix_opcodes[] = {VORN_CEE_UNALIGNED, VORN_CEE_VOLATILE, VORN_CEE_TAIL,
                                  VORN_CEE_CONSTRAINED, VORN_CEE_READONLY, VORN_CEE_NO};

static uint32_t prefix_bit(int op)
{
    for (size_t i = 0; i < std::size(prefix_opcodes); ++i)
        if (prefix_opcodes[i] == op)
            return 1u << i;
    return 0;
}

static bool is_call(int op) { return op == VORN_CEE_CALL || op == VORN_CEE_CALLVIRT || op == VORN_CEE_CALLI; }

static bool is_memory_access(int op)
{
    return (op >= VORN_CEE_LDIND_I1 && op <= VORN_CEE_STIND_R8) || op == VORN_CEE_STIND_I || op == VORN_CEE_LDFLD ||
           op == VORN_CEE_STFLD || op == VORN_CEE_LDOBJ || op == VORN_CEE_STOBJ || op == VORN_CEE_INITBLK ||
           op == VORN_CEE_CPBLK;
}

static bool is_array_element_access(int op)
{
    return (op >= VORN_CEE_LDELEMA && op <= VORN_CEE_STELEM_REF) || op == VORN_CEE_LDELEM || op == VORN_CEE_STELEM;
}

// ECMA-335 III.2: the instructions a prefix may precede (readonly. also a call, of an array's
// Address method; constrained. also a call or an ldftn, of a static virtual interface member).
static bool prefix_accepts(int prefix, int op)
{
    switch (prefix) {
    case VORN_CEE_UNALIGNED: return is_memory_access(op);
    case VORN_CEE_VOLATILE: return is_memory_access(op) || op == VORN_CEE_LDSFLD || op == VORN_CEE_STSFLD;
    case VORN_CEE_TAIL: return is_call(op);
    case VORN_CEE_CONSTRAINED: return op == VORN_CEE_CALLVIRT || op == VORN_CEE_CALL || op == VORN_CEE_LDFTN;
    case VORN_CEE_READONLY: return op == VORN_CEE_LDELEMA || op == VORN_CEE_CALL || op == VORN_CEE_CALLVIRT;
    default:
        return op == VORN_CEE_CASTCLASS || op == VORN_CEE_UNBOX || op == VORN_CEE_UNBOX_ANY ||
               is_array_element_access(op) || op == VORN_CEE_LDFLD || op == VORN_CEE_STFLD ||
               op == VORN_CEE_CALLVIRT || op == VORN_CEE_LDVIRTFTN;
    }
}

// A prefix is read once before the instruction it belongs to, which no branch may target; that
// instruction must be one each prefix accepts, and a tail call is followed by ret and leaves no
// try, handler or filter block (ECMA-335 III.2, III.2.4).
static bool prefixes_ok(VornImportState *st, int op)
{
    uint32_t bit = prefix_bit(op);
    if (bit) {
        bool repeated = st->pending_prefixes & bit;
        st->pending_prefixes |= bit;
        return !repeated;
    }
    uint32_t pending = st->pending_prefixes;
    st->pending_prefixes = 0;
    for (size_t i = 0; i < std::size(prefix_opcodes); ++i)
        if ((pending & (1u << i)) && !prefix_accepts(prefix_opcodes[i], op))
            return false;
    if (!(pending & prefix_bit(VORN_CEE_TAIL)))
        return true;
    bool ret_follows = st->next_ip < st->end && st->next_ip[0] == VORN_CEE_RET;
    return ret_follows && !vorn_il_offset_protected(st->header, st->ip - st->start);
}

// --- shared helpers ----------------------------------------------------------------------------

bool vorn_jit_import_push(VornImportState *st, VornInst *ins)
{
    if (import_depth(st) >= st->max_stack)
        return false;
    *st->sp++ = ins;
    return true;
}

void vorn_jit_import_charge_call(VornImportState *st)
{
    if (st->call_count <= 10) {
        st->inline_cost += 10 * (st->call_count + 1);
        st->call_count += 2;
    } else {
        st->inline_cost += 100;
        st->call_count += 1;
    }
}

VornBasicBlock *vorn_jit_import_block_at(VornImportState *st, int64_t offset)
{
    VornCfg *cfg = st->cfg;
    if (offset < 0 || offset >= static_cast<int64_t>(cfg->block_at_il_offset_len))
        return nullptr;
    if (st->instruction_starts && !vorn_bitset_test(st->instruction_starts, static_cast<uint32_t>(offset)))
        return nullptr;
    VornBasicBlock *bb = cfg->block_at_il_offset[offset];
    if (bb)
        return bb;
    bb = new_bb(cfg);
    bb->cil_code = st->start + offset;
    bb->outer_il_offset = cfg->outer_il_offset;
    bb->region = -1;
    cfg->block_at_il_offset[offset] = bb;
    return bb;
}

VornInst *vorn_jit_import_load_var(VornCfg *cfg, VornInst *var)
{
    VornType *type = var->inst_vtype;
    VornInst *ins = vorn_inst_new(cfg, vorn_type_to_regmove(cfg, type));
    mini_type_to_eval_stack_type(cfg, type, ins);
    ins->klass = var->klass;
    ins->sreg1 = var->dreg;
    ins->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *vorn_jit_import_store_var(VornCfg *cfg, VornInst *var, VornInst *value)
{
    VornInst *ins = vorn_inst_new(cfg, vorn_type_to_regmove(cfg, var->inst_vtype));
    ins->dreg = var->dreg;
    ins->sreg1 = value->dreg;
    ins->klass = var->klass;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *convert_value(VornCfg *cfg, VornType *type, VornInst *ins)
{
    if (!cfg->float32_kept)
        return ins;
    VornType *t = mini_get_underlying_type(type);
    int op = 0;
    uint8_t kind = 0;
    if (t->type == VORN_TYPE_R8 && !type->byref && ins->type == EVAL_STACK_FLOAT32) {
        op = OP_R4_CONV_TO_R8;
        kind = EVAL_STACK_FLOAT64;
    } else if (t->type == VORN_TYPE_R4 && !type->byref && ins->type == EVAL_STACK_FLOAT64) {
        op = OP_FLOAT_CONV_TO_R4;
        kind = EVAL_STACK_FLOAT32;
    } else {
        return ins;
    }
    VornInst *conv = vorn_inst_new(cfg, op);
    conv->sreg1 = ins->dreg;
    conv->type = kind;
    conv->dreg = alloc_dreg(cfg, static_cast<VornStackType>(kind));
    add_ins(cfg->cbb, conv);
    return conv;
}

bool break_on_unverified(void)
{
    if (!mini_get_debug_options()->break_on_unverified)
        return false;
    __asm__ volatile("int3");
    return true;
}

// --- stack hand-over ---------------------------------------------------------------------------

// The type a stack kind denotes when a value of it is spilled.
static VornType *spill_type(VornInst *value) { return type_from_stack_type(value); }

static bool shares_temp(uint8_t kind)
{
    return kind >= EVAL_STACK_INT32 && kind <= EVAL_STACK_OBJECT;
}

static VornInst **new_exit_stack(VornCfg *cfg, VornInst **stack, int count)
{
    auto **vars = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * count));
    int max_stack = cfg->method_header ? cfg->method_header->max_stack : 0;
    for (int i = 0; i < count; ++i) {
        uint8_t kind = stack[i]->type;
        VornType *type = spill_type(stack[i]);
        if (cfg->inlining_depth == 0 && i < max_stack && shares_temp(kind) && cfg->stack_temp_table) {
            uint16_t &entry = cfg->stack_temp_table[i * 9 + kind - 1];
            if (!entry) {
                VornInst *var = vorn_compile_create_var(cfg, type, OP_LOCAL);
                entry = static_cast<uint16_t>(var->inst_c0 + 1);
            }
            vars[i] = cfg->var_insts[entry - 1];
        } else {
            vars[i] = vorn_compile_create_var(cfg, type, OP_LOCAL);
        }
    }
    return vars;
}

static void store_into(VornCfg *cfg, VornInst **stack, VornInst **vars, int count)
{
    for (int i = 0; i < count; ++i) {
        VornInst *value = convert_value(cfg, vars[i]->inst_vtype, stack[i]);
        VornInst *move = vorn_jit_import_store_var(cfg, vars[i], value);
        move->cil_code = stack[i]->cil_code;
        stack[i] = vars[i];
        if (cfg->verbose > 3)
            vorneg_g_print("storing %d to temp %d\n", i, static_cast<int>(vars[i]->inst_c0));
    }
}

// Whether a value may join a slot whose temporary was typed by the block's first predecessor
// (ECMA-335 III.1.8.1.3 over the stack kinds): the same kind, value types of one class, float32
// with float64 (both F on the stack), int32 with native int (assignable to each other, I.8.7.3);
// two object references merge into their common supertype, which the Object temporary holds. A
// managed pointer is spilled into a native-int temporary, so such a temporary takes either.
static bool stack_slot_merges(VornInst *var, VornInst *value)
{
    uint8_t a = var->type, b = value->type;
    if (a == EVAL_STACK_NATIVE_INT && b == EVAL_STACK_MANAGED_PTR)
        return true;
    if (a == b)
        return a != EVAL_STACK_VALUETYPE || var->klass == value->klass;
    auto pair = [&](uint8_t x, uint8_t y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(EVAL_STACK_FLOAT32, EVAL_STACK_FLOAT64) || pair(EVAL_STACK_INT32, EVAL_STACK_NATIVE_INT);
}

static bool stack_merges(VornInst **vars, VornInst **stack, int count)
{
    for (int i = 0; i < count; ++i)
        if (!stack_slot_merges(vars[i], stack[i]))
            return false;
    return true;
}

// Fixes or checks a successor's entry depth. A block already imported with an unknown state
// started empty (ECMA-335 III.1.7.5), and a try is entered only with an empty stack.
bool vorn_jit_import_entry_depth_matches(VornBasicBlock *out, int count)
{
    if (count && out->starts_try)
        return false;
    if (out->entry_stack_known)
        return out->entry_stack_depth == count;
    if (!count)
        out->entry_stack_known = 1;
    return true;
}

void handle_stack_args(VornCfg *cfg, VornInst **stack, int count)
{
    VornBasicBlock *bb = cfg->cbb;
    for (int i = 0; i < bb->out_count; ++i) {
        VornBasicBlock *out = bb->out_bb[i];
        if (!(out->flags & BB_EXCEPTION_HANDLER) && !vorn_jit_import_entry_depth_matches(out, count)) {
            cfg->stack_mismatch = 1;
            return;
        }
    }
    if (!count)
        return;
    if (cfg->verbose > 3)
        vorneg_g_print("%d item(s) on exit from B%d\n", count, bb->block_number);
    if (!bb->exit_stack_depth) {
        bb->exit_stack_depth = count;
        for (int i = 0; i < bb->out_count && !bb->exit_stack; ++i) {
            VornBasicBlock *out = bb->out_bb[i];
            if (!(out->flags & BB_EXCEPTION_HANDLER) && out->entry_stack)
                bb->exit_stack = out->entry_stack;
        }
        if (!bb->exit_stack)
            bb->exit_stack = new_exit_stack(cfg, stack, count);
    }
    // A block that ended before with another depth cannot reuse its exit stack.
    if (bb->exit_stack_depth != count || !stack_merges(bb->exit_stack, stack, count)) {
        cfg->stack_mismatch = 1;
        return;
    }
    for (int i = 0; i < bb->out_count; ++i) {
        VornBasicBlock *out = bb->out_bb[i];
        if (out->flags & BB_EXCEPTION_HANDLER)
            continue;
        if (!out->entry_stack) {
            out->entry_stack_depth = count;
            out->entry_stack = bb->exit_stack;
            out->entry_stack_known = 1;
        } else if (!stack_merges(out->entry_stack, stack, count)) {
            cfg->stack_mismatch = 1;
            return;
        }
    }
    VornInst **last = bb->exit_stack;
    store_into(cfg, stack, last, count);
    for (int i = 0; i < bb->out_count; ++i) {
        VornBasicBlock *out = bb->out_bb[i];
        if ((out->flags & BB_EXCEPTION_HANDLER) || out->entry_stack == last)
            continue;
        store_into(cfg, stack, out->entry_stack, count);
        last = out->entry_stack;
    }
}

bool vorn_jit_import_transfer_ok(VornImportState *st, int64_t offset)
{
    return vorn_il_branch_allowed(st->header, static_cast<uint32_t>(st->ip - st->start), offset);
}

bool vorn_jit_import_spill_stack(VornImportState *st, int count)
{
    handle_stack_args(st->cfg, st->stack_start, count);
    return !st->cfg->stack_mismatch;
}

// --- failure exits -----------------------------------------------------------------------------

static void set_invalid_il(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->gsharedvt) {
        if (cfg->verbose > 2)
            vorneg_g_print("gsharedvt method failed to verify, falling back to instantiation.\n");
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return;
    }
    break_on_unverified();
    if (cfg->verbose > 3)
        vorneg_g_print("exiting due to invalid il\n");
    char *name = vorn_method_full_name(st->method, true);
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(st->method, &error);
    char *desc;
    if (!header) {
        desc = vorneg_g_strdup_printf("could not parse method body due to %s", vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
    } else if (header->code_size == 0) {
        desc = vorneg_strdup("method body is empty.");
    } else {
        desc = vorn_disasm_code_one(nullptr, st->method, st->ip, nullptr);
    }
    char *message = vorneg_g_strdup_printf("Invalid IL code in %s: %s\n", name, desc);
    vorn_cfg_set_exception_invalid_program(cfg, message);
    vorneg_g_free(message);
    vorneg_g_free(name);
    vorneg_g_free(desc);
    if (header)
        cfg->headers_to_free = vorneg_g_list_prepend(cfg->headers_to_free, header);
}

// --- set-up ------------------------------------------------------------------------------------

VornInst *vorn_jit_import_append_seq_point(VornCfg *cfg, VornBasicBlock *bb, int64_t il_offset, uint8_t flags)
{
    VornInst *seq = vorn_inst_new(cfg, cfg->gen_seq_points ? OP_SEQ_POINT : OP_IL_SEQ_POINT);
    seq->inst_imm = il_offset;
    seq->flags = flags;
    if (bb)
        add_ins(bb, seq);
    return seq;
}

static bool process_clause_handler(VornImportState *st, VornExceptionClause *c)
{
    VornCfg *cfg = st->cfg;
    VornBasicBlock *handler = vorn_jit_import_block_at(st, c->handler_offset);
    if (!handler)
        return false;
    handler->outer_il_offset = static_cast<int32_t>(c->handler_offset);
    handler->flags |= BB_EXCEPTION_HANDLER;
    if (c->flags == VORN_EXCEPTION_CLAUSE_FINALLY)
        vorn_create_exvar_for_offset(cfg, static_cast<int>(c->handler_offset));
    if (st->start[c->handler_offset] == VORN_CEE_POP)
        handler->flags |= BB_HANDLER_DROPS_EXCEPTION;
    if (c->flags & (VORN_EXCEPTION_CLAUSE_FINALLY | VORN_EXCEPTION_CLAUSE_FILTER | VORN_EXCEPTION_CLAUSE_FAULT)) {
        add_ins(handler, vorn_inst_new(cfg, OP_START_HANDLER));
        if (c->flags == VORN_EXCEPTION_CLAUSE_FAULT && st->emit_seq_points)
            vorn_jit_import_append_seq_point(cfg, handler, c->handler_offset, VORN_INST_SEQ_POINT_INTR);
        if (c->flags == VORN_EXCEPTION_CLAUSE_FAULT)
            handler->flags |= BB_UNSAFE_HANDLER;
    }
    if (c->flags != VORN_EXCEPTION_CLAUSE_NONE && c->flags != VORN_EXCEPTION_CLAUSE_FILTER)
        return true;
    VornInst *exvar = vorn_create_exvar_for_offset(cfg, static_cast<int>(c->handler_offset));
    handler->entry_stack_depth = 1;
    handler->entry_stack = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *)));
    handler->entry_stack[0] = exvar;
    VornInst *get = vorn_inst_new(cfg, OP_GET_EX_OBJ);
    get->dreg = exvar->dreg;
    add_ins(handler, get);
    if (c->flags != VORN_EXCEPTION_CLAUSE_FILTER)
        return true;
    if (st->emit_seq_points)
        vorn_jit_import_append_seq_point(cfg, handler, c->handler_offset, VORN_INST_SEQ_POINT_INTR);
    VornBasicBlock *filter = vorn_jit_import_block_at(st, c->data.filter_offset);
    if (!filter)
        return false;
    filter->flags |= BB_EXCEPTION_HANDLER;
    filter->outer_il_offset = static_cast<int32_t>(c->data.filter_offset);
    filter->entry_stack_depth = 1;
    filter->entry_stack = handler->entry_stack;
    add_ins(filter, vorn_inst_new(cfg, OP_START_HANDLER));
    return true;
}

static VornBitSet *new_offset_set(VornCfg *cfg, uint32_t bits)
{
    void *memory = vorn_mempool_alloc0(cfg->mempool, vorn_bitset_alloc_size(bits, 0));
    return vorn_bitset_mem_new(memory, bits, 0);
}

// The end of a try or handler block starts a block (so falling out of one is seen) and, like
// every clause offset, lies at the start of an instruction or at the end of the body.
static bool clause_end_ok(VornImportState *st, int64_t end)
{
    return end == static_cast<int64_t>(st->header->code_size) || vorn_jit_import_block_at(st, end);
}

static bool process_clauses(VornImportState *st)
{
    if (!vorn_clauses_well_formed(st->header))
        return false;
    for (uint32_t i = 0; i < st->header->num_clauses; ++i) {
        VornExceptionClause *c = &st->header->clauses[i];
        VornBasicBlock *try_bb = vorn_jit_import_block_at(st, c->try_offset);
        if (!try_bb)
            return false;
        try_bb->outer_il_offset = static_cast<int32_t>(c->try_offset);
        try_bb->starts_try = 1;
        if (!process_clause_handler(st, c))
            return false;
        if (!clause_end_ok(st, int64_t{c->try_offset} + c->try_len) ||
            !clause_end_ok(st, int64_t{c->handler_offset} + c->handler_len))
            return false;
    }
    return true;
}

// Marks where each instruction starts, up to the first one that cannot be decoded (block
// discovery refuses the body there); the body's first byte always starts one.
static void mark_instruction_starts(VornImportState *st)
{
    uint32_t code_size = st->header->code_size;
    VornBitSet *starts = new_offset_set(st->cfg, code_size);
    vorn_bitset_set(starts, 0);
    const uint8_t *p = st->start;
    while (p < st->end) {
        const unsigned char *cursor = p;
        int op = -1;
        int size = vorn_opcode_value_and_size(&cursor, st->end, &op);
        if (size < 1 || op < 0)
            break;
        vorn_bitset_set(starts, static_cast<uint32_t>(p - st->start));
        p += size;
    }
    st->instruction_starts = starts;
}

// --- block discovery ---------------------------------------------------------------------------

static int32_t read_i32(const uint8_t *p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The nearest block starting at or before offset (found through a running mark, so a body made
// of many throws stays linear).
static bool discover_switch(VornImportState *st, const uint8_t *p, int64_t offset)
{
    uint32_t n = static_cast<uint32_t>(read_i32(p + 1));
    int64_t base = offset + 5 + 4 * static_cast<int64_t>(n);
    if (!vorn_jit_import_block_at(st, base)) {
        st->ip = p;
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *entry = p + 5 + 4 * static_cast<int64_t>(i);
        if (!vorn_jit_import_block_at(st, base + read_i32(entry))) {
            st->ip = entry;
            return false;
        }
    }
    return true;
}

static bool discover_blocks(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int64_t code_size = st->end - st->start;
    int64_t last_start = 0;
    const uint8_t *p = st->start;
    while (p < st->end) {
        int64_t offset = p - st->start;
        if (cfg->block_at_il_offset[offset])
            last_start = offset;
        const unsigned char *cursor = p;
        int op = -1;
        int size = vorn_opcode_value_and_size(&cursor, st->end, &op);
        if (op < 0 || size < 1) {
            st->ip = p;
            return false;
        }
        int kind = vorn_opcodes[op].argument;
        if (kind == InlineBrTarget || kind == ShortInlineBrTarget) {
            int64_t disp = kind == InlineBrTarget ? read_i32(p + size - 4) : static_cast<int8_t>(p[size - 1]);
            int64_t target = offset + size + disp;
            if (!vorn_jit_import_block_at(st, target) || (offset + size < code_size && !vorn_jit_import_block_at(st, offset + size))) {
                st->ip = p;
                return false;
            }
            if (target <= offset && target > last_start)
                last_start = target;
        } else if (kind == InlineSwitch) {
            if (!discover_switch(st, p, offset))
                return false;
        } else if (op == VORN_CEE_THROW) {
            cfg->block_at_il_offset[last_start] ? (void)(cfg->block_at_il_offset[last_start]->out_of_line = 1)
                                                : (void)0;
        }
        p += size;
    }
    return true;
}

// --- main loop ---------------------------------------------------------------------------------

static void load_entry_stack(VornImportState *st, VornBasicBlock *bb)
{
    VornCfg *cfg = st->cfg;
    for (int i = 0; i < bb->entry_stack_depth; ++i) {
        if (cfg->verbose > 3)
            vorneg_g_print("loading %d from temp %d\n", i, static_cast<int>(bb->entry_stack[i]->inst_c0));
        *st->sp++ = vorn_jit_import_load_var(cfg, bb->entry_stack[i]);
    }
}

// False when the block's entry stack is deeper than the method allows (a handler's exception
// object counts too).
static bool enter_block(VornImportState *st, VornBasicBlock *bb)
{
    VornCfg *cfg = st->cfg;
    cfg->cbb->next_bb = bb;
    cfg->cbb = bb;
    st->sp = st->stack_start;
    st->init_checked_classes = nullptr;
    st->prev_opcode = -1;
    bb->entry_stack_known = 1;
    if (bb->entry_stack_depth > st->max_stack)
        return false;
    load_entry_stack(st, bb);
    return true;
}

// Block change before the instruction at ip; false on a depth mismatch or a pending fall-through
// that does not start here.
static bool change_block(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int64_t offset = st->ip - st->start;
    if (st->new_block_pending) {
        VornBasicBlock *cur = cfg->cbb;
        if (cur->cil_code)
            cur->cil_length = static_cast<int32_t>(st->ip - cur->cil_code);
        VornBasicBlock *next = st->new_block_pending == 2 ? st->pending_block : vorn_jit_import_block_at(st, offset);
        g_assert(next && next->cil_code == st->ip);
        // A conditional branch falls through: into a handler or filter block only by dispatch.
        if (st->new_block_pending == 2 && (next->flags & BB_EXCEPTION_HANDLER))
            return false;
        st->new_block_pending = 0;
        return enter_block(st, next);
    }
    VornBasicBlock *bb = cfg->block_at_il_offset[offset];
    if (!bb || bb == cfg->cbb)
        return true;
    // Falling through: into a handler or filter block only by dispatch, out of a try, handler or
    // filter block never (every range's end starts a block, so the step is always seen here).
    if ((bb->flags & BB_EXCEPTION_HANDLER) ||
        !vorn_il_branch_allowed(st->header, static_cast<uint32_t>(cfg->cbb->outer_il_offset), offset))
        return false;
    VornBasicBlock *cur = cfg->cbb;
    if (cur->cil_code)
        cur->cil_length = static_cast<int32_t>(st->ip - cur->cil_code);
    vorn_link_bblock(cfg, cur, bb);
    if (!vorn_jit_import_spill_stack(st, import_depth(st)))
        return false;
    return enter_block(st, bb);
}

static void decode_operand(VornImportState *st, const VornOpcodeDecode *d, int size)
{
    const uint8_t *operand = st->next_ip - (size - (st->opcode >= VORN_CEE_FE_FIRST ? 2 : 1));
    st->n = d->implied;
    st->token = 0;
    st->target = nullptr;
    switch (d->argument) {
    case InlineNone: break;
    case InlineVar: st->n = static_cast<uint16_t>(operand[0] | operand[1] << 8); break;
    case ShortInlineVar: st->n = operand[0]; break;
    case ShortInlineI: st->n = static_cast<int8_t>(operand[0]); break;
    case ShortInlineBrTarget: st->target = st->next_ip + static_cast<int8_t>(operand[0]); break;
    case InlineBrTarget: st->target = st->next_ip + read_i32(operand); break;
    case InlineI8: case InlineR: memcpy(&st->n, operand, 8); break;
    default:
        st->token = static_cast<uint32_t>(read_i32(operand));
        st->n = static_cast<int32_t>(st->token);
        break;
    }
}

// A sequence point at the instruction about to be imported; the first instruction of the body and
// the first of a block of a method with clauses are interruption points.
// Whether the instruction about to be imported gets a sequence point: with symbol sequence
// points where the debug information names its offset, otherwise where the stack is empty.
static bool seq_point_due(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->symbol_seq_points)
        return vorn_bitset_test_safe(cfg->symbol_seq_point_offsets, static_cast<uint32_t>(st->ip - st->start));
    return import_depth(st) == 0;
}

void vorn_jit_import_seq_point_after_call(VornImportState *st, bool call)
{
    VornCfg *cfg = st->cfg;
    if (!st->emit_seq_points || !cfg->symbol_seq_points || st->next_ip >= st->end ||
        vorn_bitset_test_safe(cfg->symbol_seq_point_offsets, static_cast<uint32_t>(st->next_ip - st->start)))
        return;
    // A method without IL of its own (native implementation) has no nested calls to step over.
    if (call && !(st->method->iflags & METHOD_IMPL_ATTRIBUTE_NATIVE)) {
        if (st->call_seq_point_emitted && st->last_seq_point)
            st->last_seq_point->flags |= VORN_INST_SEQ_POINT_NESTED_CALL;
        st->call_seq_point_emitted = true;
    }
    if (VornInst *seq = emit_seq_point(cfg, st->method, st->next_ip, true))
        st->last_seq_point = seq;
}

// Counts one execution of the instruction at the offset into its coverage entry: the IL address
// at the entry's start, then the 32-bit counter, incremented atomically where the back end can.
static void emit_coverage_count(VornImportState *st, uint32_t offset)
{
    VornCfg *cfg = st->cfg;
    VornProfilerCoverageInfo *info = cfg->coverage_info;
    if (!info || offset >= info->entries)
        return;
    uint8_t *entry = info->data + 16 * static_cast<size_t>(offset);
    const unsigned char *il_address = st->ip;
    memcpy(entry, &il_address, sizeof il_address);
    VornInst *counter = vorn_jit_import_emit_pconst(cfg, entry + 8);
    if (vorn_arch_opcode_supported(OP_ATOMIC_ADD_I4)) {
        VornInst *one = vorn_jit_import_emit_iconst(cfg, 1);
        VornInst *add = vorn_jit_import_emit(cfg, OP_ATOMIC_ADD_I4, vorn_alloc_ireg(cfg), counter->dreg, one->dreg, 0);
        add->inst_offset = 0;
        add->type = EVAL_STACK_INT32;
    } else {
        VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_IMM, counter->dreg, -1, -1, 1);
        store->inst_offset = 0;
    }
}

// A sequence point at the instruction about to be imported; the first instruction of the body and
// the first of a block of a method with clauses are interruption points.
static void emit_il_seq_point(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    uint32_t offset = static_cast<uint32_t>(st->ip - st->start);
    bool interruption = st->ip == st->start || (!cfg->cbb->code && st->header->num_clauses);
    vorn_jit_import_append_seq_point(cfg, cfg->cbb, offset, interruption ? VORN_INST_SEQ_POINT_INTR : 0);
    if (cfg->symbol_seq_points)
        vorn_bitset_set(cfg->emitted_seq_point_offsets, offset);
    if (cfg->coverage_enabled)
        emit_coverage_count(st, offset);
}

// Sequence points once the body is imported: a block entered from two places starts at an
// interruption point; the debugger form adds the method's entry (IL offset -1) and exit
// (0xffffff) points; a symbol line entry in dead code still gets a point, with no code (native
// offset -1).
static void finish_seq_points(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        if (bb->code && bb->code->opcode == OP_SEQ_POINT && bb->in_count > 1)
            bb->code->flags |= VORN_INST_SEQ_POINT_INTR;
    if (cfg->gen_seq_points) {
        vorn_jit_import_append_seq_point(cfg, st->init_bb, VORN_METHOD_ENTRY_IL_OFFSET, 0);
        vorn_jit_import_append_seq_point(cfg, cfg->exit_bb, VORN_METHOD_EXIT_IL_OFFSET, 0);
    }
    if (!cfg->symbol_seq_points)
        return;
    for (uint32_t offset = 0; offset < st->header->code_size; offset++)
        if (vorn_bitset_test_safe(cfg->symbol_seq_point_offsets, offset) &&
            !vorn_bitset_test_safe(cfg->emitted_seq_point_offsets, offset))
            vorn_add_seq_point(cfg, nullptr, vorn_jit_import_append_seq_point(cfg, nullptr, offset, 0), -1);
}

// An AggressiveInlining inlinee whose class constructor must still run checks it at its first
// instruction: ahead of time always, in the JIT for a precise-init class (the inline check runs
// only a BeforeFieldInit constructor at compile time, so a precise-init one runs when the inlined
// body is first reached, never before the caller's earlier code).
static bool emit_inlinee_class_init(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = st->method->klass;
    if (!(st->method->iflags & METHOD_IMPL_ATTRIBUTE_AGGRESSIVE_INLINING) || !vorn_class_needs_cctor_run(klass, nullptr))
        return true;
    if (!cfg->aot_mode) {
        if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT)
            return true;
        VornVtable *vtable = vorn_class_try_get_vtable(klass);
        if (vtable && vtable->initialized)
            return true;
    }
    emit_class_init(cfg, klass, false);
    return cfg->exception_type == VORN_EXCEPTION_NONE;
}

static VornImportResult import_one(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    const unsigned char *cursor = st->ip;
    int op = -1;
    int size = vorn_opcode_value_and_size(&cursor, st->end, &op);
    if (size < 1 || op < 0)
        return IMPORT_UNVERIFIED;
    st->opcode = op;
    st->next_ip = st->ip + size;
    cfg->outer_il_offset = st->inlinee ? st->call_site_offset : static_cast<int32_t>(st->ip - st->start);
    cfg->cur_ip = st->ip;
    // No branch may reach the instruction after a prefix.
    if (st->pending_prefixes && cfg->block_at_il_offset[st->ip - st->start])
        return IMPORT_UNVERIFIED;
    if (!change_block(st))
        return IMPORT_UNVERIFIED;
    if (st->inlinee && st->ip == st->start && !emit_inlinee_class_init(st))
        return IMPORT_EXCEPTION;
    if (st->skip_dead_code && st->cur_simple) {
        int64_t offset = st->ip - st->start;
        while (st->cur_simple && offset >= st->cur_simple->end)
            st->cur_simple = st->cur_simple->next;
        if (st->cur_simple && st->cur_simple->dead) {
            if (cfg->verbose > 3)
                vorneg_g_print("SKIPPING DEAD OP at %x\n", static_cast<unsigned>(offset));
            if (offset + size == st->cur_simple->end) {
                add_ins(cfg->cbb, vorn_inst_new(cfg, OP_NOP));
                st->new_block_pending = 1;
            }
            return IMPORT_OK;
        }
    }
    if (st->emit_seq_points && seq_point_due(st))
        emit_il_seq_point(st);
    cfg->cbb->outer_il_offset = cfg->outer_il_offset;
    if (cfg->verbose > 3) {
        char *text = vorn_disasm_code_one(nullptr, st->method, st->ip, nullptr);
        vorneg_g_print("converting (in B%d: stack: %d) %s", cfg->cbb->block_number, import_depth(st), text);
        vorneg_g_free(text);
    }
    // The runtime's own wrappers also put "no." before the loads they make.
    if (!vorn_method_may_use_internal_opcodes(st->method) && !prefixes_ok(st, op))
        return IMPORT_UNVERIFIED;
    const VornOpcodeDecode *d = vorn_opcode_decode(op);
    decode_operand(st, d, size);
    if (d->pops >= 0 && d->pushes >= 0) {
        g_assert(d->pushes - d->pops <= 1);
        if (d->pushes - d->pops == 1 && import_depth(st) >= st->max_stack)
            return IMPORT_UNVERIFIED;
    }
    if (d->pops >= 0 && import_depth(st) < d->pops)
        return IMPORT_UNVERIFIED;
    // Of the runtime's own opcodes only vorn_get_sp (the address of a fresh temporary) is
    // imported in any method.
    if (op >= VORN_CEE_INTERNAL_FIRST && op != VORN_CEE_VORN_GET_SP && !vorn_method_may_use_internal_opcodes(st->method))
        return IMPORT_UNVERIFIED;
    VornImportHandler handler = dispatch_table()[op];
    if (!handler) {
        if (!silently_undefined(op))
            vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, "opcode 0x%02x not handled", op);
        return IMPORT_UNVERIFIED;
    }
    st->side_effect_free = false;
    VornImportResult result = handler(st);
    st->prev_opcode = op;
    if (result == IMPORT_OK && !st->side_effect_free)
        cfg->cbb->flags |= BB_HAS_SIDE_EFFECTS;
    return result;
}

static VornImportResult import_body(VornImportState *st)
{
    st->ip = st->start;
    const uint8_t *last = st->start;
    while (st->ip < st->end) {
        VornImportResult r = import_one(st);
        if (r != IMPORT_OK)
            return r;
        if (st->cfg->exception_type != VORN_EXCEPTION_NONE)
            return IMPORT_EXCEPTION;
        last = st->ip;
        st->ip = st->next_ip;
    }
    // The message names the last instruction, which failed to end the body.
    st->ip = last;
    return st->new_block_pending == 1 ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// --- after the loop ----------------------------------------------------------------------------

static void finish_body(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornBasicBlock *cur = cfg->cbb;
    if (cur->cil_code)
        cur->cil_length = static_cast<int32_t>(st->end - cur->cil_code);
    VornBasicBlock *last = cur;
    while (last->next_bb)
        last = last->next_bb;
    last->next_bb = st->end_bb;
    cfg->cur_ip = nullptr;
    for (uint32_t i = 0; i < st->header->num_locals; ++i) {
        VornType *type = st->header->locals[i];
        cfg->cbb = vorn_type_is_struct(type) ? st->init_bb2 : st->init_bb;
        emit_init_local(cfg, static_cast<int>(i), type, st->zero_init_locals);
    }
    cfg->cbb = st->init_bb;
    if (cfg->lmf_var && st->method == cfg->method && !cfg->llvm_only)
        emit_push_lmf(cfg);
    // After the thread-attach call of a wrapper entered from native code, when there is one.
    if (!st->inlinee) {
        cfg->cbb = st->init_bb2;
        mini_profiler_emit_enter(cfg);
        cfg->cbb = st->init_bb;
    }
    if (st->emit_seq_points)
        finish_seq_points(st);
    if (st->inlinee) {
        for (VornBasicBlock *bb = st->start_bb; bb && bb != st->end_bb; bb = bb->next_bb)
            bb->outer_il_offset = st->call_site_offset;
    } else {
        compute_bb_regions(cfg);
    }
    if (st->inline_cost < 0) {
        char *name = vorn_method_full_name(st->method, true);
        char *message = vorneg_g_strdup_printf("Method %s is too complex.", name);
        vorn_cfg_set_exception_invalid_program(cfg, message);
        vorneg_g_free(message);
        vorneg_g_free(name);
        return;
    }
    if (cfg->verbose > 2 && !st->inlinee)
        vorn_print_code(cfg, "AFTER METHOD-TO-IR");
}

// --- entry -------------------------------------------------------------------------------------

static bool has_void_local(VornMethodHeader *header)
{
    for (uint32_t i = 0; i < header->num_locals; ++i)
        if (header->locals[i]->type == VORN_TYPE_VOID && !header->locals[i]->byref)
            return true;
    return false;
}

// The outermost method plants a break at its entry when a breakpoint names it, then starts
// collecting its debug information (nothing while debugging is off).
static void set_up_debug_info(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int32_t breakpoint_id = vorn_debugger_method_has_breakpoint(st->method);
    if (breakpoint_id)
        add_ins(cfg->cbb, vorn_inst_new(cfg, OP_BREAK));
    vorn_debug_init_method(cfg, cfg->cbb, breakpoint_id);
}

static void create_entry_blocks(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    cfg->entry_bb = st->start_bb = new_bb(cfg);
    cfg->exit_bb = st->end_bb = new_bb(cfg);
    g_assert(cfg->num_bblocks == 2);
    st->end_bb->flags |= BB_INDIRECT_TARGET;
    st->start_bb->region = st->end_bb->region = -1;
    if (st->header->num_clauses) {
        cfg->spill_vars_by_region = vorneg_g_hash_table_new(nullptr, nullptr);
        if (!cfg->exception_vars_by_offset)
            cfg->exception_vars_by_offset = vorneg_g_hash_table_new(nullptr, nullptr);
    }
}

// The llvm-only form of code shared over value types takes no variable-size value in its
// signature or locals.
static bool llvmonly_gsharedvt_has_variable_size(VornCfg *cfg, VornImportState *st)
{
    if (!cfg->gsharedvt_llvmonly || !cfg->gsharedvt)
        return false;
    if (mini_is_gsharedvt_variable_signature(st->sig))
        return true;
    for (uint32_t i = 0; i < st->header->num_locals; ++i)
        if (mini_is_gsharedvt_variable_type(st->header->locals[i]))
            return true;
    return false;
}

static void create_init_and_first_block(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornBasicBlock *init = new_bb(cfg);
    init->region = -1;
    init->outer_il_offset = cfg->outer_il_offset;
    st->init_bb = st->init_bb2 = init;
    if (!st->inlinee)
        cfg->bb_init = init;
    st->start_bb->next_bb = init;
    vorn_link_bblock(cfg, st->start_bb, init);
    if (cfg->gshared && st->method == cfg->method && cfg->rgctx_access == VORN_RGCTX_ACCESS_MRGCTX) {
        cfg->cbb = init;
        mini_emit_init_method_rgctx(cfg);
    }
    if (cfg->gsharedvt && st->method == cfg->method) {
        cfg->cbb = init;
        mini_emit_init_gsharedvt_info(cfg);
    }
    VornBasicBlock *first = vorn_jit_import_block_at(st, 0);
    first->entry_stack_known = 1; // the body starts with an empty stack
    init->next_bb = first;
    vorn_link_bblock(cfg, init, first);
    cfg->cbb = first;
    cfg->cur_ip = st->start;
}

// The inlinee's arguments: a fresh local per argument, filled from the caller's values in the start
// block (`this` typed by the kind of the value passed). An inlinee has no clauses (the inline
// check refuses them); a forced one that has some is not inlined.
static VornImportResult set_up_inlinee_args(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (st->header->num_clauses) {
        inline_failure(cfg, "clauses");
        return IMPORT_EXCEPTION;
    }
    int n = st->num_args;
    cfg->args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (n + 1)));
    cfg->argument_types = static_cast<VornType **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornType *) * (n + 1)));
    cfg->cbb = st->start_bb;
    int first = st->sig->hasthis ? 1 : 0;
    if (first) {
        VornClass *klass = st->method->klass;
        cfg->argument_types[0] = m_class_is_valuetype(klass) ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
    }
    for (int i = first; i < n; ++i)
        cfg->argument_types[i] = st->sig->params[i - first];
    for (int i = 0; i < n; ++i) {
        VornInst *value = st->inline_args[i];
        VornType *type = i < first ? type_from_stack_type(value) : cfg->argument_types[i];
        VornInst *var = vorn_compile_create_var(cfg, type, OP_LOCAL);
        if (!var)
            return IMPORT_EXCEPTION;
        cfg->args[i] = var;
        vorn_jit_import_store_var(cfg, var, value)->cil_code = value->cil_code;
    }
    return IMPORT_OK;
}

// With the virtual mark, `this` is null-checked before the inlinee's body.
static void emit_inlinee_this_check(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    bool only_ret = st->header->code_size == 1 && st->start[0] == VORN_CEE_RET;
    if (cfg->llvm_only && m_class_is_valuetype(st->method->klass) && only_ret)
        return;
    vorn_jit_emit_this_check(cfg, vorn_jit_import_load_var(cfg, cfg->args[0]));
}

// Coverage of a unit: never ahead of time; an inlinee that is not a wrapper is refused (its
// offsets have no entries of their own). The record is made once, for the outermost method: an
// inlined wrapper keeps the caller's, whose entries the caller's sequence points index.
static bool set_up_coverage(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->aot_mode)
        g_error("Coverage profiling is not supported with AOT.");
    if (st->inlinee && st->method->wrapper_type == VORN_WRAPPER_NONE) {
        inline_failure(cfg, "coverage profiling");
        return false;
    }
    if (st->method == cfg->method)
        cfg->coverage_info = vorn_profiler_coverage_alloc(cfg->method, st->header->code_size);
    return true;
}


// Symbol sequence points: the offsets the method's debug information names (its sequence points
// and, for an async method, every await's yield and resume offsets). A method of an image with
// debug information but none of its own gets empty sets: it has no points at all.
static void set_up_symbol_seq_points(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    uint32_t code_size = st->header->code_size;
    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method);
    if (!minfo) {
        if (method->wrapper_type == VORN_WRAPPER_NONE && !method->dynamic &&
            vorn_debug_image_has_debug_info(method->klass->image)) {
            cfg->symbol_seq_point_offsets = new_offset_set(cfg, code_size);
            cfg->emitted_seq_point_offsets = new_offset_set(cfg, code_size);
            cfg->symbol_seq_points = 1;
        }
        return;
    }
    cfg->symbol_seq_point_offsets = new_offset_set(cfg, code_size);
    cfg->emitted_seq_point_offsets = new_offset_set(cfg, code_size);
    vorn_debug_mark_seq_point_offsets(minfo, cfg->symbol_seq_point_offsets, code_size);
    cfg->symbol_seq_points = 1;
}

static VornImportResult set_up(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *method = st->method;
    if (!cfg->inlining_disabled && vorn_method_is_optimizer_disabled(method))
        cfg->inlining_disabled = 1;
    // The unit's cache holds the header until the unit ends (jit/jit-callee-cache.h).
    st->header = mini_callee_header(cfg, method, cfg->error);
    if (!st->header) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return IMPORT_EXCEPTION;
    }
    st->sig = vorn_method_signature(method);
    st->num_args = st->sig->param_count + (st->sig->hasthis ? 1 : 0);
    st->start = st->header->code;
    st->end = st->start + st->header->code_size;
    st->ip = st->start;
    cfg->il_code_start = st->start;
    cfg->stat_il_size += static_cast<int32_t>(st->header->code_size);
    st->no_verify = method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE;
    st->no_verify_stores = method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED ||
                           method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE ||
                           method->wrapper_type == VORN_WRAPPER_STELEMREF ||
                           method->wrapper_type == VORN_WRAPPER_OTHER;
    st->zero_init_locals = !(cfg->opt & VORN_OPT_UNSAFE) || st->header->init_locals;
    st->skip_dead_code = !st->no_verify;
    st->emit_seq_points = cfg->compact_seq_points && method == cfg->method &&
                          method->wrapper_type != VORN_WRAPPER_NATIVE_TO_MANAGED;
    if (cfg->coverage_enabled && !set_up_coverage(st))
        return IMPORT_EXCEPTION;
    if (method == cfg->method && (cfg->gen_seq_points || cfg->coverage_enabled))
        set_up_symbol_seq_points(st);
    cfg->outer_il_offset = st->inlinee ? st->call_site_offset : 0;
    cfg->block_at_il_offset_len = st->header->code_size;
    cfg->block_at_il_offset = static_cast<VornBasicBlock **>(
        vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock *) * (st->header->code_size + 1)));
    if (cfg->verbose > 2) {
        char *name = vorn_method_full_name(method, true);
        vorneg_g_print("method to IR %s\n", name);
        vorneg_g_free(name);
    }
    // The list cell lives in this import's frame: imports nest strictly, so it is unlinked
    // before the frame ends and the list costs no allocation.
    st->being_imported = {method, cfg->methods_being_imported, nullptr};
    cfg->methods_being_imported = &st->being_imported;
    if (st->inlinee) {
        VornImportResult r = set_up_inlinee_args(st);
        if (r != IMPORT_OK)
            return r;
    } else {
        create_entry_blocks(st);
    }
    if (st->header->code_size == 0)
        return IMPORT_UNVERIFIED;
    mark_instruction_starts(st);
    if (!process_clauses(st))
        return IMPORT_UNVERIFIED;
    create_init_and_first_block(st);
    if (st->check_this)
        emit_inlinee_this_check(st);
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    if (!discover_blocks(st))
        return IMPORT_UNVERIFIED;
    if (!st->inlinee)
        set_up_debug_info(st);
    st->ip = st->start;
    if (has_void_local(st->header))
        return IMPORT_UNVERIFIED;
    if (llvmonly_gsharedvt_has_variable_size(cfg, st)) {
        gsharedvt_failure(cfg, st->start[0], __FILE__, __LINE__);
        return IMPORT_EXCEPTION;
    }
    if (st->skip_dead_code) {
        st->simple_blocks = st->cur_simple = mini_callee_simple_blocks(cfg, method, st->header, cfg->error);
        if (!st->simple_blocks) {
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return IMPORT_ERROR;
        }
    }
    st->max_stack = st->header->max_stack;
    st->stack_start = st->sp = static_cast<VornInst **>(
        vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * (st->max_stack + 1)));
    return IMPORT_OK;
}

int vorn_method_to_ir(VornCfg *cfg, VornMethod *method, VornBasicBlock *inline_start_bb,
                      VornBasicBlock *inline_end_bb, VornInst *inline_return_var, VornInst **inline_arg_values,
                      uint32_t call_site_offset, bool check_this)
{
    VornImportState st{};
    st.prev_opcode = -1;
    st.cfg = cfg;
    st.method = method;
    if (inline_start_bb) {
        st.inlinee = true;
        st.start_bb = inline_start_bb;
        st.end_bb = inline_end_bb;
        st.inline_return_var = inline_return_var;
        st.inline_args = inline_arg_values;
        st.call_site_offset = static_cast<int32_t>(call_site_offset);
        st.check_this = check_this;
    }
    cfg->current_method = method;
    VornImportResult r = set_up(&st);
    if (r == IMPORT_OK)
        r = import_body(&st);
    if (r == IMPORT_OK)
        finish_body(&st);
    if (r == IMPORT_UNVERIFIED)
        set_invalid_il(&st);
    else if (r == IMPORT_EXCEPTION && cfg->verbose > 3)
        vorneg_g_print("exiting due to exception\n");
    else if (r == IMPORT_ERROR && cfg->verbose > 3)
        vorneg_g_print("exiting due to error\n");
    if (r == IMPORT_EXCEPTION)
        g_assert(cfg->exception_type != VORN_EXCEPTION_NONE);
    vorneg_g_slist_free(st.class_inits);
    if (st.being_imported.data) {
        g_assert(cfg->methods_being_imported == &st.being_imported);
        cfg->methods_being_imported = st.being_imported.next;
    }
    return cfg->exception_type != VORN_EXCEPTION_NONE ? -1 : st.inline_cost;
}
