// The interpreter's instruction set: code is an array of 16-bit units; an instruction is its
// opcode unit, then its destination register (when it has one), its source registers, then its
// data units. Registers are byte offsets into the frame's local area. This header holds the opcode
// numbers, the kinds of data, the per-opcode description tables and the two lookups over them
// (name and next instruction). Every table is generated from the one list in mintops-list.h.
#pragma once

#include <cstdint>

#include "interp/opcodes/mintops-list.h"

enum MintOpcode : uint16_t {
#define MINT_OPCODE_ENUM(id, name, len, dregs, sregs, kind) MINT_##id,
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_ENUM)
#undef MINT_OPCODE_ENUM
    MINT_LASTOP
};

// What the data units after an instruction's registers hold, and how the printer shows them.
enum MintArgKind : int32_t {
    MINT_ARG_NONE = 0,
    MINT_ARG_SHORT = 1,
    MINT_ARG_USHORT = 2,
    MINT_ARG_INT = 3,
    MINT_ARG_LONG = 4,
    MINT_ARG_FLOAT = 5,
    MINT_ARG_DOUBLE = 6,
    MINT_ARG_BRANCH = 7,
    MINT_ARG_SHORT_BRANCH = 8,
    MINT_ARG_SWITCH = 9,
    MINT_ARG_METHOD = 10,
    MINT_ARG_RESERVED = 11,
    MINT_ARG_CLASS = 12,
    MINT_ARG_VTABLE = 13,
    MINT_ARG_TWO_SHORTS = 14,
    MINT_ARG_TWO_INTS = 15,
    MINT_ARG_SHORT_AND_INT = 16,
    MINT_ARG_SHORT_AND_SHORT_BRANCH = 17,
    MINT_ARG_PAIR2 = 18,
    MINT_ARG_PAIR3 = 19,
    MINT_ARG_PAIR4 = 20,
};

constexpr int MINT_OPCODE_COUNT = MINT_LASTOP;
// Opcodes below this have a handler in the execution loop; the rest exist only in a transform.
constexpr int MINT_FIRST_TRANSFORM_ONLY = MINT_NOP;
static_assert(MINT_OPCODE_COUNT == 670 && MINT_FIRST_TRANSFORM_ONLY == 663);
// The single-precision Math opcodes follow their double-precision twins at this distance.
constexpr int MINT_MATHF_DISTANCE = MINT_ASINF - MINT_ASIN;
static_assert(MINT_MATHF_DISTANCE == 27 && MINT_MAX_F - MINT_MAX_D == MINT_MATHF_DISTANCE);

// Per-opcode tables, indexed by opcode number.
extern const uint8_t vorn_interp_oplen[MINT_OPCODE_COUNT];
extern const int32_t vorn_interp_op_dregs[MINT_OPCODE_COUNT];
extern const int32_t vorn_interp_op_sregs[MINT_OPCODE_COUNT];
extern const int32_t vorn_interp_opargtype[MINT_OPCODE_COUNT];
// Every display name, each followed by a NUL, and each opcode's offset into that block.
extern const char vorn_interp_opname_characters[];
extern const uint16_t vorn_interp_opname_offsets[MINT_OPCODE_COUNT];

// The display name of an opcode (no bounds check).
const char *vorn_interp_opname(int opcode);
// The instruction after the one at ip: "switch" is 4 + 2n units, n being the 32-bit count in its
// third and fourth units; every other opcode is its table length.
const uint16_t *vorn_interp_dis_mintop_len(const uint16_t *ip);
// The length in units of the instruction at ip (switch included).
int vorn_interp_instruction_len(const uint16_t *ip);

// Reads of immediates stored little-endian from a unit on (code is only 2-byte aligned).
int32_t vorn_interp_read32(const uint16_t *p);
int64_t vorn_interp_read64(const uint16_t *p);
void vorn_interp_write32(uint16_t *p, int32_t value);
void vorn_interp_write64(uint16_t *p, int64_t value);
