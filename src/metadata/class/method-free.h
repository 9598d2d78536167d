// Freeing methods: vorn_free_method releases a dynamic method with everything it owns; any other
// method lives in its image's or memory manager's arena and stays. The profiler and the
// marshalling layer sit above this library and install their parts of the release when they
// start (one hook each, set once, read without a lock). An installed profiler hook means a
// profiler exists: it raises the method-free event, and the method is then kept, since a
// profiler may still hold it.
#pragma once

struct VornMethod;
struct VornMethodHeader;

// Raises the profiler's method-free event for the method.
typedef void (*VornMethodFreeProfilerHook)(VornMethod *method);
// Drops the marshalling wrappers cached for a dynamic method.
typedef void (*VornMethodFreeWrappersHook)(VornMethod *method);

void vorn_method_free_install_profiler_hook(VornMethodFreeProfilerHook hook);
void vorn_method_free_install_wrappers_hook(VornMethodFreeWrappersHook hook);

// Frees a header built on the heap with its code, local types and clauses; null is ignored.
void vorn_method_header_free_heap(VornMethodHeader *header);

// Null is ignored. A dynamic method gives up its wrappers, its image properties, its name, its
// header (code, local types, clauses), its data array, its signature and its record, each of
// which its builder allocated on the heap.
void vorn_free_method(VornMethod *method);
