// Services of the JIT front end, the optimiser and the engine that frame layout and the block
// driver call, declared under their own names until their subsystems land (tests link doubles):
// line records, stack slots of the
// locals, the variable order of global allocation, register-size types, and the debug setting
// that stops at one block of one method.
#pragma once

#include <cstdint>

// The patch list and the growable code buffer (vorn_add_patch_info, mini_realloc_code_slow).
#include "jit/jit-codegen.h"

struct GList;
struct VornBasicBlock;
struct VornCfg;
struct VornInst;
struct VornMethodDesc;
struct VornType;


// With debug information on, records the block's or instruction's (IL offset, native offset).
void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset);
void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset);

// An offset per variable (-1 for one that needs no slot), the locals' total size and alignment.
int32_t *vorn_allocate_stack_slots(VornCfg *cfg, bool backward, uint32_t *stack_size, uint32_t *stack_align);
// Sorts method-variable records by first use.
GList *vorn_varlist_sort(VornCfg *cfg, GList *list, int sort_type);
// Whether a value of the type fits one integer register.
bool vorn_is_regsize_var(VornType *type);

// Debug setting: emit int3 at block `vorn_break_at_bb_bb_num` of methods matching
// `vorn_break_at_bb_method` (null: never).
extern VornMethodDesc *vorn_break_at_bb_method;
extern int vorn_break_at_bb_bb_num;

struct VornJitICallInfo;
// The callable address of a helper call, its wrapper created on first use; call emission asks
// for it so that the wrapper exists before the call's patch is resolved.
void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo);
