// Test double of the collector and runtime-core services that the error records use
// (utils/vorn-error-services.h), and of the image and type-system callbacks they take. Objects are plain blocks with a side table that
// says what they are (a string with its text, or an exception with its class, constructor and
// arguments); GC handles, the handle stack, image pools and the current domain are simple
// tables the tests can inspect. Failures can be injected per service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utils/vorn-error-services.h"

namespace runtime_double {

struct FakeImage {
    std::string assembly_name;
};

struct FakeClass {
    std::string name_space;
    std::string name;
    FakeImage *image;
};

struct FakeMethod {
    FakeClass *klass;
    std::string full_name;
};

// What an object stands for. Exceptions record how they were made.
struct ObjectInfo {
    bool is_string = false;
    std::string text;          // strings
    std::string name_space;    // exceptions
    std::string name;
    std::string factory;       // which runtime-core function made it
    std::vector<std::optional<std::string>> args;
    FakeClass *klass = nullptr;
};

VornClass *as_class(FakeClass *klass);
VornImage *as_image(FakeImage *image);
VornMethod *as_method(FakeMethod *method);

// Resets every table and injected failure; frees image pools; registers the fake image and
// type-system callbacks with the error records.
void reset();
void install_type_system();

// A new object of the given class (for exception-instance errors).
VornObject *new_object(FakeClass *klass);
const ObjectInfo *info(VornObject *obj);
// Text of the string stored in an exception's message field, if any.
std::optional<std::string> message_field(VornObject *exc);

size_t live_gchandles();
size_t handle_stack_depth();
size_t open_frames();
// The current domain, when present, and its pre-allocated out-of-memory exception.
void set_domain(bool present);
VornObject *domain_out_of_memory();

// Injected failures.
extern std::string failing_string;  // vorn_string_new_handle fails for this text
extern bool fail_class_full_name;   // vorn_class_full_name and vorn_type_get_full_name answer null
extern bool fail_image_strdup;      // vorn_image_strdup answers null
extern bool fail_factories;         // every exception factory fails with an out-of-memory error
extern bool null_out_of_memory;     // vorn_get_exception_out_of_memory_handle holds null

}  // namespace runtime_double
