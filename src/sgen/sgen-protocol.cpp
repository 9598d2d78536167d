// The binary protocol in its off state: no file is ever opened, so the writers return at once
// and flushes report that nothing was written. The collection begin and end writers raise the
// runtime's collection events first, as they always do.
#include "sgen/sgen-protocol.h"

#include "sgen/sgen-client.h"

// Supplies empty bodies for the collector's event log, so callers can report events without
// testing whether logging is on. Just the collection begin and end writers have an effect: each
// hands its arguments to the matching client hook and then asks for a flush, which does nothing
// here.
void sgen_binary_protocol_init(const char *, long long) {}
// Constant false, so a caller can ask first and skip gathering data that would only be logged.
bool sgen_binary_protocol_is_enabled(void) { return false; }
bool sgen_binary_protocol_flush_buffers(bool) { return false; }

void sgen_binary_protocol_collection_requested(int, size_t, bool) {}

void sgen_binary_protocol_collection_begin(int index, int generation)
{
    // This call does not depend on the log being on: the runtime's own collection events hang on
    // it, and removing it along with the log would silence them.
    sgen_client_binary_protocol_collection_begin(index, generation);
    sgen_binary_protocol_flush_buffers(false);
}

void sgen_binary_protocol_collection_end(int index, int generation, long long num_objects_scanned,
                                         long long num_unique_objects_scanned)
{
    sgen_client_binary_protocol_collection_end(index, generation, num_objects_scanned, num_unique_objects_scanned);
    sgen_binary_protocol_flush_buffers(false);
}

void sgen_binary_protocol_concurrent_start(void) {}
void sgen_binary_protocol_concurrent_update(void) {}
void sgen_binary_protocol_concurrent_finish(void) {}
void sgen_binary_protocol_sweep_begin(int, bool) {}
void sgen_binary_protocol_sweep_end(int, bool) {}
void sgen_binary_protocol_world_stopping(int, long long, void *) {}
void sgen_binary_protocol_world_stopped(int, long long, long long, long long, long long, long long) {}
void sgen_binary_protocol_world_restarting(int, long long, long long, long long, long long, long long) {}
void sgen_binary_protocol_world_restarted(int, long long) {}
void sgen_binary_protocol_thread_suspend(void *, void *) {}
void sgen_binary_protocol_thread_restart(void *) {}
// The body is empty, but the caller's arguments are still evaluated: thread attach works out
// thread_tid(info) before each call.
void sgen_binary_protocol_thread_register(void *) {}
void sgen_binary_protocol_thread_unregister(void *) {}
void sgen_binary_protocol_missing_remset(void *, void *, int, void *, void *, bool) {}
void sgen_binary_protocol_cement(void *, void *, size_t) {}
void sgen_binary_protocol_cement_reset(void) {}
void sgen_binary_protocol_evacuating_blocks(size_t) {}
void sgen_binary_protocol_concurrent_sweep_end(long long) {}
void sgen_binary_protocol_pin_stats(int, size_t, int, size_t) {}
void sgen_binary_protocol_worker_finish_stats(int, int, bool, long long, long long, long long) {}
void sgen_binary_protocol_collection_end_stats(long long, long long, long long) {}
