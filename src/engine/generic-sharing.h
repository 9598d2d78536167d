// Switches of generic code sharing and the runtime generic context's start-up entry. Set on
// the main thread during start-up, read by the JIT afterwards.
#pragma once

#include <cstdint>

struct VornError;
struct VornVtable;

void vorn_set_generic_sharing_supported(bool supported);
// Value-type sharing is never switched off again once on (false is ignored).
void vorn_set_generic_sharing_vt_supported(bool supported);
void vorn_set_partial_sharing_supported(bool supported);
void vorn_generic_sharing_init(void);
// Fill slot of a class's runtime generic context (through its vtable) or of a method runtime
// generic context, returning the value; null with the error set.
void *vorn_class_fill_runtime_generic_context(VornVtable *class_vtable, uint32_t slot, VornError *error);
void *vorn_method_fill_runtime_generic_context(void *mrgctx, uint32_t slot, VornError *error);
