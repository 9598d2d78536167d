// Small services shared by the reflection internal calls: core-library classes, fields and
// methods looked up once, reference stores into new objects, arrays of type objects, and the
// class, method and field behind the objects managed code hands in. Invariant: every lookup
// cache is filled once (load, full fence, store), and a missing core-library member is fatal,
// since the runtime cannot work without its own library.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;
struct VornClassField;
struct VornMemManager;
struct VornMethod;
struct VornType;

// A core-library class by namespace and name, looked up on first use.
VornClass *vorn_reflection_corlib_class(std::atomic<VornClass *> &cache, const char *name_space, const char *name);
// A core-library method of a class by name and parameter count (-1: any), looked up on first use;
// fatal with assertion text when missing.
VornMethod *vorn_reflection_corlib_method(std::atomic<VornMethod *> &cache, VornClass *klass, const char *name,
                                          int param_count, const char *assertion);
// The byte offset of a named field of a class, looked up on first use.
int32_t vorn_reflection_field_offset(std::atomic<int32_t> &cache, VornClass *klass, const char *name);

// Stores value into the reference field at offset of the handle's object (with the barrier).
void vorn_reflection_set_ref(VornObject **handle, size_t offset, VornObject *value);
// Stores a new string of text (null stays null) into the reference field at offset; false with
// the error set when allocation failed.
bool vorn_reflection_set_string(VornObject **handle, size_t offset, const char *text, VornError *error);
// Stores value at index of an object array (with the barrier).
void vorn_reflection_array_set(VornObject **array, uintptr_t index, VornObject *value);

// The System.Type class and the runtime type class, for arrays of type objects.
VornClass *vorn_reflection_system_type_class(void);
// A new array of element class eclass holding the type objects of types; null with the error set.
VornObject **vorn_reflection_type_array(VornClass *eclass, VornType **types, uint32_t count, VornError *error);

// The VornType a type object holds (a runtime type object), or null for a null object.
VornType *vorn_reflection_type_of(VornObject **type_object);
VornClass *vorn_reflection_class_of(VornObject **type_object);

// The memory manager that owns a method's reflection objects: an inflated method's owner, else
// its class's.
VornMemManager *vorn_reflection_method_mem_manager(VornMethod *method);
