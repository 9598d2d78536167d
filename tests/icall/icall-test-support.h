// Shared set-up of the internal-call tests: our core library and the IL fixture IcallFix loaded
// once per process through the shared test host (the table of core classes filled from the core
// library), the internal-call layer started once, and finders for classes and methods.
#pragma once

#include <string>

struct VornClass;
struct VornImage;
struct VornMethod;

namespace icall_test {

// The core library's image; fails the calling test when it does not load.
VornImage *load_corlib();
// The fixture's image (after the core library).
VornImage *load_fixture();
// vorn_icall_init and vorn_reflection_init, once per process (after load_corlib).
void start_icall();

// A class by namespace and name; nested classes as "Outer/Inner" paths of names.
VornClass *find_class(VornImage *image, const char *name_space, const char *name);
// The method of that name whose parameter description (namespaces included) is desc, or the
// only one of that name when desc is NULL.
VornMethod *find_method(VornClass *klass, const char *name, const char *desc = nullptr);

} // namespace icall_test
