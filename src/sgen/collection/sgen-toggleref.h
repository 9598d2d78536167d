// Toggle references: objects whose lifetime the host decides. At the start of every collection
// the host's callback answers, per registered object, drop, strong (a root for this collection)
// or weak (kept only while something else keeps it).
// Invariant: in a used entry at most one of strong_ref and weak_ref is set; an entry with both
// null is dead and goes at the next processing step.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-gray.h"

enum VornToggleRefStatus : int32_t {
    VORN_TOGGLE_REF_DROP = 0,
    VORN_TOGGLE_REF_STRONG = 1,
    VORN_TOGGLE_REF_WEAK = 2,
};

struct VornToggleRefEntry {
    GCObject *strong_ref;
    GCObject *weak_ref;
};

typedef VornToggleRefStatus (*VornToggleRefCallback)(GCObject *obj);

constexpr int32_t TOGGLEREF_INITIAL_CAPACITY = 32;

void vorn_gc_toggleref_register_callback(VornToggleRefCallback callback);
void vorn_gc_toggleref_add(GCObject *object, bool strong_ref);
void sgen_process_togglerefs(void);
void sgen_client_mark_togglerefs(char *start, char *end, ScanCopyContext ctx);
void sgen_client_clear_togglerefs(char *start, char *end, ScanCopyContext ctx);
void sgen_foreach_toggleref_root(void (*callback)(GCObject *obj, void *data), void *data);
void sgen_register_test_toggleref_callback(void);

// The array's used entries, size and capacity (tests and diagnostics).
VornToggleRefEntry *sgen_toggleref_entries(int32_t *size, int32_t *capacity);
