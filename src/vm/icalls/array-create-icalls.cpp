// Internal calls of System.Array that create arrays and answer element-type questions, and
// System.Buffer's barriered element move. Shapes (rank, lengths, lower bounds) and type handles
// come from managed code: a null pointer or a rank outside 1..32 is refused with an argument
// error before anything is read, and no length + bound past Int32.MaxValue creates an array.
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "vm/icalls/array-icall-entries.h"
#include "metadata/errors/exception-errors.h"
#include "vm/tables/gc-services.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/object.h"
#include "vm/types/type-object-class.h"

namespace {

// Answers System.Array's questions about element types, creates arrays of a given shape, and moves
// buffer elements with the collector's barriers. Creation runs in stages: the arguments are
// checked, the element class is resolved and vetted, the array class is chosen, and the lengths
// and bounds are widened into local buffers for the allocation. Errors go into a frame on the
// entry point's stack, and the result slot is written only on success. The primitive conversion
// question needs no class, just two type codes and a constant table.
constexpr int32_t kMaxRank = 32;

// Rows of the widening table: bit n of row s set when a value of element type s may be stored
// where type n is expected. Indexed by element-type code, Boolean (2) to Double (13).
constexpr uint32_t bit(int code) { return 1u << code; }
// Char and UInt16 share this row, as both are unsigned 16-bit values.
constexpr uint32_t kFromChar = bit(VORN_TYPE_CHAR) | bit(VORN_TYPE_U2) | bit(VORN_TYPE_I4) | bit(VORN_TYPE_U4) |
                               bit(VORN_TYPE_I8) | bit(VORN_TYPE_U8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) |
                               bit(VORN_TYPE_I);
// The position of a row is its type code, so the order must not change; the two leading zeros fill
// codes 0 and 1, which have no conversions.
constexpr uint32_t kPrimitiveConversions[VORN_TYPE_R8 + 1] = {
    0,
    0,
    bit(VORN_TYPE_BOOLEAN) | bit(VORN_TYPE_I),
    kFromChar,
    bit(VORN_TYPE_I1) | bit(VORN_TYPE_I2) | bit(VORN_TYPE_I4) | bit(VORN_TYPE_I8) | bit(VORN_TYPE_R4) |
        bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
    bit(VORN_TYPE_CHAR) | bit(VORN_TYPE_U1) | bit(VORN_TYPE_I2) | bit(VORN_TYPE_U2) | bit(VORN_TYPE_I4) |
        bit(VORN_TYPE_U4) | bit(VORN_TYPE_I8) | bit(VORN_TYPE_U8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) |
        bit(VORN_TYPE_I),
    bit(VORN_TYPE_I2) | bit(VORN_TYPE_I4) | bit(VORN_TYPE_I8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) |
        bit(VORN_TYPE_I),
    kFromChar,
    bit(VORN_TYPE_I4) | bit(VORN_TYPE_I8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
    bit(VORN_TYPE_U4) | bit(VORN_TYPE_I8) | bit(VORN_TYPE_U8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) |
        bit(VORN_TYPE_I),
    bit(VORN_TYPE_I8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
    bit(VORN_TYPE_U8) | bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
    bit(VORN_TYPE_R4) | bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
    bit(VORN_TYPE_R8) | bit(VORN_TYPE_I),
};

// An unsigned primitive's signed twin, so that equal widths of either sign compare equal.
int signed_twin(int code)
{
    switch (code) {
    case VORN_TYPE_U1: return VORN_TYPE_I1;
    case VORN_TYPE_U2: return VORN_TYPE_I2;
    case VORN_TYPE_U4: return VORN_TYPE_I4;
    case VORN_TYPE_U8: return VORN_TYPE_I8;
    case VORN_TYPE_U: return VORN_TYPE_I;
    default: return code;
    }
}

// Types of equal width pass in both directions, even when reliable is set: UInt32 to Int32
// succeeds on the twin test. Int32 to Int64 needs the table and so passes only when reliable is
// false, and Int64 to Int32 fails because its row lacks that bit.
bool can_change_primitive(VornType *src, VornType *dst, bool reliable)
{
    if (!src || !dst || !vorn_type_is_primitive(src) || !vorn_type_is_primitive(dst))
        return false;
    if (signed_twin(src->type) == signed_twin(dst->type))
        return true;
    // The first limit also keeps src->type inside the table, which ends at Double; an IntPtr
    // source can pass only by the twin test above.
    if (reliable || src->type > VORN_TYPE_R8 || dst->type >= VORN_TYPE_STRING)
        return false;
    return (kPrimitiveConversions[src->type] & bit(dst->type)) != 0;
}

// The element class an array may be made of, or null with the error set.
VornClass *creatable_element_class(VornType *type, VornError *error)
{
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!klass || !vorn_class_init_checked(klass, error)) {
        // An error already set by class initialisation is kept; only a failure that left none is
        // turned into an argument error.
        if (is_ok(error))
            vorn_error_set_argument(error, "elementType", "");
        return nullptr;
    }
    if (m_class_get_byval_arg(klass)->type == VORN_TYPE_VOID) {
        vorn_error_set_not_supported(error, "%s", "Arrays of System.Void are not supported.");
        return nullptr;
    }
    // Refuses int&, by-ref-like structs, a bare T, and generic types that are still open, such as
    // List<> or List<T>.
    if (type->byref || klass->is_byreflike || vorn_type_is_generic_parameter(type) || vorn_class_is_gtd(klass) ||
        vorn_class_is_open_constructed_type(type)) {
        vorn_error_set_not_supported(error, "%s", "");
        return nullptr;
    }
    return klass;
}

VornArray *create_array(VornType *type, int32_t rank, const int32_t *lengths, const int32_t *lower_bounds,
                        VornError *error)
{
    if (!type || !lengths || rank < 1 || rank > kMaxRank) {
        // Names the first argument that fails, in the order type, lengths, rank.
        vorn_error_set_argument(error, !type ? "elementType" : !lengths ? "lengths" : "rank", "");
        return nullptr;
    }
    VornClass *eclass = creatable_element_class(type, error);
    if (!eclass)
        return nullptr;
    // A one-dimensional array with a nonzero lower bound is a different class (int[*]) from the
    // plain vector int[]. A bound of zero therefore selects the vector, and higher ranks need no
    // such distinction.
    const bool bounded = rank == 1 && lower_bounds && lower_bounds[0] != 0;
    VornClass *aclass = vorn_class_create_bounded_array(eclass, static_cast<uint32_t>(rank), bounded);
    // These fixed buffers hold any accepted shape only because rank was limited to kMaxRank above.
    uintptr_t sizes[kMaxRank];
    intptr_t bounds[kMaxRank];
    for (int32_t i = 0; i < rank; i++) {
        const int64_t bound = lower_bounds ? lower_bounds[i] : 0;
        // The sum is taken in 64 bits: bound 1 with length 2147483647 gives 2147483648 and is
        // refused, where 32-bit arithmetic would overflow.
        if (bound + static_cast<int64_t>(lengths[i]) > INT32_MAX) {
            vorn_error_set_argument_out_of_range(error, nullptr, "%s", "Length + bound must not exceed Int32.MaxValue.");
            return nullptr;
        }
        // The sign is extended first, so a length of -1 reaches the allocation as the largest
        // uintptr_t and not as 4294967295.
        sizes[i] = static_cast<uintptr_t>(static_cast<intptr_t>(lengths[i]));
        bounds[i] = static_cast<intptr_t>(bound);
    }
    return vorn_array_new_full_checked(aclass, sizes, bounds, error);
}

} // namespace

bool ves_icall_System_Array_CanChangePrimitive(VornObject **source_type, VornObject **dest_type, bool reliable)
{
    return can_change_primitive(vorn_type_of_type_object(source_type), vorn_type_of_type_object(dest_type), reliable);
}

int32_t ves_icall_System_Array_GetCorElementTypeOfElementTypeInternal(VornArray **arr)
{
    VornClass *eclass = m_class_get_element_class((*arr)->object.vtable->klass);
    return vorn_type_get_underlying_type(m_class_get_byval_arg(eclass))->type;
}

bool ves_icall_System_Array_IsValueOfElementTypeInternal(VornArray **arr, VornObject **obj)
{
    // A null object answers false, and so does an instance of a class derived from the element
    // class.
    return *obj && (*obj)->vtable->klass == m_class_get_element_class((*arr)->object.vtable->klass);
}

void ves_icall_System_Array_InternalCreate(VornArray **result, VornType *element_type, int32_t rank,
                                           int32_t *lengths, int32_t *lower_bounds)
{
    VornPendingErrorFrame frame;
    if (VornArray *arr = create_array(element_type, rank, lengths, lower_bounds, &frame.error))
        *result = arr;
}

void ves_icall_System_Buffer_BulkMoveWithWriteBarrier(uint8_t *destination, uint8_t *source, uintptr_t count,
                                                      VornType *type)
{
    // Only the low 32 bits are used, read as signed, so zero or a value with bit 31 set ends the
    // call before anything moves.
    const int n = static_cast<int>(static_cast<uint32_t>(count));
    if (n <= 0 || !type)
        return;
    // Reference elements need no class of their own for the copy: they are pointer-sized slots. In
    // both branches n counts elements, not bytes.
    if (vorn_type_is_reference(type)) {
        vorn_gc_wbarrier_arrayref_copy_internal(destination, source, n);
        return;
    }
    VornPendingErrorFrame frame;
    VornClass *klass = vorn_class_from_vorn_type(type);
    // The copy receives no element size and must take it from klass, so the class is initialised
    // first. If that fails, nothing moves and the error stays in the frame.
    if (klass && vorn_class_init_checked(klass, &frame.error))
        vorn_gc_wbarrier_value_copy_internal(destination, source, n, klass);
}
