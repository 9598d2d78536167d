// Services of the JIT front end, the optimiser and the engine that frame layout and the block
// driver call, declared under their own names until their subsystems land (tests link doubles):
// the patch list and the growable code buffer of a compile unit, line records, and the debug
// setting that stops at one block of one method.
#pragma once

#include <cstdint>

struct GList;
struct VornBasicBlock;
struct VornCfg;
struct VornInst;
struct VornMethodDesc;
struct VornType;

// Appends a patch of `type` at code offset `ip` with its target word to the unit's patch list.
void vorn_add_patch_info(VornCfg *cfg, int ip, int type, const void *target);
// Grows the code buffer so that `size` more bytes fit beyond code_length with 16 to spare; returns
// the write position (native_code + code_length) in the possibly moved buffer.
uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size);

// With debug information on, records the block's or instruction's (IL offset, native offset).
void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset);
void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset);


// Debug setting: emit int3 at block `vorn_break_at_bb_bb_num` of methods matching
// `vorn_break_at_bb_method` (null: never).
extern VornMethodDesc *vorn_break_at_bb_method;
extern int vorn_break_at_bb_bb_num;

struct VornJitICallInfo;
// The callable address of a helper call, its wrapper created on first use; call emission asks
// for it so that the wrapper exists before the call's patch is resolved.
void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo);
