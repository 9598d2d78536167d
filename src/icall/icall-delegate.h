// Internal calls of System.Delegate. AllocDelegateLike_internal makes an empty delegate of the
// same class as a given one (the multicast combine and remove paths fill it). Handle-style body
// (the delegate in its slot, the error record last) and the `_raw` wrapper the static table holds.
#pragma once

#include "utils/vorn-error.h"

struct VornObject;

VornObject **ves_icall_System_Delegate_AllocDelegateLike_internal(VornObject **delegate, VornError *error);
VornObject *ves_icall_System_Delegate_AllocDelegateLike_internal_raw(VornObject **delegate);
