// String-key lookups in GHashTable against std::unordered_map<std::string, ...> on the same
// keys: identifier-like names of the kind the runtime's name caches hold. Each map owns copies
// of its keys, and both are probed with C strings held elsewhere, as the runtime's callers do (the standard map must build a
// std::string key for each probe unless given a transparent hasher, so both forms are shown).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "eglib/glib.h"

namespace {

std::vector<std::string> make_keys(size_t count)
{
    static const char *const prefixes[] = {"System.", "System.Collections.Generic.", "Vorn.Runtime.", ""};
    std::mt19937 random(42);
    std::vector<std::string> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; i++) {
        std::string key = prefixes[random() % 4];
        key += "Type";
        key += std::to_string(i);
        key += "_";
        key += static_cast<char>('A' + random() % 26);
        keys.push_back(std::move(key));
    }
    return keys;
}

// Probe order: the keys shuffled, so lookups do not walk memory in insertion order.
std::vector<const char *> probe_order(const std::vector<std::string> &probes)
{
    std::vector<const char *> order;
    for (const std::string &key : probes)
        order.push_back(key.c_str());
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

void BM_GHashTableLookup(benchmark::State &state)
{
    auto keys = make_keys(static_cast<size_t>(state.range(0)));
    // The table owns copies of its keys, as the standard map owns its strings.
    GHashTable *hash = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    for (const std::string &key : keys)
        g_hash_table_insert(hash, vorneg_strdup(key.c_str()), const_cast<char *>(key.c_str()));
    auto probes = keys;
    auto order = probe_order(probes);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorneg_g_hash_table_lookup(hash, order[i]));
        if (++i == order.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    vorneg_g_hash_table_destroy(hash);
}

void BM_StdUnorderedMapLookup(benchmark::State &state)
{
    auto keys = make_keys(static_cast<size_t>(state.range(0)));
    std::unordered_map<std::string, const char *> map;
    for (const std::string &key : keys)
        map.emplace(key, key.c_str());
    auto probes = keys;
    auto order = probe_order(probes);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(order[i]));
        if (++i == order.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

void BM_StdUnorderedMapLookupNoCopy(benchmark::State &state)
{
    auto keys = make_keys(static_cast<size_t>(state.range(0)));
    std::unordered_map<std::string, const char *, TransparentHash, std::equal_to<>> map;
    for (const std::string &key : keys)
        map.emplace(key, key.c_str());
    auto probes = keys;
    auto order = probe_order(probes);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(std::string_view(order[i])));
        if (++i == order.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_GHashTableLookup)->Arg(100)->Arg(10000)->Arg(200000);
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(100)->Arg(10000)->Arg(200000);
BENCHMARK(BM_StdUnorderedMapLookupNoCopy)->Arg(100)->Arg(10000)->Arg(200000);
