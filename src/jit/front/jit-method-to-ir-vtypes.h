// Value-type helpers of the importer: the core library's block copy and fill methods the JIT
// calls for copies and clears it does not expand inline, and the value-type zeroing emitter.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornClass;
struct VornInst;
struct VornMethod;

// String.memcpy (destination, source, byte count), looked up once.
VornMethod *mini_get_memcpy_method(void);
// String.memset (destination, fill value, byte count), looked up once.
VornMethod *mini_get_memset_method(void);
// The core library's clear of a byte count at an address, whose signature the clearing routine
// of a variable-size value is called with.
VornMethod *mini_get_bzero_method(void);

// Zeroes one value of klass at the address in dest: inline up to 64 bytes, else String.memset.
void mini_emit_initobj(VornCfg *cfg, VornInst *dest, const uint8_t *ip, VornClass *klass);
