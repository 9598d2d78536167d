// The JIT info table's address lookup (lock-free, hazard-protected) against the peer a reader
// would otherwise use: std::map::upper_bound over the same 10,000 ranges of 48 bytes with
// 16-byte gaps. Both look up the same pseudo-random addresses, some of them in gaps. The table
// is the engine's own, the engine started as the host starts it; the ranges lie in a static
// array where no code runs, so no other reader of the table ever meets them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "eglib/glib.h"
#include "support/host-start.h"
#include "vm/tables/jit-info.h"

namespace {

constexpr int RANGES = 10000;
constexpr int RANGE_SIZE = 48;
constexpr int STRIDE = 64;
constexpr int ADDRESSES = 4096;

alignas(64) uint8_t code_space[RANGES * STRIDE];
VornMethod *const kMethod = reinterpret_cast<VornMethod *>(0x1000);

std::vector<uint8_t *> lookup_addresses(void)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> offset(0, RANGES * STRIDE - 1);
    std::vector<uint8_t *> addresses;
    for (int i = 0; i < ADDRESSES; i++)
        addresses.push_back(code_space + offset(random));
    return addresses;
}

void fill_table(void)
{
    static bool filled;
    if (filled)
        return;
    filled = true;
    test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
    for (int i = 0; i < RANGES; i++) {
        auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, 0, 0)));
        vorn_jit_info_init(ji, kMethod, code_space + i * STRIDE, RANGE_SIZE, 0, 0, 0);
        vorn_jit_info_table_add(ji);
    }
}

void BM_JitInfoTableFind(benchmark::State &state)
{
    fill_table();
    std::vector<uint8_t *> addresses = lookup_addresses();
    size_t i = 0;
    for (auto _ : state) {
        VornJitInfo *ji = vorn_jit_info_table_find_internal(addresses[i++ % ADDRESSES], false, false);
        benchmark::DoNotOptimize(ji);
    }
}
BENCHMARK(BM_JitInfoTableFind);

void BM_StdMapUpperBound(benchmark::State &state)
{
    std::map<uintptr_t, std::pair<uintptr_t, int>> ranges;  // start -> (end, index)
    for (int i = 0; i < RANGES; i++) {
        auto start = reinterpret_cast<uintptr_t>(code_space + i * STRIDE);
        ranges.emplace(start, std::make_pair(start + RANGE_SIZE, i));
    }
    std::vector<uint8_t *> addresses = lookup_addresses();
    size_t i = 0;
    for (auto _ : state) {
        auto address = reinterpret_cast<uintptr_t>(addresses[i++ % ADDRESSES]);
        auto it = ranges.upper_bound(address);
        int found = -1;
        if (it != ranges.begin() && address < (--it)->second.first)
            found = it->second.second;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StdMapUpperBound);

}  // namespace
