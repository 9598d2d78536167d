// The run-time helpers of constrained calls in code shared over value types, called as compiled
// code calls them: an unresolved record is resolved from the receiver's class, a null receiver
// raises NullReferenceException, a call of sixteen parameters raises NotSupportedException; the
// fast form prepares the receiver by the record's kind or leaves the call to the slow form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/generic-sharing/generic-sharing-values.h"
#include "engine/helpers/jit-helpers.h"
#include "gsharedvt-test-start.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"
#include "vm/threads/threads.h"

// Named: the test files of this directory are built as one unit.
namespace gsharedvt_constrained {
namespace {

VornImage *image;

VornClass *fixture_class(const char *name) { return gsharedvt_test::fixture_class_of(image, name); }

VornMethod *method_of(VornClass *k, const char *name, int params)
{
    VornMethod *m = vorn_class_get_method_from_name(k, name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// The pending exception's class name, taken off the thread; "" when none is pending.
std::string take_pending()
{
    VornObject *exc = nullptr;
    if (!vorn_thread_pending_exception() || !vorn_thread_execute_interruption(&exc) || !exc)
        return "";
    return m_class_get_name(vorn_object_get_class(exc));
}

class GsharedvtConstrained : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = gsharedvt_test::fixture_image();
        ASSERT_NE(image, nullptr);
        take_pending();
    }
};

VornObject *new_holder(int32_t v)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(fixture_class("Holder"), &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    VornClassField *field = vorn_class_get_field_from_name_full(fixture_class("Holder"), "v", nullptr);
    EXPECT_NE(field, nullptr);
    if (obj && field)
        memcpy(reinterpret_cast<uint8_t *>(obj) + field->offset, &v, sizeof v);
    return obj;
}

TEST_F(GsharedvtConstrained, AnUnresolvedCallIsMadeOnTheReceiversClassAndANullReceiverThrows)
{
    VornClass *holder = fixture_class("Holder");
    VornMethod *get = method_of(holder, "Get", 0);
    VornGSharedVtConstrainedCallInfo info = {};
    info.call_type = VORN_CONSTRAINED_CALL_UNRESOLVED;
    info.klass = holder;
    struct Case {
        VornObject *receiver;
        const char *exception;
    };
    for (Case c : {Case{new_holder(31), ""}, Case{nullptr, "NullReferenceException"}}) {
        SCOPED_TRACE(c.exception);
        VornObject *slot = c.receiver;
        VornObject *res = vorn_gsharedvt_constrained_call(&slot, get, holder, &info, nullptr, nullptr);
        EXPECT_EQ(take_pending(), c.exception);
        if (c.receiver) {
            ASSERT_NE(res, nullptr);
            EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(res)), 31);
        } else {
            EXPECT_EQ(res, nullptr);
        }
    }
}

// The argument block holds fifteen parameters: a method of sixteen from metadata is refused with
// a managed exception, whatever the record says.
TEST_F(GsharedvtConstrained, SixteenParametersRaiseNotSupported)
{
    VornMethod *sixteen = method_of(fixture_class("IWide"), "Sixteen", 16);
    VornClass *holder = fixture_class("Holder");
    VornObject *slot = new_holder(1);
    void *args[16] = {};
    int32_t zero = 0;
    for (void *&a : args)
        a = &zero;
    for (int32_t kind : {VORN_CONSTRAINED_CALL_UNRESOLVED, VORN_CONSTRAINED_CALL_SEALED_REF}) {
        SCOPED_TRACE(kind);
        VornGSharedVtConstrainedCallInfo info = {};
        info.call_type = kind;
        info.klass = holder;
        info.method = sixteen;
        EXPECT_EQ(vorn_gsharedvt_constrained_call(&slot, sixteen, holder, &info, nullptr, args), nullptr);
        EXPECT_EQ(take_pending(), "NotSupportedException");
    }
}

TEST_F(GsharedvtConstrained, TheFastFormPreparesTheReceiverByKind)
{
    VornObject *obj = new_holder(5);
    int32_t value = 77;
    int code = 0;
    struct Case {
        int32_t kind;
        void *mp;
        void *receiver;  // what the callee gets; null: the boxed value is checked instead
        bool has_code;
    };
    const Case cases[] = {
        {VORN_CONSTRAINED_CALL_VTYPE_OWN, &value, &value, true},
        {VORN_CONSTRAINED_CALL_SEALED_REF, &obj, obj, true},
        {VORN_CONSTRAINED_CALL_VTYPE_BOXED, &value, nullptr, true},
        {VORN_CONSTRAINED_CALL_UNRESOLVED, &value, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        VornGSharedVtConstrainedCallInfo info = {};
        info.call_type = c.kind;
        info.klass = vorn_defaults.int32_class;
        info.code = &code;
        void *receiver = nullptr;
        void *target = vorn_gsharedvt_constrained_call_fast(c.mp, &info, &receiver);
        EXPECT_EQ(target, c.has_code ? &code : nullptr);
        if (c.receiver) {
            EXPECT_EQ(receiver, c.receiver);
        } else if (c.has_code) {
            ASSERT_NE(receiver, nullptr);
            auto *boxed = static_cast<VornObject *>(receiver);
            EXPECT_EQ(vorn_object_get_class(boxed), vorn_defaults.int32_class);
            EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(boxed)), value);
        } else {
            EXPECT_EQ(receiver, nullptr);
        }
    }
}

} // namespace
} // namespace gsharedvt_constrained
