// What frame layout and the block driver use of the JIT front end, the optimiser and the engine:
// the patch list and code buffer, helper-call wrappers, and the debug setting that stops at one
// block of one method.
#pragma once

#include <cstdint>

// The patch list and the growable code buffer (vorn_add_patch_info, mini_realloc_code_slow).
#include "jit/codegen/jit-codegen.h"

struct GList;
struct VornBasicBlock;
struct VornCfg;
struct VornInst;
struct VornMethodDesc;
struct VornType;

// Debug setting: emit int3 at block `vorn_break_at_bb_bb_num` of methods matching
// `vorn_break_at_bb_method` (null: never).
extern VornMethodDesc *vorn_break_at_bb_method;
extern int vorn_break_at_bb_bb_num;

// Helper-call wrappers (vorn_icall_get_wrapper): call emission asks for one so that the wrapper
// exists before the call's patch is resolved.
#include "engine/helpers/icall-wrappers.h"
