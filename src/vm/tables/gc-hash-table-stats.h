// The longest chain any GC-aware hash table has reached, for the counters.
#pragma once

#include <cstdint>

extern int32_t vorn_g_hash_table_max_chain_length;
