// The collector's start-up entries: one-time initialisation, the runtime side (finalizer
// thread) and the allocation helpers' registration.
#pragma once

#include <cstdint>

void vorn_gc_init(void);
void vorn_gc_init_icalls(void);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/binding/sgen-vorn-init.h"
