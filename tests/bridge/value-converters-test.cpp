// Value converters: the NSNumber and NSValue rows (pickers and round trips through GNUstep),
// bind-as conversions with nullable, enumeration and array types, smart enums through the
// managed callbacks and through conversion methods, strings, and arrays both ways with their
// element errors. Managed types come from the fixture's Fixture.Bound::Signature parameters;
// the managed callbacks are C++ stand-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bridge-test-support.h"
#include "bridge/class-checks.h"
#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/value-converters-arrays.h"
#include "bridge/value-converters.h"
#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/type-names.h"
#include "platform/objc/value-structs.h"
#include "reflection/reflection-objects.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/gc-handles-public.h"

namespace {

// Byte offset in a managed NSObject peer at which get_nsobject_with_type stores the native
// pointer. It must match the field layout of the fixture's class, or the write lands on other data
// of the object.
constexpr size_t kHandleOffset = 16;

// Parameter positions of Fixture.Bound::Signature.
enum Param {
    // The values are used directly as parameter indexes, so their order must follow the signature
    // exactly. They run from 0 to 16, and ParameterTypeByIndex relies on NULLABLE_INT32_ARRAY
    // being the last one.
    NULLABLE_INT32 = 0, NSNUMBER, WIDE_ENUM, STRING, INT32_ARRAY, CGRECT_ARRAY, NSVALUE_ARRAY, NSNUMBER_ARRAY,
    NSSTRING, COLOR_ENUM, STRING_ARRAY, NSOBJECT_ARRAY, NSVALUE, CGRECT, INATIVEOBJECT_ARRAY, SHORT_UIOFFSET,
    NULLABLE_INT32_ARRAY,
};

// Switches and counters for the callbacks below. The callbacks are plain function pointers without
// a context argument, so a test can steer them only through this global state, which SetUp resets.
struct Stand {
    VornMethod *token_method = nullptr;      // what get_method_from_token answers
    // Makes both smart-enum callbacks set an exception instead of converting.
    bool smart_raises = false;
    // Makes the to-enum callback answer a zero handle without setting an exception, a case the
    // converter has to tell apart from a failure.
    bool smart_answers_null = false;
    int smart_to_native_calls = 0;
};
Stand stand;

VornMethod *bound_method(const char *name)
{
    // The -1 stands where a parameter count would go: the same lookup has to find Signature with
    // its seventeen parameters as well as the short conversion methods.
    return vorn_class_get_method_from_name(bridge_test::fixture_class("Fixture", "Bound"), name, -1);
}

VornType *param(int index) { return quorvex_get_parameter_type(bound_method("Signature"), index); }

VornClass *param_class(int index) { return vorn_class_from_vorn_type(param(index)); }

// Looks only in the System namespace; NFloat lives elsewhere and goes through
// bridge_test::corlib_class with its namespace.
VornClass *corlib_class(const char *name) { return vorn_class_from_name(vorn_get_corlib(), "System", name); }

char *get_type_full_name(GCHandle type, GCHandle *)
{
    auto *reflection = reinterpret_cast<VornReflectionType *>(vorn_gchandle_get_target(type));
    return vorn_type_get_name_full(reflection->type, VORN_TYPE_NAME_FORMAT_FULL_NAME);
}

GCHandle get_method_from_token(uint32_t, GCHandle *)
{
    // The token is ignored and the method chosen by the test is answered, so the tests may pass
    // made-up token numbers. token_method has to be set before a call that carries a token.
    return vorn_gchandle_new(vorn_method_get_object(stand.token_method, nullptr), false);
}

// A new managed peer of the type's class holding the native object.
GCHandle get_nsobject_with_type(id object, GCHandle type, int32_t *created, GCHandle *)
{
    // The handle refers to a reflection object, and the VornType behind it decides the class of
    // the new peer.
    auto *reflection = reinterpret_cast<VornReflectionType *>(vorn_gchandle_get_target(type));
    VornError error;
    VornObject *peer = vorn_object_new_checked(vorn_class_from_vorn_type(reflection->type), &error);
    *reinterpret_cast<id *>(reinterpret_cast<uint8_t *>(peer) + kHandleOffset) = object;
    *created = 1;
    return vorn_gchandle_new(peer, false);
}

// INativeObject peers (instances of Fixture.NativeBase, which has no handle field of its own) and
// the native objects they stand for.
std::vector<std::pair<GCHandle, id>> native_objects;

GCHandle get_inative_object_dynamic(void *pointer, bool, GCHandle, GCHandle *)
{
    VornError error;
    VornObject *peer = vorn_object_new_checked(bridge_test::fixture_class("Fixture", "NativeBase"), &error);
    // Two handles are made for one peer. This one stays in the list so that the peer can be found
    // again, and TearDown frees it; the one returned below belongs to the caller, who may free it
    // without disturbing the lookup.
    native_objects.emplace_back(vorn_gchandle_new(peer, false), static_cast<id>(pointer));
    return vorn_gchandle_new(peer, false);
}

id get_handle_for_inativeobject(GCHandle object, GCHandle *)
{
    // The handle passed in need not be the one in the list, so the objects behind the handles are
    // compared and not the handle values.
    VornObject *target = vorn_gchandle_get_target(object);
    for (const auto &[handle, native] : native_objects)
        if (vorn_gchandle_get_target(handle) == target)
            return native;
    // A peer that get_inative_object_dynamic did not create has no native object here.
    return nil;
}

// The smart-enum callbacks: "smart:N" for an enumeration value N, and back.
id convert_smart_enum_to_nsstring(GCHandle value, GCHandle *exception)
{
    // Counted before the failure check, so a call that raises is counted too.
    stand.smart_to_native_calls++;
    if (stand.smart_raises) {
        *exception = bridge_test::new_exception("no such constant");
        return nil;
    }
    int64_t number = 0;
    VornObject *boxed = vorn_gchandle_get_target(value);
    // Copies just as many bytes as the enumeration's value occupies. The rest of number stays
    // zero, so an enumeration narrower than 64 bits also reads correctly on a little-endian
    // machine.
    std::memcpy(&number, vorn_object_unbox(boxed), size_t(vorn_class_value_size(vorn_object_get_class(boxed), nullptr)));
    return quorvex_nsstring(("smart:" + std::to_string(number)).c_str());
}

GCHandle convert_nsstring_to_smart_enum(id value, GCHandle type, GCHandle *exception)
{
    if (stand.smart_raises) {
        *exception = bridge_test::new_exception("no such constant");
        return 0;
    }
    if (stand.smart_answers_null)
        return 0;
    // Skips the six characters of the prefix and parses the rest: "smart:12" gives 12.
    int64_t number = std::strtoll(quorvex_utf8(value) + std::strlen("smart:"), nullptr, 10);
    auto *reflection = reinterpret_cast<VornReflectionType *>(vorn_gchandle_get_target(type));
    // The result is boxed as the requested enumeration type, so the converter receives an object
    // of the class it asked for and not a plain integer.
    return vorn_gchandle_new(vorn_value_box(vorn_domain_get(), vorn_class_from_vorn_type(reflection->type), &number),
                             false);
}

// Prepares the runtime, the bridge's class globals and its callbacks for each test, and releases
// afterwards what the conversions left behind. Tests pass error_ to the converters and read a
// non-zero value as an exception handle.
class Converters : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_test::start();
        // The state is global and outlives a test, so a switch set by an earlier test would
        // otherwise still be on.
        stand = Stand();
        nsnumber_class = bridge_test::fixture_class("Foundation", "NSNumber");
        nsvalue_class = bridge_test::fixture_class("Foundation", "NSValue");
        // The callbacks are assigned again for every test, because
        // MissingSmartEnumCallbacksAreLinkedAway sets two of them to null and does not put them
        // back.
        quorvex_delegates.get_type_full_name = get_type_full_name;
        quorvex_delegates.get_method_from_token = get_method_from_token;
        quorvex_delegates.get_nsobject_with_type = get_nsobject_with_type;
        quorvex_delegates.get_inative_object_dynamic = get_inative_object_dynamic;
        quorvex_delegates.get_handle_for_inativeobject = get_handle_for_inativeobject;
        quorvex_delegates.convert_smart_enum_to_nsstring = convert_smart_enum_to_nsstring;
        quorvex_delegates.convert_nsstring_to_smart_enum = convert_nsstring_to_smart_enum;
        method_ = bound_method("Signature");
    }
    void TearDown() override
    {
        // The list owns one handle for each peer made by get_inative_object_dynamic; freeing these
        // and clearing the list keeps peers of one test out of the lookups of the next.
        for (const auto &entry : native_objects)
            quorvex_gchandle_free(entry.first);
        native_objects.clear();
        nsnumber_class = nullptr;
        nsvalue_class = nullptr;
        // The conversions put the buffers they allocate on this list, and their results may point
        // into those buffers, so they are freed only after the test body has finished. The data
        // goes first, since the nodes hold the only pointers to it.
        for (GSList *entry = free_list_; entry; entry = entry->next)
            quorvex_free(entry->data);
        vorneg_g_slist_free(free_list_);
    }
    // The message of an error handle, which is freed.
    static std::string take_message(GCHandle handle)
    {
        // The message has to be read while the handle still keeps the exception alive. The handle
        // comes in by value, so error_ itself keeps its old number after this call.
        std::string message = bridge_test::message_of(handle);
        quorvex_gchandle_free(handle);
        return message;
    }
    // The bytes must cover the whole value size of klass. The const_cast only meets the parameter
    // type of vorn_value_box.
    VornObject *box(VornClass *klass, const void *bytes) { return vorn_value_box(vorn_domain_get(), klass, const_cast<void *>(bytes)); }
    // Passed to the pickers and conversions, which name it in their error messages;
    // StringAsNSNumberNamesBothTypes looks for "Signature" there.
    VornMethod *method_ = nullptr;
    // Collects buffers allocated by quorvex_generate_conversion_to_managed, which the tests
    // therefore don't free themselves.
    GSList *free_list_ = nullptr;
    GCHandle error_ = 0;
};

// --- NSNumber rows ---

struct NumberRow {
    const char *managed_name;
    // Size in bytes of the managed value; comparisons stop there, since sample is always 8 bytes
    // wide.
    size_t size;
    QuorvexToManagedConverter to_managed;
    QuorvexToNativeConverter to_native;
    uint64_t sample;         // bytes of the managed value
};

VornClass *number_class(const char *full_name)
{
    if (std::strcmp(full_name, "System.Runtime.InteropServices.NFloat") == 0)
        return bridge_test::corlib_class("System.Runtime.InteropServices", "NFloat");
    // Drops the "System." prefix, seven characters, because corlib_class supplies the namespace
    // itself: "System.Int32" is looked up as "Int32".
    return corlib_class(full_name + std::strlen("System."));
}

uint64_t bits_of_double(double value)
{
    uint64_t bits;
    // Copying the bytes takes the bit pattern without reading a double through an integer pointer,
    // which the language does not allow.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The signed integer samples are negative and the unsigned ones lie above the signed maximum: 0x85
// is -123 as a signed byte, while 0xF1 is 241 as an unsigned one. The 64-bit integer samples need
// more than the 53 bits a double holds exactly, so a detour through double would change them.
// Likewise -2.5e300 is beyond the range of a float.
const NumberRow number_rows[] = {
    {"System.SByte", 1, quorvex_nsnumber_to_sbyte, quorvex_sbyte_to_nsnumber, 0x85},
    {"System.Byte", 1, quorvex_nsnumber_to_byte, quorvex_byte_to_nsnumber, 0xF1},
    {"System.Int16", 2, quorvex_nsnumber_to_short, quorvex_short_to_nsnumber, 0x8123},
    {"System.UInt16", 2, quorvex_nsnumber_to_ushort, quorvex_ushort_to_nsnumber, 0xFEDC},
    {"System.Int32", 4, quorvex_nsnumber_to_int, quorvex_int_to_nsnumber, 0x80000001},
    {"System.UInt32", 4, quorvex_nsnumber_to_uint, quorvex_uint_to_nsnumber, 0xFFFFFFFE},
    {"System.Int64", 8, quorvex_nsnumber_to_long, quorvex_long_to_nsnumber, 0x8000000000000001},
    {"System.UInt64", 8, quorvex_nsnumber_to_ulong, quorvex_ulong_to_nsnumber, 0xFFFFFFFFFFFFFFFE},
    {"System.Single", 4, quorvex_nsnumber_to_float, quorvex_float_to_nsnumber, 0x40490FDB},
    {"System.Double", 8, quorvex_nsnumber_to_double, quorvex_double_to_nsnumber, bits_of_double(-2.5e300)},
    {"System.Boolean", 1, quorvex_nsnumber_to_bool, quorvex_bool_to_nsnumber, 1},
    {"System.IntPtr", 8, quorvex_nsnumber_to_nint, quorvex_nint_to_nsnumber, 0x8000000000000002},
    {"System.UIntPtr", 8, quorvex_nsnumber_to_nuint, quorvex_nuint_to_nsnumber, 0xFFFFFFFFFFFFFFFD},
    {"System.Runtime.InteropServices.NFloat", 8, quorvex_nsnumber_to_nfloat, quorvex_nfloat_to_nsnumber,
     bits_of_double(1.0 / 3.0)},
};

TEST_F(Converters, NumberPickerChoosesEachRowByFullName)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    for (const NumberRow &row : number_rows) {
        SCOPED_TRACE(row.managed_name);
        VornClass *klass = number_class(row.managed_name);
        // Stops here when the lookup fails, so the picker is not handed a null class.
        ASSERT_NE(klass, nullptr);
        // The picker answers an untyped pointer, so the expected function is cast to compare the
        // addresses. The bool argument selects the direction, true being towards managed.
        EXPECT_EQ(quorvex_get_nsnumber_converter(klass, method_, true, &error_), reinterpret_cast<void *>(row.to_managed));
        EXPECT_EQ(error_, 0u);
        EXPECT_EQ(quorvex_get_nsnumber_converter(klass, method_, false, &error_), reinterpret_cast<void *>(row.to_native));
        EXPECT_EQ(error_, 0u);
    }
}

TEST_F(Converters, EveryNumberRowRoundTrips)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    for (const NumberRow &row : number_rows) {
        SCOPED_TRACE(row.managed_name);
        // Boxing reads the value from the start of the 64-bit sample, which works for the smaller
        // types because the low bytes come first on a little-endian machine.
        VornObject *boxed = box(number_class(row.managed_name), &row.sample);
        id number = row.to_native(boxed, QUORVEX_INVALID_TOKEN, &error_);
        ASSERT_NE(number, nil);
        uint64_t into_given = 0;
        // With a buffer given, the converter writes there and answers the same pointer. The size
        // of the comparison below leaves out the bytes the type does not use.
        EXPECT_EQ(row.to_managed(number, &into_given, nullptr, QUORVEX_INVALID_TOKEN, &error_), &into_given);
        EXPECT_EQ(std::memcmp(&into_given, &row.sample, row.size), 0);
        // Without a buffer the converter allocates one, and the caller has to free it with
        // quorvex_free.
        void *fresh = row.to_managed(number, nullptr, nullptr, QUORVEX_INVALID_TOKEN, &error_);
        EXPECT_EQ(std::memcmp(fresh, &row.sample, row.size), 0);
        quorvex_free(fresh);
        EXPECT_EQ(error_, 0u);
    }
}

// The NFloat row fills and reads the core library's NFloat: what the converter writes is what
// get_Value answers, and what .ctor(float64) stores becomes the NSNumber's doubleValue.
TEST_F(Converters, TheNFloatRowMeetsTheCoreLibrarysNFloat)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    VornClass *nfloat = bridge_test::corlib_class("System.Runtime.InteropServices", "NFloat");
    ASSERT_NE(nfloat, nullptr);
    VornMethod *get_value = vorn_class_get_method_from_name(nfloat, "get_Value", 0);
    VornMethod *constructor = vorn_class_get_method_from_name(nfloat, ".ctor", 1);
    ASSERT_NE(get_value, nullptr);
    ASSERT_NE(constructor, nullptr);
    // 2.5 is exact in any floating-point width, -1/3 would lose digits in a float, and 1e300 would
    // overflow one.
    for (double sample : {2.5, -1.0 / 3.0, 1e300}) {
        SCOPED_TRACE(sample);
        id number = objc_send(QUORVEX_CLASS("NSNumber"), QUORVEX_SELECTOR("numberWithDouble:"), sample);
        // The raw bytes serve as an NFloat value, so the buffer needs the size and alignment of a
        // double.
        alignas(8) unsigned char buffer[8] = {};
        ASSERT_EQ(quorvex_nsnumber_to_nfloat(number, buffer, nfloat, QUORVEX_INVALID_TOKEN, &error_), buffer);
        VornObject *exception = nullptr;
        // get_Value is an instance method of a value type, so the object argument is the address
        // of the unboxed bytes.
        VornObject *answered = vorn_runtime_invoke(get_value, buffer, nullptr, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(*static_cast<double *>(vorn_object_unbox(answered)), sample);

        alignas(8) unsigned char made[8] = {};
        void *arguments[] = {&sample};
        // The constructor runs directly on the raw storage, and its argument is passed as a
        // pointer to the double. The filled bytes are then boxed, as the converter takes a managed
        // object.
        vorn_runtime_invoke(constructor, made, arguments, &exception);
        ASSERT_EQ(exception, nullptr);
        id back = quorvex_nfloat_to_nsnumber(box(nfloat, made), QUORVEX_INVALID_TOKEN, &error_);
        EXPECT_EQ(objc_send<double>(back, QUORVEX_SELECTOR("doubleValue")), sample);
        EXPECT_EQ(error_, 0u);
    }
}

TEST_F(Converters, NilNumberGivesZeroAndNullValueGivesNil)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Starts with every bit set, so a converter that left the buffer alone would not pass for one
    // that wrote zero.
    uint64_t value = ~0ull;
    quorvex_nsnumber_to_long(nil, &value, nullptr, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(quorvex_int_to_nsnumber(nullptr, QUORVEX_INVALID_TOKEN, &error_), nil);
}

TEST_F(Converters, ToNativeReadsNoMoreThanTheBoxHolds)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    int32_t small = -1;
    // The converter wants 8 bytes but the box holds 4. It copies those 4 and leaves the upper half
    // zero, so -1 arrives as 0xFFFFFFFF and is not sign-extended.
    id widened = quorvex_long_to_nsnumber(box(corlib_class("Int32"), &small), QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(objc_send<long long>(widened, QUORVEX_SELECTOR("longLongValue")), 0xFFFFFFFFll);
    // A string is a reference object and has no boxed value to read; the result is 0 and no error
    // is reported.
    VornObject *reference = reinterpret_cast<VornObject *>(vorn_string_new(vorn_domain_get(), "not a number"));
    id from_reference = quorvex_long_to_nsnumber(reference, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(objc_send<long long>(from_reference, QUORVEX_SELECTOR("longLongValue")), 0);
    EXPECT_EQ(error_, 0u);
}

TEST_F(Converters, Int64EnumTravelsAsLongLong)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    VornClass *wide = param_class(WIDE_ENUM);
    EXPECT_EQ(quorvex_get_nsnumber_converter(wide, method_, true, &error_), reinterpret_cast<void *>(quorvex_nsnumber_to_long));
    EXPECT_EQ(quorvex_get_nsnumber_converter(wide, method_, false, &error_), reinterpret_cast<void *>(quorvex_long_to_nsnumber));
    // Needs 41 bits, so a conversion through a 32-bit integer would lose the upper part.
    int64_t value = 0x123456789AB;
    // The two directions take their types in opposite order: to native it is managed type, then
    // native type; to managed it is native type, then managed type. Both go by the declared
    // parameter types to choose the converter.
    id number = quorvex_generate_conversion_to_native(box(wide, &value), param(WIDE_ENUM), param(NSNUMBER), method_,
                                                      QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(error_, 0u);
    // The Objective-C encoding q means long long, which shows the number was stored as a 64-bit
    // integer and not merely read back as one.
    EXPECT_STREQ(objc_send<const char *>(number, QUORVEX_SELECTOR("objCType")), "q");
    EXPECT_EQ(objc_send<long long>(number, QUORVEX_SELECTOR("longLongValue")), value);
    // The result points at the raw enumeration value, not at a boxed object. The test doesn't free
    // it; TearDown frees what the call put on free_list_.
    auto *back = static_cast<int64_t *>(quorvex_generate_conversion_to_managed(
        number, param(NSNUMBER), param(WIDE_ENUM), method_, &error_, QUORVEX_INVALID_TOKEN, &free_list_));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, value);
}

// --- NSValue rows ---

struct ValueRow {
    const char *name_space;
    const char *name;
    // Size both of the native structure and of the fixture's managed one;
    // ValuePickerChoosesEachRowByFullName checks the latter.
    size_t size;
    QuorvexToManagedConverter to_managed;
    QuorvexToNativeConverter to_native;
};

// The sizes follow from the members: CATransform3D is sixteen 8-byte values, 128 bytes, while
// SCNMatrix4 is sixteen 4-byte ones, 64. CMTimeRange holds two CMTime of 24 bytes, 48, and
// CMTimeMapping holds two ranges, 96.
const ValueRow value_rows[] = {
    {"Foundation", "NSRange", 16, quorvex_nsvalue_to_nsrange, quorvex_nsrange_to_nsvalue},
    {"CoreGraphics", "CGAffineTransform", 48, quorvex_nsvalue_to_cgaffinetransform, quorvex_cgaffinetransform_to_nsvalue},
    {"CoreGraphics", "CGPoint", 16, quorvex_nsvalue_to_cgpoint, quorvex_cgpoint_to_nsvalue},
    {"CoreGraphics", "CGRect", 32, quorvex_nsvalue_to_cgrect, quorvex_cgrect_to_nsvalue},
    {"CoreGraphics", "CGSize", 16, quorvex_nsvalue_to_cgsize, quorvex_cgsize_to_nsvalue},
    {"CoreGraphics", "CGVector", 16, quorvex_nsvalue_to_cgvector, quorvex_cgvector_to_nsvalue},
    {"UIKit", "NSDirectionalEdgeInsets", 32, quorvex_nsvalue_to_nsdirectionaledgeinsets,
     quorvex_nsdirectionaledgeinsets_to_nsvalue},
    {"CoreAnimation", "CATransform3D", 128, quorvex_nsvalue_to_catransform3d, quorvex_catransform3d_to_nsvalue},
    {"CoreLocation", "CLLocationCoordinate2D", 16, quorvex_nsvalue_to_cllocationcoordinate2d,
     quorvex_cllocationcoordinate2d_to_nsvalue},
    {"CoreMedia", "CMTime", 24, quorvex_nsvalue_to_cmtime, quorvex_cmtime_to_nsvalue},
    {"CoreMedia", "CMTimeMapping", 96, quorvex_nsvalue_to_cmtimemapping, quorvex_cmtimemapping_to_nsvalue},
    {"CoreMedia", "CMTimeRange", 48, quorvex_nsvalue_to_cmtimerange, quorvex_cmtimerange_to_nsvalue},
    {"CoreMedia", "CMVideoDimensions", 8, quorvex_nsvalue_to_cmvideodimensions, quorvex_cmvideodimensions_to_nsvalue},
    {"MapKit", "MKCoordinateSpan", 16, quorvex_nsvalue_to_mkcoordinatespan, quorvex_mkcoordinatespan_to_nsvalue},
    {"SceneKit", "SCNMatrix4", 64, quorvex_nsvalue_to_scnmatrix4, quorvex_scnmatrix4_to_nsvalue},
    {"SceneKit", "SCNVector3", 12, quorvex_nsvalue_to_scnvector3, quorvex_scnvector3_to_nsvalue},
    {"SceneKit", "SCNVector4", 16, quorvex_nsvalue_to_scnvector4, quorvex_scnvector4_to_nsvalue},
    {"UIKit", "UIEdgeInsets", 32, quorvex_nsvalue_to_uiedgeinsets, quorvex_uiedgeinsets_to_nsvalue},
};

// Distinct bytes for every position of a structure.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    // The step of 7 is odd, so the bytes repeat only after 256 positions, beyond the largest
    // structure of 128 bytes. With seed 3 they begin 4, 11, 18, and a member copied to the wrong
    // place shows up in the comparison.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(seed + 7 * i + 1);
    return bytes;
}

TEST_F(Converters, ValuePickerChoosesEachRowByFullName)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    for (const ValueRow &row : value_rows) {
        SCOPED_TRACE(row.name);
        VornClass *klass = bridge_test::fixture_class(row.name_space, row.name);
        ASSERT_NE(klass, nullptr);
        // The picker refuses a known name with another size, so a fixture structure that had
        // drifted from the table is reported here by its size first.
        EXPECT_EQ(vorn_class_value_size(klass, nullptr), int32_t(row.size));
        EXPECT_EQ(quorvex_get_nsvalue_converter(klass, method_, true, &error_), reinterpret_cast<void *>(row.to_managed));
        EXPECT_EQ(quorvex_get_nsvalue_converter(klass, method_, false, &error_), reinterpret_cast<void *>(row.to_native));
        EXPECT_EQ(error_, 0u);
    }
}

TEST_F(Converters, EveryValueRowRoundTrips)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    uint8_t seed = 0;
    for (const ValueRow &row : value_rows) {
        SCOPED_TRACE(row.name);
        // The seed grows by 3 for each row, so each structure gets its own bytes and a result left
        // from the previous row can't match.
        std::vector<uint8_t> sample = pattern(row.size, seed += 3);
        VornObject *boxed = box(bridge_test::fixture_class(row.name_space, row.name), sample.data());
        id value = row.to_native(boxed, QUORVEX_INVALID_TOKEN, &error_);
        ASSERT_NE(value, nil);
        // Eight guard bytes follow the structure; the first of them must still be 0xEE after the
        // conversion.
        std::vector<uint8_t> back(row.size + 8, 0xEE);
        EXPECT_EQ(row.to_managed(value, back.data(), nullptr, QUORVEX_INVALID_TOKEN, &error_), back.data());
        EXPECT_EQ(std::memcmp(back.data(), sample.data(), row.size), 0);
        EXPECT_EQ(back[row.size], 0xEE) << "wrote past the structure";
        EXPECT_EQ(error_, 0u);
    }
}

TEST_F(Converters, NilValueGivesZerosForEverySize)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    for (const ValueRow &row : value_rows) {
        SCOPED_TRACE(row.name);
        // Filled with a non-zero byte, so a converter that cleared only part of the structure
        // would leave visible remains.
        std::vector<uint8_t> back(row.size, 0xEE);
        row.to_managed(nil, back.data(), nullptr, QUORVEX_INVALID_TOKEN, &error_);
        EXPECT_EQ(back, std::vector<uint8_t>(row.size, 0));
    }
}

TEST_F(Converters, AccessorOfAnotherStoredTypeStaysInsideTheStructure)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // A CGRect read from an NSValue holding a 128-byte transform, and from one holding an int.
    std::vector<uint8_t> big = pattern(128, 9);
    // The stored value is four times as large as the rectangle read from it, so a copy of its full
    // size would run 96 bytes past the rectangle.
    VornObject *boxed = box(bridge_test::fixture_class("CoreAnimation", "CATransform3D"), big.data());
    id transform = quorvex_catransform3d_to_nsvalue(boxed, QUORVEX_INVALID_TOKEN, &error_);
    // 32 bytes for the rectangle and 8 behind it to catch an overrun.
    std::vector<uint8_t> rect(40, 0xEE);
    quorvex_nsvalue_to_cgrect(transform, rect.data(), nullptr, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(std::memcmp(rect.data(), big.data(), 32), 0);
    EXPECT_EQ(rect[32], 0xEE);
    int32_t small = 0x01020304;
    id integer = objc_send(QUORVEX_CLASS("NSValue"), QUORVEX_SELECTOR("valueWithBytes:objCType:"),
                           static_cast<const void *>(&small), "i");
    // The buffer still holds bytes of the transform here. The int supplies only the first 4 bytes,
    // and the zero found at rect[4], where the pattern had left 38, shows that the rest is cleared
    // and not left as it was.
    quorvex_nsvalue_to_cgrect(integer, rect.data(), nullptr, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(std::memcmp(rect.data(), &small, 4), 0);
    EXPECT_EQ(rect[4], 0);
}

TEST_F(Converters, WrongSizedStructureOfAKnownNameIsABindAsError)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // The type carries the name UIKit.UIOffset but not the expected size. A match on the name
    // alone is not enough, since a converter copying the full structure would not fit this one.
    EXPECT_EQ(quorvex_get_nsvalue_converter(param_class(SHORT_UIOFFSET), method_, true, &error_), nullptr);
    std::string message = take_message(error_);
    EXPECT_NE(message.find("can't convert from 'UIKit.UIOffset' to 'Foundation.NSValue'"), std::string::npos) << message;
}

// --- Bind-as ---

TEST_F(Converters, NullableInt32ArrivesBoxedAndNilGivesNull)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    id number = objc_send(QUORVEX_CLASS("NSNumber"), QUORVEX_SELECTOR("numberWithInt:"), -42);
    // For a nullable type the result is a managed object and not a pointer to raw bytes, because
    // only an object reference can also express null.
    auto *boxed = static_cast<VornObject *>(quorvex_generate_conversion_to_managed(
        number, param(NSNUMBER), param(NULLABLE_INT32), method_, &error_, QUORVEX_INVALID_TOKEN, &free_list_));
    EXPECT_EQ(error_, 0u);
    ASSERT_NE(boxed, nullptr);
    // A nullable with a value is boxed as its underlying type, so the class is Int32 and not
    // Nullable.
    EXPECT_EQ(vorn_object_get_class(boxed), corlib_class("Int32"));
    EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox(boxed)), -42);
    // The conversion left one buffer to be freed later. The nil conversion that follows returns
    // before allocating, so the length is still 1 after it.
    EXPECT_EQ(vorneg_g_slist_length(free_list_), 1u);
    EXPECT_EQ(quorvex_generate_conversion_to_managed(nil, param(NSNUMBER), param(NULLABLE_INT32), method_, &error_,
                                                     QUORVEX_INVALID_TOKEN, &free_list_),
              nullptr);
    EXPECT_EQ(error_, 0u);
    EXPECT_EQ(vorneg_g_slist_length(free_list_), 1u);

    int32_t seven = 7;
    id back = quorvex_generate_conversion_to_native(box(corlib_class("Int32"), &seven), param(NULLABLE_INT32),
                                                    param(NSNUMBER), method_, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(objc_send<int>(back, QUORVEX_SELECTOR("intValue")), 7);
    // A nullable without a value reaches the bridge as a null reference and becomes nil.
    EXPECT_EQ(quorvex_generate_conversion_to_native(nullptr, param(NULLABLE_INT32), param(NSNUMBER), method_,
                                                    QUORVEX_INVALID_TOKEN, &error_),
              nil);
}

TEST_F(Converters, StringAsNSNumberNamesBothTypes)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    id number = objc_send(QUORVEX_CLASS("NSNumber"), QUORVEX_SELECTOR("numberWithInt:"), 1);
    EXPECT_EQ(quorvex_generate_conversion_to_managed(number, param(NSNUMBER), param(STRING), method_, &error_,
                                                     QUORVEX_INVALID_TOKEN, &free_list_),
              nullptr);
    std::string message = take_message(error_);
    // A rfind limited to position 0 tests for a prefix. When no converter is found, the message
    // names the managed type first, even though this conversion goes towards managed.
    EXPECT_EQ(message.rfind("Internal error: can't convert from 'System.String' to 'Foundation.NSNumber' in ", 0), 0u)
        << message;
    EXPECT_NE(message.find("Signature"), std::string::npos) << message;
    // The message ends with the address of the issue tracker in parentheses.
    EXPECT_NE(message.find(std::string("(") + quorvex_issue_tracker + ")."), std::string::npos) << message;
}

TEST_F(Converters, MismatchedShapesAreBindAsErrors)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // One pairing of declared types that has no conversion, whatever the value is.
    struct Case {
        Param native;
        Param managed;
        const char *expected;   // the message starts with this
    };
    // The first two rows pair an array with a single value, once in each direction. The third has
    // arrays on both sides, but NSObject is no element type that bind-as can unpack. These
    // messages name the native type first, unlike the one for a missing converter.
    const Case cases[] = {
        {NSVALUE_ARRAY, CGRECT, "Internal error: can't convert from 'Foundation.NSValue[]' to 'CoreGraphics.CGRect'"},
        {NSVALUE, CGRECT_ARRAY, "Internal error: can't convert from 'Foundation.NSValue' to 'CoreGraphics.CGRect[]'"},
        {NSOBJECT_ARRAY, CGRECT_ARRAY, "Internal error: can't convert from 'Foundation.NSObject[]' to 'CoreGraphics.CGRect[]'"},
    };
    // An empty array has no elements that could fail, so an error can come only from the declared
    // types.
    id value = objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("array"));
    for (const Case &c : cases) {
        EXPECT_EQ(quorvex_generate_conversion_to_managed(value, param(c.native), param(c.managed), method_, &error_,
                                                         QUORVEX_INVALID_TOKEN, &free_list_),
                  nullptr);
        std::string message = take_message(error_);
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
    }
}

// A to-managed converter that records the buffers it is handed.
std::vector<void *> buffers_seen;
void *recording_cgrect(id value, void *buffer, VornClass *klass, uintptr_t context, GCHandle *exception)
{
    // Records the pointer before passing everything on unchanged, so the array conversion works as
    // it does with the real converter.
    buffers_seen.push_back(buffer);
    return quorvex_nsvalue_to_cgrect(value, buffer, klass, context, exception);
}

id rect_values(const std::vector<CGRect> &rects)
{
    std::vector<id> values;
    for (const CGRect &rect : rects)
        values.push_back(objc_send(QUORVEX_CLASS("NSValue"), QUORVEX_SELECTOR("valueWithCGRect:"), rect));
    // The casts give the arguments the pointer and count types that the Objective-C method takes.
    return objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("arrayWithObjects:count:"),
                     static_cast<const id *>(values.data()), static_cast<unsigned long>(values.size()));
}

TEST_F(Converters, CGRectArrayRoundTripsThroughOneBuffer)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Has to run before rect_values, which sends valueWithCGRect:, and before CGRectValue is sent
    // below.
    vorn_nsvalue_install_struct_accessors();
    const std::vector<CGRect> rects = {{{1, 2}, {3, 4}}, {{-5, 6.5}, {7, 8}}, {{9, 10}, {11, 12.25}}};
    id values = rect_values(rects);
    auto *array = static_cast<VornArray *>(quorvex_generate_conversion_to_managed(
        values, param(NSVALUE_ARRAY), param(CGRECT_ARRAY), method_, &error_, QUORVEX_INVALID_TOKEN, &free_list_));
    EXPECT_EQ(error_, 0u);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(vorn_array_length(array), rects.size());
    // The rectangles lie inline in the managed array, so element 2 starts 64 bytes after element
    // 0. Comparing bytes is exact here because the doubles are copied and never recomputed.
    for (size_t i = 0; i < rects.size(); i++)
        EXPECT_EQ(std::memcmp(vorn_array_addr_with_size(array, sizeof(CGRect), i), &rects[i], sizeof(CGRect)), 0);

    // The recorder is global, so entries from an earlier use have to go before the calls are
    // counted.
    buffers_seen.clear();
    quorvex_convert_nsarray_to_managed_with_func(values, param_class(CGRECT), recording_cgrect, 0, &error_);
    ASSERT_EQ(buffers_seen.size(), 3u);
    // The first element is converted without a buffer, which makes the converter allocate one.
    // That buffer is then handed in for the elements after it, so three rectangles cost one
    // allocation.
    EXPECT_EQ(buffers_seen[0], nullptr);
    EXPECT_NE(buffers_seen[1], nullptr);
    EXPECT_EQ(buffers_seen[1], buffers_seen[2]);

    id again = quorvex_generate_conversion_to_native(reinterpret_cast<VornObject *>(array), param(CGRECT_ARRAY),
                                                     param(NSVALUE_ARRAY), method_, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(error_, 0u);
    ASSERT_EQ(objc_send<unsigned long>(again, QUORVEX_SELECTOR("count")), rects.size());
    for (unsigned long i = 0; i < rects.size(); i++) {
        // A CGRect of 32 bytes is returned through memory on x86-64, which needs
        // objc_msgSend_stret, and the cast gives the call its real signature. With the plain send
        // the receiver and selector would sit in the wrong registers.
        CGRect rect = objc_function_cast<CGRect (*)(id, SEL)>(objc_msgSend_stret)(
            objc_send(again, QUORVEX_SELECTOR("objectAtIndex:"), i), QUORVEX_SELECTOR("CGRectValue"));
        EXPECT_EQ(std::memcmp(&rect, &rects[i], sizeof rect), 0);
    }
}

TEST_F(Converters, NullableArrayOfNumbersIsABindAsError)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Again an empty array: the nullable element type is refused before any element is looked at.
    id values = objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("array"));
    EXPECT_EQ(quorvex_generate_conversion_to_managed(values, param(NSNUMBER_ARRAY), param(NULLABLE_INT32_ARRAY), method_,
                                                     &error_, QUORVEX_INVALID_TOKEN, &free_list_),
              nullptr);
    std::string message = take_message(error_);
    EXPECT_EQ(message.rfind("Internal error: can't convert from 'System.Nullable`1", 0), 0u) << message;
}

// --- Smart enums ---

TEST_F(Converters, SmartEnumThroughTheManagedCallbacks)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    int64_t value = 12;
    // With QUORVEX_INVALID_TOKEN there is no conversion method to call, so the value goes through
    // the managed callbacks, and 12 travels as the text "smart:12".
    id text = quorvex_generate_conversion_to_native(box(param_class(WIDE_ENUM), &value), param(WIDE_ENUM),
                                                    param(NSSTRING), method_, QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(error_, 0u);
    EXPECT_STREQ(quorvex_utf8(text), "smart:12");
    auto *back = static_cast<int64_t *>(quorvex_generate_conversion_to_managed(
        text, param(NSSTRING), param(WIDE_ENUM), method_, &error_, QUORVEX_INVALID_TOKEN, &free_list_));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, 12);
}

TEST_F(Converters, SmartEnumCallbackErrors)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    stand.smart_raises = true;
    int64_t value = 3;
    EXPECT_EQ(quorvex_smart_enum_to_nsstring(box(param_class(WIDE_ENUM), &value), QUORVEX_INVALID_TOKEN, &error_), nil);
    EXPECT_EQ(take_message(error_), "no such constant");
    // The value 99 shows what happens to the caller's buffer on failure: the converter still
    // answers the buffer but writes nothing into it, so only the exception tells that the value is
    // not valid.
    int64_t buffer = 99;
    EXPECT_EQ(quorvex_nsstring_to_smart_enum(bridge_test::nsstring("smart:1"), &buffer, param_class(WIDE_ENUM),
                                             QUORVEX_INVALID_TOKEN, &error_),
              &buffer);
    EXPECT_EQ(take_message(error_), "no such constant");
    EXPECT_EQ(buffer, 99);
}

TEST_F(Converters, SmartEnumCallbackAnsweringNullGivesZero)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // A zero handle without an exception is not an error: the converter clears the 8 bytes of the
    // value, and 99 becomes 0.
    stand.smart_answers_null = true;
    int64_t buffer = 99;
    EXPECT_EQ(quorvex_nsstring_to_smart_enum(bridge_test::nsstring("smart:1"), &buffer, param_class(WIDE_ENUM),
                                             QUORVEX_INVALID_TOKEN, &error_),
              &buffer);
    EXPECT_EQ(error_, 0u);
    EXPECT_EQ(buffer, 0);
}

TEST_F(Converters, MissingSmartEnumCallbacksAreLinkedAway)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // A null entry in the delegate table is how the bridge sees a callback that was removed. The
    // converters have to check for it and report code 8028 instead of calling through a null
    // pointer.
    quorvex_delegates.convert_smart_enum_to_nsstring = nullptr;
    quorvex_delegates.convert_nsstring_to_smart_enum = nullptr;
    int64_t value = 3;
    EXPECT_EQ(quorvex_smart_enum_to_nsstring(box(param_class(WIDE_ENUM), &value), QUORVEX_INVALID_TOKEN, &error_), nil);
    EXPECT_EQ(take_message(error_), "code 8028: The runtime function convert_smart_enum_to_nsstring has been linked away.");
    int64_t buffer = 5;
    quorvex_nsstring_to_smart_enum(bridge_test::nsstring("smart:1"), &buffer, param_class(WIDE_ENUM),
                                   QUORVEX_INVALID_TOKEN, &error_);
    EXPECT_EQ(take_message(error_), "code 8028: The runtime function convert_nsstring_to_smart_enum has been linked away.");
    // Shows that the to-native callback wasn't reached by another route.
    EXPECT_EQ(stand.smart_to_native_calls, 0);
}

TEST_F(Converters, SmartEnumThroughConversionMethods)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    id constant = bridge_test::nsstring("a constant");
    // The conversion methods pass the 64-bit enumeration value and the native pointer through
    // unchanged, so the address of the string serves as the enumeration value, and equality with
    // constant proves the round trip.
    auto address = static_cast<int64_t>(reinterpret_cast<intptr_t>(constant));
    // get_method_from_token answers this method whatever the token is, so it has to be changed
    // before each direction is tried.
    stand.token_method = bound_method("WideToNative");
    // Any token other than QUORVEX_INVALID_TOKEN takes the route through a conversion method
    // instead of the managed callback.
    EXPECT_EQ(quorvex_smart_enum_to_nsstring(box(param_class(WIDE_ENUM), &address), 0x06000010, &error_), constant);
    EXPECT_EQ(error_, 0u);
    stand.token_method = bound_method("WideFromNative");
    // No buffer is given, so the converter allocates the result, and the test frees it below.
    auto *back = static_cast<int64_t *>(
        quorvex_nsstring_to_smart_enum(constant, nullptr, param_class(WIDE_ENUM), 0x06000011, &error_));
    EXPECT_EQ(error_, 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, address);
    quorvex_free(back);
    EXPECT_EQ(stand.smart_to_native_calls, 0);
}

TEST_F(Converters, ConversionMethodThatThrowsOrAnswersNull)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    int64_t value = 1;
    stand.token_method = bound_method("NoConstant");
    EXPECT_EQ(quorvex_smart_enum_to_nsstring(box(param_class(WIDE_ENUM), &value), 0x06000012, &error_), nil);
    // The managed exception reaches the caller as it was thrown, without being wrapped in a bridge
    // error.
    EXPECT_EQ(take_message(error_), "no constant for this value");
    stand.token_method = bound_method("NullConstant");
    EXPECT_EQ(quorvex_smart_enum_to_nsstring(box(param_class(WIDE_ENUM), &value), 0x06000013, &error_), nil);
    // error_ still held the number of the handle freed above, so this also shows that the
    // converter writes 0 when nothing was thrown. A null constant is an ordinary answer and
    // becomes nil.
    EXPECT_EQ(error_, 0u);
}

// --- Parameter types ---

TEST_F(Converters, ParameterTypeByIndex)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Index -1 means the return type, which is Int32 for Signature; parameters count from 0.
    EXPECT_EQ(vorn_class_from_vorn_type(quorvex_get_parameter_type(method_, -1)), corlib_class("Int32"));
    EXPECT_EQ(vorn_class_from_vorn_type(quorvex_get_parameter_type(method_, STRING)), corlib_class("String"));
    EXPECT_EQ(vorn_class_from_vorn_type(quorvex_get_parameter_type(method_, NSVALUE)), nsvalue_class);
    // Indexes outside -1 to 16 answer null on both sides instead of reading past the signature.
    EXPECT_EQ(quorvex_get_parameter_type(method_, -2), nullptr);
    EXPECT_EQ(quorvex_get_parameter_type(method_, NULLABLE_INT32_ARRAY + 1), nullptr);
}

// --- Strings ---

TEST_F(Converters, StringsRoundTrip)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Covers the empty string, plain ASCII, and UTF-8 sequences of two, three and four bytes; the
    // four-byte one needs a surrogate pair in a UTF-16 managed string.
    const char *texts[] = {"", "plain", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        VornString *managed = vorn_string_new(vorn_domain_get(), text);
        id autoreleased = quorvex_string_to_nsstring(managed, false);
        EXPECT_STREQ(quorvex_utf8(autoreleased), text);
        // With true the caller owns the result and has to release it; with false, as above, it is
        // autoreleased and must not be released here.
        id owned = quorvex_string_to_nsstring(managed, true);
        EXPECT_STREQ(quorvex_utf8(owned), text);
        objc_send<void>(owned, QUORVEX_SELECTOR("release"));
        VornString *back = quorvex_nsstring_to_string(nullptr, autoreleased);
        char *utf8 = vorn_string_to_utf8(back);
        EXPECT_STREQ(utf8, text);
        // vorn_string_to_utf8 allocates its result, and this frees it with the matching function.
        vorneg_g_free(utf8);
    }
    EXPECT_EQ(quorvex_string_to_nsstring(nullptr, false), nil);
    EXPECT_EQ(quorvex_nsstring_to_string(nullptr, nil), nullptr);
    id not_a_string = objc_send(QUORVEX_CLASS("NSNumber"), QUORVEX_SELECTOR("numberWithInt:"), 1);
    // An object that is no NSString gives null, without the string accessors being sent to it.
    EXPECT_EQ(quorvex_nsstring_to_string(nullptr, not_a_string), nullptr);
}

// --- Arrays ---

VornArray *string_array(const std::vector<const char *> &texts)
{
    VornArray *array = vorn_array_new(vorn_domain_get(), vorn_get_string_class(), texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        auto **slot = reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(void *), i));
        // A null entry in texts leaves a null element, which the tests use to check the mapping to
        // NSNull.
        VornObject *text = texts[i] ? reinterpret_cast<VornObject *>(vorn_string_new(vorn_domain_get(), texts[i])) : nullptr;
        // Storing a reference through the write barrier lets the garbage collector learn of it; a
        // plain assignment could leave a young string unseen behind an older array.
        vorn_gc_wbarrier_set_arrayref(array, slot, text);
    }
    return array;
}

TEST_F(Converters, StringArrayRoundTripsWithNullAsNSNull)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    VornArray *array = string_array({"one", nullptr, "three"});
    id converted = quorvex_managed_array_to_nsarray(array, param(STRING_ARRAY), nullptr, &error_);
    EXPECT_EQ(error_, 0u);
    // Stops the test when the count is wrong, as the objectAtIndex: calls below would otherwise go
    // out of bounds.
    ASSERT_EQ(objc_send<unsigned long>(converted, QUORVEX_SELECTOR("count")), 3u);
    EXPECT_STREQ(quorvex_utf8(objc_send(converted, QUORVEX_SELECTOR("objectAtIndex:"), 0ul)), "one");
    // An NSArray can't hold nil, so a null element travels as NSNull. There is one NSNull object,
    // so comparing pointers is enough.
    EXPECT_EQ(objc_send(converted, QUORVEX_SELECTOR("objectAtIndex:"), 1ul),
              objc_send(QUORVEX_CLASS("NSNull"), QUORVEX_SELECTOR("null")));
    VornArray *back = quorvex_nsarray_to_managed_array(converted, param(STRING_ARRAY), nullptr, &error_);
    EXPECT_EQ(error_, 0u);
    ASSERT_EQ(vorn_array_length(back), 3u);
    auto **slots = reinterpret_cast<VornString **>(vorn_array_addr_with_size(back, sizeof(void *), 0));
    char *third = vorn_string_to_utf8(slots[2]);
    EXPECT_STREQ(third, "three");
    vorneg_g_free(third);
    // On the way back NSNull turns into a null reference again and doesn't become a peer or a
    // string.
    EXPECT_EQ(slots[1], nullptr);
}

TEST_F(Converters, EmptyAndNullArrays)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // Empty and null stay distinct in both directions: an empty array gives an array with count 0,
    // while null gives nil and nil gives null.
    id empty = quorvex_managed_array_to_nsarray(string_array({}), param(STRING_ARRAY), nullptr, &error_);
    ASSERT_NE(empty, nil);
    EXPECT_EQ(objc_send<unsigned long>(empty, QUORVEX_SELECTOR("count")), 0u);
    EXPECT_EQ(quorvex_managed_array_to_nsarray(nullptr, param(STRING_ARRAY), nullptr, &error_), nil);
    EXPECT_EQ(quorvex_nsarray_to_managed_array(nil, param(STRING_ARRAY), nullptr, &error_), nullptr);
    VornArray *none = quorvex_nsarray_to_managed_array(empty, param(STRING_ARRAY), nullptr, &error_);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(vorn_array_length(none), 0u);
    EXPECT_EQ(error_, 0u);
}

TEST_F(Converters, PeerArraysRoundTrip)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    const Param kinds[] = {NSOBJECT_ARRAY, INATIVEOBJECT_ARRAY};
    id natives[] = {bridge_test::nsstring("first"), bridge_test::nsstring("second")};
    id source = objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("arrayWithObjects:count:"),
                          static_cast<const id *>(natives), 2ul);
    for (Param kind : kinds) {
        SCOPED_TRACE(kind);
        // The element class decides which callback makes the peers: get_nsobject_with_type for
        // NSObject, get_inative_object_dynamic for the other kind. The way back reads the native
        // pointer from the object or asks get_handle_for_inativeobject.
        VornArray *peers = quorvex_nsarray_to_managed_array(source, param(kind), nullptr, &error_);
        EXPECT_EQ(error_, 0u);
        ASSERT_EQ(vorn_array_length(peers), 2u);
        // The array type may be given either as a VornType or as a class; here the type is null
        // and the class comes from the array itself.
        id back = quorvex_managed_array_to_nsarray(peers, nullptr, vorn_object_get_class(reinterpret_cast<VornObject *>(peers)),
                                                   &error_);
        EXPECT_EQ(error_, 0u);
        EXPECT_TRUE(objc_send<BOOL>(back, QUORVEX_SELECTOR("isEqualToArray:"), source));
    }
}

TEST_F(Converters, PeerWithoutNativeObjectAndNullPeerBecomeNSNull)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    VornError error;
    // The object is created without a native pointer being stored in it, so its handle field is
    // still zero.
    VornObject *detached = vorn_object_new_checked(bridge_test::fixture_class("Foundation", "NSObject"), &error);
    VornArray *peers = vorn_array_new(vorn_domain_get(), bridge_test::fixture_class("Foundation", "NSObject"), 2);
    // Only slot 0 is filled and slot 1 keeps its initial null. Both the peer without a native
    // object and the missing peer have to become NSNull, or the resulting array would have fewer
    // elements than the managed one.
    vorn_gc_wbarrier_set_arrayref(peers, vorn_array_addr_with_size(peers, sizeof(void *), 0), detached);
    id converted = quorvex_managed_array_to_nsarray(peers, param(NSOBJECT_ARRAY), nullptr, &error_);
    EXPECT_EQ(error_, 0u);
    ASSERT_EQ(objc_send<unsigned long>(converted, QUORVEX_SELECTOR("count")), 2u);
    id null = objc_send(QUORVEX_CLASS("NSNull"), QUORVEX_SELECTOR("null"));
    EXPECT_EQ(objc_send(converted, QUORVEX_SELECTOR("objectAtIndex:"), 0ul), null);
    EXPECT_EQ(objc_send(converted, QUORVEX_SELECTOR("objectAtIndex:"), 1ul), null);
}

TEST_F(Converters, UnsupportedElementTypes)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    VornArray *numbers = vorn_array_new(vorn_domain_get(), corlib_class("Int32"), 2);
    // Int32 elements have no conversion without bind-as, so the array is refused by its element
    // type. The direction decides the code: 8032 towards native, 8031 towards managed.
    EXPECT_EQ(quorvex_managed_array_to_nsarray(numbers, param(INT32_ARRAY), nullptr, &error_), nil);
    EXPECT_EQ(take_message(error_), "code 8032: Unable to convert from a managed array of System.Int32 to an NSArray.");
    // Empty, so the refusal can depend only on the declared element type.
    id empty = objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("array"));
    EXPECT_EQ(quorvex_nsarray_to_managed_array(empty, param(INT32_ARRAY), nullptr, &error_), nullptr);
    EXPECT_EQ(take_message(error_), "code 8031: Unable to convert from an NSArray to a managed array of System.Int32.");
}

// Element converters that fail at the second element.
int element_calls;
id failing_to_native(VornObject *, uintptr_t, GCHandle *exception)
{
    // On the second call the exception is set but a usable value is still returned, so the array
    // conversion has to look at the exception and not at the result.
    if (++element_calls == 2)
        *exception = bridge_test::new_exception("element broke");
    return bridge_test::nsstring("fine");
}
void *failing_to_managed(id value, void *, VornClass *, uintptr_t, GCHandle *exception)
{
    if (++element_calls == 2)
        *exception = bridge_test::new_exception("element broke");
    return quorvex_nsstring_to_string(nullptr, value);
}

TEST_F(Converters, ElementFailureIsWrappedWithItsIndex)
{
    QuorvexUnsafeRegion region;  // the test holds managed objects in locals
    // The counter is global and has to start from zero before each direction, or the failure would
    // fall on another element.
    element_calls = 0;
    EXPECT_EQ(quorvex_convert_managed_to_nsarray_with_func(string_array({"a", "b", "c"}), failing_to_native, 0, &error_),
              nil);
    // The index counts from 0, so the second element is index 1. The outer message is the bridge's
    // own, not the "element broke" of the element converter.
    EXPECT_EQ(take_message(error_), "code 8036: Failed to marshal the value at index 1.");
    // The conversion stops at the failure: "c" is never handed to the converter.
    EXPECT_EQ(element_calls, 2);
    element_calls = 0;
    // Built with the regular string conversion, so making the source doesn't touch element_calls.
    id source = quorvex_managed_array_to_nsarray(string_array({"a", "b", "c"}), param(STRING_ARRAY), nullptr, &error_);
    VornArray *partial = quorvex_convert_nsarray_to_managed_with_func(source, vorn_get_string_class(), failing_to_managed,
                                                                      0, &error_);
    EXPECT_EQ(take_message(error_), "code 8036: Failed to marshal the value at index 1.");
    // Towards managed a failure still answers the array made so far, unlike the other direction,
    // which answers nil. The caller has to check the exception, because a non-null result doesn't
    // mean success.
    ASSERT_NE(partial, nullptr);
    auto **slots = reinterpret_cast<VornObject **>(vorn_array_addr_with_size(partial, sizeof(void *), 0));
    EXPECT_NE(slots[0], nullptr);
    // The value returned together with the exception is dropped, so slot 1 stays null, and slot 2
    // was never reached.
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
}

}  // namespace
