// The system disassembler over a buffer of x86-64 code, for tests that check emitted bytes
// against an independent decoder. Each listed instruction carries its offset in the buffer, its
// length in bytes and its Intel-syntax text with runs of blanks collapsed to one space and the
// disassembler's trailing comment dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ObjdumpInstruction {
    size_t offset;
    size_t length;
    std::string text;
};

// Empty when the buffer is empty or the disassembler cannot run; `tag` names the temporary file.
std::vector<ObjdumpInstruction> objdump_listing(const std::vector<uint8_t> &bytes, const std::string &tag);
