// Generated method bodies for compile-speed benchmarks and compile stress tests: an arithmetic
// corpus (locals, arithmetic, conversions, forward branches and switches) and a call-dense one
// (static calls, virtual calls, newobj). Bodies are deterministic for a seed, so two runs (or two
// threads) see the same IL; every body is valid IL and the arithmetic ones never loop or throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "synthetic-method.h"

struct VornMethod;

namespace import_test {

// The bodies and the methods built from them; the methods live as long as the corpus.
struct Corpus {
    std::vector<std::unique_ptr<Synthetic>> bodies;
    std::vector<VornMethod *> methods;
    size_t bytes = 0;
};

// count bodies of min_bytes to max_bytes IL bytes over int32, int64 and float64 locals, modelled
// on `model`, whose signature takes one int32. With returns_value the model returns int32 and
// each body returns l0 + (int32)l1, a value that depends on every statement; otherwise the model
// returns void.
struct ArithmeticShape {
    int count;
    size_t min_bytes;
    size_t max_bytes;
    uint32_t seed;
    bool returns_value;
};
Corpus arithmetic_corpus(VornMethod *model, const ArithmeticShape &shape);

// The methods a call-dense body calls, by token in the model's image: a static int32(int32,
// int32), a virtual instance int32() and a parameterless constructor.
struct CallTargets {
    uint32_t add;
    uint32_t virt;
    uint32_t ctor;
};
// count bodies of 20 call sites each, modelled on a static void (int32) method. The virtual call
// is made on null, so these bodies are for compiling, not for running.
Corpus call_dense_corpus(VornMethod *model, const CallTargets &targets, int count);

} // namespace import_test
