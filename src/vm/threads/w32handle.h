// Emulated waitable handles: a process-wide table of entries, each with a type, a reference count,
// a signalled flag and its own mutex and condition, a table of per-type operations, and one wait
// operation (a single handle, a timeout, interruptible). The handle value callers hold is the
// entry's address; slot arrays of 240 entries are never freed, so a stale handle still names an
// entry (free or reused), never unmapped memory.
#pragma once

#include <cstdint>

#include "utils/locks/vorn-coop-sync.h"

enum VornW32Type : uint32_t {
    VORN_W32TYPE_UNUSED = 0,
    VORN_W32TYPE_EVENT = 1,
    VORN_W32TYPE_COUNT = 2,
};

enum VornW32HandleCapability : uint32_t {
    VORN_W32HANDLE_CAP_WAIT = 1,
    VORN_W32HANDLE_CAP_SIGNAL = 2,
    VORN_W32HANDLE_CAP_OWN = 4,
    VORN_W32HANDLE_CAP_SPECIAL_WAIT = 8,
};

enum VornW32HandleWaitRet : int32_t {
    VORN_W32HANDLE_WAIT_RET_SUCCESS_0 = 0,
    VORN_W32HANDLE_WAIT_RET_ABANDONED_0 = 64,
    VORN_W32HANDLE_WAIT_RET_ALERTED = -1,
    VORN_W32HANDLE_WAIT_RET_TIMEOUT = -2,
    VORN_W32HANDLE_WAIT_RET_FAILED = -3,
};

constexpr uint32_t VORN_INFINITE_WAIT_MS = 0xFFFFFFFFu;
#define INVALID_HANDLE_VALUE (reinterpret_cast<void *>(static_cast<intptr_t>(-1)))

struct VornW32Handle {
    VornW32Type type;
    uint32_t ref;
    bool signalled;
    int32_t in_use;
    VornCoopMutex signal_mutex;
    VornCoopCond signal_cond;
    void *specific;
};

struct VornW32HandleOps {
    void (*close)(void *data);
    void (*signal)(VornW32Handle *handle_data);
    bool (*own_handle)(VornW32Handle *handle_data, bool *abandoned);
    bool (*is_owned)(VornW32Handle *handle_data);
    VornW32HandleWaitRet (*special_wait)(VornW32Handle *handle_data, uint32_t timeout, bool *alerted);
    void (*prewait)(VornW32Handle *handle_data);
    void (*details)(VornW32Handle *handle_data);
    const char *(*type_name)(void);
    size_t (*typesize)(void);
};

void vorn_w32handle_init(void);
void vorn_w32handle_register_ops(VornW32Type type, const VornW32HandleOps *ops);
void vorn_w32handle_register_capabilities(VornW32Type type, uint32_t caps);
void *vorn_w32handle_new(VornW32Type type, void *handle_specific);
void *vorn_w32handle_duplicate(VornW32Handle *handle_data);
bool vorn_w32handle_lookup_and_ref(void *handle, VornW32Handle **handle_data);
bool vorn_w32handle_unref_core(VornW32Handle *handle_data);
void vorn_w32handle_unref(VornW32Handle *handle_data);
bool vorn_w32handle_close(void *handle);
void vorn_w32handle_lock(VornW32Handle *handle_data);
void vorn_w32handle_unlock(VornW32Handle *handle_data);
// The caller holds the entry's signal mutex.
void vorn_w32handle_set_signal_state(VornW32Handle *handle_data, bool state, bool broadcast);
const char *vorn_w32handle_get_typename(VornW32Type type);
VornW32HandleWaitRet vorn_w32handle_wait_one(void *handle, uint32_t timeout, bool alertable);
int vorn_w32handle_timedwait_signal_handle(VornW32Handle *handle_data, uint32_t timeout, bool *alerted);
