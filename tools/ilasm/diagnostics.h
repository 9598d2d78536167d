// Error reporting of the assembler: every syntax or semantic error is raised as an
// AsmError carrying the source position, caught once at the top and printed as
// "file:line:column: error: message". Nothing in the assembler prints on its own.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ilasm {

struct SrcPos {
    uint32_t file = 0;  // index into the list of input files
    uint32_t line = 0;  // 1-based; 0 when the error belongs to no line
    uint32_t column = 0;
};

struct AsmError : std::runtime_error {
    SrcPos pos;
    AsmError(SrcPos where, const std::string &message) : std::runtime_error(message), pos(where) {}
};

[[noreturn]] inline void fail(SrcPos pos, const std::string &message) { throw AsmError(pos, message); }

// The bits of a float32 constant; a finite value beyond float32's range is an error rather than
// an infinity nobody wrote.
inline uint32_t float32_bits(double value, SrcPos pos)
{
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        fail(pos, "floating-point constant out of range for float32");
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace ilasm
