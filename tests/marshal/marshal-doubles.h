// Doubles of the services the marshalling layer takes from subsystems not built yet (the type
// system's method free), with counters the tests read; and the fixture that loads the core
// library and the wrapper-test assembly once per process.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "metadata/class-internals.h"
#include "metadata/method-header.h"
#include "metadata/image.h"

namespace marshal_double {

// Number of vorn_free_method calls, and of those that freed a dynamic method.
std::atomic<int> &freed_methods();
std::atomic<int> &freed_dynamic_methods();
// Number of errors turned into the thread's pending exception.
std::atomic<int> &pending_exceptions();
// "Namespace.Name" of the exception of the last error made pending.
std::string &last_pending_exception();

struct Images {
    VornImage *corlib;
    VornImage *fixture;
};
// Loads both images once; fields are null when loading failed.
const Images &images();
VornClass *fixture_class(const char *name_space, const char *name);
// Loads the images, creates the marshalling mutex and installs the emitter table, once.
const Images &start();
VornMethod *fixture_method(const char *class_name, const char *method_name);

} // namespace marshal_double
