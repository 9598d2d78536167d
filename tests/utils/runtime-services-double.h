// Test double of the tables the layers above register with the error records
// (utils/diagnostics/vorn-error-services.h): exception instances (GC handles and the class of an object)
// and the image and type-system callbacks. Objects are plain blocks with a side table giving
// their class; GC handles and image pools are simple tables the tests can inspect. Failures
// can be injected per service.
#pragma once

#include <cstddef>

#include "utils/diagnostics/vorn-error-services.h"

namespace runtime_double {

struct FakeImage {
    const char *assembly_name;
};

struct FakeClass {
    const char *name_space;
    const char *name;
    FakeImage *image;
};

struct FakeMethod {
    FakeClass *klass;
    const char *full_name;
};

VornClass *as_class(FakeClass *klass);
VornImage *as_image(FakeImage *image);
VornMethod *as_method(FakeMethod *method);

// Resets every table and injected failure, frees image pools, and registers both fake tables
// with the error records.
void reset();
void install_type_system();
void install_exception_support();

// A new object of the given class (for exception-instance errors).
VornObject *new_object(FakeClass *klass);

size_t live_gchandles();
// The object a live GC handle holds; null for an unknown one.
VornObject *gchandle_target(VornGCHandle gchandle);

// Injected failure.
extern bool fail_image_strdup; // the image's strdup answers null

}  // namespace runtime_double
