// Wrappers of extern methods marked UnsafeAccessorAttribute (kinds in object-bodies.h).
#pragma once

#include "metadata/class/class-internals.h"

VornMethod *vorn_marshal_get_unsafe_accessor_wrapper(VornMethod *accessor_method, int kind, const char *member_name);
