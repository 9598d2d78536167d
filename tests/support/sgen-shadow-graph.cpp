// The shadow-graph checker. Object layouts of the kinds: plain objects hold their id in word 2,
// then their references, then payload; arrays hold their id in the array's padding word; strings
// in their first four characters.
#include "support/sgen-shadow-graph.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "support/polling-wait.h"

namespace sgen_test {

// Mutates a random object graph in the collected heap and keeps a copy of it outside, so that a
// lost, damaged or wrongly moved object shows as a difference. grow allocates and links objects
// and cut clears links, each writing both sides. check follows the copy from the three root
// arrays, compares every object it reaches, refreshes addresses and drops unreached nodes. Once
// grow notices a collection, grow and cut do nothing until check has run. ShadowGraphMutators runs
// one graph per thread, each under its own lock.
enum RootKindIndex { PRECISE = 0, WBARRIER = 1, PINNED = 2 };
// These slots take 8800 bytes. grow and cut touch only the first eight, and check expects the rest
// to stay null.
constexpr int LARGE_LENGTH = 1100;
constexpr int ID_WORD = 2;

// Depends on id and index, so a payload from another object or a neighbouring word does not match:
// id 3 gives 3000010 at index 0 and 3007929 at index 1.
static uint64_t payload_value(uint64_t id, size_t index) { return id * 1000003 + index * 7919 + 1; }

static char *array_data(GCObject *obj) { return (char *)obj + VORN_SIZEOF_VORN_ARRAY; }
static int plain_refs(const ShadowNode &n) { return (int)n.edges.size(); }

// Registers the addresses of member arrays, so a graph must stay where it was built. The pinned
// array gets no descriptor, as its values are treated conservatively.
ShadowGraph::ShadowGraph(uint32_t seed, const ShadowClasses &classes) : rng(seed), classes(classes)
{
    sgen_register_root((char *)precise_roots, sizeof precise_roots, vorn_gc_make_root_descr_all_refs(ROOT_SLOTS),
                       ROOT_TYPE_NORMAL, 0, nullptr, "shadow precise roots");
    sgen_register_root((char *)wbarrier_roots, sizeof wbarrier_roots, vorn_gc_make_vector_descr(), ROOT_TYPE_WBARRIER,
                       0, nullptr, "shadow write-barrier roots");
    sgen_register_root((char *)pinned_roots, sizeof pinned_roots, 0, ROOT_TYPE_PINNED, 0, nullptr,
                       "shadow pinned roots");
}

ShadowGraph::~ShadowGraph()
{
    sgen_deregister_root((char *)precise_roots);
    sgen_deregister_root((char *)wbarrier_roots);
    sgen_deregister_root((char *)pinned_roots);
}

// Makes only the shadow record, with all edges 0, which means null; allocate sizes the heap object
// from it. The vtable must agree with those sizes, so plain is indexed by reference count, then
// payload count.
ShadowNode &ShadowGraph::new_node(ShadowKind kind)
{
    uint64_t id = next_id++;
    ShadowNode &n = nodes[id];
    n.id = id;
    n.kind = kind;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    switch (kind) {
    case ShadowKind::Plain:
    case ShadowKind::PinnedAlloc:
        n.edges.assign((size_t)pick(1, 3), 0);
        n.payload.resize((size_t)pick(0, 2));
        n.vtable = classes.plain[plain_refs(n)][n.payload.size()];
        break;
    case ShadowKind::PointerFree:
        n.payload.resize((size_t)pick(1, 3));
        n.vtable = classes.plain[0][n.payload.size()];
        break;
    case ShadowKind::RefArray:
        n.edges.assign((size_t)pick(1, 6), 0);
        n.vtable = classes.ref_array;
        break;
    case ShadowKind::Large:
        n.edges.assign(LARGE_LENGTH, 0);
        n.vtable = classes.ref_array;
        break;
    case ShadowKind::StructArray:
        n.edges.assign((size_t)pick(1, 4), 0);
        // One payload word per edge, since each 16-byte element holds a reference followed by a
        // value.
        n.payload.resize(n.edges.size());
        n.vtable = classes.struct_array;
        break;
    case ShadowKind::String:
        n.payload.resize((size_t)pick(0, 4));
        n.vtable = classes.string;
        break;
    }
    for (size_t i = 0; i < n.payload.size(); ++i)
        n.payload[i] = payload_value(id, i);
    return n;
}

GCObject *ShadowGraph::allocate(ShadowNode &n)
{
    // Counts the two header words, the id, the references and the payload: 2 references and 1
    // payload word give 6 words, or 48 bytes.
    size_t refs = n.edges.size(), words = ID_WORD + 1 + refs + n.payload.size();
    switch (n.kind) {
    case ShadowKind::Plain:
    case ShadowKind::PointerFree:
        return sgen_alloc_obj(n.vtable, 8 * words);
    case ShadowKind::PinnedAlloc:
        return sgen_alloc_obj_pinned(n.vtable, 8 * words);
    case ShadowKind::RefArray:
    case ShadowKind::Large:
        return (GCObject *)vorn_gc_alloc_vector(n.vtable, VORN_SIZEOF_VORN_ARRAY + 8 * refs, refs);
    case ShadowKind::StructArray:
        return (GCObject *)vorn_gc_alloc_vector(n.vtable, VORN_SIZEOF_VORN_ARRAY + 16 * refs, refs);
    case ShadowKind::String: {
        // The id fills the first 4 characters. Two payload characters make len 6, so 12 bytes of
        // text and 2 for the terminator.
        int32_t len = 4 + (int32_t)n.payload.size();
        return (GCObject *)vorn_gc_alloc_string(n.vtable, VORN_SIZEOF_VORN_STRING + 2 + 2 * (size_t)len, len);
    }
    }
    return nullptr;
}

// Writes no references, so plain stores are enough. Array padding has 32 bits, so the ids of
// arrays must stay below 2^32 to match in check.
void ShadowGraph::write_identity(ShadowNode &n)
{
    GCObject *obj = n.addr;
    switch (n.kind) {
    case ShadowKind::Plain:
    case ShadowKind::PinnedAlloc:
    case ShadowKind::PointerFree:
        ((uint64_t *)obj)[ID_WORD] = n.id;
        for (size_t i = 0; i < n.payload.size(); ++i)
            ((uint64_t *)obj)[ID_WORD + 1 + n.edges.size() + i] = n.payload[i];
        break;
    case ShadowKind::RefArray:
    case ShadowKind::Large:
        ((VornArray *)obj)->padding = (uint32_t)n.id;
        break;
    case ShadowKind::StructArray:
        ((VornArray *)obj)->padding = (uint32_t)n.id;
        for (size_t i = 0; i < n.payload.size(); ++i)
            memcpy(array_data(obj) + 16 * i + 8, &n.payload[i], 8);
        break;
    case ShadowKind::String:
        memcpy(((VornString *)obj)->chars, &n.id, 8);
        for (size_t i = 0; i < n.payload.size(); ++i)
            ((VornString *)obj)->chars[4 + i] = (uint16_t)n.payload[i];
        break;
    }
}

// Needs a current n.addr. Slot 2 lies at data offset 32 in a struct array, at data offset 16 in a
// reference array and in word 5 of a plain object.
GCObject **ShadowGraph::slot_address(const ShadowNode &n, size_t index) const
{
    switch (n.kind) {
    case ShadowKind::StructArray:
        return (GCObject **)(array_data(n.addr) + 16 * index);
    case ShadowKind::RefArray:
    case ShadowKind::Large:
        return (GCObject **)(array_data(n.addr) + 8 * index);
    default:
        return (GCObject **)n.addr + ID_WORD + 1 + index;
    }
}

// The kind comes from the shadow node, so the object must already be known to have that layout.
uint64_t ShadowGraph::read_id(ShadowKind kind, GCObject *obj) const
{
    switch (kind) {
    case ShadowKind::RefArray:
    case ShadowKind::Large:
    case ShadowKind::StructArray:
        return ((VornArray *)obj)->padding;
    case ShadowKind::String: {
        uint64_t id;
        memcpy(&id, ((VornString *)obj)->chars, 8);
        return id;
    }
    default:
        return ((uint64_t *)obj)[ID_WORD];
    }
}

void ShadowGraph::store_field(ShadowNode &n, size_t index, ShadowNode *target)
{
    // The barrier records a reference from an old object into the nursery; after a bare store, the
    // next minor collection could miss the target.
    vorn_gc_wbarrier_generic_store_internal(slot_address(n, index), target ? target->addr : nullptr);
    n.edges[index] = target ? target->id : 0;
}

void ShadowGraph::store_root(int kind, int slot, ShadowNode *target)
{
    GCObject *value = target ? target->addr : nullptr;
    // Slots registered as ROOT_TYPE_WBARRIER need the barrier just as fields do. For pinned slots,
    // pinned_at keeps a second copy outside the registered array, which shows whether the
    // collector changed the slot.
    if (kind == WBARRIER)
        vorn_gc_wbarrier_generic_store_internal(&wbarrier_roots[slot], value);
    else if (kind == PRECISE)
        precise_roots[slot] = value;
    else
        pinned_roots[slot] = pinned_at[slot] = value;
    root_ids[kind][slot] = target ? target->id : 0;
}

// Nodes that cut has unlinked stay in the map, so they can be picked and linked again until check
// drops them.
ShadowNode *ShadowGraph::random_node()
{
    if (nodes.empty())
        return nullptr;
    auto it = nodes.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng));
    return &it->second;
}

static ShadowKind random_kind(std::mt19937 &rng)
{
    // The limits add up: 40 percent plain, 12 pointer-free, 16 reference arrays, 12 struct arrays,
    // 12 strings, 4 pinned and 4 large. A draw of 67 gives a reference array, 68 a struct array.
    int r = std::uniform_int_distribution<int>(0, 99)(rng);
    if (r < 40)
        return ShadowKind::Plain;
    if (r < 52)
        return ShadowKind::PointerFree;
    if (r < 68)
        return ShadowKind::RefArray;
    if (r < 80)
        return ShadowKind::StructArray;
    if (r < 92)
        return ShadowKind::String;
    if (r < 96)
        return ShadowKind::PinnedAlloc;
    return ShadowKind::Large;
}

// Every new object is linked at once: from a root, from a field of a live object, or both.
void ShadowGraph::grow(int count)
{
    if (addresses_stale)
        return;
    auto pick = [&](int hi) { return std::uniform_int_distribution<int>(0, hi)(rng); };
    for (int i = 0; i < count; ++i) {
        // Compared again after the allocation, because a collection may have moved any object
        // whose address the nodes hold.
        int collections = vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count;
        ShadowNode &n = new_node(random_kind(rng));
        n.addr = allocate(n);
        if (!n.addr || collections != vorn_gc_stats.minor_gc_count + vorn_gc_stats.major_gc_count) {
            // A collection ran inside the allocation (or it failed): no address is current
            // until the next check walks the heap again.
            nodes.erase(n.id);
            addresses_stale = true;
            return;
        }
        write_identity(n);
        // Zero turns registration off; 3 registers ids 3, 6, 9 and so on.
        if (finalize_every && n.id % (uint64_t)finalize_every == 0)
            sgen_object_register_for_finalization(n.addr, (void *)1);
        // Each of the first eight slots is stored to with a chance of two in three. The target may
        // be n itself, whose address and id are already in place.
        for (size_t e = 0; e < n.edges.size() && e < 8; ++e)
            if (pick(2))
                store_field(n, e, random_node());
        // Three times in four a field of another node is tried. A self-reference would not keep n
        // alive and a holder without edges has no slot, so both fall back to a root, replacing
        // what that slot held.
        ShadowNode *holder = pick(3) ? random_node() : nullptr;
        if (holder && holder != &n && !holder->edges.empty())
            store_field(*holder, (size_t)pick((int)std::min<size_t>(holder->edges.size(), 8) - 1), &n);
        else
            store_root(pick(9) < 4 ? PRECISE : pick(1) ? WBARRIER : PINNED, pick(ROOT_SLOTS - 1), &n);
    }
}

void ShadowGraph::cut(int count)
{
    if (addresses_stale)
        return;
    auto pick = [&](int hi) { return std::uniform_int_distribution<int>(0, hi)(rng); };
    for (int i = 0; i < count; ++i) {
        // Half the rounds clear a root slot, the others a field. The object behind it keeps its
        // node, as only check works out what is still reachable.
        if (pick(1)) {
            store_root(pick(2), pick(ROOT_SLOTS - 1), nullptr);
        } else if (ShadowNode *n = random_node(); n && !n->edges.empty()) {
            store_field(*n, (size_t)pick((int)std::min<size_t>(n->edges.size(), 8) - 1), nullptr);
        }
    }
}

size_t ShadowGraph::nursery_count() const
{
    size_t count = 0;
    for (auto &[id, n] : nodes)
        count += sgen_ptr_in_nursery(n.addr);
    return count;
}

static std::string describe(const char *what, uint64_t id, const void *addr)
{
    char buf[160];
    snprintf(buf, sizeof buf, "%s (id %llu at %p)", what, (unsigned long long)id, addr);
    return buf;
}

// Compares one object with the node the shadow expects there and queues it when first reached. Its
// references are left to the loop in check, so long chains need no deep recursion.
void ShadowGraph::check_node(GCObject *obj, uint64_t id, std::unordered_map<uint64_t, GCObject *> &seen,
                             std::vector<std::string> &errors, std::vector<uint64_t> &work)
{
    if (!obj) {
        errors.push_back(describe("live object read as null", id, obj));
        return;
    }
    auto found = seen.find(id);
    if (found != seen.end()) {
        if (found->second != obj)
            errors.push_back(describe("object reached at two addresses", id, obj));
        return;
    }
    ShadowNode &n = nodes.at(id);
    mword word = *(mword *)obj;
    // The low bits of the vtable word are the collector's marks and must be clear between
    // collections.
    if (word & SGEN_VTABLE_BITS_MASK)
        errors.push_back(describe(word & SGEN_FORWARDED_BIT ? "object still forwarded" : "object still pinned", id, obj));
    // The vtable is compared first, so read_id runs only on an object with the expected layout. A
    // wrong object is not followed any further.
    if ((GCVTable *)(word & ~SGEN_VTABLE_BITS_MASK) != n.vtable || read_id(n.kind, obj) != id) {
        errors.push_back(describe("wrong object in a slot", id, obj));
        return;
    }
    // Entered before its references are followed, so cycles and shared objects stop at the lookup
    // above.
    seen[id] = obj;
    n.addr = obj;
    for (size_t i = 0; i < n.payload.size(); ++i) {
        uint64_t v = 0;
        if (n.kind == ShadowKind::StructArray)
            memcpy(&v, array_data(obj) + 16 * i + 8, 8);
        else if (n.kind == ShadowKind::String)
            v = ((VornString *)obj)->chars[4 + i];
        else
            v = ((uint64_t *)obj)[ID_WORD + 1 + n.edges.size() + i];
        uint64_t want = n.kind == ShadowKind::String ? (uint16_t)n.payload[i] : n.payload[i];
        if (v != want)
            errors.push_back(describe("payload changed", id, obj));
    }
    work.push_back(id);
}

// The heap must stand still meanwhile, since raw addresses are kept through the whole walk.
std::vector<std::string> ShadowGraph::check()
{
    std::vector<std::string> errors;
    std::unordered_map<uint64_t, GCObject *> seen;
    std::vector<uint64_t> work;
    GCObject **roots[3] = {precise_roots, wbarrier_roots, pinned_roots};
    for (int kind = 0; kind < 3; ++kind) {
        for (int slot = 0; slot < ROOT_SLOTS; ++slot) {
            GCObject *value = roots[kind][slot];
            uint64_t id = root_ids[kind][slot];
            // An object in a pinned slot must not move, so the slot has to hold exactly the value
            // last stored.
            if (kind == PINNED && value != pinned_at[slot])
                errors.push_back(describe("conservative root changed", id, value));
            if (!id) {
                if (value && kind != PINNED)
                    errors.push_back(describe("cleared root holds an object", 0, value));
                continue;
            }
            // A minor collection finds such a reference through a marked card, unless the target
            // is cemented and stays in place.
            if (kind == WBARRIER && sgen_ptr_in_nursery(value) && !sgen_card_table_address_is_marked((mword)&roots[kind][slot]) &&
                !sgen_cement_lookup(value))
                errors.push_back(describe("write-barrier root to a nursery object not remembered", id, value));
            check_node(value, id, seen, errors, work);
        }
    }
    while (!work.empty()) {
        ShadowNode &n = nodes.at(work.back());
        work.pop_back();
        // Uses the address check_node has just refreshed. Fields of nursery objects need no card,
        // as a minor collection traces those objects itself.
        bool old = !sgen_ptr_in_nursery(n.addr);
        for (size_t i = 0; i < n.edges.size(); ++i) {
            GCObject **slot = slot_address(n, i);
            GCObject *value = *slot;
            if (!n.edges[i]) {
                if (value)
                    errors.push_back(describe("cleared field holds an object", n.id, slot));
                continue;
            }
            if (old && sgen_ptr_in_nursery(value) && !sgen_card_table_address_is_marked((mword)slot) &&
                !sgen_cement_lookup(value))
                errors.push_back(describe("old field to a nursery object not remembered", n.id, slot));
            check_node(value, n.edges[i], seen, errors, work);
        }
    }
    for (auto it = nodes.begin(); it != nodes.end();)
        it = seen.count(it->first) ? std::next(it) : nodes.erase(it);
    // The clear policy decides which of the two steps acts: the zero check under CLEAR_AT_GC, the
    // scribbling under any other.
    for (std::string &e : unzeroed_free_nursery())
        errors.push_back(e);
    scribble_free_nursery();
    // Every node left was reached in this walk and has its present address, so grow and cut may go
    // on.
    addresses_stale = false;
    return errors;
}

// Masks the low two bits of the list pointers, which can carry marks, and passes f only the unused
// part of each fragment.
template <typename F> static void foreach_free_fragment(F f)
{
    for (SgenFragment *frag = (SgenFragment *)((uintptr_t)mutator_allocator.alloc_head & ~(uintptr_t)3); frag;
         frag = (SgenFragment *)((uintptr_t)frag->next & ~(uintptr_t)3))
        f(frag->fragment_next, frag->fragment_end);
}

void scribble_free_nursery()
{
    if (sgen_get_nursery_clear_policy() == CLEAR_AT_GC)
        return;
    // Memory handed out later without being cleared then shows this pattern, where leftover zeros
    // would hide the mistake.
    foreach_free_fragment([](char *start, char *end) { memset(start, 0xa5, (size_t)(end - start)); });
}

static bool is_filler_header(const char *p, const char *end)
{
    // The length test goes first, so the second word is read only if a whole array header fits.
    return end - p >= (ptrdiff_t)VORN_SIZEOF_VORN_ARRAY && ((const uintptr_t *)p)[1] == ~(uintptr_t)0;
}

std::vector<std::string> unzeroed_free_nursery()
{
    std::vector<std::string> errors;
    if (sgen_get_nursery_clear_policy() != CLEAR_AT_GC)
        return errors;
    foreach_free_fragment([&errors](char *start, char *end) {
        const char *p = is_filler_header(start, end) ? start + VORN_SIZEOF_VORN_ARRAY : start;
        for (; p < end; ++p) {
            if (*p) {
                char text[96];
                snprintf(text, sizeof text, "free nursery byte %p of [%p, %p) is not zero", (const void *)p,
                         (void *)start, (void *)end);
                errors.push_back(text);
                // Leaves only the lambda, so each fragment reports its first non-zero byte and the
                // walk goes on.
                return;
            }
        }
    });
    return errors;
}

ShadowGraphMutators::ShadowGraphMutators(int count, uint32_t first_seed, int register_every, void (*attach)(),
                                         const ShadowClasses &classes)
{
    // All graphs and locks exist before the first thread starts, as the threads index these
    // vectors without a lock. Seeds count up: 100 gives 100, 101, 102.
    for (int i = 0; i < count; ++i) {
        graphs.push_back(std::make_unique<ShadowGraph>(first_seed + (uint32_t)i, classes));
        graphs.back()->register_every(register_every);
        locks.push_back(std::make_unique<std::mutex>());
    }
    // Threads attach before the first stop: attaching is not what the users test.
    std::atomic<int> attached{0};
    for (size_t i = 0; i < graphs.size(); ++i)
        threads.emplace_back([this, i, attach, &attached] {
            attach();
            ++attached;
            mutate(i);
            vorn_thread_info_detach();
        });
    // Also keeps attached alive for the threads, which hold a reference to this local until they
    // have counted themselves in.
    while (attached < count)
        test_wait::poll_and_yield();
}

// Call it with the locks released: a mutator blocked on its lock would never see stop, and join
// would not return.
ShadowGraphMutators::~ShadowGraphMutators()
{
    stop = true;
    for (std::thread &t : threads)
        t.join();
}

void ShadowGraphMutators::mutate(size_t index)
{
    while (!stop) {
        // Waiting for the lock blocks: the runtime brackets that in a GC-safe region.
        VORN_STACKDATA(stackdata);
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        locks[index]->lock();
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        // From 1500 up a round only cuts, which bounds the graph; the count falls again when check
        // drops nodes.
        if (graphs[index]->live_count() < 1500)
            graphs[index]->grow(8);
        graphs[index]->cut(4);
        locks[index]->unlock();
        test_wait::poll_and_yield();
    }
}

// After this no mutator is inside grow or cut, as each holds its lock for the whole round. The
// same thread must call unlock_all, as std::mutex requires.
void ShadowGraphMutators::lock_all()
{
    for (auto &lock : locks)
        lock->lock();
}

void ShadowGraphMutators::unlock_all()
{
    for (auto &lock : locks)
        lock->unlock();
}

// Takes no lock, so it belongs between lock_all and unlock_all. It stops at the first graph with
// differences and leaves later ones unchecked.
std::string ShadowGraphMutators::check_all()
{
    for (size_t i = 0; i < graphs.size(); ++i) {
        std::vector<std::string> errors = graphs[i]->check();
        if (!errors.empty())
            return "graph " + std::to_string(i) + ": " + std::to_string(errors.size()) + " differences, first: " +
                   errors[0];
    }
    return "";
}

} // namespace sgen_test
