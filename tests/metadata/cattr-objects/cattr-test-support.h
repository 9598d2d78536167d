// Shared set-up of the custom attribute object tests: the core library and the CattrFix
// fixture loaded once on the whole engine, fixture classes and constructors by name, a writer of
// attribute blobs, and reading and making the engine's objects (fields by name, strings, arrays,
// boxes, the reflection objects of modules, events and parameters).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/image.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/field-access.h"
#include "vm/objects/object.h"

namespace cattr_test {

void prepare();
VornImage *fixture();
VornClass *fix(const char *name);            // a class of namespace "Cattr"
VornClass *core(const char *nspace, const char *name);
VornMethod *ctor_of(VornClass *klass, int param_count);
VornMethod *method_of(VornClass *klass, const char *name, int param_count);
VornType *type_of(VornClass *klass);
VornType *array_of(VornClass *element);

// An attribute blob written piece by piece.
struct Blob {
    std::vector<uint8_t> bytes;
    Blob &prolog() { return u8(0x01).u8(0x00); }
    Blob &u8(uint8_t v);
    Blob &u16(uint16_t v);
    Blob &u32(uint32_t v);
    Blob &u64(uint64_t v);
    Blob &str(const std::string &text); // serialised string with a 1- or 2-byte length
    Blob &null_str() { return u8(0xFF); }
    // A named argument: kind (0x53 field, 0x54 property), type byte, name.
    Blob &named(uint8_t kind, uint8_t type, const std::string &name) { return u8(kind).u8(type).str(name); }
    // An empty blob still has an address, as a blob of length 0 in an image has.
    const uint8_t *data() const { return bytes.empty() ? &kNothing : bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
    const char *begin() const { return reinterpret_cast<const char *>(data()); }
    static constexpr uint8_t kNothing = 0;
    const char *end() const { return begin() + bytes.size(); }
};

// An error record that cleans itself up.
struct Error {
    VornError e;
    Error() { error_init(&e); }
    ~Error() { vorn_error_cleanup(&e); }
    VornError *operator&() { return &e; }
    bool ok() const { return is_ok(&e); }
    std::string message();
    std::string exception_name();
};

// ---- the engine's objects ----

// The instance field of the object's class or its parents; fails the test when there is none.
VornClassField *field_of(VornObject *obj, const char *name);
// A field's value as the runtime core reads it (a reference field gives the object).
template <typename T> T read_field(VornObject *obj, const char *name)
{
    T value{};
    if (VornClassField *field = field_of(obj, name))
        vorn_field_get_value_internal(obj, field, &value);
    return value;
}
// Stores a value through the runtime core (barriers included for references).
template <typename T> void write_field(VornObject *obj, const char *name, T value)
{
    VornClassField *field = field_of(obj, name);
    if (!field)
        return;
    if (vorn_type_is_reference(field->type))
        vorn_field_set_value_internal(obj, field, reinterpret_cast<void *>(value));
    else
        vorn_field_set_value_internal(obj, field, &value);
}
template <typename T> T unbox(VornObject *boxed)
{
    T value;
    memcpy(&value, vorn_object_unbox_internal(boxed), sizeof(T));
    return value;
}
VornObject *array_element(VornArray *array, uintptr_t index);
// The text of a string object ("<null>" for null).
std::string string_text(VornObject *string);
VornObject *new_object(VornClass *klass);
VornObject *new_string(const std::string &text);
VornArray *new_array(VornClass *eclass, uintptr_t length);

// Reflection objects: a module's and an event's from the engine's reflection, a parameter's
// through the core library's own constructor (as parameter lists make them).
VornObject *module_object(VornImage *image);
VornObject *event_object(VornClass *klass, VornEvent *event);
VornObject *parameter_object(VornObject *member, int position);

// ---- the engine's state ----

// The collector roots registered for a constructor's arguments.
int parameter_roots();
// GC handles the engine made and freed since start-up, as its profiler events report them.
int live_gc_handles();
// The calling thread's handle-stack position.
struct HandleMark {
    int32_t size;
    void *chunk;
    bool operator==(const HandleMark &other) const { return size == other.size && chunk == other.chunk; }
};
HandleMark handle_mark();

} // namespace cattr_test
