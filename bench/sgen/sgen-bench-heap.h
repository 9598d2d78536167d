// Heap set-up the collector benchmarks share: giving the major heap's blocks back to the
// empty-block stack between rounds, so the next round's promotions and allocations land on
// memory already touched (the steady state the benchmarks measure) instead of on fresh pages.
#pragma once

namespace sgen_bench {

// Gives every block back to the empty-block stack, as a sweep that found nothing alive would
// (zeroed, so touched). Nothing may still refer to an object in the major heap.
void release_all_major_blocks();

} // namespace sgen_bench
