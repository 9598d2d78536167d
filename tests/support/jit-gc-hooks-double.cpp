// Double of the collector's one query the JIT's collector hooks make, for binaries that link the
// JIT on the runtime-core double instead of a collector: a non-moving collector, so units get
// neither write barriers nor separate reference slots.
#include "vm/gc-services.h"

bool vorn_gc_is_moving(void) { return false; }
