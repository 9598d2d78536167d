// What a managed type object (a RuntimeType in its slot) stands for, for internal calls that take
// one from managed code: its VornType, and the class of that type. A null slot, a null object
// or a type without class answers null; callers refuse it with an error.
#pragma once

#include "vm/objects/reflection-object-layout.h"
#include "metadata/class/class-members-query.h"

inline VornType *vorn_type_of_type_object(VornObject **slot)
{
    return slot && *slot ? reinterpret_cast<VornReflectionType *>(*slot)->type : nullptr;
}

inline VornClass *vorn_class_of_type_object(VornObject **slot)
{
    VornType *type = vorn_type_of_type_object(slot);
    return type ? vorn_class_from_vorn_type(type) : nullptr;
}
