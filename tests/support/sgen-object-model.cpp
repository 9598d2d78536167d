// The fake object model of the collector's tests. Classes and vtables live until the process
// ends; the runtime hooks record their calls in client_calls().
#include "support/sgen-object-model.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "metadata/class-layout.h"
#include "metadata/class-services.h"
#include "metadata/class-members-query.h"
#include "metadata/metadata-types.h"
#include "sgen/sgen-client.h"
#include "sgen/sgen-finalizer-thread.h"
#include "sgen/sgen-gray.h"
#include "sgen/sgen-internal.h"
#include "sgen/sgen-vorn-client.h"
#include "sgen/sgen-vorn-threads.h"
#include "vm/threads.h"
#include "utils/vorn-threads-posix.h"
#include "utils/vorn-threads.h"

namespace sgen_test {

// Builds class and vtable records in zeroed blocks and computes the descriptors that tell the
// collector where references lie. Fake types get their reference bitmap from word numbers the test
// gives, while class_descriptor derives it from a class's field layout; both end in the same
// descriptor builders. In an object bitmap bit n stands for word n with the header included,
// whereas an array bitmap counts from the start of the element. aligned_block lists its blocks
// under this mutex.
static std::mutex blocks_mutex;

// Every block stays reachable from here until the process ends.
static std::vector<void *> &all_blocks()
{
    // Allocated with new and never deleted, so no destructor at exit drops the list.
    static std::vector<void *> *blocks = new std::vector<void *>();
    return *blocks;
}

void set_weak_fields(GCVTable *vtable, const std::vector<int> &words)
{
    int nbits = 0;
    for (int w : words)
        nbits = w + 1 > nbits ? w + 1 : nbits;
    // One bit per word up to the highest one marked: words 0 and 9 give 10 bits in 2 bytes, with
    // word 9 at bit 1 of byte 1.
    auto *bits = (uint8_t *)aligned_block((size_t)(nbits + 7) / 8, 8);
    for (int w : words)
        bits[w / 8] |= (uint8_t)(1 << (w % 8));
    auto *prop = (VornWeakBitmap *)aligned_block(sizeof(VornWeakBitmap), 8);
    prop->head.tag = PROP_WEAK_BITMAP;
    prop->nbits = nbits;
    prop->bits = bits;
    vorn_property_bag_add(&vtable->klass->infrequent_data, prop);
    vtable->klass->has_weak_fields = 1;
}

void *aligned_block(size_t size, size_t align)
{
    // posix_memalign wants a power of two that is also a multiple of the pointer size; another
    // align ends in abort.
    void *p = nullptr;
    if (posix_memalign(&p, align, size) != 0)
        abort();
    memset(p, 0, size);
    std::lock_guard<std::mutex> guard(blocks_mutex);
    all_blocks().push_back(p);
    return p;
}

VornClass *make_class(const char *name_space, const char *name, int32_t instance_size, uint8_t rank,
                      int32_t element_size)
{
    VornClass *klass = (VornClass *)aligned_block(sizeof(VornClassArray), 8);
    // The name pointers are stored as they are, so the strings must live as long as the class,
    // which is until the process ends.
    klass->name_space = name_space;
    klass->name = name;
    klass->instance_size = instance_size;
    klass->rank = rank;
    if (rank)
        klass->sizes.element_size = element_size;
    return klass;
}

VornVtable *make_vtable(VornClass *klass, SgenDescriptor descr)
{
    VornVtable *vtable = (VornVtable *)aligned_block(sizeof(VornVtable) + 8 * sizeof(void *), 8);
    vtable->klass = klass;
    vtable->gc_descr = descr;
    vtable->rank = klass->rank;
    return vtable;
}

// Words 2 and 65 give the entries 0x4 and 0x2 with numbits 66. An empty list gives one zero entry
// and numbits 0, so data() still points at a readable word.
static std::vector<mword> bitmap_of(const std::vector<int> &words, int *numbits)
{
    int highest = -1;
    for (int w : words)
        highest = w > highest ? w : highest;
    std::vector<mword> bitmap((size_t)(highest / 64 + 1), 0);
    for (int w : words)
        bitmap[(size_t)w / 64] |= (mword)1 << (w % 64);
    *numbits = highest + 1;
    return bitmap;
}

VornVtable *object_vtable(int32_t size, const std::vector<int> &ref_words, const char *name)
{
    int numbits;
    // Words count from the start of the object: references in words 2 and 3 give the bitmap 0xc
    // and numbits 4.
    std::vector<mword> bitmap = bitmap_of(ref_words, &numbits);
    VornClass *klass = make_class("Test", name, size);
    return make_vtable(klass, vorn_gc_make_descr_for_object(bitmap.data(), numbits, (size_t)size));
}

// The element class of a fake array: a reference class for one reference word of 8 bytes, else a
// value type whose boxed descriptor covers the reference words after the object header.
static VornClass *element_class(int32_t elem_size, const std::vector<int> &ref_words)
{
    if (elem_size == 8 && ref_words == std::vector<int>{0})
        return make_class("Test", "Element", (int32_t)sizeof(VornObject));
    // A boxed value starts with the two-word object header, so reference word 0 of a 16-byte
    // element becomes word 2 of a 32-byte box.
    std::vector<int> boxed_words;
    for (int w : ref_words)
        boxed_words.push_back(w + (int)(sizeof(VornObject) / 8));
    int numbits;
    std::vector<mword> bitmap = bitmap_of(boxed_words, &numbits);
    int32_t boxed_size = elem_size + (int32_t)sizeof(VornObject);
    VornClass *klass = make_class("Test", "ValueElement", boxed_size);
    klass->valuetype = 1;
    klass->gc_descr = vorn_gc_make_descr_for_object(bitmap.data(), numbits, (size_t)boxed_size);
    return klass;
}

VornVtable *array_vtable(int32_t elem_size, const std::vector<int> &ref_words, uint8_t rank, const char *name)
{
    int numbits;
    std::vector<mword> bitmap = bitmap_of(ref_words, &numbits);
    VornClass *klass = make_class("Test", name, (int32_t)VORN_SIZEOF_VORN_ARRAY, rank, elem_size);
    klass->element_class = element_class(elem_size, ref_words);
    // This bitmap stays relative to the element, unlike the boxed one in element_class. Only rank
    // 1 asks for the vector form.
    return make_vtable(klass, vorn_gc_make_descr_for_array(rank == 1, bitmap.data(), numbits, (size_t)elem_size));
}

VornVtable *string_vtable()
{
    // Made once, because class_descriptor recognises strings by comparing with the
    // vorn_defaults.string_class set here.
    static VornVtable *vtable;
    if (!vtable) {
        VornClass *klass = make_class("System", "String", (int32_t)VORN_SIZEOF_VORN_STRING);
        vorn_defaults.string_class = klass;
        vtable = make_vtable(klass, vorn_gc_make_descr_for_string());
    }
    return vtable;
}

VornVtable *filler_vtable() { return sgen_client_array_fill_vtable(); }

static void mark_field_refs(VornClass *klass, int32_t base, std::vector<mword> &bitmap, int *numbits);

// Sets the bit for the 8-byte word at a byte offset and grows the bitmap if needed: offset 24 sets
// bit 3, offset 520 sets bit 65, which is bit 1 of the second entry.
static void mark_bit(std::vector<mword> &bitmap, int *numbits, int32_t offset)
{
    int bit = offset / 8;
    if ((size_t)bit / 64 >= bitmap.size())
        bitmap.resize((size_t)bit / 64 + 1, 0);
    bitmap[(size_t)bit / 64] |= (mword)1 << (bit % 64);
    if (bit + 1 > *numbits)
        *numbits = bit + 1;
}

// Reference slots of the instance fields of klass (and its parents), at base + field offset.
static void mark_field_refs(VornClass *klass, int32_t base, std::vector<mword> &bitmap, int *numbits)
{
    for (VornClass *k = klass; k; k = k->parent) {
        void *iter = nullptr;
        while (VornClassField *field = vorn_class_get_fields_internal(k, &iter)) {
            // Skips fields that are not part of the instance, whose offsets say nothing about its
            // layout.
            if (field->type->attrs & 0x10)
                continue;
            if (vorn_type_is_reference(field->type)) {
                mark_bit(bitmap, numbits, base + field->offset);
            } else if (vorn_type_is_struct(field->type)) {
                // Offsets inside a value type count a boxed header that an embedded struct lacks,
                // so it is taken off. A struct at offset 24 with a reference at its own offset 16
                // gives 24 - 16 + 16 = 24, bit 3.
                VornClass *value_class = vorn_class_from_vorn_type(field->type);
                mark_field_refs(value_class, base + field->offset - VORN_OBJECT_HEADER_SIZE, bitmap, numbits);
            }
        }
        // The parents of a value type hold no instance fields, so the walk can end here.
        if (k->valuetype)
            break;
    }
}

std::vector<mword> class_reference_bitmap(VornClass *klass, int *numbits)
{
    std::vector<mword> bitmap(1, 0);
    *numbits = 0;
    mark_field_refs(klass, 0, bitmap, numbits);
    return bitmap;
}

SgenDescriptor class_descriptor(VornClass *klass)
{
    // Strings vary in length, so the object rule at the end, with its fixed instance_size, would
    // not fit them.
    if (klass == vorn_defaults.string_class)
        return vorn_gc_make_descr_for_string();
    if (klass->rank) {
        VornClass *element = klass->element_class;
        if (!element->valuetype) {
            mword bitmap = 1;
            return vorn_gc_make_descr_for_array(klass->byval_arg.type == VORN_TYPE_SZARRAY, &bitmap, 1, 8);
        }
        int numbits;
        std::vector<mword> bitmap = class_reference_bitmap(element, &numbits);
        int32_t elsize = vorn_array_element_size(klass);
        std::vector<mword> shifted(bitmap.size(), 0);
        // Drops the two header words, as array elements are stored unboxed: a reference in boxed
        // word 3 moves to bit 1.
        for (int i = 2; i < numbits; ++i) {
            if ((bitmap[(size_t)i / 64] >> (i % 64)) & 1)
                shifted[(size_t)(i - 2) / 64] |= (mword)1 << ((i - 2) % 64);
        }
        return vorn_gc_make_descr_for_array(klass->byval_arg.type == VORN_TYPE_SZARRAY, shifted.data(), elsize / 8,
                                            (size_t)elsize);
    }
    int numbits;
    std::vector<mword> bitmap = class_reference_bitmap(klass, &numbits);
    return vorn_gc_make_descr_for_object(bitmap.data(), numbits, (size_t)klass->instance_size);
}

// The finalizer runtime of tests that run finalizers on the calling thread: no thread is
// started, and each finalizer records its object.
void install_recording_finalizer_runtime()
{
    static bool installed;
    if (installed)
        return;
    installed = true;
    // Static, so the table is still there after this call returns.
    static const SgenFinalizerRuntime runtime = {
        [](void (*)(void *), void *) { return true; }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        [](GCObject *obj) {
            std::lock_guard<std::mutex> guard(client_calls_mutex());
            client_calls().finalized.push_back(obj);
        }};
    sgen_finalizer_thread_init(&runtime);
}

} // namespace sgen_test
