// Internal calls of System.Delegate. AllocDelegateLike_internal makes an empty delegate of the
// same class as a given one (the multicast combine and remove paths fill it);
// CreateDelegate_internal binds a delegate class to a target and a method object, a virtual
// method to the target's override; GetVirtualMethod_internal answers the method object of the
// override a delegate's virtual method calls on its target (null when it has none). Handle-style body
// (the delegate in its slot, the error record last) and the `_raw` wrapper the static table holds.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornObject;

VornObject **ves_icall_System_Delegate_AllocDelegateLike_internal(VornObject **delegate, VornError *error);
VornObject *ves_icall_System_Delegate_AllocDelegateLike_internal_raw(VornObject **delegate);
VornObject **ves_icall_System_Delegate_CreateDelegate_internal(VornObject **type, VornObject **target, VornObject **info,
                                                               bool throw_on_bind_failure, VornError *error);
VornObject *ves_icall_System_Delegate_CreateDelegate_internal_raw(VornObject **type, VornObject **target, VornObject **info,
                                                                  bool throw_on_bind_failure);
VornObject **ves_icall_System_Delegate_GetVirtualMethod_internal(VornObject **delegate, VornError *error);
VornObject *ves_icall_System_Delegate_GetVirtualMethod_internal_raw(VornObject **delegate);
