// Element access of System.Array through object: reading an element (boxed for value types),
// storing a value with the class library's widening rules, and running the default constructor
// of each value-type element. A widening store reads the value into a 64-bit or double
// intermediate by its type and stores it converted to the element's type, after the size and
// sign tests; a refused store leaves the element unchanged. The array stays in its handle for the
// whole call, and element addresses are recomputed after anything that may run managed code.
#include <cstring>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/metadata-types.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "vm/icalls/array-icall-entries.h"
#include "vm/tables/gc-services.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/runtime-invoke.h"

namespace {

// Reads, stores and default-constructs array elements by a flat index. Both reading and storing
// first turn the index into the element's class, size and address, which this struct carries. A
// store then tries the cases in a fixed order: nullable elements, null, early refusals, exact or
// assignable values, and last the widening of primitives. The strict and relaxed entry points
// share that path and differ in one flag. Failures are written to the error of the entry point's
// frame.
struct ElementRef {
    VornClass *klass;
    int32_t size;
    uint8_t *addr;
};

bool element_of(VornArray **arr, int32_t pos, ElementRef *ref, VornError *error)
{
    VornClass *ac = (*arr)->object.vtable->klass;
    // Negative positions are refused before the cast to unsigned. On failure ref stays unfilled,
    // so callers must return at once.
    if (pos < 0 || static_cast<uint32_t>(pos) >= (*arr)->max_length) {
        vorn_error_set_generic_error(error, "System", "IndexOutOfRangeException", "%s", "");
        return false;
    }
    ref->klass = m_class_get_element_class(ac);
    ref->size = vorn_array_element_size(ac);
    ref->addr = reinterpret_cast<uint8_t *>(vorn_array_addr_with_size(*arr, ref->size, static_cast<uintptr_t>(pos)));
    return true;
}

int type_code(VornClass *klass) { return m_class_get_byval_arg(klass)->type; }

void set_invalid_cast(VornClass *from, VornClass *to, VornError *error)
{
    // The callback is optional and gets both classes, because the error itself is set without
    // them.
    if (auto set_details = vorn_get_runtime_callbacks()->set_cast_details)
        set_details(from, to);
    vorn_error_set_invalid_cast(error);
}

void set_argument(VornError *error) { vorn_error_set_argument(error, nullptr, ""); }

// The code a widening store works with: an enum's base type, IntPtr as Int64, UIntPtr as UInt64.
int widened_code(VornClass *klass, int code)
{
    // The enum is unwrapped first, so that an enum over a native integer would still be mapped by
    // the tests below.
    if (m_class_is_enumtype(klass))
        code = vorn_class_enum_basetype(klass)->type;
    if (code == VORN_TYPE_I)
        return VORN_TYPE_I8;
    if (code == VORN_TYPE_U)
        return VORN_TYPE_U8;
    return code;
}

enum class ValueKind { kUnsigned, kSigned, kFloat, kOther };

ValueKind kind_of(int code)
{
    // Char counts as an unsigned 16-bit number. Boolean, structs and references fall to kOther,
    // which the widening rules refuse.
    switch (code) {
    case VORN_TYPE_CHAR: case VORN_TYPE_U1: case VORN_TYPE_U2: case VORN_TYPE_U4: case VORN_TYPE_U8:
        return ValueKind::kUnsigned;
    case VORN_TYPE_I1: case VORN_TYPE_I2: case VORN_TYPE_I4: case VORN_TYPE_I8:
        return ValueKind::kSigned;
    case VORN_TYPE_R4: case VORN_TYPE_R8:
        return ValueKind::kFloat;
    default:
        return ValueKind::kOther;
    }
}

// A primitive value read by its type: exactly one of the three forms is meaningful.
struct Wide {
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0;
};

// The value is extended by its own signedness: the byte 0xFF gives u = 255 when read as UInt8 and
// i = -1 as Int8. An unlisted code leaves all three forms zero.
Wide read_value(int code, const void *p)
{
    Wide w;
    switch (code) {
    case VORN_TYPE_CHAR: case VORN_TYPE_U2: { uint16_t v; memcpy(&v, p, 2); w.u = v; break; }
    case VORN_TYPE_U1: { uint8_t v; memcpy(&v, p, 1); w.u = v; break; }
    case VORN_TYPE_U4: { uint32_t v; memcpy(&v, p, 4); w.u = v; break; }
    case VORN_TYPE_U8: memcpy(&w.u, p, 8); break;
    case VORN_TYPE_I1: { int8_t v; memcpy(&v, p, 1); w.i = v; break; }
    case VORN_TYPE_I2: { int16_t v; memcpy(&v, p, 2); w.i = v; break; }
    case VORN_TYPE_I4: { int32_t v; memcpy(&v, p, 4); w.i = v; break; }
    case VORN_TYPE_I8: memcpy(&w.i, p, 8); break;
    case VORN_TYPE_R4: { float v; memcpy(&v, p, 4); w.d = v; break; }
    case VORN_TYPE_R8: memcpy(&w.d, p, 8); break;
    default: break;
    }
    return w;
}

// Writes exactly sizeof(T) bytes, so the cast at the call decides how much of the element is
// written; memcpy also avoids alignment and aliasing rules.
template <typename T> void put(uint8_t *ea, T value) { memcpy(ea, &value, sizeof value); }

// X is the form the value was read into, so the conversion starts from the right sign. A relaxed
// store of Int8 -1 into a UInt16 element converts int64_t -1 and writes 65535.
template <typename X> void store_as(int et, uint8_t *ea, X x)
{
    switch (et) {
    case VORN_TYPE_CHAR: case VORN_TYPE_U2: put(ea, static_cast<uint16_t>(x)); break;
    case VORN_TYPE_U1: put(ea, static_cast<uint8_t>(x)); break;
    case VORN_TYPE_U4: put(ea, static_cast<uint32_t>(x)); break;
    case VORN_TYPE_U8: put(ea, static_cast<uint64_t>(x)); break;
    case VORN_TYPE_I1: put(ea, static_cast<int8_t>(x)); break;
    case VORN_TYPE_I2: put(ea, static_cast<int16_t>(x)); break;
    case VORN_TYPE_I4: put(ea, static_cast<int32_t>(x)); break;
    case VORN_TYPE_I8: put(ea, static_cast<int64_t>(x)); break;
    case VORN_TYPE_R4: put(ea, static_cast<float>(x)); break;
    case VORN_TYPE_R8: put(ea, static_cast<double>(x)); break;
    default: break;
    }
}

struct Widening {
    int et, vt;
    int32_t esize, vsize;
    bool strict_signs;
};

// Whether the value may be stored in the element (the table of widening stores); sets the error
// when not.
bool widening_allowed(const Widening &w, VornClass *vc, VornClass *ec, VornError *error)
{
    const ValueKind ek = kind_of(w.et), vk = kind_of(w.vt);
    // Types that are not numbers are a cast error, while numbers that do not fit the rules below
    // are an argument error.
    if (ek == ValueKind::kOther || vk == ValueKind::kOther) {
        set_invalid_cast(vc, ec, error);
        return false;
    }
    // Float elements take integers of any size, and only Double into Single is refused (4 >= 8
    // fails); floats never go into integers. With strict signs an unsigned value needs a wider
    // signed element: UInt16 into Int16 fails as 2 >= 3, but into Int32 passes as 4 >= 3. A signed
    // value into an unsigned element is refused under strict signs and judged by size alone
    // otherwise.
    bool ok = false;
    if (ek == ValueKind::kFloat)
        ok = w.et == VORN_TYPE_R8 || vk != ValueKind::kFloat || w.esize >= w.vsize;
    else if (vk == ValueKind::kFloat)
        ok = false;
    else if (ek == ValueKind::kUnsigned)
        ok = (vk == ValueKind::kUnsigned || !w.strict_signs) && w.esize >= w.vsize;
    else
        ok = w.esize >= w.vsize + (vk == ValueKind::kUnsigned && w.strict_signs ? 1 : 0);
    if (!ok)
        set_argument(error);
    return ok;
}

void store_widened(const ElementRef &ref, VornObject *v, bool strict_enums, bool strict_signs, VornError *error)
{
    VornClass *ec = ref.klass, *vc = v->vtable->klass;
    // A reference object such as a string has no boxed value to read, so it must be refused before
    // the unboxing below.
    if (!m_class_is_valuetype(vc)) {
        set_invalid_cast(vc, ec, error);
        return;
    }
    // Under the strict rule a plain Int32 cannot go into an enum element; the relaxed store lets
    // it through to the size test.
    if (strict_enums && m_class_is_enumtype(ec) && !m_class_is_enumtype(vc)) {
        set_invalid_cast(vc, ec, error);
        return;
    }
    Widening w{widened_code(ec, type_code(ec)), widened_code(vc, type_code(vc)), ref.size,
               vorn_class_value_size(vc, nullptr), strict_signs};
    // Boolean never widens, so both branches refuse: true into an Int32 array is an argument
    // error, into a struct array a cast error.
    if (w.vt == VORN_TYPE_BOOLEAN) {
        if (w.et >= VORN_TYPE_CHAR && w.et <= VORN_TYPE_R8)
            set_argument(error);
        else
            set_invalid_cast(vc, ec, error);
        return;
    }
    if (!widening_allowed(w, vc, ec, error))
        return;
    const Wide value = read_value(w.vt, vorn_object_unbox_internal(v));
    // widening_allowed has already refused kOther, so the default case can only be a float.
    switch (kind_of(w.vt)) {
    case ValueKind::kUnsigned: store_as(w.et, ref.addr, value.u); break;
    case ValueKind::kSigned: store_as(w.et, ref.addr, value.i); break;
    default: store_as(w.et, ref.addr, value.d); break;
    }
}

// The early refusals of a Boolean or String array.
bool primitive_array_accepts(VornClass *ec, VornClass *vc, VornError *error)
{
    // These are raw type codes without enum unwrapping. Int32 into a Boolean array gives an
    // argument error, while a string there gives a cast error.
    const int et = type_code(ec), vt = type_code(vc);
    if (et == VORN_TYPE_BOOLEAN && vt != VORN_TYPE_BOOLEAN) {
        if (vt >= VORN_TYPE_CHAR && vt <= VORN_TYPE_R8)
            set_argument(error);
        else
            set_invalid_cast(vc, ec, error);
        return false;
    }
    if (et == VORN_TYPE_STRING && vt != VORN_TYPE_STRING) {
        set_invalid_cast(vc, ec, error);
        return false;
    }
    return true;
}

void store_nullable(const ElementRef &ref, VornObject *v, VornError *error)
{
    VornClass *param = vorn_class_get_nullable_param(ref.klass);
    // Nullable elements get no widening: a boxed Int32 is refused by an array of Nullable<Int64>.
    // A null v skips the test and goes on to the initialiser.
    if (v && vorn_type_is_primitive(m_class_get_byval_arg(v->vtable->klass)) && v->vtable->klass != param) {
        set_invalid_cast(v->vtable->klass, ref.klass, error);
        return;
    }
    vorn_nullable_init_unboxed(ref.addr, v, ref.klass);
}

void set_value(VornArray **arr, VornObject **value, int32_t pos, bool strict, VornError *error)
{
    ElementRef ref;
    if (!element_of(arr, pos, &ref, error))
        return;
    VornObject *v = *value;
    // Must come before the other tests: a Nullable<T> is boxed as a plain T, so the class of the
    // value does not equal the element class, and null is an ordinary value here.
    if (vorn_class_is_nullable(ref.klass))
        return store_nullable(ref, v, error);
    // Clearing the whole element gives null for a reference and the default value for a struct. No
    // reference is stored, so no write barrier is needed.
    if (!v) {
        vorn_gc_bzero_atomic(ref.addr, static_cast<size_t>(ref.size));
        return;
    }
    VornClass *ec = ref.klass, *vc = v->vtable->klass;
    if (!primitive_array_accepts(ec, vc, error))
        return;
    const bool instance = vorn_object_isinst_vtable_mbyref(v->vtable, ec);
    // Reference elements end here: an assignable object is stored through the barrier so that the
    // collector learns of it, and anything else is a cast error.
    if (!m_class_is_valuetype(ec)) {
        if (instance)
            vorn_gc_wbarrier_generic_store_internal(ref.addr, v);
        else
            set_invalid_cast(vc, ec, error);
        return;
    }
    // The value already has the element's type, so its bytes are copied unconverted. Structs
    // holding references must not take the raw move, which would hide the new references from the
    // collector.
    if (instance) {
        if (ec->has_references)
            vorn_value_copy_internal(ref.addr, vorn_object_unbox_internal(v), ec);
        else
            vorn_gc_memmove_atomic(ref.addr, vorn_object_unbox_internal(v), static_cast<size_t>(ref.size));
        return;
    }
    // One flag drives both the enum rule and the sign rule, so they are strict or relaxed
    // together.
    store_widened(ref, v, strict, strict, error);
}

VornObject *get_value(VornArray **arr, int32_t pos, VornError *error)
{
    ElementRef ref;
    if (!element_of(arr, pos, &ref, error))
        return nullptr;
    const int et = type_code(ref.klass);
    // Raw pointers have no boxed form, so they cannot be returned as an object.
    if (et == VORN_TYPE_PTR || et == VORN_TYPE_FNPTR) {
        vorn_error_set_not_supported(error, "%s", "");
        return nullptr;
    }
    if (m_class_is_valuetype(ref.klass))
        return vorn_value_box_checked(ref.klass, ref.addr, error);
    return *reinterpret_cast<VornObject **>(ref.addr);
}

void initialize_elements(VornArray **arr, VornError *error)
{
    VornClass *ac = (*arr)->object.vtable->klass;
    VornClass *ec = m_class_get_element_class(ac);
    if (!m_class_is_valuetype(ec))
        return;
    // Only a parameterless constructor is looked up; when there is none, the elements stay as they
    // are.
    VornMethod *ctor = vorn_class_get_method_from_name_checked(ec, ".ctor", 0, 0, error);
    if (!ctor)
        return;
    const int32_t esize = vorn_array_element_size(ac);
    for (uintptr_t i = 0; i < (*arr)->max_length; i++) {
        // The constructor gets the element's own address as its instance, so it fills the element
        // in place and nothing is boxed or copied back.
        vorn_runtime_invoke_checked(ctor, vorn_array_addr_with_size(*arr, esize, i), nullptr, error);
        // The first constructor that throws ends the loop: elements before it stay constructed,
        // and those after it are untouched.
        if (!is_ok(error))
            return;
    }
}

} // namespace

VornObject *ves_icall_System_Array_GetValueImpl_raw(VornArray **arr, int32_t pos)
{
    VornIcallEntryFrame frame;
    return get_value(arr, pos, &frame.error);
}

void ves_icall_System_Array_SetValueImpl_raw(VornArray **arr, VornObject **value, int32_t pos)
{
    VornIcallEntryFrame frame;
    set_value(arr, value, pos, true, &frame.error);
}

void ves_icall_System_Array_SetValueRelaxedImpl_raw(VornArray **arr, VornObject **value, int32_t pos)
{
    VornIcallEntryFrame frame;
    // Relaxed rules let UInt32 4294967295 into an Int32 array, where it becomes -1; the strict
    // entry point refuses it because 4 >= 5 fails.
    set_value(arr, value, pos, false, &frame.error);
}

void ves_icall_System_Array_InitializeInternal_raw(VornArray **arr)
{
    VornIcallEntryFrame frame;
    initialize_elements(arr, &frame.error);
}
