// The runtime core's only road into the execution engine: the 33-slot table the engine fills
// at start-up and installs by value (no version word). The slot order is fixed and pinned
// below; a slot may be null only where its comment says so. Nothing may call a slot before the
// engine installed the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

// Describes the function table through which the runtime core reaches the execution engine. The
// engine fills a table and passes it to vorn_install_callbacks, which copies it over a single
// global; callers then fetch the global's address and call through a slot. Since that global is
// zero-initialised, each slot is null until the install. The compile-time checks after the struct
// hold the layout in place.
struct VornCachedClassInfo;
struct VornClass;
struct VornDelegate;
struct VornImage;
struct VornImtCheckItem;
struct VornJitInfo;
struct VornMemManager;
struct VornMethod;
struct VornObject;
struct VornString;
struct VornVtable;
struct VornArray;

// user_data is the pointer given to interp_jit_info_foreach, which lets a visitor keep its state
// without globals.
typedef bool (*VornJitInfoFunc)(VornMethod *method, void *code, void *user_data);

struct VornRuntimeCallbacks {
    void *(*create_ftnptr)(void *addr);
    void *(*get_addr_from_ftnptr)(void *descr);
    char *(*get_runtime_build_info)(void);
    const char *(*get_runtime_build_version)(void);
    void *(*get_vtable_trampoline)(VornVtable *vtable, int slot_index);
    void *(*get_imt_trampoline)(VornVtable *vtable, int imt_slot_index);
    bool (*imt_entry_inited)(VornVtable *vtable, int imt_slot_index);
    void (*set_cast_details)(VornClass *from, VornClass *to);
    void (*debug_log)(int level, VornString *category, VornString *message);
    bool (*debug_log_is_enabled)(void);
    // (delegate handle, target handle, code address, method, error).
    void (*init_delegate)(VornDelegate **delegate, VornObject **target, void *addr, VornMethod *method,
                          VornError *error);
    // Failure has two outlets: exc can receive an exception object, and error carries a VornError.
    // A caller has to consider both.
    VornObject *(*runtime_invoke)(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
    void *(*compile_method)(VornMethod *method, VornError *error);
    void *(*create_jit_trampoline)(VornMethod *method, VornError *error);
    void (*free_method)(VornMethod *method);
    // Holds its place so that the later slots keep their numbers. Without it get_jit_stats would
    // move from 20 to 19 and the checks below would fail.
    void *unused_slot_15;  // always null, never called
    bool (*is_interpreter_enabled)(void);
    void (*init_mem_manager)(VornMemManager *manager);
    void (*free_mem_manager)(VornMemManager *manager);
    void (*invalidate_transformed)(void);
    void (*get_jit_stats)(int64_t *methods_compiled, int64_t *cil_code_size_bytes, int64_t *native_code_size_bytes,
                          int64_t *jit_time);
    void (*get_exception_stats)(uint32_t *exception_count);
    void *(*get_ftnptr)(VornMethod *method, VornError *error);
    void (*interp_jit_info_foreach)(VornJitInfoFunc func, void *user_data);
    bool (*interp_sufficient_stack)(size_t size);
    void (*init_class)(VornClass *klass);
    VornArray *(*get_trace)(VornObject *exc, int32_t skip, bool need_file_info);
    // The result comes back through the out parameters, with the bool as the overall answer; skip
    // is the sole input.
    bool (*get_frame_info)(int32_t skip, VornMethod **out_method, int32_t *il_offset, int32_t *native_offset,
                           char **file, int32_t *line, int32_t *column);
    bool (*get_cached_class_info)(VornClass *klass, VornCachedClassInfo *info);
    bool (*get_class_from_name)(VornImage *image, const char *name_space, const char *name, VornClass **klass);
    void *(*build_imt_trampoline)(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                  void *fail_trampoline);
    VornJitInfo *(*find_jit_info)(VornImage *image, void *addr);
    bool (*set_type_load_failure)(VornClass *klass, const char *message);
};
constexpr size_t VORN_RUNTIME_CALLBACK_SLOTS = 33;
// Catches a slot added or removed without a change to the count, since each slot is one pointer
// wide.
static_assert(sizeof(VornRuntimeCallbacks) == VORN_RUNTIME_CALLBACK_SLOTS * sizeof(void *));
// The offsets pin chosen slots, because swapping two slots leaves the total size unchanged. Slots
// between the pins, such as 6 and 7, can trade places without tripping a check, so keep their
// order by hand.
static_assert(offsetof(VornRuntimeCallbacks, create_ftnptr) == 0 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, get_imt_trampoline) == 5 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, debug_log) == 8 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, runtime_invoke) == 11 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, unused_slot_15) == 15 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, get_jit_stats) == 20 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, init_class) == 25 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, get_cached_class_info) == 28 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, get_class_from_name) == 29 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, build_imt_trampoline) == 30 * sizeof(void *));
static_assert(offsetof(VornRuntimeCallbacks, set_type_load_failure) == 32 * sizeof(void *));

// Copies the table into the one global; no check of its contents.
void vorn_install_callbacks(VornRuntimeCallbacks *callbacks);
// Returns the address of the global, not a copy, so a pointer fetched before an install sees the
// new slots afterwards.
VornRuntimeCallbacks *vorn_get_runtime_callbacks(void);
