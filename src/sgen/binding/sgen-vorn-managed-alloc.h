// The collector's generated methods: the twelve managed allocators (four kinds, three variants)
// and the two write-barrier methods, built on first request and cached for the life of the
// process. vorn_gc_get_managed_allocator and vorn_gc_get_write_barrier are declared with the
// information the JIT reads (sgen-vorn-info.h).
// Invariant: a cache slot is filled once, under the GC lock after a full fence, and never
// cleared; a method built by a thread that lost the race is freed at once.
#pragma once

struct VornClass;
struct VornMethod;

// The method name of an allocator kind and variant (sgen-vorn-ilgen.h).
const char *vorn_managed_allocator_name(int atype, int variant);
VornMethod *vorn_gc_get_managed_allocator_by_type(int atype, int variant);
// Number of allocator slots (kinds × variants): vorn_gc_is_critical_method looks at each.
int vorn_gc_get_managed_allocator_types(void);
VornMethod *vorn_gc_get_specific_write_barrier(bool is_concurrent);
// Whether the method is one of the managed allocators (a thread stopped inside one is in a
// critical location and is resumed and stopped again).
bool vorn_gc_is_critical_method(VornMethod *method);
