// The event codes a profiler's gc_event callback receives. Codes 1 to 4 (mark and reclaim
// phases) belong to the numbering, but this collector raises none of them.
#pragma once

enum VornGCEvent : unsigned {
    VORN_GC_EVENT_START = 0,
    VORN_GC_EVENT_END = 5,
    VORN_GC_EVENT_PRE_STOP_WORLD = 6,
    VORN_GC_EVENT_POST_STOP_WORLD = 7,
    VORN_GC_EVENT_PRE_START_WORLD = 8,
    VORN_GC_EVENT_POST_START_WORLD = 9,
    VORN_GC_EVENT_PRE_STOP_WORLD_LOCKED = 10,
    VORN_GC_EVENT_POST_START_WORLD_UNLOCKED = 11,
};
