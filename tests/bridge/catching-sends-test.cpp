// The catching sends: arguments in registers and on the stack reach the method and its results
// come back (plain, super and stret forms); an Objective-C exception under the call becomes the
// thread's pending managed exception and the send returns; in mode 4 it unwinds on. The frame
// length comes from the method's encoding (168 for v40@0:8q16q24q32, a protocol's own for a
// method only a protocol declares, 24 for nil), and the stack copy never reads past the end of
// the thread's stack.
#include <gtest/gtest.h>

#include <objc/runtime.h>
#include <pthread.h>
#include <sys/mman.h>

#include <atomic>

#include "bridge-objc-fixtures.h"
#include "bridge-test-support.h"
#include "bridge/catching-sends.h"
#include "bridge/objc-send.h"
#include "bridge/settings.h"
#include "platform/objc/objc-refcount.h"

namespace {

// Four doubles are 32 bytes, more than the x86-64 System V convention returns in registers, so the
// result goes through memory and needs the stret sends.
struct Quad {
    double a, b, c, d;
};

// The weights differ so that a lost or swapped argument changes the sum. On x86-64 self and the
// selector take two of the six integer registers, a to d the other four, and e to i travel on the
// stack.
long sum_nine(id, SEL, long a, long b, long c, long d, long e, long f, long g, long h, long i)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i;
}

// Eight doubles fit the vector registers, so only i is passed on the stack.
double sum_nine_doubles(id, SEL, double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i;
}

Quad quad(id, SEL, double x) { return Quad{x, x + 1, x + 2, x + 3}; }

void three_longs(id, SEL, long long, long long, long long) {}

// The body does nothing; what counts is the argument size its encodings claim.
void claims_a_big_frame(id, SEL) {}

// A class with the methods above, under the encodings given here.
Class send_fixture()
{
    // Built once, because a class name can be registered only once with the runtime.
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "CatchingSendFixture", 0);
        // The 88 is the arguments' total size: self, selector and nine longs, 11 times 8 bytes.
        // The numbers after each type are offsets.
        class_addMethod(c, sel_registerName("sumNine:::::::::"), objc_function_cast<IMP>(sum_nine),
                        "q88@0:8q16q24q32q40q48q56q64q72q80");
        class_addMethod(c, sel_registerName("sumNineDoubles:::::::::"), objc_function_cast<IMP>(sum_nine_doubles),
                        "d88@0:8d16d24d32d40d48d56d64d72d80");
        class_addMethod(c, sel_registerName("quad:"), objc_function_cast<IMP>(quad), "{Quad=dddd}24@0:8d16");
        class_addMethod(c, sel_registerName("threeLongs:::"), objc_function_cast<IMP>(three_longs), "v40@0:8q16q24q32");
        // Claims 60000 bytes of arguments that do not exist, so that the frame copy would reach
        // far up the caller's stack.
        class_addMethod(c, sel_registerName("bigFrame"), objc_function_cast<IMP>(claims_a_big_frame), "v60000@0:8");
        // Claims more than a 32-bit integer can hold, to exercise the upper bound on the frame
        // length.
        class_addMethod(c, sel_registerName("hugeFrame"), objc_function_cast<IMP>(claims_a_big_frame), "v9999999999@0:8");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// The caller owns the result and releases it with objc_release.
id new_of(Class cls) { return objc_send(objc_send(reinterpret_cast<id>(cls), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init")); }

TEST(BridgeCatchingSends, ArgumentsAndResultsPassThrough)
{
    bridge_test::start();
    id fixture = new_of(send_fixture());
    using Nine = long (*)(id, SEL, long, long, long, long, long, long, long, long, long);
    // Each argument fills one decimal digit: 1, 2 times 10, 3 times 100 and so on up to 9 times
    // 100000000, or 987654321 in all. A wrong digit names the argument that went astray.
    EXPECT_EQ(1 + 20 + 300 + 4000 + 50000 + 600000 + 7000000 + 80000000 + 900000000L,
              objc_function_cast<Nine>(quorvex_dyn_objc_msgSend)(fixture, sel_registerName("sumNine:::::::::"), 1, 10, 100,
                                                                  1000, 10000, 100000, 1000000, 10000000, 100000000));
    using NineDoubles = double (*)(id, SEL, double, double, double, double, double, double, double, double, double);
    // The eight ones give 1 + 2 + ... + 8 = 36 and the ninth argument, from the stack, gives 9
    // times 101 = 909; together 945.
    EXPECT_EQ(45.0 + 900.0, objc_function_cast<NineDoubles>(quorvex_dyn_objc_msgSend)(
                               fixture, sel_registerName("sumNineDoubles:::::::::"), 1, 1, 1, 1, 1, 1, 1, 1, 101));
    Quad result{};
    using QuadSend = void (*)(Quad *, id, SEL, double);
    // The stret form takes the result's address as an explicit first argument, which moves the
    // receiver and selector one place along.
    objc_function_cast<QuadSend>(quorvex_dyn_objc_msgSend_stret)(&result, fixture, sel_registerName("quad:"), 5.0);
    EXPECT_EQ(5.0, result.a);
    EXPECT_EQ(8.0, result.d);
    // A super send starts its search at the class named here. Naming the fixture's own class finds
    // its quad:, and 1.0 then gives d = 4.
    objc_super super = {fixture, send_fixture()};
    using QuadSuper = void (*)(Quad *, objc_super *, SEL, double);
    objc_function_cast<QuadSuper>(quorvex_dyn_objc_msgSendSuper_stret)(&result, &super, sel_registerName("quad:"), 1.0);
    EXPECT_EQ(4.0, result.d);
    // The search starts at NSObject but the receiver is still the fixture, so the root class's
    // description names the fixture's class.
    objc_super to_root = {fixture, objc_getClass("NSObject")};
    id text = objc_function_cast<id (*)(objc_super *, SEL)>(quorvex_dyn_objc_msgSendSuper)(&to_root,
                                                                                         sel_registerName("description"));
    EXPECT_NE(nullptr, strstr(quorvex_utf8(text), "CatchingSendFixture"));
    objc_release(fixture);
}

id new_array() { return new_of(objc_getClass("NSMutableArray")); }

TEST(BridgeCatchingSends, AnObjectiveCExceptionBecomesThePendingManagedException)
{
    bridge_test::start();
    id array = new_array();
    objc_function_cast<void (*)(id, SEL, id)>(quorvex_dyn_objc_msgSend)(array, sel_registerName("addObject:"),
                                                                       bridge_test::nsstring("only"));
    using Index = id (*)(id, SEL, unsigned long);
    EXPECT_EQ(bridge_test::nsstring("only") != nil, objc_function_cast<Index>(quorvex_dyn_objc_msgSend)(
                                                       array, sel_registerName("objectAtIndex:"), 0UL) != nil);
    // The array has one element, so index 5 raises. The send still returns, with the exception
    // parked on the thread, and its result is not used.
    objc_function_cast<Index>(quorvex_dyn_objc_msgSend)(array, sel_registerName("objectAtIndex:"), 5UL);
    std::string pending = bridge_test::take_pending_message();
    EXPECT_EQ(0u, pending.find("wrapped NSRangeException: ")) << pending;
    objc_release(array);
}

// Has the plain C signature bridge_catch wants, with the array as its argument. Index 3 of the
// empty array raises.
void send_past_the_end(void *array)
{
    objc_function_cast<id (*)(id, SEL, unsigned long)>(quorvex_dyn_objc_msgSend)(static_cast<id>(array),
                                                                                 sel_registerName("objectAtIndex:"), 3UL);
}

TEST(BridgeCatchingSends, Mode4LetsTheExceptionUnwindThroughTheSend)
{
    bridge_test::start();
    id array = new_array();
    // The mode is global, so it is put back right after the call and before any ASSERT, which
    // could leave the test early.
    int32_t saved = quorvex_marshal_objectivec_exception_mode;
    quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_DISABLE;
    id caught = bridge_catch(send_past_the_end, array);
    quorvex_marshal_objectivec_exception_mode = saved;
    ASSERT_NE(nil, caught);
    EXPECT_STREQ("NSRangeException", bridge_exception_name(caught));
    // The exception went up the native stack only; nothing was converted on the way.
    EXPECT_EQ("", bridge_test::take_pending_message());
    objc_release(array);
}

TEST(BridgeCatchingSends, FrameLengthsComeFromTheEncodings)
{
    bridge_test::start();
    id fixture = new_of(send_fixture());
    // The encoding's 40 bytes of arguments plus a fixed 128 make 168.
    EXPECT_EQ(168, quorvex_get_frame_length(fixture, sel_registerName("threeLongs:::")));
    EXPECT_EQ(24, quorvex_get_frame_length(nil, sel_registerName("threeLongs:::")));
    // The class does not implement the method, so the length has to come from the protocol it
    // adopts.
    id protocol_only = new_of(objc_getClass("FrameFixture"));
    EXPECT_EQ(32 + 128, quorvex_get_frame_length(protocol_only, sel_registerName("onlyInProtocol::")))
        << "the protocol's v32@0:8d16d24";
    EXPECT_EQ(128 + 60000, quorvex_get_frame_length(fixture, sel_registerName("bigFrame")));
    // The claimed size is cut to 65536 before the 128 is added, which gives 65664.
    EXPECT_EQ(128 + 65536, quorvex_get_frame_length(fixture, sel_registerName("hugeFrame"))) << "bounded";
    objc_release(protocol_only);
    objc_release(fixture);
}

// Runs a send whose frame copy reaches past the top of a thread stack followed by an
// inaccessible page.
void *send_at_the_stack_top(void *fixture)
{
    // The thread has only just started, so far fewer than the claimed 60000 bytes lie between this
    // frame and the top of its stack.
    objc_function_cast<void (*)(id, SEL)>(quorvex_dyn_objc_msgSend)(static_cast<id>(fixture), sel_registerName("bigFrame"));
    return fixture;
}

TEST(BridgeCatchingSends, TheStackCopyStopsAtTheThreadsStackEnd)
{
    bridge_test::start();
    id fixture = new_of(send_fixture());
    constexpr size_t STACK = 1 << 20, PAGE = 4096;
    void *region = mmap(nullptr, STACK + PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, region);
    // The stack grows down from region + STACK, so this page sits just above its top, and a copy
    // that runs over faults at the first byte.
    ASSERT_EQ(0, mprotect(static_cast<char *>(region) + STACK, PAGE, PROT_NONE));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Takes the lowest address of the stack, not its top.
    pthread_attr_setstack(&attributes, region, STACK);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes, send_at_the_stack_top, fixture));
    void *result = nullptr;
    pthread_join(thread, &result);
    // Getting the pointer back shows that the thread ran to its end; a read in the closed page
    // would have killed the process.
    EXPECT_EQ(fixture, result);
    pthread_attr_destroy(&attributes);
    // Only after the join, since the thread runs on this memory until then.
    munmap(region, STACK + PAGE);
    objc_release(fixture);
}

}  // namespace
