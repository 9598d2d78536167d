// The instruction table of the assembler: every IL opcode name with its encoding and the
// kind of inline operand that follows it. Aliases (brnull, endfault, ...) map onto the
// same encodings, so lookups by name never need to know which spelling was used.
#pragma once

#include <cstdint>
#include <string_view>

namespace ilasm {

enum class OperandKind : uint8_t {
    InlineNone, InlineBrTarget, ShortInlineBrTarget, InlineField, InlineI, ShortInlineI,
    InlineI8, InlineMethod, InlineR, ShortInlineR, InlineSig, InlineString, InlineSwitch,
    InlineTok, InlineType, InlineVar, ShortInlineVar,
};

struct OpcodeInfo {
    const char *name;
    uint8_t prefix;     // 0xFE for two-byte opcodes, 0 for one-byte ones
    uint8_t code;
    OperandKind operand;
};

// The opcode spelled `name` (lower case, dots included), or nullptr.
const OpcodeInfo *opcode_lookup(std::string_view name);

// Encoded size of the opcode itself (1 or 2 bytes).
inline int opcode_size(const OpcodeInfo &op) { return op.prefix ? 2 : 1; }

// Size of the inline operand; a switch operand's size depends on its target count.
int operand_size(OperandKind kind, uint32_t switch_targets = 0);

} // namespace ilasm
