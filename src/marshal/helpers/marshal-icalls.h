// Helper calls of the marshalling layer that wrappers call: the instance test of the array
// stores, the cast-cache fill of the cast wrappers and the asynchronous delegate helpers.
#pragma once

#include <cstdint>

struct VornObject;
struct VornClass;

VornObject *vorn_object_isinst_icall(VornObject *obj, VornClass *klass);
VornObject *vorn_marshal_isinst_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache);

// Asynchronous delegate invocation is not supported: both make PlatformNotSupportedException the
// thread's pending exception and answer null.
VornObject *vorn_delegate_begin_invoke(VornObject *delegate, void **params);
VornObject *vorn_delegate_end_invoke(VornObject *delegate, void **params);
