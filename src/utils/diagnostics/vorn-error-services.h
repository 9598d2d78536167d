// The services of later subsystems around the error records. The records themselves reach
// upper layers only through the two tables at the end, which those layers register when they
// start: exception instances (a GC handle of the collector, the class of an object of the
// runtime core) and class, image and method names of the image layer and the type system.
// The declarations before them are the collector's and the runtime core's own that no header of
// theirs declares (GC handles, handle frames), kept here for the layers above that use them;
// nothing in this directory calls them. A handle is
// the address of a slot of the current thread's handle stack (VornObject **).
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornDomain;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornThreadInfo;

// Collector: the runtime's GC-handle value, 0 meaning none. It is the collector's 32-bit handle
// shifted left by one (the low bit stays free for the holder), so it needs 33 bits: managed code
// holds it as a native int.
typedef uintptr_t VornGCHandle;
VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool pinned);
void vorn_gchandle_free_internal(VornGCHandle gchandle);
VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle);

// Runtime core: handle frames. A frame records the top chunk of the thread's handle stack and
// its fill count on entry and restores both on exit, releasing every handle made inside. A
// null thread record means the calling thread's.
struct VornHandleStackMark {
    int32_t size;
    void *chunk;
};
void vorn_stack_mark_record(VornThreadInfo *info, VornHandleStackMark *mark);
void vorn_stack_mark_pop(VornThreadInfo *info, VornHandleStackMark *mark);

// Runtime core: the empty string as a handle, and a domain's pre-allocated out-of-memory
// exception. (The string and exception factories, the current domain and an object's class are
// declared by the runtime core's own headers.)
VornObject **vorn_string_empty_handle(void);
VornObject *vorn_domain_get_out_of_memory_ex(VornDomain *domain);

// Image layer and type system, registered by the metadata layer when it starts. Until then
// records name no class, assembly or member (their messages say unknown), and boxing into an
// image's pool is a fatal misuse.
struct VornErrorTypeSystemCallbacks {
    void *(*image_alloc)(VornImage *image, uint32_t size); // pool memory of the image
    char *(*image_strdup)(VornImage *image, const char *s);
    const char *(*image_get_name)(VornImage *image);
    VornImage *(*class_get_image)(VornClass *klass);
    const char *(*class_get_name)(VornClass *klass);
    VornClass *(*method_get_class)(VornMethod *method);
    // New heap strings freed by the caller: the class's reflection-format name, the
    // description of the class's type, and a method's full name (with its signature when asked).
    char *(*type_get_full_name)(VornClass *klass);
    char *(*class_full_name)(VornClass *klass);
    char *(*method_full_name)(VornMethod *method, bool signature);
};
// Copies the table; a null table unregisters.
void vorn_error_install_type_system_callbacks(const VornErrorTypeSystemCallbacks *callbacks);
// The registered table, or null.
const VornErrorTypeSystemCallbacks *vorn_error_type_system_callbacks(void);

// Exception instances (code 10), registered by the runtime core when it starts. A record holds
// its exception through a strong, unpinned GC handle made, read and freed through this table.
// Until one is registered a record cannot hold an object: setting an exception instance stores
// code 10 with no handle (0), whose message names no type and whose target is null.
struct VornErrorExceptionCallbacks {
    VornGCHandle (*gchandle_new)(VornObject *obj); // strong and unpinned; 0 only for none
    void (*gchandle_free)(VornGCHandle gchandle);
    VornObject *(*gchandle_get_target)(VornGCHandle gchandle);
    VornClass *(*object_get_class)(VornObject *obj);
};
// Copies the table; a null table unregisters.
void vorn_error_install_exception_callbacks(const VornErrorExceptionCallbacks *callbacks);
// The exception object a code-10 record holds; null for another code, a record whose object
// is null, or one set while no table was registered.
VornObject *vorn_error_get_exception_instance(const VornError *error);
