// Generated method bodies for compile-speed benchmarks and compile stress tests: an arithmetic
// corpus (locals, arithmetic, conversions, forward branches and switches) and a call-dense one
// (static calls, virtual calls, newobj). Bodies are deterministic for a seed, so two runs (or two
// threads) see the same IL; every body is valid IL and the arithmetic ones never loop or throw.
// A body is built as a dynamic method (call tokens are the model image's) or as a plain runtime
// wrapper (call tokens index its data). A dynamic method's code record and JIT info belong to the
// method and are replaced by each compilation, so code compiled more than once is for wrappers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "synthetic-method.h"

struct VornMethod;

namespace import_test {

// The bodies and the methods built from them. A dynamic method lives as long as the corpus; a
// plain wrapper's body goes to keep_for_process instead, so bodies holds only dynamic ones.
struct Corpus {
    std::vector<std::unique_ptr<Synthetic>> bodies;
    std::vector<VornMethod *> methods;
    size_t bytes = 0;
};

// count bodies of min_bytes to max_bytes IL bytes over int32, int64 and float64 locals, modelled
// on `model`, whose signature takes one int32, in the given form. With returns_value the model returns int32 and
// each body returns l0 + (int32)l1, a value that depends on every statement; otherwise the model
// returns void.
enum class BodyForm { dynamic, wrapper };

// Keeps a built body and its method for the rest of the process. The engine keeps what it
// compiled for a method that is not dynamic (its published code, its sequence points) keyed by
// the method's address for as long as the process runs, as it keeps every such method, and has
// no way to drop those records; a method freed under them would hand them to whichever method
// the allocator next places at its address.
void keep_for_process(std::unique_ptr<Synthetic> body);

// Makes a body not yet built a plain runtime wrapper (its data gains the wrapper info as item 1,
// the items already there follow) or leaves it a dynamic method.
void set_form(Synthetic &body, BodyForm form);

struct ArithmeticShape {
    int count;
    size_t min_bytes;
    size_t max_bytes;
    uint32_t seed;
    bool returns_value;
    BodyForm form = BodyForm::dynamic;
};
Corpus arithmetic_corpus(VornMethod *model, const ArithmeticShape &shape);

// The methods a call-dense body calls, of the model's image: a static int32(int32, int32), a
// virtual instance int32() and a parameterless constructor.
struct CallTargets {
    VornMethod *add;
    VornMethod *virt;
    VornMethod *ctor;
};
// count bodies of 20 call sites each, modelled on a static void (int32) method, in the given
// form. The virtual call is made on null, so these bodies are for compiling, not for running.
Corpus call_dense_corpus(VornMethod *model, const CallTargets &targets, int count,
                         BodyForm form = BodyForm::dynamic);

} // namespace import_test
