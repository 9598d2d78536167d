// Liveness of a compile unit's variables: per block gen/kill/live-in/live-out sets, per variable a
// coarse range of positions and a loop-weighted spill cost, and for ahead-of-time units precise
// intervals of half-open position ranges. A position is (block dfn << 18) + offset; offsets stay
// below 1 << 18, so a unit with a block too long for that encoding is flagged
// (`live_ranges_overflow`) and its ranges are not used for sharing registers or slots.
#pragma once

#include <cstdint>

struct VornBitSet;
struct VornCfg;
struct VornLiveInterval;

constexpr int VORN_BB_ID_SHIFT = 18;
constexpr uint32_t VORN_BB_LIVE_OUT_OFFSET = 0x3ffff;
// Above this many blocks the precise pass is skipped.
constexpr uint32_t VORN_LIVENESS_MAX_PRECISE_BLOCKS = 8191;
// From this many instructions in one block the precise pass is skipped.
constexpr uint32_t VORN_LIVENESS_MAX_PRECISE_BLOCK_INS = 131072;
// From this many instructions in one block coarse offsets (2 + 2n, + 1 for a write) reach the
// live-out offset: the unit's ranges are unusable.
constexpr uint32_t VORN_LIVENESS_MAX_COARSE_BLOCK_INS = 131071;

void vorn_analyze_liveness(VornCfg *cfg);
// Marks volatile every variable used in a block an exception handler can reach.
void vorn_liveness_handle_exception_clauses(VornCfg *cfg);

// Whether some range of the interval holds pos (both ends inclusive).
bool vorn_linterval_covers(const VornLiveInterval *interval, int32_t pos);
// First position where the two intervals overlap, -1 when they do not.
int32_t vorn_linterval_get_intersect_pos(const VornLiveInterval *a, const VornLiveInterval *b);
// Adds [from, to) to the interval, merging with a neighbour it touches; ranges from the pool.
void vorn_linterval_add_range(VornCfg *cfg, VornLiveInterval *interval, int32_t from, int32_t to);
// "{1, 5, 9}" and a newline on standard output.
void vorn_bitset_print(const VornBitSet *set);
