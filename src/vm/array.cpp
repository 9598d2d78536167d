// Vectors, arrays with bounds, jagged arrays, clones and array copies. See object.h. Sizes are
// checked in 32-bit unsigned arithmetic, the limit compiled code relies on: lengths of 2^31 or
// more are an OverflowException, byte sizes that overflow are reported with -1.
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class-constructed.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "utils/vorn-gc-memfuncs.h"
#include "vm/gc-services.h"
#include "vm/handle-stack.h"
#include "vm/threads.h"
#include "vm/object.h"
#include "vm/vtable.h"

// Creates arrays and copies them whole. Each creation path checks lengths first, turns the element
// count into a byte size through data_size, and only then allocates, so a refused request leaves
// an error set and returns null. One-dimensional zero-based requests become plain vectors; the
// rest go through new_bounded, which puts a bounds record per dimension behind the elements.
// Jagged arrays recurse over the vector path, and cloning allocates through the same entry point
// before copying the elements.
constexpr uint64_t VORN_ARRAY_MAX_LENGTH = 0x7FFFFFFF;
// Data sizes from this value up are refused, so the header and bounds never overflow 32 bits.
constexpr uint32_t VORN_ARRAY_MAX_DATA_SIZE = 0xFFFFFFE0;
constexpr uint32_t VORN_ARRAY_MAX_BOUNDED_SIZE = 0xFFFFFFFD;

uintptr_t vorn_array_length_internal(VornArray *array) { return array->max_length; }

char *vorn_array_addr_with_size(VornArray *array, int size, uintptr_t idx)
{
    return reinterpret_cast<char *>(array->vector) + (uintptr_t)size * idx;
}

static void set_overflow(VornError *error) { vorn_error_set_generic_error(error, "System", "OverflowException", "%s", ""); }
static void set_size_overflow(VornError *error) { vorn_error_set_out_of_memory(error, "Could not allocate %i bytes", -1); }

// The byte size of count elements after the header; false (error set) past the 32-bit limits.
static bool data_size(VornClass *array_class, uint64_t count, uint64_t *byte_size, VornError *error)
{
    // The product is taken in 64 bits, so it cannot wrap before the check: callers keep count
    // below 2^32. With 8-byte elements, 0x1FFFFFFB elements need 0xFFFFFFD8 bytes and pass, while
    // one more gives 0xFFFFFFE0 and is refused.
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
    VornArray *array = pinned ? vorn_gc_alloc_pinned_vector(vt, (size_t)byte_size, n)
                              : vorn_gc_alloc_vector(vt, (size_t)byte_size, n);
    if (!array)
        vorn_error_set_out_of_memory(error, "Could not allocate %zud bytes", (size_t)byte_size);
    return array;
}

VornArray *vorn_array_new_specific_internal(VornVtable *vtable, uintptr_t n, bool pinned, VornError *error)
{
    error_init(error);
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

VornArray *vorn_array_new_checked(VornClass *eclass, uintptr_t n, VornError *error)
{
    VornClass *ac = vorn_class_create_array(eclass, 1);
    g_assert(ac);
    VornVtable *vt = vorn_class_vtable_checked(ac, error);
    return vt ? vorn_array_new_specific_internal(vt, n, false, error) : nullptr;
}

static bool is_vector_request(VornClass *array_class, intptr_t *lower_bounds)
{
    if (array_class->rank != 1)
        return false;
    // A vector class ignores any lower bounds. Another rank-1 class becomes a vector only when an
    // explicit lower bound of 0 is passed; with a null lower_bounds it gets a bounds record.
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
        // Checking after every factor keeps the next 64-bit product from wrapping. It also makes
        // the order of lengths matter: {65536, 65536, 0} fails at the second dimension, while {0,
        // 65536, 65536} passes with a count of 0.
        if (count > UINT32_MAX) {
            set_size_overflow(error);
            return nullptr;
        }
    }
    uint64_t byte_size;
    if (!data_size(array_class, count, &byte_size, error))
        return nullptr;
    uint64_t bounds_size = (uint64_t)rank * sizeof(VornArrayBounds);
    // Sizes from 0xFFFFFFFD up would round to 2^32, so they are refused before the bounds are
    // added. The rounding puts the bounds on a 4-byte boundary: 37 bytes become 40, and the bounds
    // records follow.
    if ((uint32_t)byte_size >= VORN_ARRAY_MAX_BOUNDED_SIZE || ((byte_size + 3) & ~(uint64_t)3) + bounds_size > UINT32_MAX) {
        set_size_overflow(error);
        return nullptr;
    }
    byte_size = ((byte_size + 3) & ~(uint64_t)3) + bounds_size;
    VornVtable *vt = vorn_class_vtable_checked(array_class, error);
    if (!vt)
        return nullptr;
    // The array's max_length is the product of all dimensions, not the first length; whole-array
    // copies rely on that.
    VornArray *array = vorn_gc_alloc_array(vt, (size_t)byte_size, (uintptr_t)count, (uintptr_t)bounds_size);
    if (!array) {
        vorn_error_set_out_of_memory(error, "Could not allocate %zud bytes", (size_t)byte_size);
        return nullptr;
    }
    for (uint32_t i = 0; i < rank; i++) {
        array->bounds[i].length = (uint32_t)lengths[i];
        if (lower_bounds)
            array->bounds[i].lower_bound = (int32_t)lower_bounds[i];
    }
    return array;
}

VornArray *vorn_array_new_full_checked(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds,
                                       VornError *error)
{
    error_init(error);
    if (!array_class->inited)
        vorn_class_init_internal(array_class);
    if (!is_vector_request(array_class, lower_bounds))
        return new_bounded(array_class, lengths, lower_bounds, error);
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
    VornHandleFrame frame;
    // The handle keeps this level reachable while its children are allocated, since any of those
    // allocations may trigger a collection. Lengths {3, 4} with two levels give an outer array of
    // 3 slots, each holding its own 4-element vector.
    VornArray **array = reinterpret_cast<VornArray **>(
        vorn_handle_new(reinterpret_cast<VornObject *>(vorn_array_new_full_checked(klass, &lengths[level], nullptr, error)),
                        nullptr));
    // Ends the recursion at the last level, whose elements stay as allocated, and also returns
    // null when the allocation failed.
    if (!*array || level + 1 == levels)
        return *array;
    VornClass *element_class = klass->element_class;
    g_assert(element_class->rank == 1);
    for (uintptr_t i = 0; i < lengths[level]; i++) {
        VornArray *child = new_jagged_level(element_class, level + 1, levels, lengths, error);
        if (!is_ok(error))
            return nullptr;
        // The child is held only by a raw pointer, so it must be stored before the next
        // allocation. The array is read again through its handle each round, because a collection
        // may have moved it.
        vorn_gc_wbarrier_set_arrayref_internal(*array, vorn_array_addr_with_size(*array, sizeof(void *), i),
                                               reinterpret_cast<VornObject *>(child));
    }
    return *array;
}

VornArray *vorn_array_new_jagged_checked(VornClass *klass, int n, uintptr_t *lengths, VornError *error)
{
    error_init(error);
    return new_jagged_level(klass, 0, n, lengths, error);
}

void vorn_array_full_copy_unchecked_size(VornArray *src, VornArray *dest, VornClass *klass, uintptr_t size)
{
    // The copy method depends on what the elements hold: references and structs containing
    // references must go through the collector's barriers, and only reference-free data may be
    // moved as raw bytes. The first two cases count elements by the source's max_length, and size
    // matters only to the last. The destination must have room for the whole source.
    VornClass *element = klass->element_class;
    if (!m_class_is_valuetype(element)) {
        vorn_gc_wbarrier_arrayref_copy_internal(dest->vector, src->vector, (int)src->max_length);
    } else if (element->has_references) {
        // The barrier copy is given a class rather than a stride, so array elements must be spaced
        // exactly by the value size.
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
    // The source is used through a raw pointer across the allocation below, so it is pinned to
    // keep that address valid.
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
        // Starts from one element and multiplies by each length: a 2 by 3 array of 4-byte elements
        // gives 24 bytes.
        size = element_size;
        for (uint32_t i = 0; i < klass->rank; i++) {
            lengths[i] = source->bounds[i].length;
            lower_bounds[i] = source->bounds[i].lower_bound;
            size *= lengths[i];
        }
        copy = vorn_array_new_full_checked(klass, lengths.data(), lower_bounds.data(), error);
    }
    // The handle is made even when allocation failed, so the caller gets a handle holding null,
    // with the error set. It belongs to the caller's handle frame, as none is opened here.
    VornArray **result = reinterpret_cast<VornArray **>(vorn_handle_new(reinterpret_cast<VornObject *>(copy), nullptr));
    if (copy) {
        uint32_t copy_pin = vorn_gchandle_new_internal(&copy->object, true);
        vorn_array_full_copy_unchecked_size(source, copy, klass, size);
        vorn_gchandle_free_internal(copy_pin);
    }
    vorn_gchandle_free_internal(source_pin);
    return result;
}
