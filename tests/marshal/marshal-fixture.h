// The marshalling tests' set-up on the whole engine: the engine started once per process as the
// host starts it (our core library and the wrapper-test assembly MarshalFix on the trusted list),
// the fixture's internal calls registered by name, a counting hook around the marshalling layer's
// release of a dynamic method's wrappers, and readings of the thread's pending exceptions.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/image/image.h"

namespace marshal_fixture {

// Code bytes of a method body, as the tests compare them.
using Bytes = std::vector<uint8_t>;

// Number of dynamic methods vorn_free_method freed (after start()), and whether the signature was
// one of theirs (freed with its method).
std::atomic<int> &freed_dynamic_methods();
bool signature_was_freed(VornMethodSignature *sig);
void forget_freed_signatures();
// A heap copy of a signature: a dynamic method owns its signature and frees it with itself.
VornMethodSignature *heap_signature(VornMethodSignature *sig);
// Number of exceptions taken from the calling thread's pending slot so far: each reading first
// takes the exception pending there, if any, as the thread's next interruption checkpoint would,
// and counts it.
int pending_exceptions();
// "Namespace.Name" of the last exception taken.
std::string &last_pending_exception();

struct Images {
    VornImage *corlib;
    VornImage *fixture;
    VornImage *no_runtime_marshalling; // an assembly with runtime marshalling turned off
};
// The images, opened once; fields are null when loading failed.
const Images &images();
VornClass *fixture_class(const char *name_space, const char *name);
// The images, with the fixture's internal calls registered and the counting hook installed, once.
const Images &start();
VornMethod *fixture_method(const char *class_name, const char *method_name);

} // namespace marshal_fixture
