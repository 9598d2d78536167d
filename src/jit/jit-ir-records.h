// The JIT IR records and front-end services the x86-64 back end reads, declared here with only
// the fields and operations frame layout and the block driver use, under the front end's names,
// until the front end's IR lands and this header gives way to it. The opcode names below are
// those of the front end's opcode list; only the ones the driver and frame layout name are
// declared, and their numbers are placeholders the real list replaces.
#pragma once

#include <cstdint>

#include "jit/amd64-call-info.h"

struct GList;
struct VornBasicBlock;
struct VornJumpInfo;
struct VornMemPool;
struct VornMethod;
struct VornMethodHeader;
struct VornType;

enum VornOpcode : uint16_t {
    OP_NOP,
    OP_LABEL,
    OP_BR,
    OP_LOCAL,
    OP_ARG,
    OP_REGVAR,
    OP_REGOFFSET,
    OP_VTARG_ADDR,
    OP_DUMMY_USE,
    OP_DUMMY_ICONST,
    OP_DUMMY_I8CONST,
    OP_DUMMY_R8CONST,
    OP_DUMMY_R4CONST,
    OP_NOT_REACHED,
    OP_NOT_NULL,
    OP_X86_FPOP,
    OP_GC_LIVENESS_DEF,
    OP_GC_LIVENESS_USE,
    OP_GC_PARAM_SLOT_LIVENESS_DEF,
    OP_X86_PUSH,
    OP_X86_PUSH_IMM,
    OP_X86_PUSH_MEMBASE,
    OP_X86_PUSH_OBJ,
    OP_GET_LAST_ERROR,
    OP_LAST,
};

// Flags of VornInst (the flag byte).
enum : uint8_t {
    VORN_INST_IS_DEAD = 2,      // variables: never used
    VORN_INST_VOLATILE = 4,
    VORN_INST_INDIRECT = 0x10,  // variables: address taken
    VORN_INST_GC_CALLSITE = 0x80,
};

struct VornInst {
    uint16_t opcode;
    uint8_t flags;
    int32_t dreg, sreg1, sreg2, sreg3;
    VornInst *next, *prev;
    union {
        int64_t inst_c0;
        int32_t inst_offset;
        void *inst_p0;
        VornBasicBlock *inst_target_bb;
        VornInst *inst_left;
    };
    union {
        int64_t inst_c1;
        int64_t inst_imm;
        void *inst_p1;
        VornBasicBlock **inst_true_false_bb;
    };
    int32_t inst_basereg;  // base register of a regoffset variable
    int32_t backend;
    VornType *inst_vtype;  // the type of a variable
};

struct VornBasicBlock {
    VornInst *code, *last_ins;
    VornBasicBlock *next_bb;
    int32_t block_num;
    int32_t native_offset;
    int32_t max_offset;
    int32_t max_length;
    int32_t nesting;
    uint8_t loop_body_start : 1;
};

// A method variable's register-allocation record: its index, the register given to it (-1
// for none) and its live range in positions.
struct VornMethodVar {
    int32_t idx;
    int32_t reg;
    int32_t first_use;
    int32_t last_use;
};

// Back-end fields of the compile unit.
struct VornCfgArch {
    CallInfo *cinfo;
    bool omit_fp;
    bool omit_fp_computed;
    uint32_t saved_iregs;
    int32_t reg_save_area_offset;
    VornInst *ss_tramp_var;
    VornInst *bp_tramp_var;
};

struct VornCfg {
    VornMethod *method;
    VornMethodHeader *header;
    VornMemPool *mempool;
    uint32_t opt;
    int32_t verbose_level;
    int32_t max_block_num;

    uint8_t *native_code;
    int32_t code_size;
    int32_t code_len;
    void *debug_info;
    VornJumpInfo *patch_info;

    VornCfgArch arch;
    int32_t frame_reg;
    uint64_t used_int_regs;
    VornInst *ret;
    VornInst *vret_addr;
    VornInst **args;
    VornInst **varinfo;
    VornMethodVar *vars;
    uint32_t num_varinfo;
    uint32_t locals_start;
    int32_t locals_min_stack_offset;
    int32_t locals_max_stack_offset;
    int32_t sig_cookie_offset;
    int32_t stack_offset;
    int32_t param_area;
    VornInst *seq_point_info_var;

    uint32_t has_spill_up : 1;
    uint32_t has_alloca : 1;
    uint32_t ret_var_is_local : 1;
    uint32_t create_lmf_var : 1;
    uint32_t lmf_ir : 1;
    uint32_t disable_omit_fp : 1;
    uint32_t gen_sdb_seq_points : 1;
    uint32_t compile_aot : 1;
};

// Front-end services (the compile unit, patches, the code buffer, variables).
void vorn_add_patch_info(VornCfg *cfg, int ip, uint32_t type, const void *target);
uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size);
const char *vorn_inst_name(int opcode);
VornInst *vorn_compile_create_var(VornCfg *cfg, VornType *type, int opcode);
void vorn_print_ins(VornInst *ins);

// The machine description (rows of six bytes: dest, src1, src2, src3, length, clobber): the
// longest byte count the emitter of `opcode` may write, 0 for an opcode without a row.
int amd64_desc_max_len(int opcode);

// Optimiser services (slots, liveness, debug records).
void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset);
void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset);
// An offset per variable (-1 for none), the locals' total size and alignment.
int32_t *vorn_allocate_stack_slots(VornCfg *cfg, bool backward, uint32_t *stack_size, uint32_t *stack_align);
GList *vorn_varlist_sort(VornCfg *cfg, GList *list, int sort_type);
bool vorn_is_regsize_var(VornType *type);

// Debug setting: break (int3) at block `vorn_break_at_bb_bb_num` of methods matching the
// method description `vorn_break_at_bb_method`.
extern struct VornMethodDesc *vorn_break_at_bb_method;
extern int vorn_break_at_bb_bb_num;
