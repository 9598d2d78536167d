// The collector's start-up entries and the root facts the root domain needs: one-time
// initialisation, the runtime side (finalizer thread), the allocation helpers' registration,
// whether objects move, and the descriptor of a root whose first words are references.
#pragma once

#include <cstdint>

void vorn_gc_init(void);
void vorn_gc_init_icalls(void);
bool vorn_gc_is_moving(void);
// A root descriptor marking the first `words` words of the area as precise references.
uintptr_t vorn_gc_make_root_descr_refs(int words);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/binding/sgen-vorn-init.h"
