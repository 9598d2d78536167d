// Field values as objects and metadata constants as values, for reflection and native callers:
// a field read boxed (references as they are, nullables through their box rule, pointers through
// the class library's Pointer.Box), static reads that run the class constructor first, constant
// blobs decoded into raw values or interned strings, and the instance test and virtual-method
// lookup on objects. Invariant: a constant blob is untrusted; its declared size is checked
// against the bytes its type needs before any byte is read.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;
struct VornClassField;
struct VornMethod;
struct VornVtable;

// Decodes a constant blob (length prefix first) of a type code into value: the raw bytes for
// primitives, the blob's text pointer for a string, null for a class constant. An unknown type
// code or a blob too short for its type sets an error and answers false.
bool vorn_metadata_read_constant_value(const char *blob, uint32_t type, void *value, VornError *error);
// The same, except that a string constant becomes its interned managed string, stored both in
// value (as a reference) and in string_handle when one is given.
bool vorn_get_constant_value_from_blob(uint32_t type, const char *blob, void *value, VornObject **string_handle,
                                       VornError *error);
// The interned string of a blob of UTF-16 code units (length prefix first).
VornObject *vorn_ldstr_metadata_sig(const char *blob, VornError *error);

// Reads a static field into value (a literal yields its metadata constant).
void vorn_field_static_get_value_checked(VornVtable *vtable, VornClassField *field, void *value,
                                         VornObject **string_handle, VornError *error);
// The field's value as an object; obj is needed for an instance field.
VornObject *vorn_field_get_value_object_checked(VornClassField *field, VornObject *obj, VornError *error);

// Fills a nullable's storage from a boxed value (null: no value).
void vorn_nullable_init(uint8_t *buf, VornObject *value, VornClass *klass);

// The object when it is an instance of klass (initialised first), else a null handle.
VornObject **vorn_object_handle_isinst(VornObject **obj, VornClass *klass, VornError *error);
// The override of method in the object's class (the raw form treats a lookup failure as fatal).
VornMethod *vorn_object_handle_get_virtual_method(VornObject **obj, VornMethod *method, VornError *error);
VornMethod *vorn_object_get_virtual_method_internal(VornObject *obj, VornMethod *method);

// The "Invoke", "BeginInvoke" or "EndInvoke" method of a delegate class (any parameter count), or
// null when the class has a failure or no such method; lookup errors are swallowed.
VornMethod *vorn_get_delegate_invoke_internal(VornClass *klass);
VornMethod *vorn_get_delegate_begin_invoke_internal(VornClass *klass);
VornMethod *vorn_get_delegate_end_invoke_internal(VornClass *klass);
