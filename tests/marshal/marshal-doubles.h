// Doubles of the services the marshalling layer takes from subsystems not built yet, with
// counters the tests read; a counting wrappers hook on the type system's method free; and the
// fixture that loads the core library and the wrapper-test assembly once per process.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "metadata/class-internals.h"
#include "metadata/method-header.h"
#include "metadata/image.h"

namespace marshal_double {

// Code bytes of a method body, as the tests compare them.
using Bytes = std::vector<uint8_t>;

// Number of dynamic methods vorn_free_method freed (after start()), and whether the signature was
// one of theirs (freed with its method).
std::atomic<int> &freed_dynamic_methods();
bool signature_was_freed(VornMethodSignature *sig);
void forget_freed_signatures();
// A heap copy of a signature: a dynamic method owns its signature and frees it with itself.
VornMethodSignature *heap_signature(VornMethodSignature *sig);
// Number of errors turned into the thread's pending exception.
std::atomic<int> &pending_exceptions();
// "Namespace.Name" of the exception of the last error made pending.
std::string &last_pending_exception();

struct Images {
    VornImage *corlib;
    VornImage *fixture;
    VornImage *no_runtime_marshalling; // an assembly with runtime marshalling turned off
};
// Loads the images once; fields are null when loading failed.
const Images &images();
VornClass *fixture_class(const char *name_space, const char *name);
// Loads the images, creates the marshalling mutex and installs the emitter table, once.
const Images &start();
VornMethod *fixture_method(const char *class_name, const char *method_name);

} // namespace marshal_double
