// The engine's callback table as the object model calls it: 33 slots in their fixed order,
// installed once at start-up and copied by value; any slot may be null. Start-up defines the
// table (vorn_get_runtime_callbacks). The type system's headers declare a narrower view of the
// same record under the same name, so a file that includes this header includes none of them;
// object-model files call the slots through vm/runtime-callback-calls.h.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornImtCheckItem;
struct VornMethod;
struct VornObject;
struct VornVtable;
struct VornClass;
struct VornImage;
struct VornCachedClassInfo;

// The engine's functions, installed once at start-up and copied by value; any slot may be null.
struct VornRuntimeCallbacks {
    void *(*create_ftnptr)(void *addr);
    void *(*get_addr_from_ftnptr)(void *descr);
    char *(*get_runtime_build_info)(void);
    const char *(*get_runtime_build_version)(void);
    void *(*get_vtable_trampoline)(VornVtable *vt, int slot_index);
    void *(*get_imt_trampoline)(VornVtable *vt, int imt_slot_index);
    bool (*imt_entry_inited)(VornVtable *vt, int imt_slot_index);
    void (*set_cast_details)(VornClass *from, VornClass *to);
    void (*debug_log)(int level, const char *category, const char *message);
    bool (*debug_log_is_enabled)(void);
    void (*init_delegate)(VornObject **delegate, VornObject **target, void *addr, VornMethod *method,
                          VornError *error);
    VornObject *(*runtime_invoke)(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
    void *(*compile_method)(VornMethod *method, VornError *error);
    void *(*create_jit_trampoline)(VornMethod *method, VornError *error);
    void (*free_method)(VornMethod *method);
    void *unused_15;
    bool (*is_interpreter_enabled)(void);
    void (*init_mem_manager)(void *mem_manager);
    void (*free_mem_manager)(void *mem_manager);
    void (*invalidate_transformed)(void);
    void *(*get_jit_stats)(void);
    void *(*get_exception_stats)(void);
    void *(*get_ftnptr)(VornMethod *method, VornError *error);
    void (*interp_jit_info_foreach)(void *func, void *user_data);
    bool (*interp_sufficient_stack)(uintptr_t size);
    void (*init_class)(VornClass *klass);
    void *(*get_trace)(void *exc, int32_t skip, bool need_file_info);
    void *(*get_frame_info)(void *frame);
    bool (*get_cached_class_info)(VornClass *klass, VornCachedClassInfo *info);
    bool (*get_class_from_name)(VornImage *image, const char *name_space, const char *name, VornClass **klass);
    void *(*build_imt_trampoline)(VornVtable *vtable, VornImtCheckItem **imt_entries, int count, void *fail_trunk);
    void *(*find_jit_info)(VornImage *image, void *addr);
    bool (*set_type_load_failure)(VornClass *klass, const char *message);
};
static_assert(sizeof(VornRuntimeCallbacks) == 33 * sizeof(void *));

VornRuntimeCallbacks *vorn_get_runtime_callbacks(void);
