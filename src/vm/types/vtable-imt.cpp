// Interface dispatch: the IMT slot of an interface method and the contents of one IMT slot. A
// slot with one candidate points straight at the candidate's vtable slot content; more
// candidates (or a fail trampoline) become a search plan sorted by method address: ranges of
// more than three entries split at a compare node, shorter ones chain equality nodes.
#include "vm/types/vtable.h"

#include <algorithm>
#include <vector>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "vm/domain/runtime-callback-calls.h"


// While set, even a slot with a single candidate gets a built trampoline instead of a direct
// pointer. Slots that are already filled keep their content when the flag changes.
static bool always_build_imt_trampolines;

void vorn_set_always_build_imt_trampolines(bool value) { always_build_imt_trampolines = value; }

// Rotates left. k has to stay within 1 to 31, since a shift by 32 would be undefined; the hash
// passes constants from 4 to 25.
static inline uint32_t rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Mixes three words per round and leaves the last one to three for the final mix. With five words,
// one round takes k[0] to k[2] and the remaining two go into a and b. An empty input returns the
// seeded value unmixed.
uint32_t vorn_lookup3_hashword(const uint32_t *k, size_t length, uint32_t initval)
{
    uint32_t a, b, c;
    a = b = c = 0xdeadbeef + ((uint32_t)length << 2) + initval;
    for (; length > 3; length -= 3, k += 3) {
        a += k[0], b += k[1], c += k[2];
        a -= c, a ^= rot(c, 4), c += b;
        b -= a, b ^= rot(a, 6), a += c;
        c -= b, c ^= rot(b, 8), b += a;
        a -= c, a ^= rot(c, 16), c += b;
        b -= a, b ^= rot(a, 19), a += c;
        c -= b, c ^= rot(b, 4), b += a;
    }
    if (length == 0)
        return c;
    if (length == 3)
        c += k[2];
    if (length >= 2)
        b += k[1];
    a += k[0];
    c ^= b, c -= rot(b, 14);
    a ^= c, a -= rot(c, 11);
    b ^= a, b -= rot(a, 25);
    c ^= b, c -= rot(b, 16);
    a ^= c, a -= rot(c, 4);
    b ^= a, b -= rot(a, 14);
    c ^= b, c -= rot(b, 24);
    return c;
}

int vorn_method_get_imt_slot(VornMethod *method)
{
    // Every instantiation hashes through its declaring method, so all of them land in the same
    // slot.
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    VornClass *klass = method->klass;
    if (!m_class_is_interface(klass) && klass->class_kind != VORN_CLASS_GPARAM)
        g_error("vorn_method_get_imt_slot: %s.%s.%s is not an interface VornMethod", klass->name_space, klass->name,
                method->name);
    VornMethodSignature *sig = vorn_method_signature(method);
    std::vector<uint32_t> words;
    // Names and signature types are hashed rather than addresses. The order of the words is part
    // of the result, so changing it moves methods to other slots.
    words.push_back(vorn_metadata_str_hash(klass->name));
    words.push_back(vorn_metadata_str_hash(klass->name_space));
    words.push_back(vorn_metadata_str_hash(method->name));
    words.push_back(vorn_metadata_type_hash(sig->ret));
    for (uint16_t i = 0; i < sig->param_count; i++)
        words.push_back(vorn_metadata_type_hash(sig->params[i]));
    // The remainder is taken while the hash is still unsigned, so the slot is never negative.
    return (int)(vorn_lookup3_hashword(words.data(), words.size(), 0) % VORN_IMT_SIZE);
}

// One possible target of a slot. A null target_code means the code is read from vtable_slot;
// otherwise target_code wins and vtable_slot is ignored.
struct ImtCandidate {
    VornMethod *key;
    int32_t vtable_slot;
    void *target_code;
};

// One generic virtual method called through one slot; lives as long as the process (the
// memory managers that would own these are built elsewhere).
struct GenericVirtualCase {
    VornMethod *method;
    void *code;
    int32_t count;
    GenericVirtualCase *next;
};

// Calls through a slot before its generic virtual case gets into the slot's thunk.
constexpr int32_t VORN_GENERIC_VIRTUAL_THUNK_CALLS = 10;

// Slot address -> its cases; guarded by the loader lock.
static GHashTable *generic_virtual_cases;

// Adds the generic virtual cases that have reached the call threshold; colder ones stay out and
// keep reaching the fail trampoline. The caller holds the loader lock.
static void add_cases_of(void **slot_address, std::vector<ImtCandidate> *entries)
{
    if (!generic_virtual_cases)
        return;
    auto *list = static_cast<GenericVirtualCase *>(vorneg_g_hash_table_lookup(generic_virtual_cases, slot_address));
    for (GenericVirtualCase *c = list; c; c = c->next)
        if (c->count >= VORN_GENERIC_VIRTUAL_THUNK_CALLS)
            entries->push_back({c->method, 0, vorn_get_addr_from_ftnptr(c->code)});
}

// The two flags describe the interfaces as a whole, not the slot being built: one generic virtual
// method in an interface sets its flag whichever slot is asked for.
struct ImtCollection {
    std::vector<ImtCandidate> entries;
    bool has_generic_virtual = false;
    bool has_variant_iface = false;
};

static void collect_interface(VornClass *iface, int offset, int imt_slot, ImtCollection *out)
{
    vorn_class_setup_methods(iface);
    int slot = offset;
    uint32_t count = vorn_class_get_method_count(iface);
    for (uint32_t i = 0; i < count && iface->methods; i++) {
        VornMethod *method = iface->methods[i];
        bool is_virtual = (method->flags & METHOD_ATTRIBUTE_VIRTUAL) != 0;
        if (method->is_generic) {
            out->has_generic_virtual |= is_virtual;
        } else if (is_virtual && !(method->flags & METHOD_ATTRIBUTE_STATIC) &&
                   vorn_method_get_imt_slot(method) == imt_slot) {
            out->entries.push_back({method, slot, nullptr});
        }
        // Virtual methods that were not collected still use up a slot number. With offset 5 and
        // the methods generic virtual, non-virtual, virtual, the last one gets slot 6.
        if (is_virtual)
            slot++;
    }
    if (vorn_class_has_variant_generic_params(iface))
        out->has_variant_iface = true;
}

// Appends check items for sorted[start, end) and answers the index of the first one added.
static int emit_check_items(const std::vector<ImtCandidate> &sorted, int start, int end,
                            std::vector<VornImtCheckItem> *items)
{
    int first = (int)items->size();
    if (end - start > VORN_IMT_EQUALITY_CHAIN_MAX) {
        int middle = start + (end - start) / 2;
        items->push_back(VornImtCheckItem{});
        (*items)[first].key = sorted[(size_t)middle].key;
        // The lower half follows its compare node directly, so only the upper half's index is
        // stored. Five entries give a compare node at 0 with the key of sorted[2], the lower two
        // at 1 and 2, the upper three at 3 to 5, and check_target_idx 3.
        emit_check_items(sorted, start, middle, items);
        (*items)[first].check_target_idx = emit_check_items(sorted, middle, end, items);
        return first;
    }
    for (int i = start; i < end; i++) {
        VornImtCheckItem item{};
        item.key = sorted[(size_t)i].key;
        if (sorted[(size_t)i].target_code) {
            item.value.target_code = sorted[(size_t)i].target_code;
            item.has_target_code = 1;
        } else {
            item.value.vtable_slot = sorted[(size_t)i].vtable_slot;
        }
        item.is_equals = 1;
        // The item is not yet appended, so size() is its own index and size() + 1 is the next
        // one's. Zero ends the chain.
        item.check_target_idx = i + 1 < end ? (int32_t)items->size() + 1 : 0;
        items->push_back(item);
    }
    return first;
}

static void *initialize_imt_slot(VornVtable *vt, std::vector<ImtCandidate> entries, void *fail_tramp)
{
    if (entries.empty())
        return fail_tramp;
    // A direct pointer skips the key check, which is only possible when no other method can arrive
    // through this slot. A fail trampoline means one can, so the key must then be compared.
    if (entries.size() == 1 && !fail_tramp && !always_build_imt_trampolines)
        return entries[0].target_code ? entries[0].target_code : vt->vtable[entries[0].vtable_slot];
    // The compare nodes split the range by address, so the entries must be in ascending order
    // first.
    std::sort(entries.begin(), entries.end(), [](const ImtCandidate &a, const ImtCandidate &b) {
        return reinterpret_cast<uintptr_t>(a.key) < reinterpret_cast<uintptr_t>(b.key);
    });
    std::vector<VornImtCheckItem> items;
    emit_check_items(entries, 0, (int)entries.size(), &items);
    // Pointers are taken only once items is complete, because growing the vector would move its
    // elements. They are valid only until this function returns.
    std::vector<VornImtCheckItem *> plan;
    for (VornImtCheckItem &item : items)
        plan.push_back(&item);
    return vorn_runtime_callback_build_imt_trampoline(vt, plan.data(), (int)plan.size(), fail_tramp);
}

void vorn_vtable_build_imt_slot(VornVtable *vt, int imt_slot)
{
    g_assert(imt_slot >= 0 && imt_slot < VORN_IMT_SIZE);
    vorn_loader_lock();
    // Checked under the lock, so a thread that waited while another filled the slot does not build
    // it again.
    if (vorn_runtime_callback_imt_entry_inited(vt, imt_slot)) {
        vorn_loader_unlock();
        return;
    }
    VornClass *klass = vt->klass;
    ImtCollection found;
    for (uint16_t i = 0; i < klass->interface_offsets_count; i++)
        collect_interface(klass->interfaces_packed[i], klass->interface_offsets_packed[i], imt_slot, &found);
    add_cases_of(&vorn_vtable_imt(vt)[imt_slot], &found.entries);
    void *fail_tramp = nullptr;
    if (found.has_generic_virtual || found.has_variant_iface) {
        fail_tramp = vorn_runtime_callback_get_imt_trampoline(vt, imt_slot);
        // The bit is set even for a slot with one candidate or none, because generic virtual or
        // variant calls may still need resolving there.
        vt->imt_collisions_bitmap |= 1u << imt_slot;
    }
    if (found.entries.size() > 1)
        vt->imt_collisions_bitmap |= 1u << imt_slot;
    void *content = initialize_imt_slot(vt, found.entries, fail_tramp);
    // The release store makes the finished trampoline visible before the pointer to it, for
    // threads that read the slot without the lock.
    __atomic_store_n(&vorn_vtable_imt(vt)[imt_slot], content, __ATOMIC_RELEASE);
    vorn_loader_unlock();
}

// A method already recorded for the slot keeps its first code, and the code passed in is ignored.
// A new case starts at count zero and becomes the head of the list.
static GenericVirtualCase *find_or_add_case(void **slot_address, VornMethod *method, void *code)
{
    if (!generic_virtual_cases)
        generic_virtual_cases = vorneg_g_hash_table_new(nullptr, nullptr);
    auto *head = static_cast<GenericVirtualCase *>(vorneg_g_hash_table_lookup(generic_virtual_cases, slot_address));
    for (GenericVirtualCase *c = head; c; c = c->next)
        if (c->method == method)
            return c;
    GenericVirtualCase *c = g_new0(GenericVirtualCase, 1);
    c->method = method;
    c->code = code;
    c->next = head;
    vorneg_g_hash_table_insert_replace(generic_virtual_cases, slot_address, c, true);
    return c;
}

// A method slot's thunk over every case of the slot that reached the threshold.
static void *method_slot_thunk(VornVtable *vt, void **slot_address)
{
    std::vector<ImtCandidate> entries;
    add_cases_of(slot_address, &entries);
    int slot = (int)(slot_address - vt->vtable);
    // Methods without a case in the thunk, including those still below the threshold, fall through
    // to the slot's ordinary trampoline.
    void *fail_tramp = vorn_runtime_callback_get_vtable_trampoline(vt, slot);
    std::sort(entries.begin(), entries.end(), [](const ImtCandidate &a, const ImtCandidate &b) {
        return reinterpret_cast<uintptr_t>(a.key) < reinterpret_cast<uintptr_t>(b.key);
    });
    std::vector<VornImtCheckItem> items;
    emit_check_items(entries, 0, (int)entries.size(), &items);
    std::vector<VornImtCheckItem *> plan;
    for (VornImtCheckItem &item : items)
        plan.push_back(&item);
    return vorn_runtime_callback_build_imt_trampoline(vt, plan.data(), (int)plan.size(), fail_tramp);
}

void vorn_method_add_generic_virtual_invocation(VornVtable *vt, void **vtable_slot, VornMethod *method, void *code)
{
    vorn_loader_lock();
    GenericVirtualCase *c = find_or_add_case(vtable_slot, method, code);
    // Only the call that takes the count from 9 to 10 changes the slot; later calls just go on
    // counting.
    if (++c->count == VORN_GENERIC_VIRTUAL_THUNK_CALLS) {
        void **imt = vorn_vtable_imt(vt);
        // The IMT lies directly in front of the vtable record, so an address between imt and vt is
        // an IMT slot and any other is a method slot.
        if (vtable_slot >= imt && vtable_slot < reinterpret_cast<void **>(vt)) {
            int imt_slot = (int)(vtable_slot - imt);
            // An IMT slot goes back to its initial trampoline instead of getting a thunk here.
            // When the slot is next built, add_cases_of includes the new case beside the interface
            // methods.
            __atomic_store_n(vtable_slot, vorn_runtime_callback_get_imt_trampoline(vt, imt_slot), __ATOMIC_RELEASE);
        } else {
            __atomic_store_n(vtable_slot, method_slot_thunk(vt, vtable_slot), __ATOMIC_RELEASE);
        }
    }
    vorn_loader_unlock();
}
