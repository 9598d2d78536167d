// The generated opcode tables, instruction creation, the typing tables and opcode maps that turn
// IL opcodes and operand kinds into typed IR opcodes, and the type-driven opcode choices.
// The maps are deltas added to an IL (or generic IR) opcode, computed from the first opcodes of
// the families they join; the family layouts they rely on are checked at compile time.
#include "jit/ir/jit-ir.h"

#include <array>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"

// These letters are what the opcode list uses in its operand columns. They are defined only around
// the two expansions below and undefined afterwards, so such short names do not leak into the rest
// of the file.
#define NONE ' '
#define IREG 'i'
#define FREG 'f'
#define VREG 'v'
#define XREG 'x'

// Four characters per opcode: the destination's kind, then up to three sources. A VORN_OP row has
// no third source and gets a blank there. The closing row of zeros belongs to OP_LAST, so an
// opcode's row starts at (opcode - OP_LOAD) * 4.
const char mini_ins_info[VORN_IR_OPCODE_COUNT * 4] = {
#define VORN_OP(id, name, d, s1, s2, ...) d, s1, s2, NONE,
#define VORN_OP3(id, name, d, s1, s2, s3, ...) d, s1, s2, s3,
#include "jit/ir/jit-opcodes.h"
#undef VORN_OP
#undef VORN_OP3
    0, 0, 0, 0,
};

// The same rows again as a constexpr array, which the compile-time check and the source counts
// below can read. Both arrays expand the same list, so they cannot drift apart.
static constexpr std::array<char, VORN_IR_OPCODE_COUNT * 4> ins_info_rows = {
#define VORN_OP(id, name, d, s1, s2, ...) d, s1, s2, NONE,
#define VORN_OP3(id, name, d, s1, s2, s3, ...) d, s1, s2, s3,
#include "jit/ir/jit-opcodes.h"
#undef VORN_OP
#undef VORN_OP3
    0, 0, 0, 0,
};

#undef NONE
#undef IREG
#undef FREG
#undef VREG
#undef XREG

// Checks that the used source columns of a row come first. A source count is only enough to walk
// sreg1, sreg2 and sreg3 in order if no blank lies between used ones: a row with sources 'i', ' ',
// 'i' would count 2 while its second register sits in sreg3.
static constexpr bool sources_packed()
{
    // The last row is left out because it holds zeros for OP_LAST and describes no instruction.
    for (int row = 0; row < VORN_IR_OPCODE_COUNT - 1; ++row) {
        bool blank_seen = false;
        for (int col = 1; col < 4; ++col) {
            bool blank = ins_info_rows[row * 4 + col] == VORN_KIND_NONE;
            if (blank_seen && !blank)
                return false;
            blank_seen = blank_seen || blank;
        }
    }
    return true;
}
static_assert(sources_packed(), "a blank source column is followed by a used one");

// Counts the non-blank source columns of each row at compile time. A row 'i', 'i', 'i', ' ' has an
// integer destination and two sources, so it counts 2; the destination in column 0 is not looked
// at. The OP_LAST row is skipped and keeps its 0.
static constexpr std::array<uint8_t, VORN_IR_OPCODE_COUNT> compute_sreg_counts()
{
    std::array<uint8_t, VORN_IR_OPCODE_COUNT> counts{};
    for (int row = 0; row < VORN_IR_OPCODE_COUNT - 1; ++row)
        for (int col = 1; col < 4; ++col)
            counts[row] += ins_info_rows[row * 4 + col] != VORN_KIND_NONE;
    return counts;
}
static constexpr std::array<uint8_t, VORN_IR_OPCODE_COUNT> sreg_counts = compute_sreg_counts();
// The run-time copy of the counts. Each entry is looked up by its opcode's own number while its
// place comes from the list order, so the list must stay in numeric order for the index opcode -
// OP_LOAD to work.
const uint8_t mini_ins_sreg_counts[VORN_IR_OPCODE_COUNT] = {
#define VORN_COUNT_AT(i) sreg_counts[i]
#define VORN_OP(id, name, d, s1, s2, ...) VORN_COUNT_AT(id - OP_LOAD),
#define VORN_OP3(id, name, d, s1, s2, s3, ...) VORN_COUNT_AT(id - OP_LOAD),
#include "jit/ir/jit-opcodes.h"
#undef VORN_OP
#undef VORN_OP3
#undef VORN_COUNT_AT
    0,
};

// The name table, the register-kind rows and the machine description hold one entry per IR
// opcode from OP_LOAD on, at these fixed numbers.
static_assert(OP_LOAD == 330 && OP_LAST == 1455 && VORN_IR_OPCODE_COUNT == 1126);

// Relies on the numbering of the store opcodes: one range covers the register stores,
// OP_STOREV_MEMBASE and the immediate stores, while the vector stores outside it are named one by
// one. A store opcode added elsewhere must be added here too.
bool vorn_is_store_membase(int op)
{
    return (op >= OP_STORE_MEMBASE_REG && op <= OP_STOREI8_MEMBASE_IMM) || op == OP_STOREX_MEMBASE ||
           op == OP_STOREX_ALIGNED_MEMBASE || op == OP_STOREX_NTA_MEMBASE ||
           (op >= OP_ATOMIC_STORE_I1 && op <= OP_ATOMIC_STORE_R8);
}
// Pins the layout that the range test needs: OP_STOREV_MEMBASE lies between the register and the
// immediate stores, and the immediate stores end four after their first.
static_assert(OP_STOREV_MEMBASE > OP_STORE_MEMBASE_REG && OP_STOREV_MEMBASE < OP_STORE_MEMBASE_IMM &&
              OP_STOREI8_MEMBASE_IMM - OP_STORE_MEMBASE_IMM == 4);

// Also answers true for OP_X86_PUSH_MEMBASE, which reads its operand from memory although it
// leaves no value in a register.
bool vorn_is_load_membase(int op)
{
    return (op >= OP_LOAD_MEMBASE && op <= OP_LOADX_MEMBASE) || op == OP_LOADX_ALIGNED_MEMBASE ||
           op == OP_X86_PUSH_MEMBASE || (op >= OP_ATOMIC_LOAD_I1 && op <= OP_ATOMIC_LOAD_R8);
}
// OP_LOADX_MEMBASE directly follows OP_LOADV_MEMBASE, so ending the range at the former takes in
// both.
static_assert(OP_LOADX_MEMBASE == OP_LOADV_MEMBASE + 1);

// Creates an instruction in the unit's pool, so it is never freed on its own. It belongs to no
// block until the caller adds it to one, and the caller still has to fill in its registers and
// kind.
VornInst *vorn_inst_new(VornCfg *cfg, int opcode)
{
    auto *ins = static_cast<VornInst *>(vorn_mempool_alloc(cfg->mempool, sizeof(VornInst)));
    ins->opcode = static_cast<uint16_t>(opcode);
    ins->type = 0;
    ins->flags = 0;
    // -1 means no register; slots the opcode does not use must keep it.
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
    ins->next = ins->prev = nullptr;
    ins->data[0].c = 0;
    ins->data[1].c = 0;
    // The instruction is tied to the IL position being imported now, so cur_ip must be up to date
    // before instructions are created.
    ins->cil_code = cfg->cur_ip;
    // No class until the importer gives the value one: readers test it for null.
    ins->backend = 0;
    ins->klass = nullptr;
    return ins;
}

// --- typing tables ---------------------------------------------------------------------------

enum : uint8_t {
    // Short names keep the tables below in aligned columns. In the two-operand tables the row is
    // the first operand's kind and the column the second's, both in the numeric order of the
    // kinds, so renumbering a kind means reordering every table.
    STI = EVAL_STACK_INVALID, STI4 = EVAL_STACK_INT32, STI8 = EVAL_STACK_INT64, STP = EVAL_STACK_NATIVE_INT,
    STR8 = EVAL_STACK_FLOAT64, STMP = EVAL_STACK_MANAGED_PTR, STR4 = EVAL_STACK_FLOAT32,
};

// int32 with int64 is invalid (ECMA-335 III.1.5): neither operand is widened to the other.
const uint8_t bin_num_table[EVAL_STACK_MAX][EVAL_STACK_MAX] = {
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI4, STI, STP, STI, STMP, STI, STI, STI},
    {STI, STI, STI8, STP, STI, STI, STI, STI, STI},
    {STI, STP, STP, STP, STI, STMP, STI, STI, STI},
    {STI, STI, STI, STI, STR8, STI, STI, STI, STR8},
    {STI, STMP, STI, STMP, STI, STP, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STR8, STI, STI, STI, STR4},
};

// For unsigned division and remainder and for the bitwise operations: integers only, so floats and
// managed pointers have no result. A native int absorbs an int32 or an int64 on the other side,
// but int32 with int64 stays invalid.
const uint8_t bin_int_table[EVAL_STACK_MAX][EVAL_STACK_MAX] = {
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI4, STI, STP, STI, STI, STI, STI, STI},
    {STI, STI, STI8, STP, STI, STI, STI, STI, STI},
    {STI, STP, STP, STP, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
};

// The result has the kind of the value being shifted, and the count must be an int32 or a native
// int. An int64 shifted by an int32 gives int64, while an int32 shifted by an int64 is invalid, so
// this table is not symmetric.
const uint8_t shift_table[EVAL_STACK_MAX][EVAL_STACK_MAX] = {
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI4, STI, STI4, STI, STI, STI, STI, STI},
    {STI, STI8, STI, STI8, STI, STI, STI, STI, STI},
    {STI, STP, STI, STP, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
    {STI, STI, STI, STI, STI, STI, STI, STI, STI},
};

// 0 means the kinds cannot be compared. An odd entry allows every condition, while an even
// non-zero one allows equality only: a native int against a managed pointer (2) or an object (4)
// may be tested with ceq but not with cgt or clt. type_set_on_condition reads the low bit for
// this.
const uint8_t bin_comp_table[EVAL_STACK_MAX][EVAL_STACK_MAX] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0, 0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 0, 2, 4, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, 0, 2, 0, 1, 0, 0, 0},
    {0, 0, 0, 4, 0, 0, 3, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 1},
};

// Integers and floats keep their kind when negated; managed pointers, objects and structs give an
// invalid result.
const uint8_t neg_table[EVAL_STACK_MAX] = {STI, STI4, STI8, STP, STR8, STI, STI, STI, STR4};

// --- opcode maps: deltas indexed by the first operand's kind --------------------------------

// The first opcodes of an untyped family (IL or generic IR) and of the typed family each operand
// kind turns it into. Native ints and managed pointers take the 64-bit family, and so do objects
// where object_long is set; kinds without a family keep the opcode.
struct KindFamilies {
    int first;
    int int32, int64, float64, float32;
    bool object_long;
};

using DeltaRow = std::array<int16_t, EVAL_STACK_MAX>;

// Each entry is the distance from the untyped family to the typed one, so adding it to any member
// of the first gives the matching member of the second. With the branch map, bge.un lies 6 after
// beq and lands on OP_INT_BEQ + 6 for int32 operands. Kinds not filled in keep 0, which leaves the
// opcode as it was; type_from_op relies on that to spot invalid IL.
static constexpr DeltaRow delta_row(KindFamilies f)
{
    DeltaRow row{};
    row[EVAL_STACK_INT32] = static_cast<int16_t>(f.int32 - f.first);
    row[EVAL_STACK_INT64] = static_cast<int16_t>(f.int64 - f.first);
    row[EVAL_STACK_NATIVE_INT] = row[EVAL_STACK_INT64];
    row[EVAL_STACK_MANAGED_PTR] = row[EVAL_STACK_INT64];
    row[EVAL_STACK_OBJECT] = f.object_long ? row[EVAL_STACK_INT64] : int16_t{0};
    row[EVAL_STACK_FLOAT64] = static_cast<int16_t>(f.float64 - f.first);
    row[EVAL_STACK_FLOAT32] = static_cast<int16_t>(f.float32 - f.first);
    return row;
}

// Indexed by the result kind rather than the first operand's, because type_binary settles the kind
// first. Objects have no arithmetic, so their entry stays 0.
static constexpr DeltaRow binops_op_map =
    delta_row({VORN_CEE_ADD, OP_INT_ADD, OP_LONG_ADD, OP_FLOAT_ADD, OP_R4_ADD, false});
// Float32 operands branch with the float64 branches.
static constexpr DeltaRow beqops_op_map =
    delta_row({VORN_CEE_BEQ, OP_INT_BEQ, OP_LONG_BEQ, OP_FLOAT_BEQ, OP_FLOAT_BEQ, true});
// Objects take the 64-bit family here, since references are compared as 64-bit values.
static constexpr DeltaRow ceqops_op_map = delta_row({OP_CEQ, OP_INT_CEQ, OP_LONG_CEQ, OP_FLOAT_CEQ, OP_R4_CEQ, true});
// The family starts at neg but also serves not and the conversions handled by type_conversion. Neg
// and not index it by their result kind, conversions by the kind of their source.
static constexpr DeltaRow unops_op_map =
    delta_row({VORN_CEE_NEG, OP_INT_NEG, OP_LONG_NEG, OP_FLOAT_NEG, OP_R4_NEG, false});
// Checked conversions that read their source as signed; the .un forms, which read it as unsigned,
// have a separate family and map below.
static constexpr DeltaRow ovf3ops_op_map = delta_row({VORN_CEE_CONV_OVF_I1, OP_INT_CONV_TO_OVF_I1,
                                                      OP_LONG_CONV_TO_OVF_I1, OP_FLOAT_CONV_TO_OVF_I1,
                                                      OP_R4_CONV_TO_OVF_I1, false});
static constexpr DeltaRow ovf2ops_op_map = delta_row({VORN_CEE_CONV_OVF_I1_UN, OP_INT_CONV_TO_OVF_I1_UN,
                                                      OP_LONG_CONV_TO_OVF_I1_UN, OP_FLOAT_CONV_TO_OVF_I1_UN,
                                                      OP_R4_CONV_TO_OVF_I1_UN, false});
// One run of opcodes mixes plain conversions, checked conversions to native int and the overflow
// arithmetic, all reached from conv.u2. Objects are included, so converting one to native int
// finds a 64-bit form.
static constexpr DeltaRow ovfops_op_map =
    delta_row({VORN_CEE_CONV_U2, OP_INT_CONV_TO_U2, OP_LONG_CONV_TO_U2, OP_FLOAT_CONV_TO_U2, OP_R4_CONV_TO_U2, true});

// Each typed family lists its members in the order of the family it is reached from: its last
// member lies as far from its first as the untyped family's do.
static_assert(VORN_CEE_SHR_UN + binops_op_map[EVAL_STACK_INT32] == OP_INT_SHR_UN);
static_assert(VORN_CEE_SHR_UN + binops_op_map[EVAL_STACK_INT64] == OP_LONG_SHR_UN);
static_assert(VORN_CEE_REM_UN + binops_op_map[EVAL_STACK_FLOAT32] == OP_R4_REM_UN);
static_assert(VORN_CEE_BLT_UN + beqops_op_map[EVAL_STACK_INT32] == OP_INT_BLT_UN);
static_assert(VORN_CEE_BLT_UN + beqops_op_map[EVAL_STACK_INT64] == OP_LONG_BLT_UN);
static_assert(VORN_CEE_BLT_UN + beqops_op_map[EVAL_STACK_FLOAT64] == OP_FLOAT_BLT_UN);
static_assert(OP_CLT_UN + ceqops_op_map[EVAL_STACK_FLOAT32] == OP_R4_CLT_UN);
static_assert(VORN_CEE_CONV_U8 + unops_op_map[EVAL_STACK_INT32] == OP_INT_CONV_TO_U8);
static_assert(VORN_CEE_CONV_U8 + unops_op_map[EVAL_STACK_FLOAT32] == OP_R4_CONV_TO_U8);
static_assert(VORN_CEE_CONV_R8 + unops_op_map[EVAL_STACK_INT64] == OP_LONG_CONV_TO_R8);
static_assert(VORN_CEE_CONV_I8 + unops_op_map[EVAL_STACK_FLOAT64] == OP_FLOAT_CONV_TO_I8);
static_assert(VORN_CEE_CONV_OVF_U8 + ovf3ops_op_map[EVAL_STACK_INT32] == OP_INT_CONV_TO_OVF_U8);
static_assert(VORN_CEE_CONV_OVF_U8 + ovf3ops_op_map[EVAL_STACK_FLOAT32] == OP_R4_CONV_TO_OVF_U8);
static_assert(VORN_CEE_CONV_OVF_U_UN + ovf2ops_op_map[EVAL_STACK_INT32] == OP_INT_CONV_TO_OVF_U_UN);
static_assert(VORN_CEE_CONV_OVF_U_UN + ovf2ops_op_map[EVAL_STACK_FLOAT32] == OP_R4_CONV_TO_OVF_U_UN);
// This family is checked in the middle as well as at its end, as it joins conversions and
// arithmetic: a slip between the two groups could otherwise go unnoticed.
static_assert(VORN_CEE_CONV_I + ovfops_op_map[EVAL_STACK_FLOAT64] == OP_FLOAT_CONV_TO_I);
static_assert(VORN_CEE_CONV_I + ovfops_op_map[EVAL_STACK_FLOAT32] == OP_R4_CONV_TO_I);
static_assert(VORN_CEE_ADD_OVF + ovfops_op_map[EVAL_STACK_INT32] == OP_INT_ADD_OVF);
static_assert(VORN_CEE_ADD_OVF + ovfops_op_map[EVAL_STACK_FLOAT64] == OP_FLOAT_ADD_OVF);
static_assert(VORN_CEE_SUB_OVF_UN + ovfops_op_map[EVAL_STACK_INT64] == OP_LONG_SUB_OVF_UN);
static_assert(VORN_CEE_SUB_OVF_UN + ovfops_op_map[EVAL_STACK_FLOAT32] == OP_R4_SUB_OVF_UN);

// The kinds whose values fill a whole 64-bit register and therefore need the 64-bit compares.
static bool is_64bit_kind(uint8_t kind)
{
    return kind == EVAL_STACK_INT64 || kind == EVAL_STACK_NATIVE_INT || kind == EVAL_STACK_MANAGED_PTR ||
           kind == EVAL_STACK_OBJECT;
}

// Gives a managed pointer result the class it points to. The class is taken from the first operand
// only: when that is an integer and the pointer is the second operand, the result falls back to
// the object class.
static void set_mp_class(VornInst *ins, VornInst *src1)
{
    if (ins->type != EVAL_STACK_MANAGED_PTR)
        return;
    ins->klass = src1->type == EVAL_STACK_MANAGED_PTR ? src1->klass : vorn_defaults.object_class;
}

// The kind must be set before the opcode, since it selects the delta. Adding an int32 to a native
// int reads row 1, column 3 of bin_num_table, gives a native int and so becomes OP_LONG_ADD. Int32
// with int64 gives the invalid kind, whose delta is 0, and the opcode stays untyped.
static void type_binary(VornInst *ins, VornInst *src1, VornInst *src2, const uint8_t table[][EVAL_STACK_MAX])
{
    ins->type = table[src1->type][src2->type];
    ins->opcode += binops_op_map[ins->type];
}

// Replaces the opcode outright, so it does not matter which of the generic, 32-bit or 64-bit
// compares came in. Equality-only pairs pass as well, because a compare does not know which
// condition will read its result.
static void type_compare(VornInst *ins, VornInst *src1, VornInst *src2)
{
    ins->type = bin_comp_table[src1->type][src2->type] ? EVAL_STACK_INT32 : EVAL_STACK_INVALID;
    if (is_64bit_kind(src1->type))
        ins->opcode = OP_LCOMPARE;
    else if (src1->type == EVAL_STACK_FLOAT64)
        ins->opcode = OP_FCOMPARE;
    else if (src1->type == EVAL_STACK_FLOAT32)
        ins->opcode = OP_RCOMPARE;
    else
        ins->opcode = OP_ICOMPARE;
}

// Sets the kind from the conversion's target and the opcode from its source: conv.i8 of a float64
// yields an int64 and becomes OP_FLOAT_CONV_TO_I8. Returns false with the instruction untouched
// when the opcode belongs to another helper.
static bool type_conversion(VornCfg *cfg, VornInst *ins, VornInst *src1)
{
    uint8_t k = src1->type;
    switch (ins->opcode) {
    // The evaluation stack has no unsigned or narrow kinds, so the small conversions and conv.u4
    // all leave an int32.
    case VORN_CEE_CONV_I1: case VORN_CEE_CONV_I2: case VORN_CEE_CONV_I4: case VORN_CEE_CONV_U4:
        ins->type = EVAL_STACK_INT32;
        break;
    case VORN_CEE_CONV_I8: case VORN_CEE_CONV_U8:
        ins->type = EVAL_STACK_INT64;
        break;
    case VORN_CEE_CONV_R4:
        // The unit decides which kind float32 values have on the stack; type_memory_load uses the
        // same setting, so loaded and converted values agree.
        ins->type = static_cast<uint8_t>(cfg->r4_stack_type);
        break;
    case VORN_CEE_CONV_R8:
        ins->type = EVAL_STACK_FLOAT64;
        break;
    default:
        return false;
    }
    // A source kind without a family, such as an object, adds 0 here and is rejected at the end of
    // type_from_op.
    ins->opcode += unops_op_map[k];
    return true;
}

// Tries three opcode ranges, each with its own map, and returns false without a change if none
// matches. The original opcode is kept in op because the kind has to be chosen from the IL number,
// not the mapped one.
static bool type_overflow_conversion(VornInst *ins, VornInst *src1)
{
    uint8_t k = src1->type;
    int op = ins->opcode;
    if (op >= VORN_CEE_CONV_OVF_I1_UN && op <= VORN_CEE_CONV_OVF_U_UN) {
        // In the .un range the signed targets i1 to i8 come before the unsigned u1 to u8, so the
        // int32 results form two runs with i8 between them. What is left after the 64-bit targets
        // is native int.
        ins->type = op <= VORN_CEE_CONV_OVF_I4_UN || (op >= VORN_CEE_CONV_OVF_U1_UN && op <= VORN_CEE_CONV_OVF_U4_UN)
                        ? EVAL_STACK_INT32
                        : (op == VORN_CEE_CONV_OVF_I8_UN || op == VORN_CEE_CONV_OVF_U8_UN ? EVAL_STACK_INT64
                                                                                          : EVAL_STACK_NATIVE_INT);
        ins->opcode += ovf2ops_op_map[k];
        return true;
    }
    if (op >= VORN_CEE_CONV_OVF_I1 && op <= VORN_CEE_CONV_OVF_U8) {
        // In this range i8 and u8 are the last two opcodes, so one comparison separates the 64-bit
        // results from the int32 ones.
        ins->type = op >= VORN_CEE_CONV_OVF_I8 ? EVAL_STACK_INT64 : EVAL_STACK_INT32;
        ins->opcode += ovf3ops_op_map[k];
        return true;
    }
    if (op == VORN_CEE_CONV_U2 || op == VORN_CEE_CONV_U1 || op == VORN_CEE_CONV_I || op == VORN_CEE_CONV_OVF_I ||
        op == VORN_CEE_CONV_OVF_U) {
        // conv.u2 and conv.u1 are the lowest of these five opcodes and leave an int32; the other
        // three produce a native int.
        ins->type = op <= VORN_CEE_CONV_U1 ? EVAL_STACK_INT32 : EVAL_STACK_NATIVE_INT;
        ins->opcode += ovfops_op_map[k];
        // A native int is 64 bits wide here, so converting a float to it uses the int64 conversion
        // instead of the separate native-int opcode the map lands on.
        if (ins->opcode == OP_R4_CONV_TO_I)
            ins->opcode = OP_R4_CONV_TO_I8;
        else if (ins->opcode == OP_FLOAT_CONV_TO_I)
            ins->opcode = OP_FLOAT_CONV_TO_I8;
        return true;
    }
    return false;
}

// Treats the source as unsigned and produces a float64. A float64 source only needs a move and a
// float32 is widened. Other kinds return op unchanged, which type_from_op then turns into an
// invalid result.
static int conv_r_un_opcode(uint8_t kind, int op)
{
    switch (kind) {
    case EVAL_STACK_INT32: return OP_INT_CONV_TO_R_UN;
    case EVAL_STACK_INT64: case EVAL_STACK_NATIVE_INT: return OP_LONG_CONV_TO_R_UN;
    case EVAL_STACK_FLOAT64: return OP_FMOVE;
    case EVAL_STACK_FLOAT32: return OP_R4_CONV_TO_R8;
    default: return op;
    }
}

// conv.u is mapped by a switch instead of a delta row. Floats go straight to the unsigned 64-bit
// conversions, matching the width of a native int, and kinds without a form return op so that the
// caller marks them invalid.
static int conv_u_opcode(uint8_t kind, int op)
{
    switch (kind) {
    case EVAL_STACK_INT32: return OP_INT_CONV_TO_U;
    case EVAL_STACK_INT64: case EVAL_STACK_NATIVE_INT: case EVAL_STACK_MANAGED_PTR: case EVAL_STACK_OBJECT:
        return OP_LONG_CONV_TO_U;
    case EVAL_STACK_FLOAT64: return OP_FLOAT_CONV_TO_U8;
    case EVAL_STACK_FLOAT32: return OP_R4_CONV_TO_U8;
    default: return op;
    }
}

// These opcodes are already typed, so only the result kind is set, and it follows from the opcode
// alone; the operands are not consulted.
static bool type_memory_load(VornCfg *cfg, VornInst *ins)
{
    switch (ins->opcode) {
    // Integer loads up to 32 bits are typed as native int, like the pointer-size load; the int64
    // load alone gets the int64 kind.
    case OP_LOAD_MEMBASE: case OP_LOADI1_MEMBASE: case OP_LOADU1_MEMBASE: case OP_LOADI2_MEMBASE:
    case OP_LOADU2_MEMBASE: case OP_LOADI4_MEMBASE: case OP_LOADU4_MEMBASE:
        ins->type = EVAL_STACK_NATIVE_INT;
        return true;
    case OP_LOADI8_MEMBASE:
        ins->type = EVAL_STACK_INT64;
        return true;
    case OP_LOADR4_MEMBASE:
        ins->type = static_cast<uint8_t>(cfg->r4_stack_type);
        return true;
    case OP_LOADR8_MEMBASE: case OP_CKFINITE:
        ins->type = EVAL_STACK_FLOAT64;
        return true;
    default:
        return false;
    }
}

// Equality accepts any non-zero table entry, the ordered conditions only odd ones. For a native
// int against an object the entry is 4: ceq gives an int32, whereas cgt finds 4 & 1 = 0 and
// becomes invalid. Validity is decided first because the last step changes the opcode it depends
// on.
static void type_set_on_condition(VornInst *ins, VornInst *src1, VornInst *src2)
{
    uint8_t entry = bin_comp_table[src1->type][src2->type];
    bool valid = ins->opcode == OP_CEQ ? entry != 0 : (entry & 1) != 0;
    ins->type = valid ? EVAL_STACK_INT32 : EVAL_STACK_INVALID;
    ins->opcode += ceqops_op_map[src1->type];
}

// Opcodes whose result kind takes the managed-pointer class rule afterwards.
static bool types_like_arithmetic(int op)
{
    return (op >= VORN_CEE_BEQ && op <= VORN_CEE_BLT_UN) || (op >= VORN_CEE_ADD && op <= VORN_CEE_NEG) ||
           op == VORN_CEE_CONV_R4 || (op >= VORN_CEE_ADD_OVF && op <= VORN_CEE_SUB_OVF_UN) || op == OP_LOADR4_MEMBASE;
}

// Turns an untyped opcode into the typed one for its operand kinds and sets the result kind. Bad
// operand combinations are reported only through an invalid ins->type, which the caller must
// check. src1 is always read; src2 may be null for one-operand opcodes but is dereferenced by the
// binary ones. Call it once per instruction: a result such as OP_INT_ADD is not accepted as input
// and ends in g_error.
void type_from_op(VornCfg *cfg, VornInst *ins, VornInst *src1, VornInst *src2)
{
    // The tables are indexed by kind: the importer only hands over valid kinds.
    g_assert(src1->type < EVAL_STACK_MAX && (!src2 || src2->type < EVAL_STACK_MAX));
    int op = ins->opcode;
    // Must be asked before the switch, which overwrites the opcode this test looks at.
    bool class_rule = types_like_arithmetic(op);
    switch (op) {
    case VORN_CEE_BEQ: case VORN_CEE_BGE: case VORN_CEE_BGT: case VORN_CEE_BLE: case VORN_CEE_BLT:
    case VORN_CEE_BNE_UN: case VORN_CEE_BGE_UN: case VORN_CEE_BGT_UN: case VORN_CEE_BLE_UN: case VORN_CEE_BLT_UN:
        // A branch produces no value, so its kind is left alone and only the opcode is chosen.
        ins->opcode += beqops_op_map[src1->type];
        break;
    case VORN_CEE_ADD: case VORN_CEE_SUB: case VORN_CEE_MUL: case VORN_CEE_DIV: case VORN_CEE_REM:
        type_binary(ins, src1, src2, bin_num_table);
        break;
    case VORN_CEE_DIV_UN: case VORN_CEE_REM_UN: case VORN_CEE_AND: case VORN_CEE_OR: case VORN_CEE_XOR:
        type_binary(ins, src1, src2, bin_int_table);
        break;
    case VORN_CEE_SHL: case VORN_CEE_SHR: case VORN_CEE_SHR_UN:
        type_binary(ins, src1, src2, shift_table);
        break;
    case VORN_CEE_NEG:
        ins->type = neg_table[src1->type];
        ins->opcode += unops_op_map[ins->type];
        break;
    case VORN_CEE_NOT:
        // Int32, int64 and native int have consecutive numbers, so a range test picks out the
        // integers; everything else has no complement.
        ins->type = src1->type >= EVAL_STACK_INT32 && src1->type <= EVAL_STACK_NATIVE_INT ? src1->type
                                                                                     : uint8_t(EVAL_STACK_INVALID);
        ins->opcode += unops_op_map[ins->type];
        break;
    case VORN_CEE_CONV_R_UN:
        ins->type = EVAL_STACK_FLOAT64;
        ins->opcode = static_cast<uint16_t>(conv_r_un_opcode(src1->type, op));
        break;
    case VORN_CEE_ADD_OVF: case VORN_CEE_ADD_OVF_UN: case VORN_CEE_MUL_OVF: case VORN_CEE_MUL_OVF_UN:
    case VORN_CEE_SUB_OVF: case VORN_CEE_SUB_OVF_UN:
        ins->type = bin_num_table[src1->type][src2->type];
        ins->opcode += ovfops_op_map[src1->type];
        // bin_num_table also accepts float64 operands, but overflow checking is defined for
        // integers, so that result is turned into an invalid one.
        if (ins->type == EVAL_STACK_FLOAT64)
            ins->type = EVAL_STACK_INVALID;
        break;
    case VORN_CEE_CONV_U:
        ins->type = EVAL_STACK_NATIVE_INT;
        ins->opcode = static_cast<uint16_t>(conv_u_opcode(src1->type, op));
        break;
    case OP_COMPARE: case OP_LCOMPARE: case OP_ICOMPARE:
        type_compare(ins, src1, src2);
        break;
    case OP_ICOMPARE_IMM:
        // The immediate has no instruction and hence no kind of its own, so the operand is checked
        // against itself: the question is only whether its kind can be compared at all.
        ins->type = bin_comp_table[src1->type][src1->type] ? EVAL_STACK_INT32 : EVAL_STACK_INVALID;
        if (is_64bit_kind(src1->type))
            ins->opcode = OP_LCOMPARE_IMM;
        break;
    case OP_CEQ: case OP_CGT: case OP_CGT_UN: case OP_CLT: case OP_CLT_UN:
        type_set_on_condition(ins, src1, src2);
        break;
    default:
        // Each helper leaves the instruction untouched when it returns false, so they can be tried
        // one after another.
        if (type_conversion(cfg, ins, src1) || type_overflow_conversion(ins, src1) || type_memory_load(cfg, ins))
            break;
        g_error("opcode 0x%04x not handled in type from op", op);
    }
    // An IL opcode that keeps its number has no IR form for this operand kind (a conversion of an
    // object or a struct, say): the operation is invalid and must never reach the IR.
    if (op < VORN_CEE_LAST && ins->opcode == op)
        ins->type = EVAL_STACK_INVALID;
    if (class_rule && ins->type != EVAL_STACK_INVALID)
        set_mp_class(ins, src1);
}

void mini_type_from_op(VornCfg *cfg, VornInst *ins, VornInst *src1, VornInst *src2)
{
    type_from_op(cfg, ins, src1, src2);
}

// Emits dest <- op(src) into the current block with the given result kind.
static VornInst *emit_widening(VornCfg *cfg, int opcode, VornInst *src, VornStackType kind)
{
    VornInst *widen = vorn_inst_new(cfg, opcode);
    widen->dreg = vorn_alloc_dreg(cfg, kind);
    widen->sreg1 = src->dreg;
    widen->type = kind;
    // The widening goes to the end of the current block, so the instruction that reads it must be
    // added to the block afterwards.
    add_ins(cfg->cbb, widen);
    return widen;
}

// An int32 register's upper half is undefined: an int32 meeting a 64-bit operand is sign-extended
// and takes that operand's kind, whichever side it is on.
static void widen_int32_operand(VornCfg *cfg, VornInst *ins, VornInst **arg1_ref, VornInst **arg2_ref)
{
    VornInst *a1 = *arg1_ref, *a2 = *arg2_ref;
    auto wide = [](uint8_t k) { return k == EVAL_STACK_INT64 || k == EVAL_STACK_NATIVE_INT; };
    if (a1->type == EVAL_STACK_INT32 && wide(a2->type)) {
        *arg1_ref = emit_widening(cfg, OP_SEXT_I4, a1, static_cast<VornStackType>(a2->type));
        // The instruction may already hold the old operand's register, so both it and the caller's
        // operand must be switched to the extended value. Updating one alone would leave them
        // naming different registers.
        ins->sreg1 = (*arg1_ref)->dreg;
    } else if (a2->type == EVAL_STACK_INT32 && wide(a1->type)) {
        *arg2_ref = emit_widening(cfg, OP_SEXT_I4, a2, static_cast<VornStackType>(a1->type));
        ins->sreg2 = (*arg2_ref)->dreg;
    }
}

// Brings mixed operands to one width by converting the narrower one, updating the caller's
// operands and the instruction's source registers.
void add_widen_op(VornCfg *cfg, VornInst *ins, VornInst **arg1_ref, VornInst **arg2_ref)
{
    if (cfg->float32_kept) {
        // A float32 paired with a float64 is widened on whichever side it stands. At most one of
        // the two tests succeeds, since after the first both operands are float64.
        if ((*arg1_ref)->type == EVAL_STACK_FLOAT32 && (*arg2_ref)->type == EVAL_STACK_FLOAT64) {
            *arg1_ref = emit_widening(cfg, OP_R4_CONV_TO_R8, *arg1_ref, EVAL_STACK_FLOAT64);
            ins->sreg1 = (*arg1_ref)->dreg;
        }
        if ((*arg2_ref)->type == EVAL_STACK_FLOAT32 && (*arg1_ref)->type == EVAL_STACK_FLOAT64) {
            *arg2_ref = emit_widening(cfg, OP_R4_CONV_TO_R8, *arg2_ref, EVAL_STACK_FLOAT64);
            ins->sreg2 = (*arg2_ref)->dreg;
        }
    }
    widen_int32_operand(cfg, ins, arg1_ref, arg2_ref);
}

// --- branch and immediate maps ---------------------------------------------------------------

// Offsets within a 10-entry branch family (beq, bge, bgt, ble, blt, bne.un, bge.un, bgt.un,
// ble.un, blt.un) of the reversed condition.
static const uint8_t reverse_offsets[10] = {5, 4, 3, 2, 1, 0, 9, 8, 7, 6};

// Works on IL branches and on typed IR branches alike by finding the first opcode of the family
// and swapping the offset within it. Any opcode that is not a conditional branch stops at the
// assertion.
int vorn_reverse_branch_op(int opcode)
{
    // IL opcodes lie below OP_LOAD and have no row in the relation table, so their family is
    // recognised by range.
    bool il = opcode >= VORN_CEE_BEQ && opcode < VORN_CEE_BEQ + 10;
    int base = il ? static_cast<int>(VORN_CEE_BEQ) : vorn_op_branch_family(opcode);
    // The float32 branches have no reversed form here; reaching this with one is a fault.
    if (base == -1 || base == OP_R4_BEQ)
        g_assert_not_reached();
    // For OP_INT_BGE the offset is 1 and the table gives 4, which is OP_INT_BLT; beq at 0 goes to
    // bne.un at 5. Reversing twice gives the original opcode back.
    return base + reverse_offsets[opcode - base];
}

// --- opcode relations (the tail columns of jit-opcodes.h) ----------------------------------------

namespace {

enum RelationColumn : uint8_t { COL_CALL, COL_IMM_FORM, COL_REG_FORM, COL_MEM_FORM, COL_INDEXED, COL_MEM_DEST, COL_BRANCH, COL_FLAG };

// One cell of a row's tail: the column and its values (an opcode, or a form, width or flag).
struct RelationCell {
    RelationColumn column;
    int a, b;
};

constexpr int SELF = -2; // DIRECT_CALL names the row's own opcode

// Reached only while the table is built at compile time, where calling it is an error.
void bad_relation_row() { g_assert_not_reached(); }

// Fills a slot that still holds -1. Naming the same column twice in a row, or an opcode outside
// the IR range, stops the build instead of silently replacing the first value.
constexpr void set_once(int16_t &slot, int opcode)
{
    if (slot != -1 || opcode < OP_LOAD || opcode >= OP_LAST)
        bad_relation_row();
    slot = static_cast<int16_t>(opcode);
}

// Stores one cell in the row being built. Opcode columns may be given once, whereas flags are
// combined, so a row can be both commutative and pure.
constexpr void set_cell(VornOpRelations &r, int self, const RelationCell &c)
{
    switch (c.column) {
    case COL_CALL:
        set_once(r.call_direct, c.a == SELF ? self : c.a);
        r.call_form = static_cast<uint8_t>(c.b);
        break;
    case COL_IMM_FORM: set_once(r.imm_form, c.a); break;
    case COL_REG_FORM: set_once(r.reg_form, c.a); break;
    case COL_MEM_FORM: set_once(r.mem_form, c.a); break;
    case COL_INDEXED: set_once(r.indexed, c.a); break;
    case COL_MEM_DEST:
        set_once(r.mem_dest, c.a);
        // Only 32-bit and 64-bit memory destinations exist. Rows without one keep width 0, which
        // vorn_op_to_mem_dest compares with the width it is asked for.
        if (c.b != 4 && c.b != 8)
            bad_relation_row();
        r.mem_dest_width = static_cast<uint8_t>(c.b);
        break;
    case COL_BRANCH: set_once(r.branch_family, c.a); break;
    case COL_FLAG: r.flags = static_cast<uint8_t>(r.flags | c.a); break;
    }
}

constexpr VornOpRelations relation_row(int self, std::initializer_list<RelationCell> cells)
{
    // The initialiser is positional and must follow the member order of VornOpRelations. -1 means
    // no related opcode, so a row without cells answers no to everything.
    VornOpRelations r{-1, -1, -1, -1, -1, -1, -1, VORN_CALL_FORM_NONE, 0, 0};
    for (const RelationCell &c : cells)
        set_cell(r, self, c);
    return r;
}

// The words in the tail of the opcode list expand to cells through these macros. The earlier
// expansions drop the tail, so the macros need to exist only around the table below.
#define DIRECT_CALL RelationCell{COL_CALL, SELF, VORN_CALL_FORM_DIRECT}
#define REG_CALL(direct) RelationCell{COL_CALL, direct, VORN_CALL_FORM_REG}
#define MEMBASE_CALL(direct) RelationCell{COL_CALL, direct, VORN_CALL_FORM_MEMBASE}
#define IMM_FORM(op) RelationCell{COL_IMM_FORM, op, 0}
#define REG_FORM(op) RelationCell{COL_REG_FORM, op, 0}
#define MEM_FORM(op) RelationCell{COL_MEM_FORM, op, 0}
#define INDEXED(op) RelationCell{COL_INDEXED, op, 0}
#define MEM_DEST(op, width) RelationCell{COL_MEM_DEST, op, width}
#define BRANCH(first) RelationCell{COL_BRANCH, first, 0}
#define COMMUTATIVE RelationCell{COL_FLAG, VORN_OP_COMMUTATIVE, 0}
#define PURE RelationCell{COL_FLAG, VORN_OP_PURE, 0}
#define PRINTS_IMM RelationCell{COL_FLAG, VORN_OP_PRINTS_IMM, 0}
#define PRINTS_CALLEE RelationCell{COL_FLAG, VORN_OP_PRINTS_CALLEE, 0}
#define VORN_OP(id, name, d, s1, s2, ...) relation_row(id, {__VA_ARGS__}),
#define VORN_OP3(id, name, d, s1, s2, s3, ...) relation_row(id, {__VA_ARGS__}),
constexpr VornOpRelations kRelations[VORN_IR_OPCODE_COUNT] = {
#include "jit/ir/jit-opcodes.h"
    relation_row(OP_LAST, {}),
};
#undef VORN_OP
#undef VORN_OP3
#undef DIRECT_CALL
#undef REG_CALL
#undef MEMBASE_CALL
#undef IMM_FORM
#undef REG_FORM
#undef MEM_FORM
#undef INDEXED
#undef MEM_DEST
#undef BRANCH
#undef COMMUTATIVE
#undef PURE
#undef PRINTS_IMM
#undef PRINTS_CALLEE

// Does no range check: the opcode must lie from OP_LOAD to OP_LAST. Code that may hold an IL
// opcode goes through vorn_op_relations.
constexpr const VornOpRelations &row_of(int opcode) { return kRelations[opcode - OP_LOAD]; }

// A call's form names the direct call of its own family, and each branch names its family's
// first opcode, which lies within 10 opcodes before it.
constexpr bool relations_consistent()
{
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        const VornOpRelations &r = row_of(op);
        // A direct call names itself, so it passes the same test as the register and membase
        // forms.
        if (r.call_form != VORN_CALL_FORM_NONE && row_of(r.call_direct).call_form != VORN_CALL_FORM_DIRECT)
            return false;
        // The limit of 10 matches the size of reverse_offsets, so vorn_reverse_branch_op can index
        // that table with any branch's offset. The first opcode must also name itself, which rules
        // out a family pointing into the middle of another.
        if (r.branch_family != -1 && (op < r.branch_family || op >= r.branch_family + 10 ||
                                      row_of(r.branch_family).branch_family != r.branch_family))
            return false;
    }
    return true;
}
static_assert(relations_consistent(), "a call or branch row names a family it does not belong to");

// Shared empty row for opcodes outside the table, so the queries below need no range check of
// their own.
constexpr VornOpRelations kNoRelations = relation_row(OP_LAST, {});

} // namespace

// Accepts any opcode, IL ones included, and returns a reference to constant data that stays valid
// for the whole run.
const VornOpRelations &vorn_op_relations(int opcode)
{
    return opcode >= OP_LOAD && opcode < OP_LAST ? row_of(opcode) : kNoRelations;
}

// -1 when the opcode has no immediate form; callers must test for it before using the result as an
// opcode.
int vorn_op_to_op_imm(int opcode) { return vorn_op_relations(opcode).imm_form; }

int vorn_op_imm_to_op(int opcode) { return vorn_op_relations(opcode).reg_form; }

bool vorn_op_is_call(int opcode) { return vorn_op_relations(opcode).call_form != VORN_CALL_FORM_NONE; }

// A register call records its direct call too, but gets -1 here, because only the membase form is
// asked for.
int vorn_call_membase_to_direct(int opcode)
{
    const VornOpRelations &r = vorn_op_relations(opcode);
    return r.call_form == VORN_CALL_FORM_MEMBASE ? r.call_direct : -1;
}

int vorn_load_membase_to_load_mem(int opcode) { return vorn_op_relations(opcode).mem_form; }

// An opcode records one memory-destination form with one operand width. Asking for width 8 when
// the row says 4 gives -1, so an operation is never changed to one of another size.
int vorn_op_to_mem_dest(int opcode, int width)
{
    const VornOpRelations &r = vorn_op_relations(opcode);
    return r.mem_dest_width == width ? r.mem_dest : -1;
}

int vorn_op_branch_family(int opcode) { return vorn_op_relations(opcode).branch_family; }

// True for the 32-bit and 64-bit integer families only; float branches need vorn_is_cond_branch.
bool vorn_is_int_cond_branch(int opcode)
{
    int base = vorn_op_branch_family(opcode);
    return base == OP_LONG_BEQ || base == OP_INT_BEQ;
}

// Adds the float64 family but not the float32 one, in line with vorn_reverse_branch_op, which does
// not accept float32 branches.
bool vorn_is_cond_branch(int opcode)
{
    return vorn_is_int_cond_branch(opcode) || vorn_op_branch_family(opcode) == OP_FLOAT_BEQ;
}

bool vorn_op_is_commutative(int opcode) { return vorn_op_relations(opcode).flags & VORN_OP_COMMUTATIVE; }

bool vorn_op_no_side_effects(int opcode) { return vorn_op_relations(opcode).flags & VORN_OP_PURE; }

// Needs the instruction and not just its opcode, because whether an OP_AOTCONST counts as free of
// side effects depends on the kind of constant it loads.
bool vorn_ins_no_side_effects(VornInst *ins)
{
    if (vorn_op_no_side_effects(ins->opcode))
        return true;
    if (ins->opcode != OP_AOTCONST)
        return false;
    // inst_c1 holds the patch kind of the constant. Only the four kinds listed count as free of
    // side effects; any other, including one added later, is treated as having them until it is
    // listed here.
    int64_t kind = ins->inst_c1;
    return kind == VORN_PATCH_INFO_VTABLE || kind == VORN_PATCH_INFO_LDSTR || kind == VORN_PATCH_INFO_TYPE_FROM_HANDLE ||
           kind == VORN_PATCH_INFO_METHOD_RGCTX;
}
