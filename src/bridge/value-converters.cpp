// The NSNumber and NSValue rows, their pickers, the bind-as conversions and the smart enums (see
// value-converters.h). A row is chosen by the managed class's full name, as managed code names it.
// A to-native converter reads a boxed value through read_boxed, which never reads more than the
// box holds; a to-managed NSValue converter of a structure larger than 16 bytes (returned through
// a hidden buffer) zero-fills for a nil NSValue instead of sending, since that send leaves the
// buffer untouched.
#include "bridge/value-converters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge/class-checks.h"
#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/peers.h"
#include "bridge/value-converters-arrays.h"
#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "platform/objc/value-structs.h"
#include "reflection/reflection-objects.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"

namespace {

using UnsafeRegion = QuorvexUnsafeRegion;

// Copies the value a box holds into out (size bytes), zero-filling what the box lacks; a null or
// reference object gives zeros.
void read_boxed(VornObject *value, void *out, size_t size)
{
    // Zeroing first lets both early returns below leave a defined value, and it covers the tail
    // when the box is smaller than out.
    std::memset(out, 0, size);
    if (!value)
        return;
    UnsafeRegion region;
    VornClass *klass = vorn_object_get_class(value);
    if (!vorn_class_is_valuetype(klass))
        return;
    // The size can come back negative. The clamp to 0 below must precede the cast, since -1 as
    // size_t would be huge and std::min would then pick the full output size. With 8 bytes asked,
    // a 4-byte box gives 4 bytes and 4 zeros, and a 16-byte box gives its first 8 bytes.
    int32_t held = vorn_class_value_size(klass, nullptr);
    std::memcpy(out, vorn_object_unbox(value), std::min(size, size_t(std::max(held, 0))));
}

// The destination of a to-managed converter: the caller's buffer, which must have room for a T, or
// a new zeroed block when the caller passes null. The converters return this pointer either way,
// so a caller that passed null has to keep it to release the block.
template <typename T> T *result_buffer(void *buffer)
{
    return static_cast<T *>(buffer ? buffer : quorvex_calloc(sizeof(T)));
}

// Unboxes an NSNumber by sending it the getter and storing the answer. A nil value needs no
// branch, because a scalar send to nil answers 0, so the buffer is still written.
template <typename T> void *number_to_managed(id value, void *buffer, SEL getter)
{
    T *out = result_buffer<T>(buffer);
    *out = objc_send<T>(value, getter);
    return out;
}

// Boxes through read_boxed and then the class's maker. Null has to be caught here: read_boxed
// turns null into zeros, so without the test a null object would become the NSNumber 0 instead of
// nil.
template <typename T> id number_to_native(VornObject *value, SEL maker)
{
    if (!value)
        return nil;
    T unboxed;
    read_boxed(value, &unboxed, sizeof unboxed);
    return objc_send(QUORVEX_CLASS("NSNumber"), maker, unboxed);
}

// A structure answered by a send: through the hidden-buffer entry when it does not fit rax:rdx or
// xmm0:xmm1.
template <typename T> T send_for_struct(id receiver, SEL selector)
{
    // The limit follows the x86-64 calling convention. NSRange and CGPoint (16 bytes) come back in
    // registers and use the plain send, while CMTime (24) and CGRect (32) need the stret entry.
    // Picking the wrong entry would shift the receiver and selector by one argument.
    if constexpr (sizeof(T) > 16)
        return objc_function_cast<T (*)(id, SEL)>(objc_msgSend_stret)(receiver, selector);
    else
        return objc_send<T>(receiver, selector);
}

// Both struct templates go through here, so the accessors are installed before any of the
// structure selectors is sent.
id nsvalue_class()
{
    vorn_nsvalue_install_struct_accessors();
    return QUORVEX_CLASS("NSValue");
}

// The structure counterpart of number_to_managed, with the same buffer rule: the answer is the
// given buffer or a new block.
template <typename T> void *struct_to_managed(id value, void *buffer, SEL getter)
{
    T *out = result_buffer<T>(buffer);
    // Called for the installation alone, which has to come before the getter is sent; the class it
    // answers is not needed here.
    nsvalue_class();
    // Up to 16 bytes the send to nil already answers zeros in the registers, so a nil CGPoint
    // gives {0, 0} through the else branch. Only the larger structures need the explicit fill, and
    // without it a caller's buffer would keep its old content.
    if (sizeof(T) > 16 && !value)
        std::memset(out, 0, sizeof(T));
    else
        *out = send_for_struct<T>(value, getter);
    return out;
}

// As in number_to_native, null must give nil before read_boxed can turn it into a structure of
// zeros.
template <typename T> id struct_to_native(VornObject *value, SEL maker)
{
    if (!value)
        return nil;
    T unboxed;
    read_boxed(value, &unboxed, sizeof unboxed);
    return objc_send(nsvalue_class(), maker, unboxed);
}

// A row: the managed full name, the two converters and the size of the value they carry.
struct ConverterRow {
    // Compared byte for byte by row_named, so it has to match the namespace and case that
    // quorvex_class_get_full_name answers.
    const char *managed_name;
    QuorvexToManagedConverter to_managed;
    QuorvexToNativeConverter to_native;
    // Must equal sizeof(T) of the converters in the row. checked_direction compares it with the
    // managed class's own size before handing out a converter.
    size_t size;
};

}  // namespace

// Defines the pair of converters for one number type: the line for int gives
// quorvex_nsnumber_to_int and quorvex_int_to_nsnumber. The class, context and exception parameters
// exist only to fit the converter types. These functions never write the exception handle, so a
// caller that tests it afterwards must have zeroed it first.
#define NUMBER_ROW(name, T, getter, maker)                                                                  \
    void *quorvex_nsnumber_to_##name(id value, void *buffer, VornClass *, uintptr_t, GCHandle *)           \
    {                                                                                                      \
        return number_to_managed<T>(value, buffer, QUORVEX_SELECTOR(getter));                              \
    }                                                                                                      \
    id quorvex_##name##_to_nsnumber(VornObject *value, uintptr_t, GCHandle *)                              \
    {                                                                                                      \
        return number_to_native<T>(value, QUORVEX_SELECTOR(maker));                                        \
    }

// T fixes the width of the read, the write and any block allocated, and it must agree with the
// getter's return type and the maker's argument type, since the sends are typed by T. No range
// check follows the getter, so a number too wide for T arrives as the getter converts it.
NUMBER_ROW(sbyte, int8_t, "charValue", "numberWithChar:")
NUMBER_ROW(byte, uint8_t, "unsignedCharValue", "numberWithUnsignedChar:")
NUMBER_ROW(short, int16_t, "shortValue", "numberWithShort:")
NUMBER_ROW(ushort, uint16_t, "unsignedShortValue", "numberWithUnsignedShort:")
NUMBER_ROW(int, int32_t, "intValue", "numberWithInt:")
NUMBER_ROW(uint, uint32_t, "unsignedIntValue", "numberWithUnsignedInt:")
NUMBER_ROW(long, int64_t, "longLongValue", "numberWithLongLong:")
NUMBER_ROW(ulong, uint64_t, "unsignedLongLongValue", "numberWithUnsignedLongLong:")
NUMBER_ROW(float, float, "floatValue", "numberWithFloat:")
NUMBER_ROW(double, double, "doubleValue", "numberWithDouble:")
NUMBER_ROW(bool, BOOL, "boolValue", "numberWithBool:")
NUMBER_ROW(nint, intptr_t, "integerValue", "numberWithInteger:")
NUMBER_ROW(nuint, uintptr_t, "unsignedIntegerValue", "numberWithUnsignedInteger:")
NUMBER_ROW(nfloat, double, "doubleValue", "numberWithDouble:")
#undef NUMBER_ROW

#define VALUE_ROW(name, T, getter, maker)                                                                   \
    void *quorvex_nsvalue_to_##name(id value, void *buffer, VornClass *, uintptr_t, GCHandle *)            \
    {                                                                                                      \
        return struct_to_managed<T>(value, buffer, QUORVEX_SELECTOR(getter));                              \
    }                                                                                                      \
    id quorvex_##name##_to_nsvalue(VornObject *value, uintptr_t, GCHandle *)                               \
    {                                                                                                      \
        return struct_to_native<T>(value, QUORVEX_SELECTOR(maker));                                        \
    }

VALUE_ROW(nsrange, VornNSRange, "rangeValue", "valueWithRange:")
VALUE_ROW(cgaffinetransform, CGAffineTransform, "CGAffineTransformValue", "valueWithCGAffineTransform:")
VALUE_ROW(cgpoint, CGPoint, "CGPointValue", "valueWithCGPoint:")
VALUE_ROW(cgrect, CGRect, "CGRectValue", "valueWithCGRect:")
VALUE_ROW(cgsize, CGSize, "CGSizeValue", "valueWithCGSize:")
VALUE_ROW(cgvector, CGVector, "CGVectorValue", "valueWithCGVector:")
VALUE_ROW(nsdirectionaledgeinsets, NSDirectionalEdgeInsets, "directionalEdgeInsetsValue",
          "valueWithDirectionalEdgeInsets:")
VALUE_ROW(catransform3d, CATransform3D, "CATransform3DValue", "valueWithCATransform3D:")
VALUE_ROW(cllocationcoordinate2d, CLLocationCoordinate2D, "MKCoordinateValue", "valueWithMKCoordinate:")
VALUE_ROW(cmtime, CMTime, "CMTimeValue", "valueWithCMTime:")
VALUE_ROW(cmtimemapping, CMTimeMapping, "CMTimeMappingValue", "valueWithCMTimeMapping:")
VALUE_ROW(cmtimerange, CMTimeRange, "CMTimeRangeValue", "valueWithCMTimeRange:")
VALUE_ROW(cmvideodimensions, CMVideoDimensions, "CMVideoDimensionsValue", "valueWithCMVideoDimensions:")
VALUE_ROW(mkcoordinatespan, MKCoordinateSpan, "MKCoordinateSpanValue", "valueWithMKCoordinateSpan:")
VALUE_ROW(scnmatrix4, SCNMatrix4, "SCNMatrix4Value", "valueWithSCNMatrix4:")
VALUE_ROW(scnvector3, SCNVector3, "SCNVector3Value", "valueWithSCNVector3:")
VALUE_ROW(scnvector4, SCNVector4, "SCNVector4Value", "valueWithSCNVector4:")
VALUE_ROW(uiedgeinsets, UIEdgeInsets, "UIEdgeInsetsValue", "valueWithUIEdgeInsets:")
VALUE_ROW(uioffset, UIOffset, "UIOffsetValue", "valueWithUIOffset:")
#undef VALUE_ROW

namespace {

// Builds a table entry from the function names the macros above produced: ROW("System.Int32", int,
// nsnumber, 4) becomes the name, quorvex_nsnumber_to_int, quorvex_int_to_nsnumber and 4. The
// pasted name must therefore be the one given to NUMBER_ROW or VALUE_ROW.
#define ROW(managed_name, name, nstype, size) \
    {managed_name, quorvex_##nstype##_to_##name, quorvex_##name##_to_##nstype, size}

// A new number type needs a line here and a NUMBER_ROW line with the same name and width.
// Enumerations have no rows of their own; quorvex_get_nsnumber_converter reaches them through
// their underlying type.
const ConverterRow number_rows[] = {
    ROW("System.SByte", sbyte, nsnumber, 1),
    ROW("System.Byte", byte, nsnumber, 1),
    ROW("System.Int16", short, nsnumber, 2),
    ROW("System.UInt16", ushort, nsnumber, 2),
    ROW("System.Int32", int, nsnumber, 4),
    ROW("System.UInt32", uint, nsnumber, 4),
    ROW("System.Int64", long, nsnumber, 8),
    ROW("System.UInt64", ulong, nsnumber, 8),
    ROW("System.Single", float, nsnumber, 4),
    ROW("System.Double", double, nsnumber, 8),
    ROW("System.Boolean", bool, nsnumber, 1),
    ROW("System.IntPtr", nint, nsnumber, 8),
    ROW("System.UIntPtr", nuint, nsnumber, 8),
    ROW("System.Runtime.InteropServices.NFloat", nfloat, nsnumber, 8),
};

// The sizes are those of the native structures: CGAffineTransform is six doubles, 48 bytes;
// CMTimeRange is two CMTime of 24 bytes, 48; CMTimeMapping is two of those ranges, 96. A managed
// structure whose layout grows or shrinks stops matching its row and is refused by
// checked_direction.
const ConverterRow value_rows[] = {
    ROW("Foundation.NSRange", nsrange, nsvalue, 16),
    ROW("CoreGraphics.CGAffineTransform", cgaffinetransform, nsvalue, 48),
    ROW("CoreGraphics.CGPoint", cgpoint, nsvalue, 16),
    ROW("CoreGraphics.CGRect", cgrect, nsvalue, 32),
    ROW("CoreGraphics.CGSize", cgsize, nsvalue, 16),
    ROW("CoreGraphics.CGVector", cgvector, nsvalue, 16),
    ROW("UIKit.NSDirectionalEdgeInsets", nsdirectionaledgeinsets, nsvalue, 32),
    ROW("CoreAnimation.CATransform3D", catransform3d, nsvalue, 128),
    ROW("CoreLocation.CLLocationCoordinate2D", cllocationcoordinate2d, nsvalue, 16),
    ROW("CoreMedia.CMTime", cmtime, nsvalue, 24),
    ROW("CoreMedia.CMTimeMapping", cmtimemapping, nsvalue, 96),
    ROW("CoreMedia.CMTimeRange", cmtimerange, nsvalue, 48),
    ROW("CoreMedia.CMVideoDimensions", cmvideodimensions, nsvalue, 8),
    ROW("MapKit.MKCoordinateSpan", mkcoordinatespan, nsvalue, 16),
    ROW("SceneKit.SCNMatrix4", scnmatrix4, nsvalue, 64),
    ROW("SceneKit.SCNVector3", scnvector3, nsvalue, 12),
    ROW("SceneKit.SCNVector4", scnvector4, nsvalue, 16),
    ROW("UIKit.UIEdgeInsets", uiedgeinsets, nsvalue, 32),
    ROW("UIKit.UIOffset", uioffset, nsvalue, 16),
};
#undef ROW

// A linear search that takes either table, whatever its length. The answer points into the static
// table, so it stays valid after the name is freed.
template <size_t N> const ConverterRow *row_named(const ConverterRow (&rows)[N], const char *name)
{
    for (const ConverterRow &row : rows)
        if (std::strcmp(row.managed_name, name) == 0)
            return &row;
    return nullptr;
}

// Erases the function type so that one picker can serve both directions. The caller must cast back
// according to the same to_managed flag it passed, as the two quorvex_generate_conversion
// functions do; the other cast would call the function with the wrong parameters.
void *direction(const ConverterRow *row, bool to_managed)
{
    return to_managed ? reinterpret_cast<void *>(row->to_managed) : reinterpret_cast<void *>(row->to_native);
}

// The row for klass, or null (no error) when none matches; null with the error when the name
// cannot be had.
template <size_t N>
const ConverterRow *row_for_class(const ConverterRow (&rows)[N], VornClass *klass, GCHandle *exception_gchandle)
{
    // The name is allocated for this call and released below, once the lookup is done.
    char *name = quorvex_class_get_full_name(klass, exception_gchandle);
    if (!name)
        return nullptr;
    const ConverterRow *row = row_named(rows, name);
    free(name);
    return row;
}

// Sets the bind-as error and answers null, so a picker can return the call directly. The error
// names klass as it stands at that point: for an enumeration already unwrapped by the number
// picker, that is the underlying type.
void *no_converter(VornClass *klass, VornType *native_type, VornMethod *method, GCHandle *exception_gchandle)
{
    *exception_gchandle = quorvex_create_bindas_exception(vorn_class_get_type(klass), native_type, method);
    return nullptr;
}

// The row's converter; a class of the row's name but of another size (the converters' buffers
// and reads have the row's size) has none.
void *checked_direction(const ConverterRow *row, VornClass *klass, bool to_managed, VornType *native_type,
                        VornMethod *method, GCHandle *exception_gchandle)
{
    // Without this test, a managed Foundation.NSRange of 8 bytes would get a converter that writes
    // 16 bytes into the caller's buffer.
    if (vorn_class_value_size(klass, nullptr) != int32_t(row->size))
        return no_converter(klass, native_type, method, exception_gchandle);
    return direction(row, to_managed);
}

}  // namespace

// Looks the class up by name and, for an enumeration, tries again with its underlying type. An
// enumeration over System.Int16 has no row on the first pass; the second pass finds the 2-byte
// row, whose converters read and write the enumeration's bits directly.
void *quorvex_get_nsnumber_converter(VornClass *managed_class, VornMethod *method, bool to_managed,
                                     GCHandle *exception_gchandle)
{
    UnsafeRegion region;
    *exception_gchandle = 0;
    for (VornClass *klass = managed_class;;) {
        const ConverterRow *row = row_for_class(number_rows, klass, exception_gchandle);
        // A null row alone is ambiguous: it means either no match or a failed name lookup. The
        // handle, zeroed above, tells them apart, and a failed lookup must not be overwritten by
        // the bind-as error.
        if (*exception_gchandle)
            return nullptr;
        if (row)
            return checked_direction(row, klass, to_managed, quorvex_get_nsnumber_type(), method, exception_gchandle);
        if (!vorn_class_is_enum(klass))
            return no_converter(klass, quorvex_get_nsnumber_type(), method, exception_gchandle);
        VornClass *underlying = vorn_class_from_vorn_type(vorn_class_enum_basetype(klass));
        // Stops the loop when the class has no usable underlying type; a class that names itself
        // would otherwise be looked up forever.
        if (!underlying || underlying == klass)
            return no_converter(klass, quorvex_get_nsnumber_type(), method, exception_gchandle);
        klass = underlying;
    }
}

// Unlike the number picker, this makes a single lookup: an enumeration is not unwrapped, since its
// underlying type is an integer and no row here carries one.
void *quorvex_get_nsvalue_converter(VornClass *managed_class, VornMethod *method, bool to_managed,
                                    GCHandle *exception_gchandle)
{
    UnsafeRegion region;
    *exception_gchandle = 0;
    const ConverterRow *row = row_for_class(value_rows, managed_class, exception_gchandle);
    if (*exception_gchandle)
        return nullptr;
    if (row)
        return checked_direction(row, managed_class, to_managed, quorvex_get_nsvalue_type(), method,
                                 exception_gchandle);
    return no_converter(managed_class, quorvex_get_nsvalue_type(), method, exception_gchandle);
}

// Answers the handle instead of storing it; callers put it in their own exception slot. When one
// of the type names cannot be had, the answer is that failure's handle, so the caller still
// reports an error, only a different one.
GCHandle quorvex_create_bindas_exception(VornType *from, VornType *to, VornMethod *method)
{
    UnsafeRegion region;
    GCHandle failure = 0;
    char *from_name = quorvex_type_get_full_name(from, &failure);
    if (failure) {
        free(from_name);
        return failure;
    }
    char *to_name = quorvex_type_get_full_name(to, &failure);
    if (failure) {
        free(from_name);
        free(to_name);
        return failure;
    }
    char *method_name = vorn_method_full_name(method, true);
    // The empty-string fallbacks matter because a null argument for %s is undefined behaviour in
    // the printf family.
    char *message = quorvex_strdup_printf(
        "Internal error: can't convert from '%s' to '%s' in %s. Please file a bug report with a test case (%s).",
        from_name ? from_name : "", to_name ? to_name : "", method_name ? method_name : "", quorvex_issue_tracker);
    GCHandle handle = quorvex_gchandle_new(quorvex_create_exception(message ? message : "Internal error"), false);
    // Each string goes back through the function that matches its source: quorvex_free for the
    // message, vorneg_g_free for the method name, free for the type names. They are released only
    // after the exception has been created from the message.
    quorvex_free(message);
    vorneg_g_free(method_name);
    free(to_name);
    free(from_name);
    return handle;
}

namespace {

// Reports the bind-as mismatch of the two types and answers null.
template <typename Result = void *> Result mismatch(VornType *from, VornType *to, VornMethod *method,
                                                   GCHandle *exception_gchandle)
{
    *exception_gchandle = quorvex_create_bindas_exception(from, to, method);
    // The value-initialized result is null for a pointer type and false for bool, so functions of
    // either kind can return the call directly.
    return Result{};
}

// The unboxed value as the conversion method's first parameter expects it: a copy at least as
// large as that parameter, so the call never reads past what the box held.
std::vector<uint8_t> argument_copy(VornObject *value, VornMethod *method)
{
    // Eight bytes is the floor, also when the parameter is missing or is not a value type. For an
    // enumeration over int, the box gives 4 bytes and the other 4 stay zero; a larger value type
    // raises the size to its own.
    size_t size = sizeof(uint64_t);
    if (VornType *parameter = quorvex_get_parameter_type(method, 0)) {
        VornClass *klass = vorn_class_from_vorn_type(parameter);
        if (klass && vorn_class_is_valuetype(klass))
            size = std::max(size, size_t(std::max(vorn_class_value_size(klass, nullptr), 0)));
    }
    std::vector<uint8_t> bytes(size);
    read_boxed(value, bytes.data(), bytes.size());
    return bytes;
}

// Invokes a conversion method statically with one argument; a managed exception becomes the error.
VornObject *invoke_conversion(VornMethod *method, void *argument, GCHandle *exception_gchandle)
{
    // The runtime takes an array of argument pointers. For a value type the caller passes the
    // address of its bytes (see argument_copy), for a reference type the object itself.
    void *arguments[1] = {argument};
    VornObject *raised = nullptr;
    VornObject *result = vorn_runtime_invoke(method, nullptr, arguments, &raised);
    if (raised) {
        *exception_gchandle = quorvex_gchandle_new(raised, false);
        return nullptr;
    }
    // Null here without an error means that the method itself answered null, so callers have to
    // look at the handle, not only at the result.
    return result;
}

// The boxed enumeration a conversion method answers for the NSString, or null with the error.
VornObject *smart_enum_from_method(id value, VornClass *managed_class, uint32_t token, GCHandle *exception_gchandle)
{
    VornMethod *method = quorvex_get_managed_method_for_token(token, exception_gchandle);
    // Null can also be answered with no error set, when the token gives no method.
    // quorvex_nsstring_to_smart_enum then goes on and produces a zero value.
    if (*exception_gchandle || !method)
        return nullptr;
    VornType *parameter = quorvex_get_parameter_type(method, 0);
    if (!parameter)
        return mismatch<VornObject *>(vorn_class_get_type(nsstring_class), vorn_class_get_type(managed_class), method,
                                      exception_gchandle);
    // The peer is requested with the parameter's declared type, so that the object fits the method
    // about to be invoked.
    VornObject *peer = quorvex_get_nsobject_with_type_for_ptr(value, false, parameter, exception_gchandle);
    if (*exception_gchandle)
        return nullptr;
    return invoke_conversion(method, peer, exception_gchandle);
}

}  // namespace

// The context selects the path: QUORVEX_INVALID_TOKEN leaves the conversion to the general
// smart-enum lookup, and any other value is the token of the conversion method to invoke.
id quorvex_smart_enum_to_nsstring(VornObject *value, uintptr_t context, GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    if (context == QUORVEX_INVALID_TOKEN)
        return quorvex_convert_smart_enum_to_nsstring(value, exception_gchandle);
    UnsafeRegion region;
    VornMethod *method = quorvex_get_managed_method_for_token(uint32_t(context), exception_gchandle);
    if (*exception_gchandle || !method)
        return nil;
    // The copy is a local that must outlive the invocation, because the method receives a pointer
    // into it. A null value becomes all zeros here, so the method is then called with the
    // enumeration's zero value.
    std::vector<uint8_t> argument = argument_copy(value, method);
    VornObject *result = invoke_conversion(method, argument.data(), exception_gchandle);
    // Covers a raised exception, a null answer and an answer that is no NSObject. Only the first
    // sets the handle; the other two give nil without an error.
    if (!result || !quorvex_is_class_nsobject(vorn_object_get_class(result)))
        return nil;
    return quorvex_get_nsobject_handle(result);
}

// Both paths produce a boxed enumeration, which is then copied out as raw bytes. On failure one
// path answers the caller's buffer and the other null, so success has to be judged by the
// exception handle and not by the returned pointer.
void *quorvex_nsstring_to_smart_enum(id value, void *buffer, VornClass *managed_class, uintptr_t context,
                                     GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    UnsafeRegion region;
    VornObject *boxed;
    if (context == QUORVEX_INVALID_TOKEN) {
        boxed = quorvex_convert_nsstring_to_smart_enum(value, vorn_type_get_object(vorn_class_get_type(managed_class)),
                                                      exception_gchandle);
        if (*exception_gchandle)
            return buffer;
    } else {
        boxed = smart_enum_from_method(value, managed_class, uint32_t(context), exception_gchandle);
        if (*exception_gchandle)
            return nullptr;
    }
    size_t size = size_t(std::max(vorn_class_value_size(managed_class, nullptr), 0));
    // At least one byte is requested even for a size of 0, so that an empty allocation is not
    // mistaken for a missing result; quorvex_generate_conversion_to_managed treats null as no
    // value.
    void *out = buffer ? buffer : quorvex_calloc(std::max<size_t>(size, 1));
    // A null box without an error ends here as zeros in the whole output.
    read_boxed(boxed, out, size);
    return out;
}

// Index -1 is the return type and 0 the first parameter. An index below -1, one past the last
// parameter, or a method without a signature gives null, which callers must expect.
VornType *quorvex_get_parameter_type(VornMethod *method, int32_t index)
{
    if (index < -1)
        return nullptr;
    VornMethodSignature *signature = vorn_method_signature(method);
    if (!signature)
        return nullptr;
    VornType *type = nullptr;
    if (index == -1) {
        type = vorn_signature_get_return_type(signature);
    } else {
        void *iterator = nullptr;
        // The iterator keeps the place between calls, so the parameters can only be reached in
        // order. For index 1 the first pass skips parameter 0 and the second stores its type; when
        // the list runs out first, type stays null.
        for (int32_t position = 0; VornType *parameter = vorn_signature_get_params(signature, &iterator); position++) {
            if (position == index) {
                type = parameter;
                break;
            }
        }
    }
    // The loop leaves by break and not by return so that the signature is released on this one
    // path.
    quorvex_bridge_free_vorn_signature(&signature);
    return type;
}

namespace {

// The two classes of a bind-as conversion after the array and nullable rules: for arrays their
// element classes, for a nullable managed class its underlying class.
struct BindAsClasses {
    // The class a picker looks up, so it is already an element class or the underlying class of a
    // nullable by then.
    VornClass *managed;
    VornClass *native;
    bool arrays;
    // Describes the managed type itself, not the elements of an array. It tells
    // quorvex_generate_conversion_to_managed to box its result.
    bool nullable;
};

// False (with the error naming error_from, then error_to) when the pair cannot be converted.
bool bindas_classes(VornType *managed_type, VornType *native_type, VornType *error_from, VornType *error_to,
                    VornMethod *method, BindAsClasses *classes, GCHandle *exception_gchandle)
{
    classes->managed = vorn_class_from_vorn_type(managed_type);
    classes->native = vorn_class_from_vorn_type(native_type);
    if (!classes->managed || !classes->native)
        return mismatch<bool>(error_from, error_to, method, exception_gchandle);
    classes->arrays = quorvex_is_class_array(classes->managed);
    // Either both sides are arrays or neither is: int[] with NSNumber[] passes, int[] with
    // NSNumber does not.
    if (classes->arrays != quorvex_is_class_array(classes->native))
        return mismatch<bool>(error_from, error_to, method, exception_gchandle);
    VornClass *underlying = nullptr;
    // Asked before managed is replaced below, because the answer has to concern the type as
    // declared.
    classes->nullable = quorvex_is_class_nullable(classes->managed, &underlying);
    if (classes->arrays) {
        if (classes->nullable)
            return mismatch<bool>(error_from, error_to, method, exception_gchandle);
        // From here on int[] and NSNumber[] are treated as Int32 and NSNumber, so the same pickers
        // serve single values and elements; only the arrays flag remembers the difference.
        classes->managed = vorn_class_get_element_class(classes->managed);
        classes->native = vorn_class_get_element_class(classes->native);
    } else if (classes->nullable) {
        classes->managed = underlying;
    }
    return true;
}

// The converter of the direction for the native class, or null with the error.
void *bindas_converter(const BindAsClasses &classes, bool to_managed, VornType *error_from, VornType *error_to,
                       VornMethod *method, GCHandle *exception_gchandle)
{
    // NSNumber is a subclass of NSValue in Foundation, so it is asked about first. If the NSValue
    // test accepted subclasses and came earlier, Int32 would be looked up among the structures and
    // refused.
    if (quorvex_is_class_nsnumber(classes.native))
        return quorvex_get_nsnumber_converter(classes.managed, method, to_managed, exception_gchandle);
    if (quorvex_is_class_nsvalue(classes.native))
        return quorvex_get_nsvalue_converter(classes.managed, method, to_managed, exception_gchandle);
    // The managed class is not checked at this point; a class that is no smart enumeration can
    // fail only when the converter runs.
    if (quorvex_is_class_nsstring(classes.native))
        return to_managed ? reinterpret_cast<void *>(quorvex_nsstring_to_smart_enum)
                          : reinterpret_cast<void *>(quorvex_smart_enum_to_nsstring);
    return mismatch(error_from, error_to, method, exception_gchandle);
}

}  // namespace

// The answer has three forms: a managed array for arrays, a boxed object for a nullable type, and
// otherwise a pointer to the raw value in a block recorded on free_list. Null without an error
// stands for a nil value.
void *quorvex_generate_conversion_to_managed(id value, VornType *native_type, VornType *managed_type,
                                             VornMethod *method, GCHandle *exception_gchandle, uint32_t context,
                                             GSList **free_list)
{
    UnsafeRegion region;
    *exception_gchandle = 0;
    BindAsClasses classes;
    // The types are checked before the value, so a pair that cannot be converted is reported even
    // when the value is nil.
    if (!bindas_classes(managed_type, native_type, native_type, managed_type, method, &classes, exception_gchandle))
        return nullptr;
    if (!value)
        return nullptr;
    auto convert = reinterpret_cast<QuorvexToManagedConverter>(
        bindas_converter(classes, true, native_type, managed_type, method, exception_gchandle));
    if (!convert)
        return nullptr;
    // The engine applies the converter to each element with the element class. This function adds
    // nothing to free_list for an array.
    if (classes.arrays)
        return quorvex_convert_nsarray_to_managed_with_func(value, classes.managed, convert, context,
                                                            exception_gchandle);
    // The null buffer makes the converter allocate. That block goes on free_list below, so a
    // caller using the raw pointer must not release the list before it is done with the value.
    void *result = convert(value, nullptr, classes.managed, context, exception_gchandle);
    if (*exception_gchandle || !result)
        return nullptr;
    *free_list = vorneg_g_slist_prepend(*free_list, result);
    // For NSNumber 5 and int?, the converter fills a 4-byte block with 5 and the caller gets a
    // boxed Int32. For plain int the caller gets the address of the block itself.
    if (classes.nullable)
        return vorn_value_box(vorn_domain_get(), classes.managed, result);
    return result;
}

// The mirror of quorvex_generate_conversion_to_managed, with the error naming the managed type
// first. It needs no step for a nullable type: boxing a nullable in .NET yields null or a box of
// the underlying value, which the null test and the converter already handle.
id quorvex_generate_conversion_to_native(VornObject *value, VornType *managed_type, VornType *native_type,
                                         VornMethod *method, uint32_t context, GCHandle *exception_gchandle)
{
    UnsafeRegion region;
    *exception_gchandle = 0;
    BindAsClasses classes;
    if (!bindas_classes(managed_type, native_type, managed_type, native_type, method, &classes, exception_gchandle))
        return nil;
    if (!value)
        return nil;
    auto convert = reinterpret_cast<QuorvexToNativeConverter>(
        bindas_converter(classes, false, managed_type, native_type, method, exception_gchandle));
    if (!convert)
        return nil;
    // The cast to an array relies on bindas_classes having found the managed type to be an array,
    // so the value must really be of the type passed as managed_type.
    if (classes.arrays)
        return quorvex_convert_managed_to_nsarray_with_func(reinterpret_cast<VornArray *>(value), convert, context,
                                                            exception_gchandle);
    return convert(value, context, exception_gchandle);
}
