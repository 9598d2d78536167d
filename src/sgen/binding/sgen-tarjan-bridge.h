// The Tarjan component finder (sgen_tarjan_bridge_init in sgen-bridge.h) and its test seam.
#pragma once

#include <cstdint>

// The visiting index the next walks start from (0 normally): lets tests run the walk with
// indices near the top of their range without building a graph that large.
void sgen_tarjan_bridge_set_first_object_index(int32_t index);
