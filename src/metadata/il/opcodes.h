// The IL opcode table: every opcode of the standard instruction set plus the runtime's own
// internal opcodes (0xF0-prefixed, emitted only into wrappers the runtime generates), each with
// the kind of inline operand it takes and how it transfers control, and the readers that walk
// IL bytes instruction by instruction. IL is untrusted: the readers never look at a byte at or
// past the end pointer and answer -1 for anything they cannot read whole.
#pragma once

#include <cstdint>

#include "metadata/il/opcode-list.h"

// Kinds of inline operand that follow the opcode bytes.
enum VornOpcodeArgument : uint8_t {
    InlineNone = 0,
    InlineType = 1,
    InlineField = 2,
    InlineMethod = 3,
    InlineTok = 4,
    InlineString = 5,
    InlineSig = 6,
    InlineVar = 7,
    ShortInlineVar = 8,
    InlineBrTarget = 9,
    ShortInlineBrTarget = 10,
    InlineSwitch = 11,
    InlineR = 12,
    ShortInlineR = 13,
    InlineI = 14,
    ShortInlineI = 15,
    InlineI8 = 16,
};

// How an instruction transfers control.
enum VornFlowType : uint8_t {
    VORN_FLOW_NEXT = 0,
    VORN_FLOW_BRANCH = 1,
    VORN_FLOW_COND_BRANCH = 2,
    VORN_FLOW_ERROR = 3,
    VORN_FLOW_CALL = 4,
    VORN_FLOW_RETURN = 5,
    VORN_FLOW_META = 6,
};

// Internal opcode numbers: 0-255 the one-byte opcodes, 256-292 the 0xFE forms, 293-329 the
// runtime's 0xF0 forms; each is its line's position in the opcode list.
enum VornOpcodeEnum : int32_t {
#define VORN_OPCODE_ENUM(suffix, name, argument, flow) VORN_CEE_##suffix,
    VORN_OPCODE_LIST(VORN_OPCODE_ENUM)
#undef VORN_OPCODE_ENUM
    VORN_CEE_LAST,
};

constexpr int32_t VORN_CEE_FE_FIRST = 256;
constexpr int32_t VORN_CEE_INTERNAL_FIRST = 293;
constexpr uint8_t VORN_CEE_PREFIX_FE = 0xFE;
constexpr uint8_t VORN_CEE_PREFIX_INTERNAL = 0xF0;
// The list's positions are the encodings: its 0xFE and 0xF0 forms start where the prefixes map them.
static_assert(VORN_CEE_ARGLIST == VORN_CEE_FE_FIRST && VORN_CEE_VORN_ICALL == VORN_CEE_INTERNAL_FIRST &&
              VORN_CEE_LAST == 330);

struct VornOpcode {
    uint8_t argument; // a VornOpcodeArgument
    uint8_t flow_type; // a VornFlowType
    uint16_t opval;    // the internal number, equal to the entry's index
};
static_assert(sizeof(VornOpcode) == 4);

// VORN_CEE_LAST entries, then one all-zero entry.
extern const VornOpcode vorn_opcodes[VORN_CEE_LAST + 1];

const char *vorn_opcode_name(int opcode);
// The internal number of the opcode at *ip, or -1 at or past end, or when a prefix byte is the
// last byte. For a two-byte opcode *ip is left on its second byte.
int vorn_opcode_value(const unsigned char **ip, const unsigned char *end);
// The whole size of the instruction at *ip (opcode bytes and operand), or -1 when it is
// invalid or runs past end; *value receives the number in any case (-1 when none was read).
// *ip moves as vorn_opcode_value moves it.
int vorn_opcode_value_and_size(const unsigned char **ip, const unsigned char *end, int *value);
// The size alone, for an instruction starting at ip.
int vorn_opcode_size(const unsigned char *ip, const unsigned char *end);
