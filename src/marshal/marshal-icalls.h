// Helper calls of the marshalling layer that the object-model wrappers call: the instance test
// of the array stores and the cast-cache fill of the cast wrappers.
#pragma once

#include <cstdint>

struct VornObject;
struct VornClass;

VornObject *vorn_object_isinst_icall(VornObject *obj, VornClass *klass);
VornObject *vorn_marshal_isinst_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache);
