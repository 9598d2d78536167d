// Code generation of a register-allocated compile unit and the JIT info of the result.
// vorn_codegen lowers and locally allocates every block, has the back end emit prolog, blocks,
// epilog and throw stubs into a heap buffer (grown by mini_realloc_code_slow), copies the code
// once into executable memory, resolves and applies every patch and commits the memory;
// create_jit_info then describes the code for exception dispatch, stack walks and unwinding.
// Also here: the recorders the importer and the back end call while emitting (patches, sequence
// points, variable locations, try holes, unwind operations).
//
// Invariants: native_code is the heap buffer until the copy and the executable copy after it;
// code offsets recorded before the copy stay valid after it. Code memory is writable only
// between enabling and disabling writes, on the success and the failure path alike.
#pragma once

#include <cstdint>

#include "engine/patch/jump-info.h"

struct GList;
struct GSList;
struct VornBasicBlock;
struct VornCfg;
struct VornCodeManager;
struct VornExceptionClause;
struct VornGenericContext;
struct VornGenericSharingContext;
struct VornInst;
struct VornJitInfo;
struct VornMemManager;
struct VornMemPool;
struct VornMethod;

// A code range inside a try body that does not belong to it: the code a leave from the middle of
// the try runs (the finally calls), recorded in emission order.
struct VornTryHoleRecord {
    VornExceptionClause *clause;
    VornBasicBlock *basic_block;
    int32_t start_offset;
};

// Where `this` or the generic-context variable lives between two code offsets.
struct VornVarLocation {
    int32_t is_reg;
    int32_t location_reg;
    int32_t location_offset;
    int32_t from;
    int32_t to;
};

// Bytes the back end subtracts from a try start whose block the importer marked as extending the
// try backwards over a call (x86-64: one).
constexpr int VORN_BACKEND_MONITOR_ENTER_ADJUSTMENT = 1;
// Spare bytes the code buffer keeps beyond every request.
constexpr int VORN_CODE_BUFFER_SLACK = 16;

enum VornRgctxAccess : int32_t {
    VORN_RGCTX_ACCESS_THIS = 0,
    VORN_RGCTX_ACCESS_VTABLE = 1,
    VORN_RGCTX_ACCESS_MRGCTX = 2,
};

// Emits, places and patches the code; a patch-resolution failure sets
// VORN_EXCEPTION_ERROR_RECORD (text in cfg->error) and leaves nothing reserved or writable.
void vorn_codegen(VornCfg *cfg);
// The address a branch-target patch stands for (BB: a block of the unit, LABEL: a label
// instruction), both offsets from `code`; null for every other kind, which the engine's patch
// resolver handles.
uint8_t *vorn_codegen_branch_target(uint8_t *code, const VornJumpInfo *ji);
// The method's JIT info (method_to_compile must be cfg->method).
VornJitInfo *create_jit_info(VornCfg *cfg, VornMethod *method_to_compile);
// Registers every METHOD_JUMP site of the published code for re-patching.
void vorn_postprocess_patches_after_ji_publish(VornCfg *cfg);
VornRgctxAccess mini_get_rgctx_access_for_method(VornMethod *method);
// The "Try holes memory size" statistic: bytes of hole entries in JIT infos made so far.
int32_t vorn_try_holes_memory_size(void);

// Recorders.
void vorn_add_patch_info(VornCfg *cfg, int ip, int type, const void *target);
void vorn_add_seq_point(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int native_offset);
void vorn_add_var_location(VornCfg *cfg, VornInst *var, bool is_reg, int reg, int offset, int from, int to);
void vorn_cfg_add_try_hole(VornCfg *cfg, VornExceptionClause *clause, uint8_t *code, VornBasicBlock *bb);
void vorn_emit_unwind_op(VornCfg *cfg, int code_offset, int op, int reg, int value);
// The write position (native_code + code_length) with at least `size` bytes and the slack free.
uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size);
// The capacity the buffer grows to from `capacity` so that `need` bytes fit with the slack.
int32_t vorn_code_buffer_grown_size(int32_t capacity, int64_t need);


// --- services of other subsystems --------------------------------------------------------------
// Drops IL sequence points made redundant within the block.
void vorn_bb_deduplicate_op_il_seq_points(VornCfg *cfg, VornBasicBlock *bb);
// Zeroed memory for a JIT info that lives as long as the memory manager (through the engine's
// record of the manager when it has one).
void *mini_alloc_jinfo(VornMemManager *mem_manager, int size);
// Fills a generic-sharing context from an instantiation context.
void mini_init_gsctx(VornMemPool *mp, VornGenericContext *context, VornGenericSharingContext *gsctx);

// What this header's users also call, declared once beside the code that defines it.
#include "engine/patch/patch-resolve.h"
#include "jit/regalloc/jit-regalloc.h"
