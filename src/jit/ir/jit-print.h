// Opcode names, the one-line text of an instruction, block-set printing, code dumps, the
// condition maps of conditional opcodes and the generic peephole rules. The back end supplies
// its machine description, register names and immediate test at start-up
// (vorn_ir_set_backend_info); the engine supplies helper-call names and the patch printer
// (vorn_ir_set_engine_print_hooks).
#pragma once

#include <cstdint>

#include "jit/ir/jit-ir.h"

struct GString;
struct VornBitSet;
struct VornCfg;
struct VornJumpInfo;

// Machine description rows: dest, src1, src2, src3, maximum length, clobber (0 = none).
enum : int { VORN_INST_DEST = 0, VORN_INST_SRC1 = 1, VORN_INST_SRC2 = 2, VORN_INST_SRC3 = 3,
             VORN_INST_LEN = 4, VORN_INST_CLOB = 5, VORN_INST_MAX = 6 };
// The row index entry of OP_LAST (index 1125) holds this sentinel.
constexpr uint16_t VORN_DESC_IDX_SENTINEL = 0xffff;

struct VornBackendInfo {
    const char *desc;          // rows of VORN_INST_MAX bytes, row 0 all zero
    const uint16_t *desc_idx;  // one row number per opcode from OP_LOAD (1126 entries)
    const char *(*regname)(int reg);
    const char *(*fregname)(int reg);
    const char *(*xregname)(int reg);
    // vorn_arch_is_inst_imm: whether a constant can be the immediate of imm_opcode.
    bool (*is_inst_imm)(int opcode, int imm_opcode, int64_t imm);
};
void vorn_ir_set_backend_info(const VornBackendInfo *info);
// The back end's immediate test; without a back end no constant becomes an immediate.
bool vorn_jit_ins_is_inst_imm(int opcode, int imm_opcode, int64_t imm);
// The description row of an opcode, or null when it has none.
const char *vorn_jit_ins_get_desc(int op);

struct VornEnginePrintHooks {
    const char *(*jit_icall_name)(int32_t id); // null for an id below the count with no entry
    int32_t jit_icall_count;
    void (*print_ji)(VornJumpInfo *ji);
};
void vorn_ir_set_engine_print_hooks(const VornEnginePrintHooks *hooks);

enum VornCompRelation : int32_t {
    CMP_EQ, CMP_NE, CMP_LE, CMP_GE, CMP_LT, CMP_GT, CMP_LE_UN, CMP_GE_UN, CMP_LT_UN, CMP_GT_UN,
};
enum VornCompType : int32_t { CMP_TYPE_L, CMP_TYPE_I, CMP_TYPE_F };

const char *vorn_inst_name(int op);
GString *vorn_print_ins_index_strbuf(int i, VornInst *ins);
void vorn_print_ins_index(int i, VornInst *ins);
void vorn_print_ins(VornInst *ins);
void vorn_blockset_print(VornCfg *cfg, VornBitSet *set, const char *name, uint32_t idom);
// Writes the code as assembler data to a new temporary file; returns its path (caller frees)
// or null when no file could be made.
char *vorn_disassemble_code(VornCfg *cfg, const uint8_t *code, int size, const char *id);
VornCompRelation vorn_opcode_to_cond(int opcode);
VornCompRelation vorn_negate_cond(VornCompRelation cond);
VornCompType vorn_opcode_to_type(int opcode, int cmp_opcode);
void vorn_peephole_ins(VornBasicBlock *bb, VornInst *ins);
