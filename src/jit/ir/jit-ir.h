// The IR instruction and the opcode numbering shared by IL and IR: IL opcodes 0..329 are the
// metadata layer's table, IR opcodes OP_LOAD (330) .. OP_STOREX_MEMINDEX (1454) come from the one
// list in jit-opcodes.h, which also gives the register kinds (mini_ins_info) and source counts.
// Instructions live in the compile unit's pool and are never freed one by one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/il/opcodes.h"

struct VornBasicBlock;
struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornType;
struct VornCfg;
struct GSList;

enum VornIROpcode : uint16_t {
    OP_BEFORE_LOAD = VORN_CEE_LAST - 1,
#define VORN_OP(id, name, d, s1, s2, ...) id,
#define VORN_OP3(id, name, d, s1, s2, s3, ...) id,
#include "jit/ir/jit-opcodes.h"
#undef VORN_OP
#undef VORN_OP3
    OP_LAST
};

constexpr int VORN_IR_OPCODE_COUNT = OP_LAST - OP_LOAD + 1; // rows, OP_LAST's included

constexpr int VORN_MAX_SRC_REGS = 3;

// Register kinds of mini_ins_info.
constexpr char VORN_KIND_NONE = ' ';
constexpr char VORN_KIND_IREG = 'i';
constexpr char VORN_KIND_FREG = 'f';
constexpr char VORN_KIND_VREG = 'v';
constexpr char VORN_KIND_XREG = 'x';

// Row n describes opcode OP_LOAD + n: dest, src1, src2, src3; OP_LAST's row is zero.
extern const char mini_ins_info[VORN_IR_OPCODE_COUNT * 4];
extern const uint8_t mini_ins_sreg_counts[VORN_IR_OPCODE_COUNT];

inline const char *ins_get_spec(int op) { return &mini_ins_info[(op - OP_LOAD) * 4]; }
inline int mini_op_sreg_count(int op) { return mini_ins_sreg_counts[op - OP_LOAD]; }

enum VornStackType : uint8_t {
    EVAL_STACK_INVALID = 0,
    EVAL_STACK_INT32 = 1,
    EVAL_STACK_INT64 = 2,
    EVAL_STACK_NATIVE_INT = 3,
    EVAL_STACK_FLOAT64 = 4,
    EVAL_STACK_MANAGED_PTR = 5,
    EVAL_STACK_OBJECT = 6,
    EVAL_STACK_VALUETYPE = 7,
    EVAL_STACK_FLOAT32 = 8,
    EVAL_STACK_MAX = 9,
};

// Flag bits of instructions.
constexpr uint8_t VORN_INST_IS_DEAD = 2;
constexpr uint8_t VORN_INST_VOLATILE = 4;
constexpr uint8_t VORN_INST_CFOLD_TAKEN = 8;
constexpr uint8_t VORN_INST_CFOLD_NOT_TAKEN = 0x10;
constexpr uint8_t VORN_INST_INDIRECT = 0x10;
constexpr uint8_t VORN_INST_LMF = 0x20;
constexpr uint8_t VORN_INST_NATIVE_LAYOUT = 0x40;    // variables: a value type in its native (marshalled) layout
constexpr uint8_t VORN_INST_GC_TRACKED = 0x80;
constexpr uint8_t VORN_INST_INIT = 1;                  // OP_LOCALLOC(_IMM): clear the memory
constexpr uint8_t VORN_INST_SEQ_POINT_INTR = 1;        // sequence point inside an intrinsic
constexpr uint8_t VORN_INST_SEQ_POINT_NONEMPTY = 4;    // evaluation stack not empty
constexpr uint8_t VORN_INST_SEQ_POINT_NESTED_CALL = 8; // sequence point after a nested call
constexpr uint8_t VORN_INST_HAS_METHOD = 1;            // calls: `method` names the callee
constexpr uint8_t VORN_INST_FAULT = 0x20;              // loads: may fault on a null base

union VornInstWord {
    int64_t c;
    void *p;
    VornBasicBlock *bb;
    VornBasicBlock **many_bb;
    struct VornInst *var;
    VornType *vtype;
    const char *name;
    int32_t *phi_args;
};

struct VornInst {
    uint16_t opcode;
    uint8_t type; // a VornStackType
    uint8_t flags;
    int32_t dreg;
    int32_t sreg1;
    int32_t sreg2;
    int32_t sreg3;
    VornInst *next;
    VornInst *prev;
    VornInstWord data[2];
    const uint8_t *cil_code;
    uint64_t backend;
    VornClass *klass;
};
static_assert(offsetof(VornInst, opcode) == 0);
static_assert(offsetof(VornInst, type) == 2);
static_assert(offsetof(VornInst, flags) == 3);
static_assert(offsetof(VornInst, dreg) == 4);
static_assert(offsetof(VornInst, sreg1) == 8);
static_assert(offsetof(VornInst, sreg2) == 12);
static_assert(offsetof(VornInst, sreg3) == 16);
static_assert(offsetof(VornInst, next) == 24);
static_assert(offsetof(VornInst, prev) == 32);
static_assert(offsetof(VornInst, data) == 40 && sizeof(VornInstWord) == 8);
static_assert(offsetof(VornInst, cil_code) == 56);
static_assert(offsetof(VornInst, backend) == 64);
static_assert(offsetof(VornInst, klass) == 72);
static_assert(sizeof(VornInst) == 80);

// Data-word accessors, by the names every pass uses.
#define inst_c0 data[0].c
#define inst_offset data[0].c
#define inst_target_bb data[0].bb
#define inst_p0 data[0].p
#define inst_c1 data[1].c
#define inst_imm data[1].c
#define inst_p1 data[1].p
#define inst_vtype data[1].vtype
#define inst_exc_name data[1].name
#define inst_phi_args data[1].phi_args
#define inst_many_bb data[1].many_bb
#define inst_true_bb data[1].many_bb[0]
#define inst_false_bb data[1].many_bb[1]
#define inst_basereg sreg1
#define inst_destbasereg dreg

// A call instruction: the instruction first, then what call emission and the lowering share.
struct VornCallInst {
    VornInst inst;
    VornMethodSignature *signature;
    VornMethod *method;
    VornInst **args;
    VornInst *vret_ins;
    void *target; // a VornJumpInfo when target_is_patch
    int32_t icall_id;
    uint32_t stack_usage;
    uint64_t used_int_regs;
    uint64_t used_float_regs;
    GSList *int_reg_args;   // entries: vreg + (hreg << 24)
    GSList *float_reg_args;
    uint32_t virtual_call : 1;
    uint32_t tail : 1;
    uint32_t target_is_patch : 1;
    uint32_t vret_in_regs : 1;
    uint32_t : 2;
    uint32_t has_rgctx_arg : 1;    // r10 carries the runtime-generic-context argument
    uint32_t needs_unbox_stub : 1; // `this` may arrive boxed: the callee needs an unboxing entry
};
static_assert(offsetof(VornCallInst, inst) == 0);

// Stores through a base address register kept in dreg (register, immediate, value-type and SIMD
// forms and the atomic stores), and loads from a base address in sreg1.
bool vorn_is_store_membase(int opcode);
bool vorn_is_load_membase(int opcode);

// Creation: from the unit's pool, registers -1, cil_code = cur_ip (backend and klass unset).
VornInst *vorn_inst_new(VornCfg *cfg, int opcode);

// Typing and opcode selection for the importer.
void mini_type_from_op(VornCfg *cfg, VornInst *ins, VornInst *src1, VornInst *src2);
void type_from_op(VornCfg *cfg, VornInst *ins, VornInst *src1, VornInst *src2);
void add_widen_op(VornCfg *cfg, VornInst *ins, VornInst **arg1_ref, VornInst **arg2_ref);
int vorn_reverse_branch_op(int opcode);
// Relations between opcodes: the tail columns of the opcode list (jit-opcodes.h), one record per
// IR opcode. Opcode fields hold -1 where the column is none.
enum VornCallForm : uint8_t { VORN_CALL_FORM_NONE, VORN_CALL_FORM_DIRECT, VORN_CALL_FORM_REG, VORN_CALL_FORM_MEMBASE };
enum VornOpFlag : uint8_t {
    VORN_OP_COMMUTATIVE = 1,
    VORN_OP_PURE = 2,
    VORN_OP_PRINTS_IMM = 4,
    VORN_OP_PRINTS_CALLEE = 8,
};
struct VornOpRelations {
    int16_t imm_form;       // the twin taking the last operand as an immediate
    int16_t reg_form;       // the register form an immediate goes back to
    int16_t call_direct;    // for a call of any form, the direct call of its family
    int16_t mem_form;       // the absolute-address twin of a load by base
    int16_t indexed;        // the scaled-index twin of a load or register store by base
    int16_t mem_dest;       // the twin writing its result to a memory slot in place
    int16_t branch_family;  // the first opcode of a conditional branch's family
    uint8_t call_form;      // VornCallForm
    uint8_t mem_dest_width; // the slot size in bytes mem_dest writes
    uint8_t flags;          // VornOpFlag bits
};
// The record of an IR opcode; any other number reads as all columns none.
const VornOpRelations &vorn_op_relations(int opcode);
// The twin of an opcode that takes its last operand as an immediate, or -1; the register form an
// immediate goes back to, or -1.
int vorn_op_to_op_imm(int opcode);
int vorn_op_imm_to_op(int opcode);
// Calls of every family and form, the tail calls included.
bool vorn_op_is_call(int opcode);
// The direct call of a by-base call's family, or -1 for any other opcode.
int vorn_call_membase_to_direct(int opcode);
int vorn_load_membase_to_load_mem(int opcode);
// The in-place memory-destination twin for a store of width bytes, or -1.
int vorn_op_to_mem_dest(int opcode, int width);
// The first opcode of a conditional branch's 10-member family, or -1.
int vorn_op_branch_family(int opcode);
// Conditional branches of the long and int families; of those and the float64 family.
bool vorn_is_int_cond_branch(int opcode);
bool vorn_is_cond_branch(int opcode);
bool vorn_op_is_commutative(int opcode);
bool vorn_op_no_side_effects(int opcode);
bool vorn_ins_no_side_effects(VornInst *ins);

// Type-driven opcode and stack-kind maps (types are reduced first).
bool mini_class_is_simd(uint32_t opt, VornClass *klass);
int vorn_type_to_load_membase(VornCfg *cfg, VornType *type);
int vorn_type_to_store_membase(VornCfg *cfg, VornType *type);
int vorn_type_to_regmove(VornCfg *cfg, VornType *type);
int mini_type_to_stind(VornCfg *cfg, VornType *type);
void mini_type_to_eval_stack_type(VornCfg *cfg, VornType *type, VornInst *inst);
VornStackType mini_type_to_stack_type(VornCfg *cfg, VornType *type);
VornType *type_from_stack_type(VornInst *ins);
VornClass *ldind_to_type(int op);
VornClass *stind_to_type(int op);

// The typing tables, indexed [first kind][second kind] (neg: [kind]).
extern const uint8_t bin_num_table[EVAL_STACK_MAX][EVAL_STACK_MAX];
extern const uint8_t bin_int_table[EVAL_STACK_MAX][EVAL_STACK_MAX];
extern const uint8_t shift_table[EVAL_STACK_MAX][EVAL_STACK_MAX];
extern const uint8_t bin_comp_table[EVAL_STACK_MAX][EVAL_STACK_MAX];
extern const uint8_t neg_table[EVAL_STACK_MAX];
