// The binary protocol's writers: one function per entry type of the collector's event trace.
// The protocol is off until "binary-protocol=" opens its file; while off every writer returns at
// once and a flush writes nothing, except that the collection begin and end writers always raise
// the runtime's collection events through their client hooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"

// Numbers the entries of the trace and declares the functions that record them. The number is the
// first byte of an entry in the file, so existing values must stay as they are and a new type
// needs an unused one that fits a byte. After sgen_binary_protocol_init has opened the file, the
// event functions add entries to memory and a flush moves them to the file. The collection begin
// and end functions also ask for a flush themselves.
enum SgenProtocolEntryType : uint8_t {
    PROTOCOL_ID_COLLECTION_REQUESTED = 0,
    PROTOCOL_ID_COLLECTION_BEGIN = 1,
    PROTOCOL_ID_COLLECTION_END = 2,
    PROTOCOL_ID_CONCURRENT_START = 3,
    PROTOCOL_ID_CONCURRENT_UPDATE = 4,
    PROTOCOL_ID_CONCURRENT_FINISH = 5,
    PROTOCOL_ID_SWEEP_BEGIN = 6,
    PROTOCOL_ID_SWEEP_END = 7,
    PROTOCOL_ID_WORLD_STOPPING = 8,
    PROTOCOL_ID_WORLD_STOPPED = 9,
    PROTOCOL_ID_WORLD_RESTARTING = 10,
    PROTOCOL_ID_WORLD_RESTARTED = 11,
    // The numbering jumps here from 11 to 34, and again further down; explicit values keep a new
    // entry from shifting the later ones.
    PROTOCOL_ID_THREAD_SUSPEND = 34,
    PROTOCOL_ID_THREAD_RESTART = 35,
    PROTOCOL_ID_THREAD_REGISTER = 36,
    PROTOCOL_ID_THREAD_UNREGISTER = 37,
    PROTOCOL_ID_MISSING_REMSET = 38,
    PROTOCOL_ID_CEMENT = 42,
    PROTOCOL_ID_CEMENT_RESET = 43,
    PROTOCOL_ID_EVACUATING_BLOCKS = 59,
    PROTOCOL_ID_CONCURRENT_SWEEP_END = 60,
    // The one type whose entry has no worker byte after the type, so a reader must test for it
    // before parsing on.
    PROTOCOL_ID_HEADER = 61,
    PROTOCOL_ID_PIN_STATS = 62,
    PROTOCOL_ID_WORKER_FINISH_STATS = 63,
    PROTOCOL_ID_COLLECTION_END_STATS = 64,
};

// A limit above 0 gives numbered files. If neither the given name nor the one with the process id
// added can be created, the failure is fatal.
void sgen_binary_protocol_init(const char *filename, long long limit);
bool sgen_binary_protocol_is_enabled(void);
// True means the buffers were processed or there were none, even if a write failed on the way.
// False means the protocol is off or, without force, that a writer or another flush was inside.
bool sgen_binary_protocol_flush_buffers(bool force);

void sgen_binary_protocol_collection_requested(int generation, size_t requested_size, bool force);
void sgen_binary_protocol_collection_begin(int index, int generation);
void sgen_binary_protocol_collection_end(int index, int generation, long long num_objects_scanned,
                                         long long num_unique_objects_scanned);
void sgen_binary_protocol_concurrent_start(void);
void sgen_binary_protocol_concurrent_update(void);
void sgen_binary_protocol_concurrent_finish(void);
void sgen_binary_protocol_sweep_begin(int generation, bool full_sweep);
void sgen_binary_protocol_sweep_end(int generation, bool full_sweep);
void sgen_binary_protocol_world_stopping(int generation, long long timestamp, void *thread);
void sgen_binary_protocol_world_stopped(int generation, long long timestamp, long long total_major_cards,
                                        long long marked_major_cards, long long total_los_cards,
                                        long long marked_los_cards);
void sgen_binary_protocol_world_restarting(int generation, long long timestamp, long long total_major_cards,
                                           long long marked_major_cards, long long total_los_cards,
                                           long long marked_los_cards);
void sgen_binary_protocol_world_restarted(int generation, long long timestamp);
void sgen_binary_protocol_thread_suspend(void *thread, void *stopped_ip);
void sgen_binary_protocol_thread_restart(void *thread);
void sgen_binary_protocol_thread_register(void *thread);
void sgen_binary_protocol_thread_unregister(void *thread);
void sgen_binary_protocol_missing_remset(void *obj, void *obj_vtable, int offset, void *value, void *value_vtable,
                                         bool value_pinned);
void sgen_binary_protocol_cement(void *addr, void *vtable, size_t size);
void sgen_binary_protocol_cement_reset(void);
void sgen_binary_protocol_evacuating_blocks(size_t block_size);
void sgen_binary_protocol_concurrent_sweep_end(long long timestamp);
void sgen_binary_protocol_pin_stats(int objects_pinned_in_nursery, size_t bytes_pinned_in_nursery,
                                    int objects_pinned_in_major, size_t bytes_pinned_in_major);
void sgen_binary_protocol_worker_finish_stats(int worker_index, int generation, bool forced, long long major_scan,
                                              long long los_scan, long long work_time);
void sgen_binary_protocol_collection_end_stats(long long major_scan, long long los_scan, long long finish_stack);
