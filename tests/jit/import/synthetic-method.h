// Methods owned by the runtime whose body bytes, locals, clauses and wrapper data a test or a
// benchmark chooses, modelled on a loaded method (class and signature). A plain record built by
// hand; it lives as long as the Synthetic that built it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "metadata/il/method-header.h"

struct VornMethod;
struct VornType;

namespace import_test {

// A method owned by the runtime with a body of the given bytes, modelled on `model` (class and
// signature); wrapper_type and dynamic as given.
struct Synthetic {
    std::vector<uint8_t> code;
    std::vector<VornType *> locals;
    std::vector<VornExceptionClause> clauses;
    uint16_t max_stack = 8;
    bool init_locals = true;
    uint8_t wrapper_type = 0;
    bool dynamic = true;
    // The wrapper's data items 1..n (item 1 is the wrapper info); none when empty.
    std::vector<void *> data;
    VornMethod *build(VornMethod *model);
    ~Synthetic();
    Synthetic() = default;
    Synthetic(const Synthetic &) = delete;
    Synthetic &operator=(const Synthetic &) = delete;

private:
    void *storage = nullptr;
    std::vector<void *> data_words;
};

// The fuzz targets' input of a synthetic body. Byte 0 is flags (bit 0 a runtime wrapper, which may
// use the internal opcodes, else a dynamic method; bit 1 init-locals; bit 2 and bits 4-6 are the
// target's own), byte 1 max_stack, byte 2 the local count (0-7) followed by one selector byte per
// local (an index into types, taken modulo type_count), then a clause count (0-3) and per clause
// five little-endian 16-bit words (flags, try offset, try length, handler offset, handler length)
// and a 16-bit filter offset; the rest is the IL body. Fills s and answers the flags byte.
uint8_t read_fuzz_input(const uint8_t *data, size_t size, VornType *const *types, int type_count, Synthetic *s);
// Whether an instruction of the body reads the wrapper's data: every token operand does in a
// wrapper, and so does each operand of an internal opcode. Such items only the runtime writes and
// the compilers trust, so a wrapper body holding such an operand is no input they can meet. The
// walk is linear (a branch into an operand makes a block the compilers never decode from) and
// stops at the first instruction it cannot read.
bool reads_wrapper_data(const std::vector<uint8_t> &code);

} // namespace import_test
