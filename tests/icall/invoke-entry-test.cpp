// Which methods a reflection invoke may call through their runtime-invoke wrapper from managed
// code (RuntimeMethodInfo.GetInvokeEntry), over the fixture's Tests.Invoked family: every method
// whose arguments or target the core library cannot hand over as the wrapper's words, or whose
// record may not outlive it, answers "none"; an answer that lets the call through carries the
// wrapper and target code.
#include <gtest/gtest.h>

#include "icall-test-support.h"
#include "icall/reflection/icall-method-info.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/class-init.h"
#include "vm/types/vtable.h"

using namespace icall_test;

namespace {

struct EntryCase {
    const char *klass;
    const char *method;
    int32_t targets;
};

// The class's vtable, initialised as an ordinary first invoke leaves it.
void initialise(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    ASSERT_TRUE(vtable && is_ok(&error));
    ASSERT_TRUE(vorn_runtime_class_init_full(vtable, &error));
}

int32_t entry_of(VornMethod *method, bool *has_code)
{
    void *wrapper = nullptr;
    void *target = nullptr;
    int32_t targets = ves_icall_RuntimeMethodInfo_GetInvokeEntry(method, &wrapper, &target);
    *has_code = wrapper && target;
    return targets;
}

TEST(InvokeEntry, AnswersByTheMethodsShape)
{
    VornImage *fixture = load_fixture();
    ASSERT_NE(fixture, nullptr);
    const EntryCase cases[] = {
        {"Invoked", "Add", VORN_INVOKE_TARGETS_ANY},
        // by-ref value and reference, object, struct and array parameters
        {"Invoked", "Refs", VORN_INVOKE_TARGETS_ANY},
        {"Invoked", "Plain", VORN_INVOKE_TARGETS_ANY},
        {"Invoked", "Final", VORN_INVOKE_TARGETS_ANY},
        {"Invoked", "Virt", VORN_INVOKE_TARGETS_EXACT_CLASS},
        {"InvokedStruct", "Make", VORN_INVOKE_TARGETS_ANY},
        {"Invoked", "Nullable", VORN_INVOKE_TARGETS_NONE},
        {"Invoked", "Pointer", VORN_INVOKE_TARGETS_NONE},
        {"Invoked", "TakesPointer", VORN_INVOKE_TARGETS_NONE},
        {"Invoked", "Varargs", VORN_INVOKE_TARGETS_NONE},
        {"Invoked", ".ctor", VORN_INVOKE_TARGETS_NONE},
        // an open generic method
        {"Invoked", "Echo", VORN_INVOKE_TARGETS_NONE},
        {"AbstractInvoked", "Abstract", VORN_INVOKE_TARGETS_NONE},
        {"InvokedStruct", "Get", VORN_INVOKE_TARGETS_NONE},
    };
    for (const EntryCase &c : cases) {
        VornClass *klass = find_class(fixture, "Tests", c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        initialise(klass);
        VornMethod *method = find_method(klass, c.method);
        ASSERT_NE(method, nullptr) << c.method;
        bool has_code = false;
        EXPECT_EQ(entry_of(method, &has_code), c.targets) << c.klass << "::" << c.method;
        if (c.targets > 0) {
            EXPECT_TRUE(has_code) << c.klass << "::" << c.method;
        }
    }
}

// Echo<int> has a wrapper of its own; a generic virtual method is found by a lookup of its own
// instantiation, never through the class's slot, so it always takes the native path.
TEST(InvokeEntry, GenericInstantiationsByKind)
{
    VornImage *fixture = load_fixture();
    ASSERT_NE(fixture, nullptr);
    VornClass *klass = find_class(fixture, "Tests", "Invoked");
    ASSERT_NE(klass, nullptr);
    initialise(klass);
    VornType *int_type = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornGenericContext context{};
    context.method_inst = vorn_metadata_get_generic_inst(1, &int_type);
    const EntryCase cases[] = {
        {"Invoked", "Echo", VORN_INVOKE_TARGETS_ANY},
        {"Invoked", "GenericVirt", VORN_INVOKE_TARGETS_NONE},
    };
    for (const EntryCase &c : cases) {
        VornError error;
        error_init(&error);
        VornMethod *inflated = vorn_class_inflate_generic_method_checked(find_method(klass, c.method), &context, &error);
        ASSERT_TRUE(inflated && is_ok(&error)) << c.method;
        bool has_code = false;
        EXPECT_EQ(entry_of(inflated, &has_code), c.targets) << c.method;
        EXPECT_EQ(has_code, c.targets > 0) << c.method;
    }
}

TEST(InvokeEntry, RefusesWhatNoMethodObjectHolds)
{
    void *wrapper = nullptr;
    void *target = nullptr;
    EXPECT_EQ(ves_icall_RuntimeMethodInfo_GetInvokeEntry(nullptr, &wrapper, &target), VORN_INVOKE_TARGETS_NONE);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(target, nullptr);
}

} // namespace
