// Manual-reset events on which a thread may wait for one or several (at most 64) at once,
// optionally alertable: an interrupt from another thread ends an alertable wait. An event once
// set stays set. All events share one plain mutex, created on first use, under which setting,
// counting and waiting happen, so a set never falls between a waiter's check and its wait.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eglib/gptrarray.h"
#include "utils/locks/vorn-os-mutex.h"

struct VornOSEvent {
    GPtrArray* conds; // condition variables of the threads now waiting
    int32_t signalled;
};

enum VornOSEventWaitRet : int32_t {
    VORN_OS_EVENT_WAIT_RET_SUCCESS_0 = 0,
    VORN_OS_EVENT_WAIT_RET_ALERTED = -1,
    VORN_OS_EVENT_WAIT_RET_TIMEOUT = -2,
};

constexpr int VORN_OS_EVENT_WAIT_MAXIMUM_OBJECTS = 64;

void vorn_os_event_init(VornOSEvent* event, bool initial);
void vorn_os_event_destroy(VornOSEvent* event);
void vorn_os_event_set(VornOSEvent* event);
// VORN_OS_EVENT_WAIT_RET_SUCCESS_0 plus the lowest signalled index, alerted or timeout.
int vorn_os_event_wait_one(VornOSEvent* event, uint32_t timeout_ms, bool alertable);
int vorn_os_event_wait_multiple(VornOSEvent** events, size_t nevents, bool waitall, uint32_t timeout_ms,
                                bool alertable);
