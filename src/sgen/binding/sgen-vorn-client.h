// The runtime binding's implementations of the collector's client hooks (the table the core
// calls them through is SgenClientHooks, in sgen/core/sgen-client.h; its comments say what each
// does), the table itself, and the vtable every filler array gets.
// Invariant: vorn_gc_base_init installs the table before the collector starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-gc.h"

// The binding's complete hook table.
const SgenClientHooks *sgen_vorn_client_hooks(void);

// Heap spaces, threads, class names, GC handles (sgen-vorn-client.cpp).
const char *sgen_client_description_for_internal_mem_type(int type);
bool sgen_client_array_fill_range(char *start, size_t size);
void sgen_client_zero_array_fill_header(void *p, size_t size);
void sgen_client_thread_register_worker(void);
bool sgen_client_cardtable_scan_object(GCObject *obj, uint8_t *cards, ScanCopyContext ctx);
const char *sgen_client_vtable_get_namespace(GCVTable *vtable);
const char *sgen_client_vtable_get_name(GCVTable *vtable);
void sgen_client_ensure_weak_gchandles_accessible(void);
void *sgen_client_default_metadata(void);
void *sgen_client_metadata_for_object(GCObject *obj);
const mword *sgen_client_get_weak_bitmap(GCVTable *vtable, int *count);

// The cross-runtime bridge's steps (sgen-bridge.cpp).
bool sgen_need_bridge_processing(void);
bool sgen_is_bridge_object(GCObject *obj);
void sgen_bridge_reset_data(void);
void sgen_bridge_register_finalized_object(GCObject *obj);
void sgen_bridge_processing_stw_step(void);
void sgen_bridge_processing_finish(int generation);
void sgen_client_describe_invalid_pointer(GCObject *obj);
uint32_t sgen_client_bridge_vtable_bits(VornClass *klass);
void sgen_client_init_bridge(void);

// Runs the finalizer of an object taken off a finalizer queue (sgen-finalizer-thread.cpp).
void sgen_client_run_finalize(GCObject *obj);

// The profiler's root report (sgen-vorn-root-report.cpp).
void sgen_client_collecting_minor_report_roots(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin);
void sgen_client_collecting_major_report_roots(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin);

// The filler arrays' vtable: the runtime's array-fill class, a vector of 8-byte elements without
// references; built on first use (the root domain must exist by then).
GCVTable *sgen_client_array_fill_vtable(void);
