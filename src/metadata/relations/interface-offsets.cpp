// Interface ids and interface tables of classes (see interface-offsets.h). Id 0 is reserved;
// the global id set starts at 128 bits and doubles when full. A class's table is computed in
// a scratch array and copied to class memory once complete; the bitmap, once stored, is never
// replaced, so readers of a published bitmap never see it change.
#include "metadata/relations/interface-offsets.h"

#include <climits>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/type-names.h"
#include "utils/data/vorn-bitset.h"
#include "utils/locks/vorn-os-mutex.h"

// When set, each newly assigned interface id is printed.
bool vorn_print_vtable;

// The interface test of the loader's assertions: interfaces and generic-parameter classes.
#define VORN_CLASS_IS_INTERFACE_INTERNAL(klass) m_class_is_interface(klass)

namespace {

// Id 0 is taken at creation, so 127 ids can be handed out before the set first grows.
constexpr uint32_t INITIAL_INTERFACE_BITS = 128;

// The mutex is initialised by the first caller. Initialisation of a function-local static runs
// exactly once even when threads race, so no separate start-up call is needed.
vorn_mutex_t *classes_mutex()
{
    static vorn_mutex_t mutex;
    static bool created = [] {
        vorn_os_mutex_init(&mutex);
        return true;
    }();
    (void)created;
    return &mutex;
}

// Holds the classes mutex for the enclosing scope, so early returns release it too.
struct ClassesLock {
    ClassesLock() { vorn_os_mutex_lock(classes_mutex()); }
    ~ClassesLock() { vorn_os_mutex_unlock(classes_mutex()); }
};

// One bit per id in use, shared by all images and guarded by the classes mutex. It stays null
// until the first id is requested.
VornBitSet *global_interface_bitset;
GHashTable *image_interface_bitsets; // VornImage* -> VornBitSet*, under the classes mutex

// Returns the lowest clear bit, so ids released by an unload are handed out again. The caller must
// hold the classes mutex.
uint32_t take_free_interface_id()
{
    if (!global_interface_bitset) {
        global_interface_bitset = vorn_bitset_new(INITIAL_INTERFACE_BITS, 0);
        // Zero in a class's interface_id means that no id has been assigned yet, so it must never
        // be given out.
        vorn_bitset_set(global_interface_bitset, 0);
    }
    int iid = vorn_bitset_find_first_unset(global_interface_bitset, -1);
    if (iid < 0) {
        // A full set of 128 bits is cloned into one of 256, and the first new id is the old size,
        // 128.
        uint32_t old_size = vorn_bitset_size(global_interface_bitset);
        VornBitSet *grown = vorn_bitset_clone(global_interface_bitset, old_size * 2);
        vorn_bitset_free(global_interface_bitset);
        global_interface_bitset = grown;
        iid = static_cast<int>(old_size);
    }
    vorn_bitset_set(global_interface_bitset, static_cast<uint32_t>(iid));
    return static_cast<uint32_t>(iid);
}

// Remembers which ids an image's interfaces hold, so that they can be released together on unload.
// The caller must hold the classes mutex.
void record_image_interface_id(VornImage *image, uint32_t iid)
{
    if (!image_interface_bitsets)
        image_interface_bitsets = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    auto *set = static_cast<VornBitSet *>(vorneg_g_hash_table_lookup(image_interface_bitsets, image));
    if (!set) {
        set = vorn_bitset_new(iid + 1, 0);
    } else if (vorn_bitset_size(set) <= iid) {
        // Grows just far enough for the new id: id 200 needs 201 bits, since bits count from 0.
        VornBitSet *grown = vorn_bitset_clone(set, iid + 1);
        vorn_bitset_free(set);
        set = grown;
    }
    vorn_bitset_set(set, iid);
    // Growing replaces the set and frees the old one, so the table must be given the current
    // pointer each time.
    vorneg_g_hash_table_insert_replace(image_interface_bitsets, image, set, true);
}

bool is_array_special_interface_name(VornClass *klass)
{
    static const char *const names[] = {"IList`1", "ICollection`1", "IEnumerable`1", "IEnumerator`1"};
    if (!klass->image || !vorn_is_corlib_image(klass->image) || !klass->name_space || !klass->name)
        return false;
    if (strcmp(klass->name_space, "System.Collections.Generic") != 0)
        return false;
    for (const char *name : names)
        if (strcmp(klass->name, name) == 0)
            return true;
    return false;
}

// Returns 0 for classes that are not generic instances and for open instances; a closed instance
// must have a nonzero id.
uint32_t generic_id_for_print(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (!gclass || !gclass->context.class_inst || gclass->context.class_inst->is_open)
        return 0;
    uint32_t generic_id = gclass->context.class_inst->id;
    g_assert(generic_id != 0);
    return generic_id;
}

void print_assigned_id(VornClass *klass, uint32_t iid)
{
    char *full_name = vorn_type_get_full_name(klass);
    vorneg_g_print("Interface: assigned id %d to %s|%s|%d\n", static_cast<int>(iid),
                   klass->image && klass->image->name ? klass->image->name : "", full_name ? full_name : "",
                   static_cast<int>(generic_id_for_print(klass)));
    vorneg_g_free(full_name);
}

// A slot is counted for virtual methods, except those marked both abstract and final. Both ways of
// counting, from loaded methods and from metadata rows, use this test, so they agree on the size
// of an interface.
bool counts_as_interface_slot(uint16_t flags)
{
    if (!(flags & METHOD_ATTRIBUTE_VIRTUAL))
        return false;
    return (flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_FINAL)) != (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_FINAL);
}

// Counts from the MethodDef rows without loading the methods; -1 when the row range lies
// outside the table.
int count_virtual_rows(VornClass *klass)
{
    VornImage *image = klass->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_METHOD];
    uint32_t first, count;
    if (!vorn_class_method_rows(klass, &first, &count))
        return -1;
    int vcount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto flags = static_cast<uint16_t>(vorn_metadata_decode_row_col(table, static_cast<int>(first + i),
                                                                         VORN_METHOD_FLAGS));
        if (counts_as_interface_slot(flags))
            ++vcount;
    }
    return vcount;
}

void fail_offset(VornClass *klass, VornClass *iface)
{
    char *name = vorn_type_get_full_name(iface);
    vorn_class_set_type_load_failure(klass, "Error calculating interface offset of %s", name ? name : "");
    vorneg_g_free(name);
}

// One entry of the scratch table.
struct InterfaceEntry {
    // Null marks a free entry.
    VornClass *iface;
    int offset;
};

// Working copy of a class's interface table, freed on every exit path. The highest id seen is
// tracked while it is filled, because it determines the size of the bitmap.
struct ScratchTable {
    InterfaceEntry *entries = nullptr;
    int capacity = 0;
    uint32_t max_iid = 0;
    ~ScratchTable() { vorneg_g_free(entries); }
};

// Matches by id, not by pointer, so interfaces must have their ids before they are looked up; two
// without an id would both compare as 0 and be merged.
int find_entry(ScratchTable &table, VornClass *iface)
{
    for (int i = 0; i < table.capacity; ++i)
        if (table.entries[i].iface && table.entries[i].iface->interface_id == iface->interface_id)
            return i;
    return -1;
}

int first_empty_entry(ScratchTable &table)
{
    for (int i = 0; i < table.capacity; ++i)
        if (!table.entries[i].iface)
            return i;
    return -1;
}

// Places the interface at the entry that already holds its id, else at the first empty one.
void place_entry(ScratchTable &table, VornClass *iface, int offset)
{
    // An interface already present has its offset overwritten, so the last placement wins. Finding
    // no free entry would mean that the caller reserved too little room.
    int i = find_entry(table, iface);
    if (i < 0)
        i = first_empty_entry(table);
    g_assert(i >= 0);
    table.entries[i].iface = iface;
    table.entries[i].offset = offset;
}

// Checks the limits first, then builds the arrays in class memory and links them into the class.
// Returns false with a load failure recorded on the class when the count or an offset does not fit
// in 16 bits.
bool publish_table(VornClass *klass, ScratchTable &table, int flags)
{
    // Entries with offset -1 were reserved but never filled; they are left out here and in the
    // copy loop below, so both arrive at the same number.
    int interface_offsets_count = 0;
    for (int i = 0; i < table.capacity; ++i)
        if (table.entries[i].iface && table.entries[i].offset != -1)
            ++interface_offsets_count;
    if (interface_offsets_count > UINT16_MAX) {
        vorn_class_set_type_load_failure(klass, "Error calculating interface offset of %s", klass->name);
        return false;
    }
    for (int i = 0; i < table.capacity; ++i) {
        if (table.entries[i].iface && table.entries[i].offset > UINT16_MAX) {
            fail_offset(klass, table.entries[i].iface);
            return false;
        }
    }
    klass->max_interface_id = table.max_iid;
    // Offsets that are already published stay in place. Unless the overwrite flag is given, the
    // recomputed table must have the same number of entries.
    if (klass->interface_offsets_packed) {
        if (!(flags & VORN_INTERFACE_OFFSETS_OVERWRITE))
            g_assert(klass->interface_offsets_count == interface_offsets_count);
        return true;
    }
    // At least one element is requested even for an empty table, because a null interfaces_packed
    // is read elsewhere as a table not yet computed.
    auto **packed = static_cast<VornClass **>(vorn_class_alloc0(klass, sizeof(VornClass *) * (interface_offsets_count ? interface_offsets_count : 1)));
    uint16_t *offsets = nullptr;
    // A bitmap-only run leaves interface_offsets_packed null, so a later full run gets past the
    // early return above and adds the offsets.
    if (!(flags & VORN_INTERFACE_OFFSETS_BITMAP_ONLY))
        offsets = static_cast<uint16_t *>(vorn_class_alloc0(klass, sizeof(uint16_t) * (interface_offsets_count ? interface_offsets_count : 1)));
    // Rounds up to whole bytes for ids 0 to max_iid: a highest id of 7 needs one byte, 8 needs
    // two.
    size_t bitmap_size = (table.max_iid + 1 + 7) / 8;
    auto *bitmap = static_cast<uint8_t *>(vorn_class_alloc0(klass, bitmap_size));
    int j = 0;
    for (int i = 0; i < table.capacity; ++i) {
        if (!table.entries[i].iface || table.entries[i].offset == -1)
            continue;
        packed[j] = table.entries[i].iface;
        if (offsets)
            offsets[j] = static_cast<uint16_t>(table.entries[i].offset);
        uint32_t iid = table.entries[i].iface->interface_id;
        // The upper bits choose the byte and the lower three the bit: id 10 sets bit 2 of byte 1.
        bitmap[iid >> 3] |= static_cast<uint8_t>(1u << (iid & 7));
        ++j;
    }
    // The filled arrays must be visible to other threads before the pointers to them are stored.
    vorn_memory_barrier();
    klass->interface_offsets_count = static_cast<uint16_t>(interface_offsets_count);
    klass->interfaces_packed = packed;
    if (offsets)
        klass->interface_offsets_packed = offsets;
    if (!klass->interface_bitmap)
        klass->interface_bitmap = bitmap;
    return true;
}

// The generic-instance case: the definition's table inflated over the instance's context.
int setup_generic_instance_offsets(VornClass *klass, int flags)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *gtd = gclass->container_class;
    bool bitmap_only = flags & VORN_INTERFACE_OFFSETS_BITMAP_ONLY;
    // The definition's table must exist first. A bitmap-only run computes just that part, while a
    // full run initialises the whole definition to obtain its offsets.
    if (!gtd->interfaces_packed || (!bitmap_only && !gtd->interface_offsets_packed)) {
        if (bitmap_only)
            vorn_class_setup_interface_offsets_internal(gtd, 0, flags);
        else
            vorn_class_init_internal(gtd);
    }
    // Tested again because the step above may have failed or left the table incomplete; the
    // instance then fails with the definition named as the cause.
    if (gtd->has_failure || !gtd->interfaces_packed || (!bitmap_only && !gtd->interface_offsets_packed)) {
        vorn_class_set_type_load_failure_causedby_class(klass, gtd, "Generic Type Definition failed to init");
        return -1;
    }
    ScratchTable table;
    table.capacity = gtd->interface_offsets_count;
    table.entries = g_new0(InterfaceEntry, table.capacity ? table.capacity : 1);
    int max_slot = 0;
    for (int i = 0; i < table.capacity; ++i) {
        VornClass *giface = gtd->interfaces_packed[i];
        VornError error;
        error_init(&error);
        // A generic interface lists itself as its definition; its instances list themselves.
        VornClass *iface = giface == gtd ? klass
                                         : vorn_class_inflate_generic_class_checked(
                                               giface, vorn_generic_class_get_context(gclass), &error);
        if (!is_ok(&error) || !iface) {
            vorn_error_cleanup(&error);
            fail_offset(klass, giface);
            return -1;
        }
        // An inflated interface is a class of its own with its own id, so the highest id cannot be
        // taken over from the definition.
        vorn_class_setup_interface_id_nolock(iface);
        if (iface->interface_id > table.max_iid)
            table.max_iid = iface->interface_id;
        table.entries[i].iface = iface;
        // Keeping the definition's order pairs each inflated interface with its offset.
        // Bitmap-only runs store 0 rather than -1, since publish_table would skip -1.
        table.entries[i].offset = bitmap_only ? 0 : gtd->interface_offsets_packed[i];
        int count = vorn_class_setup_count_virtual_methods(iface);
        if (count < 0) {
            fail_offset(klass, iface);
            return -1;
        }
        // An interface at offset 4 with 3 slots ends at 7, and the largest such end becomes the
        // result.
        if (table.entries[i].offset + count > max_slot)
            max_slot = table.entries[i].offset + count;
    }
    if (!publish_table(klass, table, flags))
        return -1;
    return max_slot;
}

// The interfaces of every class on the chain from the root to klass, each list owned here.
struct ChainInterfaces {
    GPtrArray **lists = nullptr;
    int depth = 0;
    ~ChainInterfaces()
    {
        for (int i = 0; i < depth; ++i)
            if (lists[i])
                vorneg_g_ptr_array_free(lists[i], true);
        vorneg_g_free(lists);
    }
};

// Assigns ids to the interfaces of the whole chain and adds up the room for the scratch table. An
// interface seen several times is counted each time, so the room is an upper bound that
// place_entry cannot exceed.
bool collect_chain_interfaces(VornClass *klass, ChainInterfaces &chain, ScratchTable &table, int *room)
{
    chain.depth = klass->idepth;
    // Zeroed so that the destructor can skip lists not yet filled when an error ends the loop
    // early.
    chain.lists = g_new0(GPtrArray *, chain.depth ? chain.depth : 1);
    for (int i = 0; i < chain.depth; ++i) {
        VornClass *ancestor = klass->supertypes[i];
        VornError error;
        error_init(&error);
        chain.lists[i] = vorn_class_get_implemented_interfaces(ancestor, &error);
        if (!is_ok(&error)) {
            char *name = vorn_type_get_full_name(ancestor);
            // The message belongs to the error, so it is used before the cleanup.
            vorn_class_set_type_load_failure(klass, "Error getting the interfaces of %s due to %s", name ? name : "",
                                             vorn_error_get_message(&error));
            vorneg_g_free(name);
            vorn_error_cleanup(&error);
            return false;
        }
        for (int k = 0; k < ancestor->interface_count; ++k) {
            VornClass *declared = ancestor->interfaces[k];
            // A type parameter in the interface list is not an interface and gets no id.
            if (!declared || declared->byval_arg.type == VORN_TYPE_VAR || declared->byval_arg.type == VORN_TYPE_MVAR)
                continue;
            vorn_class_setup_interface_id_nolock(declared);
            if (declared->interface_id > table.max_iid)
                table.max_iid = declared->interface_id;
        }
        *room += ancestor->interface_count;
        if (chain.lists[i]) {
            *room += static_cast<int>(chain.lists[i]->len);
            for (uint32_t k = 0; k < chain.lists[i]->len; ++k) {
                auto *iface = static_cast<VornClass *>(chain.lists[i]->pdata[k]);
                vorn_class_setup_interface_id_nolock(iface);
                if (iface->interface_id > table.max_iid)
                    table.max_iid = iface->interface_id;
            }
        }
    }
    return true;
}

// Lays out interfaces from cur_slot on and returns the next free slot, or -1 on failure.
// Interfaces of ancestors keep their places; only those new to this class consume slots.
int setup_ordinary_offsets(VornClass *klass, int cur_slot, int flags)
{
    bool bitmap_only = flags & VORN_INTERFACE_OFFSETS_BITMAP_ONLY;
    bool self_entry = m_class_is_interface(klass);
    ScratchTable table;
    ChainInterfaces chain;
    int room = 0;
    if (!klass->supertypes || klass->idepth == 0 || !collect_chain_interfaces(klass, chain, table, &room))
        return -1;
    // An interface also appears in its own table, which takes one more entry.
    if (self_entry) {
        vorn_class_setup_interface_id_nolock(klass);
        if (klass->interface_id > table.max_iid)
            table.max_iid = klass->interface_id;
        ++room;
    }
    table.capacity = room;
    table.entries = g_new0(InterfaceEntry, room ? room : 1);
    // Offset 0 is a valid position, so unused entries need -1 as their mark.
    for (int i = 0; i < room; ++i)
        table.entries[i].offset = -1;

    // Walks from the root to the direct parent, leaving out the class itself. Where several
    // ancestors implement the same interface, the one nearest the class is placed last and its
    // offset stands.
    for (int i = 0; i + 1 < chain.depth; ++i) {
        VornClass *ancestor = klass->supertypes[i];
        for (uint32_t k = 0; chain.lists[i] && k < chain.lists[i]->len; ++k) {
            auto *iface = static_cast<VornClass *>(chain.lists[i]->pdata[k]);
            int io = 0;
            if (!bitmap_only) {
                // Needs the ancestor's own offsets to be laid out already; the bitmap-only run
                // avoids this and uses 0.
                io = vorn_class_interface_offset(ancestor, iface);
                g_assert(io >= 0);
            }
            place_entry(table, iface, io);
        }
    }
    g_assert(klass == klass->supertypes [klass->idepth - 1]);
    GPtrArray *own = chain.lists[chain.depth - 1];
    for (uint32_t k = 0; own && k < own->len; ++k) {
        auto *iface = static_cast<VornClass *>(own->pdata[k]);
        // Already placed through an ancestor: it keeps the inherited offset and takes no new
        // slots.
        if (find_entry(table, iface) >= 0)
            continue;
        int count = vorn_class_setup_count_virtual_methods(iface);
        if (count < 0) {
            fail_offset(klass, iface);
            return -1;
        }
        place_entry(table, iface, cur_slot);
        // With cur_slot 5 and two new interfaces of 3 and 2 slots, they land at 5 and 8 and the
        // function returns 10.
        cur_slot += count;
    }
    // The interface's own methods start after those of the interfaces it newly brings in. Its own
    // slots are not added to the returned value.
    if (self_entry)
        place_entry(table, klass, cur_slot);
    if (!publish_table(klass, table, flags))
        return -1;
    return cur_slot;
}

} // namespace

// Does nothing for classes that are not interfaces or that already have an id. The test and the
// later store are not covered by the classes mutex, so callers hold the loader lock, as the
// callers in this file do, to keep two threads from numbering one interface twice.
void vorn_class_setup_interface_id_nolock(VornClass *klass)
{
    if (!m_class_is_interface(klass) || klass->interface_id)
        return;
    uint32_t iid;
    {
        ClassesLock lock;
        iid = take_free_interface_id();
        // Generic instances are not recorded under the image, so unloading an image does not
        // release their ids.
        if (!vorn_class_is_ginst(klass) && klass->image)
            record_image_interface_id(klass->image, iid);
    }
    if (vorn_print_vtable)
        print_assigned_id(klass, iid);
    g_assert(iid < INT_MAX);
    klass->interface_id = iid;
    if (is_array_special_interface_name(klass))
        klass->is_array_special_interface = 1;
}

void vorn_class_setup_interface_id(VornClass *klass)
{
    g_assert(VORN_CLASS_IS_INTERFACE_INTERNAL (klass));
    vorn_loader_lock();
    vorn_class_setup_interface_id_nolock(klass);
    vorn_loader_unlock();
}

// Makes the id available again but leaves interface_id in the class, which therefore must not be
// used for interface tests afterwards. An interface without an id is ignored.
void vorn_unload_interface_id(VornClass *klass)
{
    ClassesLock lock;
    if (global_interface_bitset && klass->interface_id &&
        klass->interface_id < vorn_bitset_size(global_interface_bitset))
        vorn_bitset_clear(global_interface_bitset, klass->interface_id);
}

void vorn_unload_interface_ids(VornBitSet *bitset)
{
    ClassesLock lock;
    if (!global_interface_bitset || !bitset)
        return;
    uint32_t size = vorn_bitset_size(bitset);
    uint32_t global_size = vorn_bitset_size(global_interface_bitset);
    // Starts at 1 so that the reserved id 0 stays taken, and stops at the smaller of the two
    // sizes.
    for (uint32_t i = 1; i < size && i < global_size; ++i)
        if (vorn_bitset_test(bitset, i))
            vorn_bitset_clear(global_interface_bitset, i);
}

void vorn_image_unload_interface_ids(VornImage *image)
{
    VornBitSet *set = nullptr;
    {
        // The set is detached in this inner scope so that the mutex is released before
        // vorn_unload_interface_ids locks it again. Once detached, the set belongs to this
        // function, which frees it; a second call for the same image finds nothing.
        ClassesLock lock;
        if (image_interface_bitsets) {
            set = static_cast<VornBitSet *>(vorneg_g_hash_table_lookup(image_interface_bitsets, image));
            vorneg_g_hash_table_remove(image_interface_bitsets, image);
        }
    }
    if (!set)
        return;
    vorn_unload_interface_ids(set);
    vorn_bitset_free(set);
}

bool vorn_interface_id_is_used(uint32_t iid)
{
    ClassesLock lock;
    return global_interface_bitset && iid < vorn_bitset_size(global_interface_bitset) &&
           vorn_bitset_test(global_interface_bitset, iid);
}

// Runs under the loader lock, which id assignment relies on. Supertypes are set up first because
// the ordinary path walks them. For a generic instance cur_slot is ignored, as the positions come
// from its definition.
int vorn_class_setup_interface_offsets_internal(VornClass *klass, int cur_slot, int flags)
{
    vorn_loader_lock();
    vorn_class_setup_supertypes(klass);
    int result = vorn_class_is_ginst(klass) ? setup_generic_instance_offsets(klass, flags)
                                            : setup_ordinary_offsets(klass, cur_slot, flags);
    vorn_loader_unlock();
    return result;
}

void vorn_class_setup_interface_offsets(VornClass *klass)
{
    g_assert(VORN_CLASS_IS_INTERFACE_INTERNAL (klass) && !vorn_class_is_ginst (klass));
    vorn_class_setup_interface_offsets_internal(klass, 0, 0);
}

// Drops the offsets alone; the interface list and the bitmap stay. The next setup then finds no
// offsets and stores fresh ones.
void vorn_class_setup_invalidate_interface_offsets(VornClass *klass)
{
    g_assert(VORN_CLASS_IS_INTERFACE_INTERNAL (klass) && !vorn_class_is_ginst (klass));
    klass->interface_offsets_packed = nullptr;
}

int vorn_class_setup_count_virtual_methods(VornClass *klass)
{
    // Inflation does not change the number of methods or their flags, so the definition's count
    // serves every instance and no instance methods need to be created.
    if (vorn_class_is_ginst(klass))
        klass = vorn_class_get_generic_class(klass)->container_class;
    // Methods that are already loaded, or that have no metadata rows, are counted from the method
    // array; otherwise the rows are counted, which avoids loading the methods. Either way, -1
    // reports failure and callers must test for it before adding the count to a slot.
    if (klass->methods || !vorn_class_has_static_metadata(klass)) {
        vorn_class_setup_methods(klass);
        if (klass->has_failure)
            return -1;
        int vcount = 0;
        uint32_t count = vorn_class_get_method_count(klass);
        for (uint32_t i = 0; klass->methods && i < count; ++i)
            if (klass->methods[i] && counts_as_interface_slot(klass->methods[i]->flags))
                ++vcount;
        return vcount;
    }
    return count_virtual_rows(klass);
}
