// The collector binding for the binaries that link the runtime-core double but not the
// collector: GC handles (slots of a table that keep their targets until freed, encoded as the
// binding encodes them: slot index × 8 + type + 1, shifted left by one so the low bit is free for
// the holder), fixed root blocks (recorded, never scanned) and reference stores (plain stores).
#pragma once

#include <string>
#include <vector>

namespace runtime_double {

// Live GC handles (made and not freed).
int live_gc_handles();

} // namespace runtime_double

namespace object_double {

// Fixed root blocks: each allocation's description, in order, and the blocks still live.
std::vector<std::string> &fixed_root_log();
int live_fixed_roots();

} // namespace object_double
