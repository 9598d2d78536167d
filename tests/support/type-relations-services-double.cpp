// Doubles of the marshalling and reflection-emit services that vtable construction and
// assignability call (metadata/type-relations-services.h), until those subsystems land. They
// are weak, so the real definitions replace them without a duplicate-symbol error: no typed
// store wrapper, no dynamic overrides, and no managed answer for classes under construction.
#include "metadata/type-relations-services.h"

[[gnu::weak]] VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *)
{
    return nullptr;
}

[[gnu::weak]] void vorn_reflection_get_dynamic_overrides(VornClass *, VornMethod ***overrides, int32_t *num_overrides,
                                                         VornError *)
{
    *overrides = nullptr;
    *num_overrides = 0;
}

[[gnu::weak]] void vorn_reflection_call_is_assignable_to(VornClass *, VornClass *, bool *result, VornError *)
{
    *result = false;
}
