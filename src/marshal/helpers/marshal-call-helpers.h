// Helper calls of the platform-invoke and delegate wrappers (registered by vorn_marshal_init):
// as-any parameters, lazy platform-invoke resolution, custom marshalers' type objects and the
// code of a virtual delegate target. Failures become the thread's pending exception.
#pragma once

#include <cstdint>

struct VornClass;
struct VornMethod;
struct VornObject;

// The native form of an object-typed parameter: null for null; the data of a boxed primitive;
// a UTF-8 or UTF-16 copy of a string (by encoding); a native block of a structure with layout
// (filled unless the parameter is out-only; a blittable value type passes its own data); the
// elements of a blittable value-type array or a UTF-8 copy of a char array. Anything else is an
// ArgumentException.
void *vorn_marshal_asany(VornObject *obj, int32_t encoding, int32_t param_attrs);
// Undoes vorn_marshal_asany after the call: frees copies, copies out parameters back.
void vorn_marshal_free_asany(VornObject *obj, void *native, int32_t encoding, int32_t param_attrs);
// The method's native target, resolved now; null with the failure pending.
void *vorn_marshal_lookup_pinvoke(VornMethod *method);
VornObject *vorn_marshal_get_type_object(VornClass *klass);
// The code the delegate's virtual method runs for the receiver (NullReferenceException for null).
void *vorn_get_addr_compiled_method(VornObject *target, VornObject *delegate);
