// Descriptor builders and lookups, the user root marker table and the object size rule.
// Bitmaps come from class layouts of untrusted images: any length is accepted, bits past
// numbits are ignored, and every shift stays below the word width.
#include "sgen/core/sgen-descriptor.h"

#include <cstring>
#include <vector>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "metadata/class/class-internals.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-internal.h"

// Packs the reference layout of classes and root areas into single words and reads object sizes
// back. The runtime passes a bitmap with one bit per pointer-sized word; a builder tries the
// inline encodings first and falls back to alloc_complex_descriptor, whose records live in one
// shared list and are found again by the index in the descriptor's upper bits. The size functions
// start from the vtable's descriptor and turn to the class when the word carries no size.
constexpr int WORD_BITS = 64;

// Records stand one after another as a length word, nwords + 1, and then nwords bitmap words. The
// list has no setter, so alloc_complex_descriptor changes it under the collector lock.
SgenArrayList complex_descriptors =
    SGEN_ARRAY_LIST_INIT(nullptr, nullptr, nullptr, INTERNAL_MEM_COMPLEX_DESCRIPTORS);

static SgenUserRootMarkFunc user_descriptors[MAX_USER_DESCRIPTORS];
static int user_descriptors_next;
static SgenRootDescriptor all_ref_root_descrs[32];

namespace {

// First, last and count of the set bits among the first numbits bits.
struct BitmapSummary {
    int64_t first = -1;
    int64_t last = -1;
    int64_t count = 0;
};

bool bit_is_set(const mword *bitmap, int64_t bit) { return (bitmap[bit / WORD_BITS] >> (bit % WORD_BITS)) & 1; }

BitmapSummary summarize(const mword *bitmap, int numbits)
{
    BitmapSummary s;
    for (int64_t i = 0; i < numbits; ++i) {
        if (!bit_is_set(bitmap, i))
            continue;
        if (s.first < 0)
            s.first = i;
        s.last = i;
        ++s.count;
    }
    return s;
}

// Word 0 of the bitmap restricted to its first numbits bits.
mword first_word(const mword *bitmap, int numbits)
{
    if (numbits <= 0)
        return 0;
    // Shifting a 64-bit word by 64 is undefined, so a count of 64 or more takes the word whole; a
    // count of 5 gives the mask 31.
    return numbits >= WORD_BITS ? bitmap[0] : bitmap[0] & (((mword)1 << numbits) - 1);
}

} // namespace

uint32_t alloc_complex_descriptor(const mword *bitmap, int numbits)
{
    uint32_t nwords = (uint32_t)(((int64_t)numbits + WORD_BITS - 1) / WORD_BITS);
    // The copy drops bits past numbits, so the memcmp below recognises equal layouts whatever the
    // caller's last word holds there.
    std::vector<mword> words(nwords, 0);
    for (int64_t i = 0; i < numbits; ++i) {
        if (bit_is_set(bitmap, i))
            words[(size_t)(i / WORD_BITS)] |= (mword)1 << (i % WORD_BITS);
    }
    sgen_gc_lock();
    uint32_t end = complex_descriptors.next_slot;
    for (uint32_t index = 0; index < end;) {
        mword len = (mword)*sgen_array_list_get_slot(&complex_descriptors, index);
        // A zero slot starts no record and is passed singly; a record is stepped over by its whole
        // length, so a bitmap word is never taken for a length. With 70 bits, nwords is 2 and the
        // record takes 3 slots.
        if (!len) {
            ++index;
            continue;
        }
        if (len == (mword)nwords + 1 &&
            !memcmp((const void *)(sgen_array_list_get_slot(&complex_descriptors, index) + 1), words.data(),
                    nwords * sizeof(mword))) {
            sgen_gc_unlock();
            return index;
        }
        index += (uint32_t)len;
    }
    uint32_t index = sgen_array_list_alloc_block(&complex_descriptors, nwords + 1);
    volatile void **record = sgen_array_list_get_slot(&complex_descriptors, index);
    record[0] = (void *)(mword)(nwords + 1);
    for (uint32_t w = 0; w < nwords; ++w)
        record[w + 1] = (void *)words[w];
    sgen_gc_unlock();
    return index;
}

mword *sgen_get_complex_descriptor(SgenDescriptor desc)
{
    // The result points at the record's length word; the bitmap starts one word later. The index
    // is tested at full width because the cast below would wrap a corrupt one onto some other
    // slot.
    uint64_t index = desc >> LOW_TYPE_BITS;
    if (index > UINT32_MAX)
        g_error("Why are we accessing an entry that is not allocated");
    return (mword *)sgen_array_list_get_slot(&complex_descriptors, (uint32_t)index);
}

mword *sgen_get_complex_descriptor_bitmap(SgenRootDescriptor desc) { return sgen_get_complex_descriptor(desc); }

SgenDescriptor vorn_gc_make_descr_for_object(const mword *bitmap, int numbits, size_t obj_size)
{
    size_t stored_size = sgen_align_up(obj_size);
    BitmapSummary s = summarize(bitmap, numbits);
    bool small = stored_size <= SGEN_MAX_SMALL_OBJ_SIZE;
    if (!s.count)
        return small ? (stored_size | DESC_TYPE_SMALL_PTRFREE) : DESC_TYPE_COMPLEX_PTRFREE;
    // The header words hold no references and are shifted out: references in words 2 and 4 make
    // the bitmap 0x14, then 5, then 5 << 3 | 2 = 42.
    if (small && s.last < OBJECT_HEADER_WORDS + SMALL_BITMAP_SIZE)
        return ((first_word(bitmap, numbits) >> OBJECT_HEADER_WORDS) << LOW_TYPE_BITS) | DESC_TYPE_BITMAP;
    // One unbroken run whose start and length each fit a byte: words 70 to 73 give first 70 and
    // count 4, and 70 + 4 equals 73 + 1. The size stays in the low 16 bits.
    if (small && s.first <= 255 && s.count <= 255 && s.first + s.count == s.last + 1)
        return stored_size | ((mword)s.first << 16) | ((mword)s.count << 24) | DESC_TYPE_RUN_LENGTH;
    uint32_t index = alloc_complex_descriptor(bitmap, (int)(s.last + 1));
    return ((mword)index << LOW_TYPE_BITS) | DESC_TYPE_COMPLEX;
}

SgenDescriptor vorn_gc_make_descr_for_array(int vector, const mword *elem_bitmap, int numbits, size_t elem_size)
{
    mword desc = DESC_TYPE_VECTOR | (vector ? 0 : VECTOR_KIND_ARRAY);
    BitmapSummary s = summarize(elem_bitmap, numbits);
    bool small = elem_size <= MAX_VECTOR_ELEMENT_SIZE;
    if (!s.count)
        return small ? desc | (elem_size << VECTOR_ELSIZE_SHIFT) : DESC_TYPE_COMPLEX_PTRFREE;
    // Holds when each word of the element is a reference. A 24-byte element with references in
    // words 0 and 2 gives 16, not 24, and takes the inline bitmap 5 instead.
    if (small && (uint64_t)s.count * sizeof(mword) == elem_size)
        return desc | (elem_size << VECTOR_ELSIZE_SHIFT) | (DESC_TYPE_V_REFS << VECTOR_INFO_SHIFT) |
               (~(mword)0 << VECTOR_BITMAP_SHIFT);
    if (small && s.last < VECTOR_BITMAP_SIZE)
        return desc | (elem_size << VECTOR_ELSIZE_SHIFT) | (DESC_TYPE_V_BITMAP << VECTOR_INFO_SHIFT) |
               (first_word(elem_bitmap, numbits) << VECTOR_BITMAP_SHIFT);
    uint32_t index = alloc_complex_descriptor(elem_bitmap, (int)(s.last + 1));
    return ((mword)index << LOW_TYPE_BITS) | DESC_TYPE_COMPLEX_ARR;
}

SgenDescriptor vorn_gc_make_descr_for_string(void) { return SGEN_DESC_STRING; }

SgenRootDescriptor vorn_gc_make_descr_from_bitmap(const mword *bitmap, int numbits)
{
    if (numbits <= 0)
        return ROOT_DESC_BITMAP;
    if (numbits <= ROOT_BITMAP_MAX_WORDS)
        return (first_word(bitmap, numbits) << ROOT_DESC_TYPE_SHIFT) | ROOT_DESC_BITMAP;
    return ((mword)alloc_complex_descriptor(bitmap, numbits) << ROOT_DESC_TYPE_SHIFT) | ROOT_DESC_COMPLEX;
}

SgenRootDescriptor vorn_gc_make_root_descr_all_refs(int numbits)
{
    // Counts below 32 use the inline form, so building one again gives the same word: 3 makes the
    // bitmap 7 and the descriptor 7 << 3 | 1 = 57, never 0, which marks an empty entry.
    if (numbits >= 0 && numbits < 32 && all_ref_root_descrs[numbits])
        return all_ref_root_descrs[numbits];
    int nwords = numbits > 0 ? (numbits + WORD_BITS - 1) / WORD_BITS : 1;
    mword *bitmap = (mword *)vorneg_malloc0(sizeof(mword) * (size_t)nwords);
    for (int i = 0; i < numbits; ++i)
        bitmap[i / WORD_BITS] |= (mword)1 << (i % WORD_BITS);
    SgenRootDescriptor descr = vorn_gc_make_descr_from_bitmap(bitmap, numbits);
    vorneg_g_free(bitmap);
    if (numbits >= 0 && numbits < 32)
        all_ref_root_descrs[numbits] = descr;
    return descr;
}

SgenRootDescriptor vorn_gc_make_vector_descr(void) { return ROOT_DESC_VECTOR; }

SgenRootDescriptor sgen_make_user_root_descriptor(SgenUserRootMarkFunc marker)
{
    // Entries are not given back, so the table has room for 16 registrations in the whole process.
    g_assert(user_descriptors_next < MAX_USER_DESCRIPTORS);
    int index = user_descriptors_next++;
    user_descriptors[index] = marker;
    return ((mword)index << ROOT_DESC_TYPE_SHIFT) | ROOT_DESC_USER;
}

SgenRootDescriptor vorn_gc_make_root_descr_user(SgenUserRootMarkFunc marker)
{
    return sgen_make_user_root_descriptor(marker);
}

SgenUserRootMarkFunc sgen_get_user_descriptor_func(SgenRootDescriptor desc)
{
    mword index = desc >> ROOT_DESC_TYPE_SHIFT;
    g_assert(index < (mword)MAX_USER_DESCRIPTORS);
    return user_descriptors[index];
}

void sgen_init_descriptors(void) {}

static size_t string_size(GCObject *obj)
{
    int64_t length = ((VornString *)obj)->length;
    return (size_t)(22 + 2 * length);
}

static size_t array_size(GCObject *obj, size_t element_size, uint8_t rank)
{
    VornArray *array = (VornArray *)obj;
    size_t size = VORN_SIZEOF_VORN_ARRAY + element_size * array->max_length;
    if (!array->bounds)
        return size;
    // The bounds start at a 4-byte boundary, so a size of 37 becomes 40 before they are added.
    return ((size + 3) & ~(size_t)3) + sizeof(VornArrayBounds) * rank;
}

size_t sgen_client_par_object_get_size(GCVTable *vtable, GCObject *obj)
{
    SgenDescriptor desc = vtable->gc_descr;
    // The mask 5 picks kinds 1 and 3 together, the two that keep the size in bits 3 to 15.
    if ((desc & 5) == DESC_TYPE_RUN_LENGTH)
        return desc & 0xfff8;
    if (desc == SGEN_DESC_STRING)
        return string_size(obj);
    if (sgen_descriptor_kind(desc) == DESC_TYPE_VECTOR)
        return array_size(obj, (desc >> VECTOR_ELSIZE_SHIFT) & VECTOR_ELSIZE_MASK, vtable->klass->rank);
    VornClass *klass = vtable->klass;
    if (klass == vorn_defaults.string_class)
        return string_size(obj);
    if (klass->rank)
        return array_size(obj, (size_t)(uint32_t)klass->sizes.element_size, klass->rank);
    return (size_t)(uint32_t)klass->instance_size;
}

SgenDescriptor sgen_obj_get_descriptor_safe(GCObject *obj)
{
    // The vtable word of a moved object holds the address of its copy, so the vtable is loaded
    // from the copy.
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    GCVTable *vtable = SGEN_LOAD_VTABLE(forwarded ? forwarded : obj);
    return vtable->gc_descr;
}

size_t sgen_safe_object_get_size(GCObject *obj)
{
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    GCVTable *vtable = SGEN_LOAD_VTABLE(forwarded ? forwarded : obj);
    // Lengths are still read from obj itself, which relies on forwarding to leave the fields after
    // the vtable word intact.
    return sgen_client_par_object_get_size(vtable, obj);
}
