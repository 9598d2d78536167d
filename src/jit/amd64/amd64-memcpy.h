// Straight-line copy and zeroing of a constant number of bytes between two base registers, as IR
// appended to the unit's current block. Widths start at what the alignment and offsets allow and
// only go down (8, 4, 2, 1), so no access is wider than the alignment guarantees and none reads
// or writes outside the range. Nothing of MAX_INLINE_COPY_SIZE bytes or more is unrolled: a copy
// that large becomes a call of the core library's memcpy helper.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornInst;
struct VornMethod;

constexpr int MAX_INLINE_COPY_SIZE = 10000;

// Zeroes size bytes at destreg + doffset (val must be 0).
void mini_emit_memset(VornCfg *cfg, int destreg, int doffset, int size, int val, int align);
// Copies size bytes from srcreg + soffset to destreg + doffset.
void mini_emit_memcpy(VornCfg *cfg, int destreg, int doffset, int srcreg, int soffset, int size, int align);

// What this header's users also call, declared once beside the code that defines it.
#include "jit/front/jit-calls.h"
