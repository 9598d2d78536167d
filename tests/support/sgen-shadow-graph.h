// A shadow-graph checker for the collector: random object graphs of the classes it is given
// (classes the runtime core loaded from an IL fixture, tests/sgen/jit), held
// from precise, write-barrier and pinned (conservative) roots and from old objects' fields, with
// a C++ mirror of every object's id, class, references and payload. After a collection, check()
// walks the heap from the roots beside the mirror and reports every difference.
// Invariant: the mirror holds only objects reachable from its roots; the heap may hold more.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sgen/core/sgen-gc.h"

namespace sgen_test {

// The classes a graph's objects are made of, all laid out as the checker reads them: a plain
// object holds an int64 id in word 2, then its references, then its int64 payload words; a struct
// array's elements are 16-byte {reference, int64} pairs; arrays keep their id in the array's
// padding word and strings in their first four characters.
struct ShadowClasses {
    static constexpr int MAX_FIELDS = 4;
    // plain[refs][payload], refs and payload words 0 to 3.
    GCVTable *plain[MAX_FIELDS][MAX_FIELDS];
    GCVTable *ref_array;
    GCVTable *struct_array;
    GCVTable *string;
};

enum class ShadowKind { Plain, PointerFree, RefArray, StructArray, String, Large, PinnedAlloc };

struct ShadowNode {
    uint64_t id;
    ShadowKind kind;
    GCVTable *vtable;
    // The object's reference slots in slot order, as ids (0: null), and its payload words.
    std::vector<uint64_t> edges;
    std::vector<uint64_t> payload;
    GCObject *addr;
};

// Fills the nursery's free fragments with garbage, so a reference left to a dead or moved
// object reads garbage instead of the old contents; not under clear-at-GC, whose allocator hands
// free memory out as it is and relies on it being zero.
void scribble_free_nursery();
// Under clear-at-GC, every free fragment byte that is not zero (a filler's header, written so the
// nursery can be walked, may lead a fragment): one message per fragment.
std::vector<std::string> unzeroed_free_nursery();

class ShadowGraph {
public:
    static constexpr int ROOT_SLOTS = 64;
    ShadowGraph(uint32_t seed, const ShadowClasses &classes);
    ~ShadowGraph();
    ShadowGraph(const ShadowGraph &) = delete;
    ShadowGraph &operator=(const ShadowGraph &) = delete;

    // Allocates count random objects and links them to each other, to the roots and, through the
    // write barriers, into fields of objects that are already live. Stops at a collection that an
    // allocation ran; grow and cut then do nothing until the next check.
    void grow(int count);
    // Clears a share of root slots and object fields, so some objects die.
    void cut(int count);
    // Walks heap and mirror from the roots; every difference is one message. Drops the mirror's
    // unreachable objects and fills the nursery's free fragments with garbage, so a reference
    // left to a dead or moved object is caught by the next check.
    std::vector<std::string> check();

    size_t live_count() const { return nodes.size(); }
    // Every n-th new object is registered for finalization (0: none).
    void register_every(int n) { finalize_every = n; }
    // The number of live objects that are in the nursery (pinned ones after a collection).
    size_t nursery_count() const;
    // A node held only by a pinned (conservative) root slot: address and id, or null.
    GCObject *conservative_object(int slot) const { return pinned_roots[slot]; }

private:
    ShadowNode &new_node(ShadowKind kind);
    GCObject *allocate(ShadowNode &node);
    void write_identity(ShadowNode &node);
    GCObject **slot_address(const ShadowNode &node, size_t index) const;
    uint64_t read_id(ShadowKind kind, GCObject *obj) const;
    void store_field(ShadowNode &node, size_t index, ShadowNode *target);
    void store_root(int kind, int slot, ShadowNode *target);
    ShadowNode *random_node();
    void check_node(GCObject *obj, uint64_t id, std::unordered_map<uint64_t, GCObject *> &seen,
                    std::vector<std::string> &errors, std::vector<uint64_t> &work);

    std::mt19937 rng;
    const ShadowClasses &classes;
    // A collection ran inside grow: the nodes' addresses are stale until check() walks again.
    bool addresses_stale = false;
    uint64_t next_id = 1;
    int finalize_every = 0;
    std::unordered_map<uint64_t, ShadowNode> nodes;
    GCObject *precise_roots[ROOT_SLOTS] = {};
    GCObject *wbarrier_roots[ROOT_SLOTS] = {};
    GCObject *pinned_roots[ROOT_SLOTS] = {};
    // Mirror of the three root tables (ids) and the addresses pinned slots held when stored.
    uint64_t root_ids[3][ROOT_SLOTS] = {};
    GCObject *pinned_at[ROOT_SLOTS] = {};
};

// Graphs of their own mutated by threads of their own (growing to a bound, cutting edges, every
// register_every-th object finalizable), each step under its graph's lock. Only the owner
// collects, with every lock held: a collection run inside another graph's step would leave that
// graph's mirror addresses stale (the mirror is not a root). Each thread runs attach first and
// detaches from the thread layer when stopped.
class ShadowGraphMutators {
public:
    ShadowGraphMutators(int count, uint32_t first_seed, int register_every, void (*attach)(),
                        const ShadowClasses &classes);
    ~ShadowGraphMutators();
    ShadowGraphMutators(const ShadowGraphMutators &) = delete;
    ShadowGraphMutators &operator=(const ShadowGraphMutators &) = delete;

    void lock_all();
    void unlock_all();
    // Checks every graph (with the locks held): "graph N: <first difference>" of the first graph
    // that differs, or "".
    std::string check_all();

private:
    void mutate(size_t index);

    std::vector<std::unique_ptr<ShadowGraph>> graphs;
    std::vector<std::unique_ptr<std::mutex>> locks;
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
};

} // namespace sgen_test
