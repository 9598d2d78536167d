// Methods owned by the runtime whose body bytes, locals, clauses and wrapper data a test or a
// benchmark chooses, modelled on a loaded method (class and signature). A plain record built by
// hand; it lives as long as the Synthetic that built it.
#pragma once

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

} // namespace import_test
