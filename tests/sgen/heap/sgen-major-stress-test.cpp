// Four mutator threads allocate objects of every kind, link them through the write barriers and
// collect (nursery and major) from their own threads, so each collection stops the other
// mutators wherever they run. The mutators hold their objects only in registered precise roots,
// which the collector updates when it moves an object, and in registers and stack words, which
// pin: no address kept outside the heap goes stale. Every fresh object must read as zeroed
// memory and every rooted object keep its identity and its fields. The objects are the
// fixture's ShadowRP classes and object[]; each nursery clear policy is the collector option of
// a fresh process of the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sgen/heap/sgen-heap-engine.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"

using namespace sgen_heap;

namespace {

constexpr int MUTATORS = 4;
constexpr int SLOTS = 128;
// Plain objects: header, id word, REFS references, then payload words.
constexpr int ID_WORD = 2, REFS = 2;
constexpr size_t LARGE_LENGTH = 1100;

enum class ObjectKind { Plain, PointerFree, Pinned, RefArray, Large };

struct StressCase {
    uint32_t seed;
    int iterations;
    // A collection every collect_every allocations of a mutator, a major one every major_every.
    int collect_every, major_every;
};

// The classes every mutator uses, made once before the threads start: ShadowRP with REFS
// references and 0 to 3 payload words, a reference-free ShadowRP of 3 payload words, object[].
struct Classes {
    GCVTable *plain[4];
    GCVTable *pointer_free;
    GCVTable *ref_array;
};

Classes make_classes()
{
    Classes c{};
    for (int payload = 0; payload < 4; ++payload)
        c.plain[payload] = classes().plain[REFS][payload];
    c.pointer_free = classes().plain[0][3];
    c.ref_array = classes().objects;
    return c;
}

GCVTable *vtable_of(GCObject *obj) { return (GCVTable *)(*(mword *)obj & ~SGEN_VTABLE_BITS_MASK); }

bool is_array(const Classes &c, GCObject *obj) { return vtable_of(obj) == c.ref_array; }

bool known_class(const Classes &c, GCVTable *vt)
{
    for (GCVTable *p : c.plain)
        if (vt == p)
            return true;
    return vt == c.pointer_free || vt == c.ref_array;
}

uint64_t read_id(const Classes &c, GCObject *obj)
{
    return is_array(c, obj) ? ((VornArray *)obj)->padding : ((uint64_t *)obj)[ID_WORD];
}

// The first nonzero byte of a fresh object from byte from on, or -1.
long first_dirty_byte(GCObject *obj, size_t from, size_t size)
{
    const unsigned char *p = (const unsigned char *)obj;
    for (size_t i = from; i < size; ++i)
        if (p[i])
            return (long)i;
    return -1;
}

class Mutator {
public:
    Mutator(const Classes &classes, uint32_t seed) : c(classes), rng(seed)
    {
        sgen_register_root((char *)slots, sizeof slots, vorn_gc_make_root_descr_all_refs(SLOTS), ROOT_TYPE_NORMAL, 0,
                           nullptr, "stress mutator roots");
    }
    ~Mutator() { sgen_deregister_root((char *)slots); }

    // One allocation, its links and a check of a random slot; an error message or "".
    std::string step(uint32_t id)
    {
        ObjectKind kind = random_kind();
        size_t size = 0;
        GCObject *obj = allocate(kind, &size);
        if (!obj)
            return "allocation failed";
        // The allocator writes the vtable word, and a vector's length.
        size_t from =
            kind == ObjectKind::RefArray || kind == ObjectKind::Large ? VORN_SIZEOF_VORN_ARRAY : sizeof(mword);
        if (long at = first_dirty_byte(obj, from, size); at >= 0)
            return "fresh object of " + std::to_string(size) + " bytes has a nonzero byte at " + std::to_string(at);
        if (kind == ObjectKind::RefArray || kind == ObjectKind::Large)
            ((VornArray *)obj)->padding = id;
        else
            ((uint64_t *)obj)[ID_WORD] = id;
        link(obj, kind);
        int slot = pick(SLOTS - 1);
        slots[slot] = obj;
        ids[slot] = id;
        return check_slot(pick(SLOTS - 1));
    }

    std::string check_all()
    {
        for (int s = 0; s < SLOTS; ++s)
            if (std::string e = check_slot(s); !e.empty())
                return e;
        return "";
    }

private:
    int pick(int hi) { return std::uniform_int_distribution<int>(0, hi)(rng); }

    ObjectKind random_kind()
    {
        int r = pick(99);
        return r < 50   ? ObjectKind::Plain
               : r < 70 ? ObjectKind::PointerFree
               : r < 74 ? ObjectKind::Pinned
               : r < 97 ? ObjectKind::RefArray
                        : ObjectKind::Large;
    }

    GCObject *allocate(ObjectKind kind, size_t *size)
    {
        switch (kind) {
        case ObjectKind::Plain: {
            int payload = pick(3);
            *size = 8 * (size_t)(ID_WORD + 1 + REFS + payload);
            return sgen_alloc_obj(c.plain[payload], *size);
        }
        case ObjectKind::PointerFree:
            *size = 8 * (ID_WORD + 1 + 3);
            return sgen_alloc_obj(c.pointer_free, *size);
        case ObjectKind::Pinned:
            *size = 8 * (ID_WORD + 1 + REFS);
            return sgen_alloc_obj_pinned(c.plain[0], *size);
        case ObjectKind::RefArray:
        case ObjectKind::Large: {
            size_t length = kind == ObjectKind::Large ? LARGE_LENGTH : (size_t)pick(40);
            *size = VORN_SIZEOF_VORN_ARRAY + 8 * length;
            return (GCObject *)vorn_gc_alloc_vector(c.ref_array, *size, length);
        }
        }
        return nullptr;
    }

    // Stores rooted objects into the new object's reference fields and the new object into a
    // field of a rooted one, through the barriers.
    void link(GCObject *obj, ObjectKind kind)
    {
        if (kind == ObjectKind::PointerFree)
            return;
        size_t fields =
            kind == ObjectKind::RefArray || kind == ObjectKind::Large ? ((VornArray *)obj)->max_length : REFS;
        for (size_t i = 0; i < fields && i < 4; ++i)
            vorn_gc_wbarrier_generic_store_internal(field(obj, i), slots[pick(SLOTS - 1)]);
        GCObject *holder = slots[pick(SLOTS - 1)];
        if (holder && vtable_of(holder) != c.pointer_free) {
            size_t n = is_array(c, holder) ? ((VornArray *)holder)->max_length : REFS;
            if (n)
                vorn_gc_wbarrier_generic_store_internal(field(holder, (size_t)pick((int)std::min<size_t>(n, 4) - 1)), obj);
        }
    }

    GCObject **field(GCObject *obj, size_t i) const
    {
        if (is_array(c, obj))
            return (GCObject **)((char *)obj + VORN_SIZEOF_VORN_ARRAY) + i;
        return (GCObject **)obj + ID_WORD + 1 + i;
    }

    // The slot's object has its id, a known class, and fields naming objects of known classes.
    std::string check_slot(int s)
    {
        GCObject *obj = slots[s];
        if (!obj)
            return ids[s] ? "slot " + std::to_string(s) + " lost its object" : "";
        if (!known_class(c, vtable_of(obj)) || read_id(c, obj) != ids[s])
            return "slot " + std::to_string(s) + " holds a wrong object (id " + std::to_string(ids[s]) + ")";
        if (vtable_of(obj) == c.pointer_free)
            return "";
        size_t n = is_array(c, obj) ? ((VornArray *)obj)->max_length : REFS;
        for (size_t i = 0; i < n && i < 4; ++i) {
            GCObject *target = *field(obj, i);
            if (target && !known_class(c, vtable_of(target)))
                return "field " + std::to_string(i) + " of id " + std::to_string(ids[s]) + " names no object";
        }
        return "";
    }

    const Classes &c;
    std::mt19937 rng;
    GCObject *slots[SLOTS] = {};
    uint32_t ids[SLOTS] = {};
};

// Waiting is a blocking call: the runtime brackets those in a GC-safe region, so a collection
// another thread runs meanwhile stops this one at once.
template <typename F> void wait_safely(F wait)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    wait();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
}

// Runs the mutators; the first error any of them found, or "".
std::string run_stress(const Classes &classes, const StressCase &sc)
{
    std::vector<std::string> errors(MUTATORS);
    std::vector<std::thread> threads;
    for (int t = 0; t < MUTATORS; ++t)
        threads.emplace_back([&, t] {
            test_host_start::enter_managed_thread();
            {
                Mutator m(classes, sc.seed + (uint32_t)t);
                for (int i = 1; i <= sc.iterations && errors[t].empty(); ++i) {
                    errors[t] = m.step((uint32_t)(t * sc.iterations + i));
                    if (i % sc.collect_every == 0) {
                        bool major = (i / sc.collect_every) % sc.major_every == 0;
                        sgen_gc_collect(major ? GENERATION_OLD : GENERATION_NURSERY);
                        if (errors[t].empty())
                            errors[t] = m.check_all();
                    }
                }
            }
            test_host_start::leave_managed_thread();
        });
    wait_safely([&] {
        for (auto &t : threads)
            t.join();
    });
    for (int t = 0; t < MUTATORS; ++t)
        if (!errors[t].empty())
            return "seed " + std::to_string(sc.seed) + " mutator " + std::to_string(t) + ": " + errors[t];
    return "";
}

// Runs the cases under the nursery clear policy the fresh process's engine started with.
void run_cases(const StressCase *cases, size_t count)
{
    static const Classes classes = make_classes();
    for (size_t i = 0; i < count; ++i) {
        const StressCase &sc = cases[i];
        sgen_gc_collect(GENERATION_NURSERY);
        int minors = vorn_gc_stats.minor_gc_count, majors = vorn_gc_stats.major_gc_count;
        EXPECT_EQ(run_stress(classes, sc), "");
        // Collections ran, major ones among them, also where no mutator asked for one.
        EXPECT_GE(vorn_gc_stats.major_gc_count - majors, 2) << sc.seed;
        EXPECT_GE(vorn_gc_stats.minor_gc_count - minors + vorn_gc_stats.major_gc_count - majors, 4) << sc.seed;
    }
}

// Free nursery memory zeroed when a buffer is handed out.
TEST(MajorStressTest, FourMutatorsFindZeroedMemoryClearingAtBufferCreation)
{
    SGEN_HEAP_FRESH_PROCESS(HEAP_GC_PARAMS, "clear-at-tlab-creation");
    ASSERT_EQ(sgen_nursery_clear_policy, CLEAR_AT_TLAB_CREATION);
    const StressCase cases[] = {
        {300, 6000, 500, 2},
        {400, 6000, 300, 1},
        // No explicit collection: a full nursery collects from whichever mutator finds it full.
        {800, 60000, 1 << 30, 1},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

// The same with the buffers' debug clearing.
TEST(MajorStressTest, FourMutatorsFindZeroedMemoryWithDebugClearing)
{
    SGEN_HEAP_FRESH_PROCESS(HEAP_GC_PARAMS, "debug-clear-at-tlab-creation");
    ASSERT_EQ(sgen_nursery_clear_policy, CLEAR_AT_TLAB_CREATION_DEBUG);
    const StressCase cases[] = {{500, 8000, 700, 3}};
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

// Free nursery memory zeroed at each collection; every major collection evacuates the blocks it
// finds part empty, so objects move in the old generation too (the threads' own objects must
// not: their thread-local records hold their addresses until they exit).
TEST(MajorStressTest, FourMutatorsFindZeroedMemoryClearingAtCollections)
{
    SGEN_HEAP_FRESH_PROCESS("major=marksweep,nursery-size=4m,evacuation-threshold=100", "clear-at-gc");
    ASSERT_EQ(sgen_nursery_clear_policy, CLEAR_AT_GC);
    const StressCase cases[] = {
        {600, 6000, 500, 2},
        {700, 8000, 300, 1},
        {900, 60000, 1 << 30, 1},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

} // namespace
