// Conversion choices for strings, string builders and Booleans. Each effective native type maps
// to one row of conversion codes; the row table below is the only place they are written.
#include "marshal/ilgen/marshal-conv.h"

#include <atomic>

#include "eglib/goutput.h"
#include "marshal/bodies/il-emit.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/opcodes.h"

namespace {


// One native string type with its conversion code for each direction, for strings and for string
// builders, and whether the native memory must be freed after a native-to-string conversion.
// conv_row finds a row by native, so each value may appear only once and the order is free.
struct StringConvRow {
    int32_t native;
    int to_ptr, builder_to_ptr, from_ptr, from_ptr_to_builder;
    bool from_ptr_needs_free;
};

constexpr int INV = VORN_MARSHAL_CONV_INVALID;

// INV marks a direction without a conversion, such as a string builder to or from a BSTR. LPWSTR
// is the only row that asks for no free.
constexpr StringConvRow string_conv_rows[] = {
    {VORN_NATIVE_BSTR, 3, INV, 32, INV, true},
    {VORN_NATIVE_LPSTR, 4, 14, 5, 17, true},
    {VORN_NATIVE_VBBYREFSTR, 4, INV, 5, INV, true},
    {VORN_NATIVE_LPWSTR, 7, 16, 8, 19, false},
    {VORN_NATIVE_LPTSTR, 9, 15, 6, 18, true},
    {VORN_NATIVE_ANSIBSTR, 10, INV, 40, INV, true},
    {VORN_NATIVE_TBSTR, 11, INV, 41, INV, true},
    {VORN_NATIVE_UTF8STR, 35, 36, 37, 38, true},
};
constexpr StringConvRow invalid_row = {0, INV, INV, INV, INV, true};

// The effective native type a marshalling directive gives, or 0 when it leaves the record's default.
int32_t directive_string_native(VornMarshalSpec *directive)
{
    if (!directive)
        return 0;
    // For an array the element type decides. An element type of VORN_NATIVE_MAX means none was
    // given, and 0 then sends the caller to the character set.
    if (directive->native != VORN_NATIVE_LPARRAY)
        return directive->native;
    int32_t elem = directive->data.array_data.elem_type;
    return elem == VORN_NATIVE_MAX ? 0 : elem;
}

const StringConvRow &conv_row(VornMethodPInvoke *piinfo, VornMarshalSpec *directive)
{
    int32_t native = directive_string_native(directive);
    if (!native)
        native = vorn_pinvoke_is_unicode(piinfo) ? VORN_NATIVE_LPWSTR : VORN_NATIVE_LPSTR;
    for (const StringConvRow &row : string_conv_rows)
        if (row.native == native)
            return row;
    // Reached when a directive names a type without a row: every code is then -1. The row is
    // handed out by reference, so it has to be a namespace-scope constant and not a local.
    return invalid_row;
}

}  // namespace

bool vorn_pinvoke_is_unicode(VornMethodPInvoke *piinfo)
{
    // The whole masked field is compared, so the automatic character set, which has the Unicode
    // bit and the ANSI bit set, does not count as Unicode. Without a record the answer is false,
    // which makes LPSTR the default.
    return piinfo && (piinfo->piflags & PINVOKE_ATTRIBUTE_CHAR_SET_MASK) == PINVOKE_ATTRIBUTE_CHAR_SET_UNICODE;
}

int vorn_marshal_get_string_encoding(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec)
{
    // A directive's type is passed on even when the table has no row for it; only the conversion
    // lookups turn that into the invalid code.
    if (int32_t native = directive_string_native(mspec))
        return native;
    return vorn_pinvoke_is_unicode(piinfo) ? VORN_NATIVE_LPWSTR : VORN_NATIVE_LPSTR;
}

int vorn_marshal_get_string_to_ptr_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec)
{
    return conv_row(piinfo, mspec).to_ptr;
}

int vorn_marshal_get_stringbuilder_to_ptr_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec)
{
    return conv_row(piinfo, mspec).builder_to_ptr;
}

int vorn_marshal_get_ptr_to_string_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec, bool *need_free)
{
    // With no directive, a Unicode record selects LPWSTR, giving code 8 and no free; otherwise
    // LPSTR gives code 5 and a free. need_free is written even when the code is invalid, so it
    // must not be null.
    const StringConvRow &row = conv_row(piinfo, mspec);
    *need_free = row.from_ptr_needs_free;
    return row.from_ptr;
}

int vorn_marshal_get_ptr_to_stringbuilder_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec, bool *need_free)
{
    *need_free = true;
    // The row's free flag covers strings only and is not consulted: LPWSTR gives code 19 here with
    // *need_free true.
    return conv_row(piinfo, mspec).from_ptr_to_builder;
}

bool vorn_marshal_need_free(VornType *t, VornMethodPInvoke *piinfo, VornMarshalSpec *mspec)
{
    switch (t->type) {
    case VORN_TYPE_VALUETYPE:
        return true;
    case VORN_TYPE_CLASS:
    case VORN_TYPE_OBJECT: {
        VornClass *sb = vorn_class_try_get_stringbuilder_class();
        // An object-typed parameter is never freed, nor is any class other than StringBuilder. If
        // the core library lacks that class the answer is false.
        return sb && t->type == VORN_TYPE_CLASS && t->data.klass == sb;
    }
    case VORN_TYPE_STRING:
        // Agrees with the table's free flag: everything but LPWSTR is freed, including a type that
        // has no row.
        if (mspec)
            return vorn_marshal_get_string_encoding(piinfo, mspec) != VORN_NATIVE_LPWSTR;
        return !vorn_pinvoke_is_unicode(piinfo);
    default:
        return false;
    }
}

VornType *vorn_marshal_boolean_conv_in_get_local_type(VornMarshalSpec *spec, uint8_t *ldc_op)
{
    *ldc_op = VORN_CEE_LDC_I4_1;
    if (!spec || spec->native == VORN_NATIVE_BOOLEAN)
        return m_class_get_byval_arg(vorn_defaults.int32_class);
    switch (spec->native) {
    case VORN_NATIVE_I1:
    case VORN_NATIVE_U1:
        return m_class_get_byval_arg(vorn_defaults.byte_class);
    // A VARIANT_BOOL is 16 bits wide and its true is -1, all bits set, so the constant 1 would not
    // be a proper true.
    case VORN_NATIVE_VARIANTBOOL:
        *ldc_op = VORN_CEE_LDC_I4_M1;
        return m_class_get_byval_arg(vorn_defaults.int16_class);
    default:
        // An unsupported type still gets a usable answer, the 4-byte form with the opcode set at
        // the top.
        g_warning("marshalling bool as native type %x is currently not supported", spec->native);
        return m_class_get_byval_arg(vorn_defaults.int32_class);
    }
}

VornClass *vorn_marshal_boolean_managed_conv_in_get_conv_arg_class(VornMarshalSpec *spec, uint8_t *ldop)
{
    *ldop = VORN_CEE_LDIND_I4;
    if (!spec || spec->native == VORN_NATIVE_BOOLEAN)
        return vorn_defaults.int32_class;
    switch (spec->native) {
    case VORN_NATIVE_I1:
    // The load has to match the width of the class returned: a 4-byte load from a one-byte Boolean
    // would take in its neighbours.
    case VORN_NATIVE_U1:
        *ldop = VORN_CEE_LDIND_I1;
        return vorn_defaults.byte_class;
    case VORN_NATIVE_VARIANTBOOL:
        *ldop = VORN_CEE_LDIND_I2;
        return vorn_defaults.int16_class;
    default:
        g_warning("marshalling bool as native type %x is currently not supported", spec->native);
        return vorn_defaults.int32_class;
    }
}

VornClass *vorn_class_try_get_stringbuilder_class(void)
{
    // Two variables, because null is a valid result to remember: a core library without
    // StringBuilder is searched once, not on every call. Threads that race here may each do the
    // lookup.
    static std::atomic<VornClass *> cached{nullptr};
    static std::atomic<bool> looked_up{false};
    if (looked_up.load(std::memory_order_acquire))
        return cached.load(std::memory_order_relaxed);
    VornClass *klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Text", "StringBuilder");
    cached.store(klass, std::memory_order_relaxed);
    // Stored last and with release order, so a thread that sees the flag set also sees the
    // pointer. The other order could hand out null for a class that exists.
    looked_up.store(true, std::memory_order_release);
    return klass;
}
