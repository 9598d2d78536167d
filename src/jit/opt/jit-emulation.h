// The opcode-emulation registry: opcodes the back end does not implement, each mapped to a helper
// the generated code calls instead, and the pass that replaces such instructions by those calls.
// The registry is written only during single-threaded start-up and read without locks after; a
// byte filter answers "certainly not emulated" for most opcodes with one load and one bit test.
#pragma once

#include <cstdint>

struct VornCfg;
struct VornInst;
struct VornJitICallInfo;
struct VornMethodSignature;

// Registers func as the helper of opcode (through the internal-call registry) and maps the
// opcode to info. Start-up only.
void mini_register_opcode_emulation(int opcode, VornJitICallInfo *info, const char *name, VornMethodSignature *sig,
                                    void *func, const char *symbol, bool no_wrapper);
// Start-up: registers the helpers of the opcodes the back end leaves to calls (float to unsigned
// and checked 64-bit conversions, unsigned int32 to double, float remainders).
void mini_register_emulated_opcodes(void);
// The map's half of registration: appends (opcode, info) and sets the opcode's filter bit.
void vorn_emul_opcode_map_add(int opcode, VornJitICallInfo *info);
// The helper registered for opcode (the first in registration order), or null.
VornJitICallInfo *vorn_find_jit_opcode_emulation(int opcode);

// Registry views for start-up checks and tests: entries in use and the arrays' capacity.
int16_t vorn_emul_opcode_count(void);
int16_t vorn_emul_opcode_capacity(void);

// Replaces every instruction with a registered helper by a call to it.
void vorn_local_emulate_ops(VornCfg *cfg);
