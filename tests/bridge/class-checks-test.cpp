// Class checks against the platform binding's classes (from the IL fixture): subclasses pass the
// NSObject and NSString checks, an implementation of INativeObject through a base class passes
// its check, a subclass of NativeHandle does not pass the NativeHandle check, an absent NSNumber
// answers false while its type getter aborts; the core library's array, IntPtr and String.
#include <gtest/gtest.h>

#include "bridge-test-support.h"
#include "bridge/class-checks.h"
#include "metadata/class-services.h"
#include "support/child-process.h"

namespace {

using bridge_test::fixture_class;

TEST(BridgeClassChecks, BindingClassesAndTheirSubclasses)
{
    bridge_test::start();
    EXPECT_TRUE(quorvex_is_class_nsobject(fixture_class("Foundation", "NSObject")));
    EXPECT_TRUE(quorvex_is_class_nsobject(fixture_class("Foundation", "NSMutableString")));
    EXPECT_FALSE(quorvex_is_class_nsobject(fixture_class("Fixture", "Plain")));
    EXPECT_TRUE(quorvex_is_class_nsstring(fixture_class("Foundation", "NSMutableString")));
    EXPECT_TRUE(quorvex_is_class_inativeobject(fixture_class("Fixture", "NativeDerived")));
    EXPECT_FALSE(quorvex_is_class_inativeobject(fixture_class("Fixture", "Plain")));
    EXPECT_TRUE(quorvex_is_class_nativehandle(fixture_class("ObjCRuntime", "NativeHandle")));
    EXPECT_FALSE(quorvex_is_class_nativehandle(fixture_class("ObjCRuntime", "DerivedHandle")));
    EXPECT_FALSE(quorvex_is_class_nsnumber(fixture_class("Foundation", "NSObject"))) << "no NSNumber in the binding";
    EXPECT_FALSE(quorvex_is_class_nsvalue(fixture_class("Foundation", "NSObject")));
    EXPECT_EQ(fixture_class("Foundation", "NSObject"), quorvex_get_nsobject_class());
}

TEST(BridgeClassChecks, CoreClasses)
{
    bridge_test::start();
    EXPECT_TRUE(quorvex_is_class_string(vorn_get_string_class()));
    EXPECT_TRUE(quorvex_is_class_intptr(vorn_get_intptr_class()));
    EXPECT_TRUE(quorvex_is_class_array(vorn_get_array_class()));
    EXPECT_FALSE(quorvex_is_class_array(vorn_get_string_class()));
    EXPECT_FALSE(quorvex_is_class_nullable(vorn_get_string_class(), nullptr));
    VornMethodSignature *signature = reinterpret_cast<VornMethodSignature *>(&signature);
    quorvex_bridge_free_vorn_signature(&signature);
    EXPECT_EQ(nullptr, signature);
}

TEST(BridgeClassChecks, AnAbsentTypeGetterAborts)
{
    child::End end = child::run([] {
        bridge_test::start();
        quorvex_get_nsnumber_type();
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "can't get the NSNumber class because it's been linked away.")) << end.output;
}

}  // namespace
