// The collector's object allocations whose result comes back in a new handle of the calling
// thread, for runtime code that keeps the object across further allocations. Like the raw forms
// they never throw: the handle holds null when the memory could not be obtained.
#pragma once

#include <cstddef>

#include "sgen/core/sgen-descriptor.h"

struct VornObject;

VornObject **vorn_gc_alloc_handle_obj(GCVTable *vtable, size_t size);
VornObject **vorn_gc_alloc_handle_pinned_obj(GCVTable *vtable, size_t size);
