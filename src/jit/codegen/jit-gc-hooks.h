// The JIT's hooks into the collector: the allocation-provenance callback, the per-compile set-up
// that turns write barriers on for a moving collector, and the GC-map entry points, which record
// nothing (precise stack maps are not built; the stack is scanned conservatively).
#pragma once

#include <cstdint>

struct VornCfg;
struct VornMethod;

// Start-up: hands the collector a callback table holding the provenance query and, only when the
// interpreter is the selected engine, the installed interpreter table's stack marker; every other
// slot is null, so thread stacks are scanned conservatively.
void mini_gc_init(void);
// The first managed, non-wrapper method on the current thread's stack; null when there is none.
VornMethod *get_provenance_func(void);
void mini_gc_init_cfg(VornCfg *cfg);

void mini_gc_create_gc_map(VornCfg *cfg);
void mini_gc_set_slot_type_from_fp(VornCfg *cfg, int slot_offset, int type);
void mini_gc_set_slot_type_from_cfa(VornCfg *cfg, int slot_offset, int type);
