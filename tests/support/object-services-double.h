// Test double of the object services of the runtime core, the collector and reflection that the
// metadata library calls. Objects are heap blocks laid out as the engine lays out their classes:
// a two-word header whose first word points to a fake vtable holding the VornClass, then the
// instance fields at the engine's offsets. Strings keep their UTF-8 bytes after the header;
// arrays keep a bounds word, their length and their elements; boxed values their data. Handles
// are slots of one per-thread stack of object pointers; frames record and restore its size.
// Methods are invoked through C++ functions that tests register per method (an unregistered
// method does nothing and answers null); every invocation is logged. Reflection objects are
// objects of the core library's reflection classes with their native pointers stored in the
// classes' own fields. Assembly-qualified type names are resolved by the internal-call
// library's own parser and lookup, which binaries linking this double link as well.
// Every record lives in this one object file, which never uses GoogleTest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "metadata/custom-attrs-blob.h"
#include "metadata/custom-attrs.h"
#include "metadata/custom-attrs-services.h"
#include "utils/vorn-error-services.h"
#include "vm/object.h"

namespace object_double {

// A registered method body: (this or null, argument pointers, error) -> result object.
using MethodBody = std::function<VornObject *(VornObject *self, void **params, VornError *error)>;
void register_method(VornMethod *method, MethodBody body);
// The full names (class and method) of the methods invoked, in order.
std::vector<std::string> &invocations();

// Objects.
VornObject *new_object(VornClass *klass);
VornObject *new_string(const std::string &text);
// The text of a string object ("<null>" for null).
std::string string_text(VornObject *string);
VornArray *new_array(VornClass *eclass, uintptr_t length);
// The address of an instance field, found by name in the object's class or its parents.
void *field_address(VornObject *obj, const char *name);
template <typename T> T read_field(VornObject *obj, const char *name)
{
    return *static_cast<T *>(field_address(obj, name));
}
template <typename T> void write_field(VornObject *obj, const char *name, T value)
{
    *static_cast<T *>(field_address(obj, name)) = value;
}
template <typename T> T unbox(VornObject *boxed)
{
    return *static_cast<T *>(vorn_object_unbox_internal(boxed));
}
VornObject *array_element(VornArray *array, uintptr_t index);

// Reflection objects the metadata library does not make itself.
VornObject *module_object(VornImage *image);
VornObject *event_object(VornClass *klass, VornEvent *event);
VornObject *parameter_object(VornObject *member, int position);
// The image a builder object emits into (reflection emit keeps it in its module).
void set_builder_image(VornObject *builder, VornImage *image);

// Resolution scopes asked for from emitted images.
int resolution_scopes_made();
// Handle slots in use on this thread.
size_t handle_count();

// Drops registered bodies, logs and counters (objects stay allocated).
void reset();
// Frees every object made after a mark, and forgets cached reflection objects among them; for
// callers (fuzz targets) that make objects without end and keep none of them.
size_t object_mark();
void release_objects(size_t mark);

} // namespace object_double
