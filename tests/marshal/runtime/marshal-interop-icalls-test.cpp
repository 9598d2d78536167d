// The Marshal internal calls over native layouts, through the `_raw` wrappers the static table
// holds: sizes and offsets of sequential, packed, explicit and derived classes, the argument
// errors of null and automatic-layout types, the per-thread last error and the String
// constructors' redirect marker.
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "reflection/reflection-objects.h"
#include "marshal-runtime-fixture.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/core/marshal-init.h"
#include "marshal/helpers/marshal-interop-icalls.h"
#include "marshal/core/marshal-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"

namespace marshal_runtime {
namespace {

using MarshalIcalls = RuntimeTest;

// A stand-in RuntimeType object for a class: the internal calls read only its type field.
struct TypeObject {
    // The object header lives inside this record, and slot points back into it. A TypeObject must
    // therefore outlive the calls that use its handle and must not be copied, since a copy's slot
    // would still point into the source.
    VornReflectionType record{};
    VornObject *slot = nullptr;
    explicit TypeObject(VornClass *klass)
    {
        // Borrows the type embedded in the class, so a null class cannot be passed here.
        record.type = &klass->byval_arg;
        slot = &record.object;
    }
    // A handle is the address of a location that holds the object pointer, which is the shape the
    // internal calls take.
    VornObject **handle() { return &slot; }
};

// Returns the object header of the new string, so that a caller can keep it in a local variable
// and pass that variable's address as the handle.
VornObject *managed_string(const char *text)
{
    VornError error;
    error_init(&error);
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return &s->object;
}

// The error a body reports (the `_raw` wrappers hand it to the thread): its code and text.
struct Reported {
    int code;
    std::string message;
};
// Runs a body against a local error record and returns what it left there. Nothing reaches the
// thread, so these calls leave no pending exception for TearDown to find.
template <typename Body> Reported reported(Body body)
{
    VornError error;
    error_init(&error);
    body(&error);
    // The text is copied out before vorn_error_cleanup runs, because the pointer belongs to the
    // record.
    const char *message = vorn_error_get_message(&error);
    // The record's names follow the text of some kinds of error: drop them. A record without
    // a message reads "(null)".
    std::string text = message ? message : "";
    // When " assembly:" does not occur, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(" assembly:"));
    Reported r{error.error_code, text == "(null)" ? "" : text};
    vorn_error_cleanup(&error);
    return r;
}

TEST_F(MarshalIcalls, SizeOfAnswersNativeSizesOfClassesWithLayout)
{
    // ByteInt has its 4-byte field b at offset 4 and ends at 8; packed to 1, b moves to offset 1
    // and the size is 1 + 4 = 5. WithText ends with a pointer at offset 16, so 24 assumes 8-byte
    // pointers.
    const struct {
        const char *klass;
        int32_t size;
    } cases[] = {{"ByteInt", 8}, {"ByteIntPack1", 5}, {"Explicit16", 16}, {"Base", 4}, {"Derived", 16}, {"WithText", 24}};
    for (const auto &c : cases) {
        VornClass *klass = fixture_class(c.klass);
        // Stops the test before TypeObject takes the address of a field in a class that was not
        // found.
        ASSERT_NE(klass, nullptr) << c.klass;
        TypeObject type(klass);
        EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper_raw(type.handle(), true), c.size)
            << c.klass;
        // The `_raw` wrapper hands an error to the thread and not to the caller, so the pending
        // name has to be checked besides the returned size.
        EXPECT_EQ(take_pending_name(), "") << c.klass;
    }
}

TEST_F(MarshalIcalls, SizeOfRefusesTypesWithoutLayoutAndNullWithArgumentErrors)
{
    TypeObject automatic(fixture_class("AutoStruct"));
    // The call without `_raw` leaves the error in the record, where its code and text can be
    // compared. A pending exception would give only the class name through take_pending_name.
    Reported r = reported([&](VornError *e) {
        EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper(automatic.handle(), true, e), 0);
    });
    EXPECT_EQ(r.code, VORN_ERROR_ARGUMENT);
    EXPECT_EQ(r.message, "Type Interop.AutoStruct cannot be marshaled as an unmanaged structure.");
    // The handle itself is valid here; the object pointer it leads to is null.
    VornObject *null_type = nullptr;
    r = reported([&](VornError *e) { ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper(&null_type, true, e); });
    EXPECT_EQ(r.code, VORN_ERROR_ARGUMENT_NULL);
}

TEST_F(MarshalIcalls, OffsetOfFindsFieldsInTheClassAndItsParents)
{
    // Base is 4 bytes long, but "second" in Derived starts at 8, which leaves 4 bytes of padding
    // after the parent's part. "first" is found through Derived at the same offset 0 it has at the
    // start of the parent.
    const struct {
        const char *klass;
        const char *field;
        intptr_t offset;
    } cases[] = {{"ByteInt", "b", 4}, {"ByteIntPack1", "b", 1}, {"Explicit16", "b", 4},
                 {"Derived", "second", 8}, {"Derived", "first", 0}, {"WithText", "wide", 16}};
    for (const auto &c : cases) {
        TypeObject type(fixture_class(c.klass));
        // The name needs a variable of its own because the call takes its address as the handle.
        VornObject *name = managed_string(c.field);
        EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf_raw(type.handle(), &name), c.offset)
            << c.klass << "." << c.field;
        EXPECT_EQ(take_pending_name(), "") << c.klass << "." << c.field;
    }
}

TEST_F(MarshalIcalls, OffsetOfRefusesMissingAndStaticFieldsNullArgumentsAndAutomaticLayout)
{
    TypeObject base(fixture_class("Base"));
    TypeObject automatic(fixture_class("AutoStruct"));
    VornObject *null_object = nullptr;
    // Each row has one bad argument. A static field gives the same error as a field that does not
    // exist, and the expected text "" stands for an error without a message.
    const struct {
        VornObject **type;
        const char *field;
        int code;
        const char *message;
    } cases[] = {
        {base.handle(), "missing", VORN_ERROR_ARGUMENT, "Field passed in is not a marshaled member of the type Interop.Base"},
        {base.handle(), "shared", VORN_ERROR_ARGUMENT, "Field passed in is not a marshaled member of the type Interop.Base"},
        {base.handle(), nullptr, VORN_ERROR_ARGUMENT_NULL, ""},
        {&null_object, "first", VORN_ERROR_ARGUMENT_NULL, ""},
        {automatic.handle(), "x", VORN_ERROR_ARGUMENT, ""},
    };
    for (const auto &c : cases) {
        VornObject *name = c.field ? managed_string(c.field) : nullptr;
        Reported r = reported([&](VornError *e) {
            // The result is 0 on each of these errors, but 0 is also the valid offset of "first".
            // Only the error tells the two apart, which is why its code is checked as well.
            EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf(c.type, &name, e), 0);
        });
        EXPECT_EQ(r.code, c.code) << (c.field ? c.field : "<null>");
        EXPECT_EQ(r.message, c.message) << (c.field ? c.field : "<null>");
    }
}

TEST_F(MarshalIcalls, DestroyStructureFreesOwnedTextAndRefusesBadArguments)
{
    TypeObject with_text(fixture_class("WithText"));
    // The block has the native size of WithText, 24 bytes, and starts zeroed, so the part not
    // filled below holds no stray pointer.
    char *native = static_cast<char *>(calloc(1, 24));
    // The contents do not matter, since the call only has to free the block.
    char *text = static_cast<char *>(malloc(4));
    memcpy(native + 8, &text, sizeof text);
    // The field at offset 16 holds a BSTR, whose pointer lies behind a length prefix and not at
    // the start of its allocation. It has to be released as a BSTR and not with plain free.
    void *bstr = vorn_marshal_alloc_bstr(4);
    memcpy(native + 16, &bstr, sizeof bstr);
    // Frees what the fields point to but not the structure itself, which stays with the caller and
    // is freed below.
    ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure_raw(native, with_text.handle());
    EXPECT_EQ(take_pending_name(), "");
    free(native);  // the sanitizer run shows the text and the BSTR block were freed

    VornObject *null_type = nullptr;
    char block[8] = {};
    TypeObject automatic(fixture_class("AutoStruct"));
    // Each row has one bad argument. The block only has to be a non-null address, because the type
    // is refused before anything in it is used.
    const struct {
        void *ptr;
        VornObject **type;
        int code;
        const char *message;
    } cases[] = {
        {nullptr, with_text.handle(), VORN_ERROR_ARGUMENT_NULL, ""},
        {block, &null_type, VORN_ERROR_ARGUMENT_NULL, ""},
        {block, automatic.handle(), VORN_ERROR_ARGUMENT,
         "The specified structure must be blittable or have layout information."},
    };
    for (const auto &c : cases) {
        Reported r = reported(
            [&](VornError *e) { ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure(c.ptr, c.type, e); });
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(MarshalIcalls, TheLastErrorIsPerThread)
{
    ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(17);
    // Starts at -1 so that the 0 expected below can only come from the new thread.
    int other = -1;
    // The join comes before other is read, so there is no race on it. The new thread must see 0
    // and not the 17 set here, and its own 5 must not replace that 17.
    std::thread([&] {
        other = ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError();
        ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(5);
    }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(), 17);
    // Resets the value of the calling thread, so the 17 checked just above is gone.
    vorn_marshal_init_tls();
    EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(), 0) << "start-up clears it";
}

TEST_F(MarshalIcalls, EveryStringConstructorLooksUpAsTheRedirectMarker)
{
    VornClass *string_class = vorn_class_try_load_from_name(corlib(), "System", "String");
    ASSERT_NE(string_class, nullptr);
    void *marker = vorn_string_ctor_redirect_address();
    ASSERT_NE(marker, nullptr);
    int constructors = 0;
    // The iterator must start as null; the loop hands it back on each call until no method is
    // left.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(string_class, &iter)) {
        uint32_t flags = 0;
        void *addr = vorn_lookup_internal_call_full_with_flags(m, false, &flags);
        // The comparison is exact, so a static constructor, named ".cctor", counts as an ordinary
        // method and must not resolve to the marker.
        if (strcmp(m->name, ".ctor") == 0) {
            constructors++;
            EXPECT_EQ(addr, marker);
        } else {
            EXPECT_NE(addr, marker) << m->name;
        }
    }
    // Without this the test would also pass if the loop found no constructor at all.
    EXPECT_GT(constructors, 0);
}

}  // namespace
}  // namespace marshal_runtime
