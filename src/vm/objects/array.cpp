// Vectors, arrays with bounds, jagged arrays, clones and array copies, with the array internal
// calls that move elements (array-icall-entries.h). See object.h. Sizes are
// checked in 32-bit unsigned arithmetic, the limit compiled code relies on: lengths of 2^31 or
// more are an OverflowException, byte sizes that overflow are reported with -1.
#include <cstring>
#include <vector>

#include "vm/icalls/array-icall-entries.h"
#include "metadata/relations/assignability.h"
#include "vm/objects/object-helpers.h"
#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"
#include "sgen/api/sgen-vorn-barriers.h"

// Allocates managed arrays and moves their elements. Creation checks the lengths, then the byte
// size, then gets the vtable if the caller did not supply it, and ends in a collector allocator; a
// failure sets the error and yields null. Vectors carry no bounds, while other arrays keep a
// length and lower bound per dimension after their elements. Copies are chosen by element kind:
// references, and structures that contain them, go through the collector's write barriers, and
// plain data is moved directly.
constexpr uint64_t VORN_ARRAY_MAX_LENGTH = 0x7FFFFFFF;
// Data sizes from this value up are refused, so the header and bounds never overflow 32 bits.
constexpr uint32_t VORN_ARRAY_MAX_DATA_SIZE = 0xFFFFFFE0;
// Rounding up to a multiple of 4 adds 3 first: 0xFFFFFFFC + 3 still fits 32 bits, 0xFFFFFFFD + 3
// does not.
constexpr uint32_t VORN_ARRAY_MAX_BOUNDED_SIZE = 0xFFFFFFFD;

// For an array with several dimensions this is the total element count, so 12 for 3 by 4.
uintptr_t vorn_array_length_internal(VornArray *array) { return array->max_length; }

char *vorn_array_addr_with_size(VornArray *array, int size, uintptr_t idx)
{
    // size is widened first, so the product is computed at pointer width. Nothing checks idx: the
    // caller must pass an index in range and the array's real element size.
    return reinterpret_cast<char *>(array->vector) + (uintptr_t)size * idx;
}

static void set_overflow(VornError *error) { vorn_error_set_generic_error(error, "System", "OverflowException", "%s", ""); }
static void set_size_overflow(VornError *error) { vorn_error_set_out_of_memory(error, "Could not allocate %i bytes", -1); }

// The byte size of count elements after the header; false (error set) past the 32-bit limits.
static bool data_size(VornClass *array_class, uint64_t count, uint64_t *byte_size, VornError *error)
{
    // The product cannot wrap, as callers keep count within 32 bits. With 8-byte elements,
    // 0x1FFFFFFC of them make 0xFFFFFFE0 bytes and are refused; one fewer makes 0xFFFFFFD8 and
    // passes. *byte_size is written only on success.
    uint64_t data = count * (uint64_t)vorn_array_element_size(array_class);
    if (data > UINT32_MAX || (uint32_t)data >= VORN_ARRAY_MAX_DATA_SIZE) {
        set_size_overflow(error);
        return false;
    }
    *byte_size = data + VORN_SIZEOF_VORN_ARRAY;
    return true;
}

static VornArray *new_vector(VornVtable *vt, uintptr_t n, uint64_t byte_size, bool pinned, VornError *error)
{
    // byte_size already includes the header; n is passed beside it as the element count.
    VornArray *array = pinned ? vorn_gc_alloc_pinned_vector(vt, (size_t)byte_size, n)
                              : vorn_gc_alloc_vector(vt, (size_t)byte_size, n);
    if (!array)
        vorn_error_set_out_of_memory(error, "Could not allocate %zud bytes", (size_t)byte_size);
    return array;
}

VornArray *vorn_array_new_specific_internal(VornVtable *vtable, uintptr_t n, bool pinned, VornError *error)
{
    error_init(error);
    // n is unsigned, so a negative length converted to it becomes huge and is caught here. Zero
    // passes and gives an array that is only a header.
    if (n > VORN_ARRAY_MAX_LENGTH) {
        set_overflow(error);
        return nullptr;
    }
    uint64_t byte_size;
    if (!data_size(vtable->klass, n, &byte_size, error))
        return nullptr;
    return new_vector(vtable, n, byte_size, pinned, error);
}

VornArray *vorn_array_new_specific_checked(VornVtable *vtable, uintptr_t n, VornError *error)
{
    return vorn_array_new_specific_internal(vtable, n, false, error);
}

VornArray **vorn_array_new_specific_handle(VornVtable *vtable, uintptr_t n, VornError *error)
{
    // The handle is made even on failure and then holds null, so callers must look at the error or
    // the slot, not at the handle.
    VornArray *array = vorn_array_new_specific_internal(vtable, n, false, error);
    return reinterpret_cast<VornArray **>(vorn_handle_new(array ? &array->object : nullptr, nullptr));
}

// The one-dimensional array class of the element class. object[] (argument arrays, boxed-field
// lists) is kept in the defaults table after its first lookup, which takes the image cache's lock.
static VornClass *vector_class_of(VornClass *eclass)
{
    if (eclass != vorn_defaults.object_class)
        return vorn_class_create_array(eclass, 1);
    // Acquire pairs with the release store below: a thread that sees the pointer also sees the
    // class data written before it.
    VornClass *cached = __atomic_load_n(&vorn_defaults.object_array_class, __ATOMIC_ACQUIRE);
    if (!cached) {
        // No lock is taken here, so threads that race may each do the lookup and store their
        // result.
        cached = vorn_class_create_array(eclass, 1);
        if (!cached)
            vorn_assertion_message(__FILE__, __LINE__, "a");
        __atomic_store_n(&vorn_defaults.object_array_class, cached, __ATOMIC_RELEASE);
    }
    return cached;
}

VornArray *vorn_array_new_checked(VornClass *eclass, uintptr_t n, VornError *error)
{
    // eclass is the element class, not the array class: passing int's class yields an int[].
    VornClass *ac = vector_class_of(eclass);
    g_assert(ac);
    VornVtable *vt = vorn_class_vtable_checked(ac, error);
    return vt ? vorn_array_new_specific_internal(vt, n, false, error) : nullptr;
}

static bool is_vector_request(VornClass *array_class, intptr_t *lower_bounds)
{
    if (array_class->rank != 1)
        return false;
    // A rank-1 class that is not SZARRAY still becomes a vector when its lower bound is given as
    // 0. With a lower bound of 5, or with no lower bounds passed, it takes the bounded path.
    return m_class_get_byval_arg(array_class)->type == VORN_TYPE_SZARRAY || (lower_bounds && lower_bounds[0] == 0);
}

static VornArray *new_bounded(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds, VornError *error)
{
    uint32_t rank = array_class->rank;
    uint64_t count = 1;
    for (uint32_t i = 0; i < rank; i++) {
        if (lengths[i] > VORN_ARRAY_MAX_LENGTH) {
            set_overflow(error);
            return nullptr;
        }
        count *= lengths[i];
        // Checked after each factor, which keeps the next product within 64 bits. 70000 by 70000
        // gives 4900000000, above 4294967295, and is refused although each length is valid. A zero
        // length in a later dimension does not rescue it; one in the first does.
        if (count > UINT32_MAX) {
            set_size_overflow(error);
            return nullptr;
        }
    }
    uint64_t byte_size;
    if (!data_size(array_class, count, &byte_size, error))
        return nullptr;
    uint64_t bounds_size = (uint64_t)rank * sizeof(VornArrayBounds);
    // The first test makes the rounding in the second fit 32 bits; the second covers the bounds
    // records added after it.
    if ((uint32_t)byte_size >= VORN_ARRAY_MAX_BOUNDED_SIZE || ((byte_size + 3) & ~(uint64_t)3) + bounds_size > UINT32_MAX) {
        set_size_overflow(error);
        return nullptr;
    }
    // Bounds start at a multiple of 4 behind the elements: 45 bytes of header and data round up to
    // 48, then come the rank's bounds records.
    byte_size = ((byte_size + 3) & ~(uint64_t)3) + bounds_size;
    VornVtable *vt = vorn_class_vtable_checked(array_class, error);
    if (!vt)
        return nullptr;
    VornArray *array = vorn_gc_alloc_array(vt, (size_t)byte_size, (uintptr_t)count, (uintptr_t)bounds_size);
    if (!array) {
        vorn_error_set_out_of_memory(error, "Could not allocate %zud bytes", (size_t)byte_size);
        return nullptr;
    }
    for (uint32_t i = 0; i < rank; i++) {
        array->bounds[i].length = (uint32_t)lengths[i];
        // Without lower bounds the field is not written and keeps what the allocator left there.
        if (lower_bounds)
            array->bounds[i].lower_bound = (int32_t)lower_bounds[i];
    }
    return array;
}

VornArray *vorn_array_new_full_checked(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds,
                                       VornError *error)
{
    error_init(error);
    // Done before the element size and the vtable of the class are used.
    if (!array_class->inited)
        vorn_class_init_internal(array_class);
    if (!is_vector_request(array_class, lower_bounds))
        return new_bounded(array_class, lengths, lower_bounds, error);
    // A vector reads a single length, and its lower bounds are not looked at again.
    if (lengths[0] > VORN_ARRAY_MAX_LENGTH) {
        set_overflow(error);
        return nullptr;
    }
    uint64_t byte_size;
    if (!data_size(array_class, lengths[0], &byte_size, error))
        return nullptr;
    VornVtable *vt = vorn_class_vtable_checked(array_class, error);
    return vt ? new_vector(vt, lengths[0], byte_size, false, error) : nullptr;
}

static VornArray *new_jagged_level(VornClass *klass, int level, int levels, uintptr_t *lengths, VornError *error)
{
    // Releases this level's handles on return, so thousands of children do not pile up in the
    // caller's frame. The result goes back as a raw pointer and must be stored or wrapped before
    // the next allocation.
    VornHandleFrame frame;
    VornArray **array = reinterpret_cast<VornArray **>(
        vorn_handle_new(reinterpret_cast<VornObject *>(vorn_array_new_full_checked(klass, &lengths[level], nullptr, error)),
                        nullptr));
    // Stops on a failed allocation or at the last requested level. For lengths 2 and 3 the outer
    // array of 2 goes on to the loop, and each child of 3 returns here.
    if (!*array || level + 1 == levels)
        return *array;
    VornClass *element_class = klass->element_class;
    // Only one length is passed per level, so an inner array with more dimensions would read the
    // lengths of deeper levels as its own.
    g_assert(element_class->rank == 1);
    for (uintptr_t i = 0; i < lengths[level]; i++) {
        VornArray *child = new_jagged_level(element_class, level + 1, levels, lengths, error);
        // One failed child gives up the whole result; the partly filled array is left to the
        // collector.
        if (!is_ok(error))
            return nullptr;
        // The parent is read again through its handle, since allocating the child may have run a
        // collection that moved it.
        vorn_gc_wbarrier_set_arrayref_internal(*array, vorn_array_addr_with_size(*array, sizeof(void *), i),
                                               reinterpret_cast<VornObject *>(child));
    }
    return *array;
}

VornArray *vorn_array_new_jagged_checked(VornClass *klass, int n, uintptr_t *lengths, VornError *error)
{
    error_init(error);
    // n is the number of levels to build and must be at least 1; lengths needs n entries. With n
    // of 1 only the outer array is made and its elements stay unset.
    return new_jagged_level(klass, 0, n, lengths, error);
}

void vorn_array_full_copy_unchecked_size(VornArray *src, VornArray *dest, VornClass *klass, uintptr_t size)
{
    VornClass *element = klass->element_class;
    // The two barrier branches count elements from src, and only the last uses size. dest must
    // have the same element class and at least as many elements.
    if (!m_class_is_valuetype(element)) {
        vorn_gc_wbarrier_arrayref_copy_internal(dest->vector, src->vector, (int)src->max_length);
    } else if (element->has_references) {
        // The value copy steps by the element's value size, so it must equal the array's stride or
        // later elements would land in the wrong place.
        g_assert(vorn_array_element_size(klass) == vorn_class_value_size(element, nullptr));
        vorn_gc_wbarrier_value_copy_internal(dest->vector, src->vector, (int)src->max_length, element);
    } else {
        vorn_gc_memmove_atomic(dest->vector, src->vector, size);
    }
}

VornArray **vorn_array_clone_in_domain(VornArray **array, VornError *error)
{
    error_init(error);
    VornArray *source = *array;
    VornClass *klass = vorn_object_get_class(&source->object);
    // Pinned because source is used as a raw pointer across the allocation of the copy, which may
    // run a collection.
    uint32_t source_pin = vorn_gchandle_new_internal(&source->object, true);
    uintptr_t element_size = (uintptr_t)vorn_array_element_size(klass);
    VornArray *copy;
    uintptr_t size;
    if (!source->bounds) {
        uintptr_t length = source->max_length;
        copy = vorn_array_new_full_checked(klass, &length, nullptr, error);
        size = length * element_size;
    } else {
        std::vector<uintptr_t> lengths(klass->rank);
        std::vector<intptr_t> lower_bounds(klass->rank);
        // Starts at one element and is multiplied by each length: 2 by 3 with 4-byte elements
        // gives 24.
        size = element_size;
        for (uint32_t i = 0; i < klass->rank; i++) {
            lengths[i] = source->bounds[i].length;
            lower_bounds[i] = source->bounds[i].lower_bound;
            size *= lengths[i];
        }
        copy = vorn_array_new_full_checked(klass, lengths.data(), lower_bounds.data(), error);
    }
    // Made even when the allocation failed; the caller then gets a handle holding null, with the
    // error set.
    VornArray **result = reinterpret_cast<VornArray **>(vorn_handle_new(reinterpret_cast<VornObject *>(copy), nullptr));
    if (copy) {
        uint32_t copy_pin = vorn_gchandle_new_internal(&copy->object, true);
        vorn_array_full_copy_unchecked_size(source, copy, klass, size);
        vorn_gchandle_free_internal(copy_pin);
    }
    // Reached on failure as well, so the source does not stay pinned.
    vorn_gchandle_free_internal(source_pin);
    return result;
}

// --- internal calls: element moves -------------------------------------------------------------

namespace {

VornClass *element_class(VornArray *arr) { return m_class_get_element_class(arr->object.vtable->klass); }

bool has_positive_lower_bound(VornArray *arr)
{
    // A vector has no bounds to read and starts at 0.
    if (!arr->bounds)
        return false;
    for (int d = 0; d < m_class_get_rank(arr->object.vtable->klass); d++)
        if (arr->bounds[d].lower_bound > 0)
            return true;
    return false;
}

// index + length within the array's element count. A negative index or length fails first: a
// sum that merely wraps would let index -1 with length 2 (or the reverse) through.
bool range_fits(VornArray *arr, int32_t index, int32_t length)
{
    if (index < 0 || length < 0)
        return false;
    // Both values are at most 2^31 - 1, so the sum cannot wrap 32 bits. With 5 elements, index 3
    // and length 2 end at 5 and fit, as does index 5 with length 0.
    auto end = static_cast<uint32_t>(index) + static_cast<uint32_t>(length);
    return end <= vorn_array_length(arr);
}

bool is_pointer_class(VornClass *klass)
{
    VornType *t = m_class_get_byval_arg(klass);
    return t->type == VORN_TYPE_PTR || t->type == VORN_TYPE_FNPTR;
}

// Whether elements of class src may be copied as they are into elements of class dst.
bool element_classes_allow(VornClass *src, VornClass *dst)
{
    if (src == vorn_defaults.object_class && m_class_is_valuetype(dst))
        return false;
    // For value types this is the only way through: the same class copies, while int into uint is
    // refused below.
    if (src == dst)
        return true;
    // References may only widen: string elements go into object slots, but object into string
    // would need a cast per element. Pointer elements are raw addresses, not objects, so they pass
    // only when both classes are equal.
    return !m_class_is_valuetype(dst) && !m_class_is_enumtype(dst) && !m_class_is_valuetype(src) &&
           vorn_class_is_subclass_of_internal(src, dst, false) && !is_pointer_class(src) && !is_pointer_class(dst);
}

} // namespace

bool ves_icall_System_Array_FastCopy(VornArray **source, int32_t source_idx, VornArray **dest, int32_t dest_idx,
                                     int32_t length)
{
    VornArray *src = *source, *dst = *dest;
    // All checks come before the first write, so false means the destination is untouched and the
    // caller has to copy another way.
    if (m_class_get_rank(src->object.vtable->klass) != m_class_get_rank(dst->object.vtable->klass))
        return false;
    if (has_positive_lower_bound(src) || has_positive_lower_bound(dst))
        return false;
    if (!range_fits(dst, dest_idx, length) || !range_fits(src, source_idx, length))
        return false;
    VornClass *src_class = element_class(src), *dst_class = element_class(dst);
    if (!element_classes_allow(src_class, dst_class))
        return false;
    // One size serves both arrays, because by now the element classes are either identical or both
    // references.
    int32_t esize = vorn_array_element_size(src->object.vtable->klass);
    void *from = vorn_array_addr_with_size(src, esize, static_cast<uintptr_t>(source_idx));
    if (m_class_is_valuetype(dst_class)) {
        if (dst_class->has_references)
            vorn_value_copy_array_internal(dst, dest_idx, from, length);
        else
            vorn_gc_memmove_atomic(vorn_array_addr_with_size(dst, esize, static_cast<uintptr_t>(dest_idx)), from,
                                   static_cast<size_t>(esize) * static_cast<uint32_t>(length));
    } else {
        vorn_gc_wbarrier_arrayref_copy_internal(vorn_array_addr_with_size(dst, esize, static_cast<uintptr_t>(dest_idx)),
                                                from, length);
    }
    return true;
}

void ves_icall_System_Array_GetGenericValue_icall(VornArray **arr, int32_t pos, void *value)
{
    // pos must already be in range, as nothing here checks it, and value must have room for one
    // whole element.
    int32_t esize = vorn_array_element_size((*arr)->object.vtable->klass);
    vorn_gc_memmove_atomic(value, vorn_array_addr_with_size(*arr, esize, static_cast<uintptr_t>(pos)),
                           static_cast<size_t>(esize));
}

void ves_icall_System_Array_SetGenericValue_icall(VornArray **arr, int32_t pos, void *value)
{
    VornClass *ec = element_class(*arr);
    int32_t esize = vorn_array_element_size((*arr)->object.vtable->klass);
    void *ea = vorn_array_addr_with_size(*arr, esize, static_cast<uintptr_t>(pos));
    if (!m_class_is_valuetype(ec)) {
        g_assert(esize == sizeof(void *) && "esize == sizeof (gpointer)");
        // For reference elements value is the address of a slot holding the object, so it is read
        // through once; the barrier tells the collector about the new reference.
        vorn_gc_wbarrier_generic_store_internal(ea, *static_cast<VornObject **>(value));
        return;
    }
    // The size and has_references are relied on below, so the class must be initialised by now.
    g_assert(ec->inited && "m_class_is_inited (ec)");
    g_assert(esize == vorn_class_value_size(ec, nullptr) && "esize == vorn_class_value_size (ec, NULL)");
    if (ec->has_references)
        vorn_value_copy_internal(ea, value, ec);
    else
        vorn_gc_memmove_atomic(ea, value, static_cast<size_t>(esize));
}
