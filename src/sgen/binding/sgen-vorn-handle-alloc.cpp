// Handle forms of the collector's object allocations. See sgen-vorn-handle-alloc.h.
#include "sgen/binding/sgen-vorn-handle-alloc.h"

#include "sgen/api/sgen-vorn-alloc.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/handle-stack.h"

// Passes the raw allocation's result straight to vorn_handle_new, so no step of these functions
// runs while the new object is known only by a bare pointer.
VornObject **vorn_gc_alloc_handle_obj(GCVTable *vtable, size_t size)
{
    return vorn_handle_new(vorn_gc_alloc_obj(vtable, size), nullptr);
}

VornObject **vorn_gc_alloc_handle_pinned_obj(GCVTable *vtable, size_t size)
{
    return vorn_handle_new(vorn_gc_alloc_pinned_obj(vtable, size), nullptr);
}
