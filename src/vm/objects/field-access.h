// Field values on behalf of native code and reflection: one typed value stored at an address,
// instance and static field stores and reads, and the address of a static field's storage.
// Invariant: every reference store goes through the collector's barriers; a static field's
// storage is the vtable's static data plus the field offset, or thread-static storage (offset -1).
#pragma once

struct VornClassField;
struct VornObject;
struct VornType;
struct VornVtable;

// Stores one value of the type at dest: value points to the value (deref true, or always for
// non-reference types); a null value stores zero.
void vorn_copy_value(VornType *type, void *dest, void *value, bool deref);
// Sets an instance field (value points to it; for a reference field value is the object itself);
// nothing for a static field.
void vorn_field_set_value_internal(VornObject *obj, VornClassField *field, void *value);
// The address of an instance field in obj.
void *vorn_field_get_instance_addr(VornObject *obj, VornClassField *field);
void vorn_field_get_value_internal(VornObject *obj, VornClassField *field, void *value);
void vorn_field_static_set_value_internal(VornVtable *vtable, VornClassField *field, void *value);
void *vorn_static_field_get_addr(VornVtable *vtable, VornClassField *field);
