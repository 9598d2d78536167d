// Test double of the object services of the runtime core and reflection that the metadata
// library calls: the class of an object, freeing attribute lists, and resolving
// assembly-qualified type names. Objects do not exist yet, so no object has a class.
#pragma once

#include "metadata/custom-attrs-blob.h"
#include "metadata/custom-attrs.h"
#include "utils/vorn-error-services.h"

VornClass *vorn_object_get_class(VornObject *obj);
