// The memory-access layer the importer uses for typed loads and stores through addresses and
// for copies of whole values: null checks, barriers, unaligned accesses through a temporary,
// write barriers for stored references, and the choice between inline copies and the core
// library's helpers. Every routine appends to the unit's current block; none fails other than
// by a fatal assertion. (The straight-line copy and zeroing themselves are amd64-memcpy.h.)
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

// Access flags callers pass (the IL prefixes); or-ed into the instruction they produce.
constexpr int VORN_INST_UNALIGNED = 8;
constexpr int VORN_INST_STACK_STORE = 0x40;
constexpr int VORN_INST_NONULLCHECK = 0x80;
static_assert(VORN_INST_VOLATILE == 4);

// Copy of size bytes (or *size_ins bytes) from src to dest: inline when the intrinsics option is
// on and the size is a constant of at most 16 steps of align, else String.memcpy.
void mini_emit_memcpy_internal(VornCfg *cfg, VornInst *dest, VornInst *src, VornInst *size_ins, int size, int align);
// Fill of size bytes (or *size_ins bytes) at dest with value (zero when absent): inline for a
// small constant zero fill, else String.memset.
void mini_emit_memset_internal(VornCfg *cfg, VornInst *dest, VornInst *value_ins, int value, VornInst *size_ins,
                               int size, int align);
// The block copy and fill of IL (cpblk, initblk): size bytes, alignment 1 with
// VORN_INST_UNALIGNED and 8 otherwise; volatile puts a full barrier around the copy and a release
// barrier before the fill. A constant size (and a constant zero fill value) may be expanded inline.
void mini_emit_memory_copy_bytes(VornCfg *cfg, VornInst *dest, VornInst *src, VornInst *size_ins, int flags);
void mini_emit_memory_init_bytes(VornCfg *cfg, VornInst *dest, VornInst *value, VornInst *size_ins, int flags);
// A load of type from addr + offset; returns the instruction holding the value.
VornInst *mini_emit_memory_load(VornCfg *cfg, VornType *type, VornInst *addr, int offset, int flags);
// A store of value (of type) at addr, with the barriers and the write barrier it needs.
void mini_emit_memory_store(VornCfg *cfg, VornType *type, VornInst *addr, VornInst *value, int flags);
// Copy of one value of klass from src to dest (native layout when native is set).
void mini_emit_memory_copy(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass, bool native, int flags);
void mini_emit_memory_copy_internal(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass,
                                    int explicit_align, bool native, bool stack_store);
// Unrolled copy of up to five pointer-sized slots with a write barrier after each reference
// slot; false (nothing emitted) for larger or less aligned values. iargs[0] is the destination,
// iargs[1] the source.
bool mini_emit_wb_aware_memcpy(VornCfg *cfg, VornClass *klass, VornInst *iargs[4], int size, int align);
// Or-s one bit per reference slot (8 bytes) of klass's instance fields, from offset, into *bitmap.
void create_write_barrier_bitmap(VornCfg *cfg, VornClass *klass, uint32_t *bitmap, int32_t offset);
