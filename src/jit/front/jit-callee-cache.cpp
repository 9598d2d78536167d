// The compile unit's per-method cache of headers, dead-code splits, static inline verdicts,
// resolved tokens and allowed accesses.
// The table and the records come from the unit's pool; what the records own (transient headers,
// split lists) is released by mini_callee_cache_free before the pool goes.
#include "jit/front/jit-callee-cache.h"

#include "jit/ir/jit-cfg.h"
#include "metadata/il/il-basic-blocks.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"

// Maps a method pointer to one record per compile unit through an open-addressing hash table that
// is created on first use. The header, split and token functions go through mini_callee_info,
// which finds or adds the record, and then fill or read one part of it. Growing replaces the slot
// array but leaves the records where they are, so a record pointer stays valid until
// mini_callee_cache_free ends the cache. The capacity starts as a power of two and only doubles,
// because the probing wraps with a mask.
constexpr uint32_t CALLEE_CACHE_FIRST_CAPACITY = 16;

static uint32_t slot_of(const VornCalleeCache *cache, const VornMethod *method)
{
    uint64_t h = reinterpret_cast<uintptr_t>(method) >> 4;
    return static_cast<uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32) & (cache->capacity - 1);
}

// Linear probing ends at the method's own slot or at the first empty one, where it would be
// inserted. The loop terminates because the table is kept at most half full. A slot pointer is
// stale after grow.
static VornCalleeSlot *find_slot(VornCalleeCache *cache, const VornMethod *method)
{
    uint32_t i = slot_of(cache, method);
    while (cache->slots[i].method && cache->slots[i].method != method)
        i = (i + 1) & (cache->capacity - 1);
    return &cache->slots[i];
}

static void alloc_slots(VornCfg *cfg, VornCalleeCache *cache, uint32_t capacity)
{
    cache->capacity = capacity;
    cache->slots = static_cast<VornCalleeSlot *>(
        vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(sizeof(VornCalleeSlot) * capacity)));
}

static void grow(VornCfg *cfg, VornCalleeCache *cache)
{
    VornCalleeSlot *old = cache->slots;
    uint32_t old_capacity = cache->capacity;
    alloc_slots(cfg, cache, old_capacity * 2);
    for (uint32_t i = 0; i < old_capacity; ++i)
        if (old[i].method)
            *find_slot(cache, old[i].method) = old[i];
}

static VornCalleeCache *cache_of(VornCfg *cfg)
{
    if (!cfg->callee_cache) {
        auto *cache = static_cast<VornCalleeCache *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCalleeCache)));
        alloc_slots(cfg, cache, CALLEE_CACHE_FIRST_CAPACITY);
        cfg->callee_cache = cache;
    }
    return cfg->callee_cache;
}

VornCalleeInfo *mini_callee_info(VornCfg *cfg, VornMethod *method)
{
    VornCalleeCache *cache = cache_of(cfg);
    VornCalleeSlot *slot = find_slot(cache, method);
    if (slot->method)
        return slot->info;
    // With 16 slots the eighth record still fits (2 * 8 = 16), while the ninth (18 > 16) doubles
    // the table to 32. The slot found earlier lies in the old array, so it is looked up again.
    if (2 * (cache->count + 1) > cache->capacity) {
        grow(cfg, cache);
        slot = find_slot(cache, method);
    }
    auto *info = static_cast<VornCalleeInfo *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCalleeInfo)));
    info->method = method;
    // The zeroed record would read as "refuse" and "returns", so the two verdicts must be set to
    // unknown explicitly.
    info->body_rules = CALLEE_VERDICT_UNKNOWN;
    info->throw_helper = CALLEE_VERDICT_UNKNOWN;
    *slot = {method, info};
    cache->count++;
    return info;
}

VornMethodHeader *mini_callee_header(VornCfg *cfg, VornMethod *method, VornError *error)
{
    error_init(error);
    // The unit's own header is returned without being put in a record, so mini_callee_cache_free
    // does not release it.
    if (method == cfg->method && cfg->method_header)
        return cfg->method_header;
    VornCalleeInfo *info = mini_callee_info(cfg, method);
    if (!info->header)
        info->header = vorn_method_get_header_checked(method, error);
    return info->header;
}

VornIlBlock *mini_callee_simple_blocks(VornCfg *cfg, VornMethod *method, VornMethodHeader *header, VornError *error)
{
    error_init(error);
    VornCalleeInfo *info = mini_callee_info(cfg, method);
    if (!info->simple_blocks)
        info->simple_blocks = vorn_basic_block_split(method, error, header);
    return info->simple_blocks;
}

static uint32_t resolved_slot(uint32_t token)
{
    // Mixes the table byte into the row bits: 0x06000001 gives 1 ^ 6 = 7, while 0x0A000001 gives
    // 11 & 7 = 3, so equal rows of different tables need not collide.
    return (token ^ (token >> 24)) & (CALLEE_RESOLVED_SLOTS - 1);
}

VornMethod *mini_callee_resolved(VornCfg *cfg, VornMethod *method, uint32_t token)
{
    const auto &entry = mini_callee_info(cfg, method)->resolved[resolved_slot(token)];
    // Different tokens share an index, so the full token must match as well.
    return entry.method && entry.token == token ? entry.method : nullptr;
}

void mini_callee_remember_resolved(VornCfg *cfg, VornMethod *method, uint32_t token, VornMethod *resolved)
{
    auto &entry = mini_callee_info(cfg, method)->resolved[resolved_slot(token)];
    entry.token = token;
    entry.method = resolved;
}

void mini_callee_cache_free(VornCfg *cfg)
{
    VornCalleeCache *cache = cfg->callee_cache;
    if (!cache)
        return;
    for (uint32_t i = 0; i < cache->capacity; ++i) {
        VornCalleeInfo *info = cache->slots[i].info;
        if (!info)
            continue;
        // Only what the records own is released here; the records and the slot array stay in the
        // pool.
        vorn_metadata_free_mh(info->header);
        if (info->simple_blocks)
            vorn_basic_block_free(info->simple_blocks);
    }
    cfg->callee_cache = nullptr;
}
