// Object, array and type-check routines of the execution loop (see the header). Index tests
// compare unsigned so that a negative index fails like one past the end.
#include "interp/exec/interp-exec-objects.h"

#include <cstring>

#include "interp/core/interp-records.h"
#include "interp/exec/interp-stackval.h"
#include "metadata/types/type-equality.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/relations/assignability.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"
#include "vm/types/class-init.h"

namespace {

// The largest localloc one frame may make; a larger request is the stack-overflow condition, as
// it would be on any thread's native stack.
constexpr int64_t INTERP_LOCALLOC_MAX = 16 * 1024 * 1024;

int32_t slot_i4(const uint8_t *values, int i)
{
    // Slots are 8 bytes apart, but only the first 4 bytes are read; the upper half may hold
    // anything.
    int32_t v;
    memcpy(&v, values + 8 * i, 4);
    return v;
}

VornClass *class_of(VornObject *obj) { return obj->vtable->klass; }

} // namespace

VornObject *do_init_vtable(VornVtable *vtable)
{
    VornError error;
    error_init(&error);
    if (vorn_runtime_class_init_full(vtable, &error))
        return nullptr;
    return vorn_error_convert_to_exception(&error);
}

VornArray *ves_array_create(VornClass *klass, int count, const uint8_t *values, VornError *error)
{
    // The buffers are sized for rank 32 with a lower bound per dimension; the count test below
    // keeps every write inside them.
    uintptr_t lengths[2 * 32];
    intptr_t lower_bounds[32];
    int rank = m_class_get_rank(klass);
    if (count <= 0 || count > 2 * 32) {
        vorn_error_set_generic_error(error, "System", "InvalidProgramException", "Invalid array constructor");
        return nullptr;
    }
    // Negative values are allowed only as lower bounds, at even places of (bound, length) pairs.
    // For rank 2, the values -1, 3, 0, 4 give bounds -1 and 0 with lengths 3 and 4.
    for (int i = 0; i < count; ++i)
        if (slot_i4(values, i) < 0 && !(count == 2 * rank && i % 2 == 0)) {
            vorn_error_set_generic_error(error, "System", "OverflowException", "Arithmetic operation resulted in an overflow.");
            return nullptr;
        }
    bool vector = rank == 1 && klass->byval_arg.type == VORN_TYPE_SZARRAY;
    // Must be tested before the pair form: for a vector, two values satisfy count == 2 * rank as
    // well, but they are the lengths of a jagged array.
    if (count > rank && vector) {
        for (int i = 0; i < count; ++i)
            lengths[i] = static_cast<uintptr_t>(slot_i4(values, i));
        return vorn_array_new_jagged_checked(klass, count, lengths, error);
    }
    if (count == 2 * rank) {
        for (int i = 0; i < rank; ++i) {
            lower_bounds[i] = slot_i4(values, 2 * i);
            lengths[i] = static_cast<uintptr_t>(slot_i4(values, 2 * i + 1));
        }
        return vorn_array_new_full_checked(klass, lengths, lower_bounds, error);
    }
    if (count != rank) {
        vorn_error_set_generic_error(error, "System", "InvalidProgramException", "Invalid array constructor");
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        lengths[i] = static_cast<uintptr_t>(slot_i4(values, i));
    return vorn_array_new_full_checked(klass, lengths, nullptr, error);
}

VornObject *interp_alloc_object(VornVtable *vtable, VornObject **failure)
{
    int32_t size = vtable->klass->instance_size;
    VornObject *obj = vorn_gc_alloc_obj(vtable, static_cast<size_t>(size));
    if (!obj) {
        // *failure is written only when null is returned, so a caller tests the result first.
        VornError error;
        error_init(&error);
        vorn_error_set_out_of_memory(&error, "Could not allocate %i bytes", size);
        *failure = vorn_error_convert_to_exception(&error);
    }
    return obj;
}

bool interp_isinst_class(VornObject *obj, VornClass *klass)
{
    bool result = false;
    VornError error;
    error_init(&error);
    vorn_class_is_assignable_from_checked(klass, class_of(obj), &result, &error);
    // A failed check counts as not an instance; its error is dropped here.
    vorn_error_cleanup(&error);
    return result;
}

bool interp_isinst_interface(VornObject *obj, VornClass *klass)
{
    VornVtable *vt = obj->vtable;
    uint32_t id = m_class_get_interface_id(klass);
    // The bitmap holds one bit per interface id: id 11 is bit 3 of byte 1. The range test keeps
    // the read inside the bitmap.
    if (id <= vt->max_interface_id && vt->interface_bitmap && (vt->interface_bitmap[id >> 3] & (1u << (id & 7))))
        return true;
    return klass->is_array_special_interface && interp_isinst_class(obj, klass);
}

bool interp_isinst_common(VornObject *obj, VornClass *klass)
{
    VornClass *oklass = class_of(obj);
    int depth = klass->idepth;
    // Supertypes are indexed by depth, so one comparison replaces a walk up the parents: a klass
    // of depth 3 must be entry 2 of the object's table, and a shallower object cannot derive from
    // it.
    return depth > 0 && oklass->idepth >= depth && oklass->supertypes[depth - 1] == klass;
}

bool interp_unbox_matches(VornObject *obj, VornClass *klass)
{
    VornClass *oklass = class_of(obj);
    return oklass->rank == 0 && m_class_is_valuetype(oklass) &&
           m_class_get_element_class(oklass) == m_class_get_element_class(klass);
}

uint8_t *interp_ldelema_multi(const uint8_t *slots, int rank, int size, VornClass *check_class, VornObject **failure)
{
    VornArray *array;
    memcpy(&array, slots, sizeof array);
    if (!array) {
        *failure = vorn_get_exception_null_reference();
        return nullptr;
    }
    VornClass *ac = class_of(&array->object);
    if (check_class) {
        // The typed form passes 0 for rank and size, and both come from the array's own class
        // here.
        rank = m_class_get_rank(ac);
        size = vorn_array_element_size(ac);
    }
    if (rank < 1 || (!array->bounds && rank != 1)) {
        *failure = vorn_get_exception_index_out_of_range();
        return nullptr;
    }
    uintptr_t position = 0;
    for (int i = 0; i < rank; ++i) {
        // The index is widened to 64 bits so that subtracting the lower bound cannot wrap. An
        // array without bounds is a vector starting at 0.
        int64_t index = slot_i4(slots + 8, i);
        uint32_t length = array->bounds ? array->bounds[i].length : array->max_length;
        int64_t adjusted = index - (array->bounds ? array->bounds[i].lower_bound : 0);
        if (adjusted < 0 || adjusted >= length) {
            *failure = vorn_get_exception_index_out_of_range();
            return nullptr;
        }
        // Row-major order: for lengths 3 and 4 and indexes 2 and 1, position goes 2, then 2 * 4 +
        // 1 = 9, and is scaled by the element size at the end.
        position = position * length + static_cast<uintptr_t>(adjusted);
    }
    // Checked after the indexes, so a bad index is reported ahead of a wrong element type.
    if (check_class && !vorn_class_is_assignable_from_internal(m_class_get_element_class(ac), check_class)) {
        *failure = vorn_get_exception_array_type_mismatch();
        return nullptr;
    }
    return array->vector + position * static_cast<uintptr_t>(size);
}

bool interp_array_accepts(VornArray *array, VornObject *value)
{
    // Null fits any array of references and needs no class test.
    return !value || interp_isinst_class(value, m_class_get_element_class(class_of(&array->object)));
}

uint8_t *interp_localloc(ThreadContext *context, InterpFrame *frame, int64_t size, bool zero, bool *too_large)
{
    *too_large = false;
    // The size is unsigned: a negative one is a size past any stack.
    if (size == 0)
        return nullptr;
    if (static_cast<uint64_t>(size) > static_cast<uint64_t>(INTERP_LOCALLOC_MAX)) {
        *too_large = true;
        return nullptr;
    }
    // Rounding to 8 keeps the allocator's position aligned for the next request: 13 bytes take 16.
    size_t bytes = (static_cast<size_t>(size) + 7) & ~size_t{7};
    auto *memory = static_cast<uint8_t *>(frame_data_allocator_alloc(&context->data_stack, frame, bytes));
    if (zero)
        memset(memory, 0, bytes);
    return memory;
}

uint8_t *interp_build_arglist(ThreadContext *context, InterpFrame *frame, VornMethodSignature *sig, uint32_t area_size,
                              uint32_t offset)
{
    size_t bytes = (static_cast<size_t>(area_size) + sizeof(void *) + 7) & ~size_t{7};
    auto *record = static_cast<uint8_t *>(frame_data_allocator_alloc(&context->data_stack, frame, bytes));
    memset(record, 0, bytes);
    memcpy(record, &sig, sizeof sig);
    // The first variable argument starts at the next 8-byte boundary: offset 20 reads from 24.
    const uint8_t *slot = static_cast<const uint8_t *>(frame->stack) + ((offset + 7u) & ~7u);
    size_t at = sizeof(void *);
    for (int i = sig->sentinelpos; i < sig->param_count; ++i) {
        int32_t align = 1;
        int32_t size = vorn_type_stack_size(sig->params[i], &align);
        if (align > 1)
            at = (at + static_cast<size_t>(align) - 1) & ~(static_cast<size_t>(align) - 1);
        // The record ends at the first argument that would pass its bounds; the rest stays zero
        // from the memset.
        if (at + static_cast<size_t>(size) > bytes)
            break;
        // Source and destination advance separately: the slot by the bytes used rounded up to 8,
        // so 12 moves it 16, and the record by the type's own stack size.
        int used = stackval_to_data(sig->params[i], slot, record + at, false);
        slot += (used + 7) & ~7;
        at += static_cast<size_t>(size);
    }
    return record;
}
