// Events on the emulated handle table: manual-reset (stays set, wakes every waiter) and
// auto-reset (wakes one waiter and resets as it is taken; setting twice before a wait releases
// one waiter).
#pragma once

#include <cstdint>

struct VornW32HandleEvent {
    int32_t manual;
    int32_t set_count;
};

void vorn_w32event_init(void);
// A new event handle holding the creator's reference, or null.
void *vorn_w32event_create(bool manual, bool initial);
void vorn_w32event_set(void *handle);
void vorn_w32event_close(void *handle);
