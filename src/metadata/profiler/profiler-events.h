// The 63 profiler events in callback order, as one X-macro list:
// VORN_PROFILER_EVENT(name, parameter list after the handle, argument names).
#pragma once

// The list is the single source from which the profiler interface is generated. Each expansion
// hands in its own macro as E, and from the same entries come the callback slots of a profiler
// record, the per-event subscriber counters, and the declarations and definitions of the raise
// functions. An event therefore cannot have a slot without also having a counter and a raise
// function. Nothing here is compiled until an expansion, so the types in the parameter lists need
// to be declared only where the list is used.
#define VORN_PROFILER_EVENTS(E) \
    E(runtime_initialized, (), ()) \
    E(runtime_shutdown_begin, (), ()) \
    E(runtime_shutdown_end, (), ()) \
    E(context_loaded, (void *context), (context)) \
    E(context_unloaded, (void *context), (context)) \
    E(domain_loading, (VornDomain * domain), (domain)) \
    E(domain_loaded, (VornDomain * domain), (domain)) \
    E(domain_unloading, (VornDomain * domain), (domain)) \
    E(domain_unloaded, (VornDomain * domain), (domain)) \
    E(domain_name, (VornDomain * domain, const char *name), (domain, name)) \
    E(jit_begin, (VornMethod * method), (method)) \
    E(jit_failed, (VornMethod * method), (method)) \
    E(jit_done, (VornMethod * method, VornJitInfo * jinfo), (method, jinfo)) \
    E(jit_chunk_created, (const uint8_t *chunk, uintptr_t size), (chunk, size)) \
    E(jit_chunk_destroyed, (const uint8_t *chunk), (chunk)) \
    E(jit_code_buffer, (const uint8_t *buffer, uint64_t size, uint32_t type, const void *data), (buffer, size, type, data)) \
    E(class_loading, (VornClass * klass), (klass)) \
    E(class_failed, (VornClass * klass), (klass)) \
    E(class_loaded, (VornClass * klass), (klass)) \
    E(vtable_loading, (VornVtable * vtable), (vtable)) \
    E(vtable_failed, (VornVtable * vtable), (vtable)) \
    E(vtable_loaded, (VornVtable * vtable), (vtable)) \
    E(image_loading, (VornImage * image), (image)) \
    E(image_failed, (VornImage * image), (image)) \
    E(image_loaded, (VornImage * image), (image)) \
    E(image_unloading, (VornImage * image), (image)) \
    E(image_unloaded, (VornImage * image), (image)) \
    E(assembly_loading, (VornAssembly * assembly), (assembly)) \
    E(assembly_loaded, (VornAssembly * assembly), (assembly)) \
    E(assembly_unloading, (VornAssembly * assembly), (assembly)) \
    E(assembly_unloaded, (VornAssembly * assembly), (assembly)) \
    E(method_enter, (VornMethod * method, void *context), (method, context)) \
    E(method_leave, (VornMethod * method, void *context), (method, context)) \
    E(method_tail_call, (VornMethod * method, VornMethod * target), (method, target)) \
    E(method_exception_leave, (VornMethod * method, VornObject * exception), (method, exception)) \
    E(method_free, (VornMethod * method), (method)) \
    E(method_begin_invoke, (VornMethod * method), (method)) \
    E(method_end_invoke, (VornMethod * method), (method)) \
    E(exception_throw, (VornObject * exception), (exception)) \
    E(exception_clause, (VornMethod * method, uint32_t clause_num, uint32_t clause_type, VornObject * exception), (method, clause_num, clause_type, exception)) \
    E(gc_event, (uint32_t event, uint32_t generation, uint32_t is_serial), (event, generation, is_serial)) \
    E(gc_allocation, (VornObject * object), (object)) \
    E(gc_moves, (VornObject * const *objects, uint64_t count), (objects, count)) \
    E(gc_resize, (uintptr_t size), (size)) \
    E(gc_handle_created, (uint32_t gchandle, uint32_t type, VornObject * object), (gchandle, type, object)) \
    E(gc_handle_deleted, (uint32_t gchandle, uint32_t type), (gchandle, type)) \
    E(gc_finalizing, (), ()) \
    E(gc_finalized, (), ()) \
    E(gc_finalizing_object, (VornObject * object), (object)) \
    E(gc_finalized_object, (VornObject * object), (object)) \
    E(gc_root_register, (const uint8_t *start, uintptr_t size, uint32_t source, const void *key, const char *name), (start, size, source, key, name)) \
    E(gc_root_unregister, (const uint8_t *start), (start)) \
    E(gc_roots, (uint64_t count, const void *const *addresses, VornObject *const *objects), (count, addresses, objects)) \
    E(monitor_contention, (VornObject * object), (object)) \
    E(monitor_failed, (VornObject * object), (object)) \
    E(monitor_acquired, (VornObject * object), (object)) \
    E(thread_started, (uintptr_t tid), (tid)) \
    E(thread_stopping, (uintptr_t tid), (tid)) \
    E(thread_stopped, (uintptr_t tid), (tid)) \
    E(thread_exited, (uintptr_t tid), (tid)) \
    E(thread_name, (uintptr_t tid, const char *name), (tid, name)) \
    E(sample_hit, (const uint8_t *ip, const void *context), (ip, context)) \
    E(inline_method, (VornMethod * method, VornMethod * inlined_method), (method, inlined_method))
