// Parameter and method-body objects: arrays of RuntimeParameterInfo built through the
// class library's 7-argument constructor (names, types, positions, attributes, default values
// decoded from constant blobs, the member, the marshal-as attribute), RuntimeMethodBody objects
// with their IL, locals and clauses, the DBNull and Missing singletons, and the MarshalAsAttribute
// built from a parsed marshalling descriptor. Parameter arrays of methods with parameters and
// method bodies are cached through the reflection object cache; a method without parameters
// gets a fresh empty array each time.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;
struct VornMarshalSpec;
struct VornMethod;
struct VornType;

// The parameter objects of method reflected through refclass (null: the method's class).
VornObject **vorn_param_get_objects_internal(VornMethod *method, VornClass *refclass, VornError *error);
// The method body object, or an empty handle when the method has none.
VornObject **vorn_method_body_get_object_handle(VornMethod *method, VornError *error);

// The "Value" singletons of System.DBNull and System.Reflection.Missing.
VornObject *get_dbnull_object(VornError *error);
VornObject *get_reflection_missing_object(void);

// The type a constant of code def_type decodes as for a member (parameter or property) of type
// member_type: Object for a null class constant, the member's enum for an enum member, else the
// code's own type; false for a code no constant can have.
bool vorn_reflection_constant_blob_type(uint32_t def_type, VornType *member_type, VornType *out);
// The object decoded from a constant blob of the given type (a value type boxed); null for a null
// blob or a failed decode.
VornObject *vorn_get_object_from_blob(VornType *type, const char *blob, VornError *error);

// A new MarshalAsAttribute describing spec; klass's image scopes a custom marshaler's name.
VornObject **vorn_reflection_marshal_as_attribute_from_marshal_spec(VornClass *klass, VornMarshalSpec *spec,
                                                                     VornError *error);
