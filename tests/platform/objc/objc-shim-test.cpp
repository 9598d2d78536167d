// The Objective-C platform layer: message sends of every argument shape through the shim's
// objc_msgSend family (registers and stack arguments arrive intact, nil zeroes the result
// registers), associated objects released with their owner, the pointer-keyed dictionary, the
// main-queue and application-main stand-ins, reference counting, and the blocks runtime that
// must come before GNUstep Base (its block copy calls a descriptor's helpers).
#include <Block.h>
#include <Block_private.h>
#include <dlfcn.h>
#include <objc/runtime.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "objc-fixtures.h"
#include "platform/objc/cf-dictionary.h"
#include "platform/objc/dispatch-main-queue.h"
#include "platform/objc/objc-associations.h"
#include "platform/objc/objc-msgsend.h"
#include "platform/objc/objc-refcount.h"
#include "platform/objc/uikit-application.h"

// GNUstep and the Objective-C runtime keep their class and thread records for the life of the
// process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libgnustep-base\nleak:libobjc\n"; }

namespace {

// Drives the Objective-C layer from plain C++: classes and selectors are looked up by name, and
// each unusual send casts the entry point to the exact type of the method, since that type decides
// where arguments and results travel. Objects from object_of belong to the test, which must
// release them, while strings from nsstring are autoreleased. Counters here and in the fixtures
// outlive a single test, so each test resets them or notes their value before it acts. The
// declaration stands ahead of the body because the pool's initialiser below already calls it.
id object_of(const char *class_name);

// One pool for the whole run, so that autoreleased objects have somewhere to go.
const id process_pool = object_of("NSAutoreleasePool");

// Sends alloc and then init, so the caller owns one reference. An unregistered class name makes
// objc_getClass answer nil, and the result is then nil rather than an error.
id object_of(const char *class_name)
{
    return objc_send(objc_send(reinterpret_cast<id>(objc_getClass(class_name)), sel_registerName("alloc")),
                     sel_registerName("init"));
}

// The characters are copied into a std::string before returning, because the buffer behind
// UTF8String lives no longer than the autoreleased text.
std::string description_of(id object)
{
    id text = objc_send(object, sel_registerName("description"));
    return objc_send<const char *>(text, sel_registerName("UTF8String"));
}

// The string is autoreleased: callers must not release it, and need a pool in place when they
// call.
id nsstring(const char *text)
{
    return objc_send(reinterpret_cast<id>(objc_getClass("NSString")), sel_registerName("stringWithUTF8String:"), text);
}

// Makes a pointer whose address is the number n. It serves only as a recognisable argument and
// must not be dereferenced.
char *at(long n) { return static_cast<char *>(nullptr) + n; }

// Two longs are small enough for the usual 64-bit calling conventions to return them in a pair of
// registers, which is the case the nil test needs.
struct TwoWords {
    long first, second;
};

TEST(ObjCShimSend, ArgumentsInRegistersAndOnTheStackArriveIntact)
{
    id fixture = object_of("ShimFixture");
    using Seven = long (*)(id, SEL, char *, char *, char *, char *, char *, char *, char *);
    // Under the x86-64 System V convention the receiver and selector use two of the six integer
    // registers, so four of these pointers travel in registers and three on the stack.
    long seven = objc_function_cast<Seven>(objc_msgSend)(fixture, sel_registerName("sevenPointers:::::::"), at(1), at(10),
                                                         at(100), at(1000), at(10000), at(100000), at(1000000));
    // The sum is 1*1 + 2*10 + 3*100 and so on up to 7*1000000. Every argument has its own digit,
    // so a lost or swapped one shows at once.
    EXPECT_EQ(7654321, seven);
    using Nine = double (*)(id, SEL, double, double, double, double, double, double, double, double, double);
    // Eight doubles fit in the floating-point registers and the ninth goes on the stack. The
    // result is 1 + 2 + ... + 8 = 36 for the first eight, plus 9*100 for the last.
    double nine = objc_function_cast<Nine>(objc_msgSend)(fixture, sel_registerName("nineDoubles:::::::::"), 1.0, 1.0, 1.0,
                                                         1.0, 1.0, 1.0, 1.0, 1.0, 100.0);
    EXPECT_EQ(936.0, nine);
    ShimQuad quad{};
    using Quad = void (*)(ShimQuad *, id, SEL, double);
    // The caller's buffer comes first, ahead of the receiver, so this send must find the receiver
    // one argument later than the plain one.
    objc_function_cast<Quad>(objc_msgSend_stret)(&quad, fixture, sel_registerName("quad:"), 10.0);
    EXPECT_EQ(10.0, quad.a);
    EXPECT_EQ(13.0, quad.d);
    objc_release(fixture);
}

TEST(ObjCShimSend, SuperSendsStartAtTheNamedClassWithTheRecordsReceiver)
{
    id fixture = object_of("ShimFixture");
    EXPECT_EQ("fixture", description_of(fixture));
    // The record pairs the receiver with the class where the method search begins. NSObject's
    // description prints the receiver's class, so finding "ShimFixture" below proves that the
    // inherited method ran on the original object.
    objc_super super = {fixture, objc_getClass("NSObject")};
    id text = objc_send_super(&super, sel_registerName("description"));
    std::string inherited = objc_send<const char *>(text, sel_registerName("UTF8String"));
    EXPECT_NE(std::string::npos, inherited.find("ShimFixture")) << inherited;
    ShimQuad quad{};
    // Naming the fixture's own class starts the search there, so its own quad: is found.
    objc_super quad_super = {fixture, objc_getClass("ShimFixture")};
    using Quad = void (*)(ShimQuad *, objc_super *, SEL, double);
    objc_function_cast<Quad>(objc_msgSendSuper_stret)(&quad, &quad_super, sel_registerName("quad:"), 1.0);
    EXPECT_EQ(4.0, quad.d);
    objc_release(fixture);
}

TEST(ObjCShimSend, NilReceiversZeroEveryResultRegister)
{
    using Double = double (*)(id, SEL, double);
    // The 5.0 matters: the first floating-point argument register is also the result register on
    // x86-64, so a send that merely returned would seem to answer 5.0.
    EXPECT_EQ(0.0, objc_function_cast<Double>(objc_msgSend)(nil, sel_registerName("anything:"), 5.0));
    using Pair = TwoWords (*)(id, SEL, long, long);
    // On x86-64 the argument 7 sits in the register that also returns the second word, so both
    // result registers must be cleared, not just the first.
    TwoWords pair = objc_function_cast<Pair>(objc_msgSend)(nil, sel_registerName("anything::"), 7, 9);
    EXPECT_EQ(0, pair.first);
    EXPECT_EQ(0, pair.second);
    // The record itself is not nil here, only the receiver inside it, so the send has to look into
    // the record.
    objc_super super = {nil, objc_getClass("NSObject")};
    using SuperDouble = double (*)(objc_super *, SEL, double);
    EXPECT_EQ(0.0, objc_function_cast<SuperDouble>(objc_msgSendSuper)(&super, sel_registerName("anything:"), 5.0));
    // Filled with known values so that any write to the buffer would show.
    ShimQuad quad = {1, 2, 3, 4};
    using Quad = ShimQuad *(*)(ShimQuad *, id, SEL, double);
    // The buffer's address must come back even when no method runs, since callers of this
    // convention may rely on it being returned.
    EXPECT_EQ(&quad, objc_function_cast<Quad>(objc_msgSend_stret)(&quad, nil, sel_registerName("quad:"), 1.0));
    EXPECT_EQ(4.0, quad.d) << "a nil stret send leaves the buffer alone";
}

TEST(ObjCShimSend, TheFastPathReadsTheRuntimesOwnDispatchTables)
{
    id fixture = object_of("ShimFixture");
    id array = object_of("NSMutableArray");
    const char *selectors[] = {"description", "hash", "retain", "release", "quad:", "class"};
    for (id object : {fixture, array}) {
        for (const char *name : selectors) {
            SEL selector = sel_registerName(name);
            // The list serves both objects, and NSMutableArray, for one, has no quad:, so
            // selectors a class lacks are skipped.
            if (!class_respondsToSelector(object_getClass(object), selector))
                continue;
            // Makes sure the class has received a message before its dispatch table is read
            // directly.
            objc_send<id>(object, sel_registerName("class"));
            // The shim's direct table read must find the very implementation the runtime's public
            // function reports.
            EXPECT_EQ(class_getMethodImplementation(object_getClass(object), selector),
                      vorn_objc_dispatch_table_lookup(object, selector))
                << name;
        }
    }
    // An unknown selector gives null, the sign that the fast path has nothing to call.
    EXPECT_EQ(nullptr, vorn_objc_dispatch_table_lookup(fixture, sel_registerName("noSuchSelectorAnywhere")));
    objc_release(array);
    objc_release(fixture);
}

// Has the plain function shape shim_catch needs, so the fixture arrives as a void pointer. The
// exception leaves through this C++ frame as well as through the send.
void raise_through_shim(void *fixture)
{
    objc_send<void>(static_cast<id>(fixture), sel_registerName("raise:"), nsstring("through the shim"));
}

TEST(ObjCShimSend, ExceptionsUnwindThroughTheSend)
{
    id fixture = object_of("ShimFixture");
    id caught = shim_catch(raise_through_shim, fixture);
    ASSERT_NE(nil, caught);
    // Comparing the reason shows that the exception caught is the one raised, with its argument
    // intact.
    EXPECT_EQ("through the shim", std::string(objc_send<const char *>(objc_send(caught, sel_registerName("reason")),
                                                                      sel_registerName("UTF8String"))));
    objc_release(fixture);
}

// A key is known by its address, not its letters. Separate arrays are separate objects, so the two
// keys can never coincide.
const char KEY_A[] = "a";
const char KEY_B[] = "b";

TEST(ObjCShimAssociations, RetainedValuesLiveUntilReplacedRemovedOrTheOwnerDies)
{
    int before = shim_counted_deallocs;
    id owner = object_of("NSObject");
    id first = object_of("ShimCounted");
    id second = object_of("ShimCounted");
    objc_setAssociatedObject(owner, KEY_A, first, OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    objc_setAssociatedObject(owner, KEY_B, second, OBJC_ASSOCIATION_RETAIN);
    // After these two releases the associations hold the only references, so the deallocation
    // count now tracks what the associations do.
    objc_release(first);
    objc_release(second);
    EXPECT_EQ(first, objc_getAssociatedObject(owner, KEY_A));
    EXPECT_EQ(before, shim_counted_deallocs);
    objc_setAssociatedObject(owner, KEY_A, nil, OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    EXPECT_EQ(nil, objc_getAssociatedObject(owner, KEY_A));
    EXPECT_EQ(before + 1, shim_counted_deallocs) << "removing the value released it";
    objc_release(owner);
    EXPECT_EQ(before + 2, shim_counted_deallocs) << "the owner's death released the rest";
}

TEST(ObjCShimAssociations, PoliciesAssignCopyAndReplace)
{
    id owner = object_of("NSObject");
    id value = object_of("ShimCounted");
    // An assigned value is not retained, so its count stays at the 1 the test itself owns.
    objc_setAssociatedObject(owner, KEY_A, value, OBJC_ASSOCIATION_ASSIGN);
    EXPECT_EQ(1u, objc_send<unsigned long>(value, sel_registerName("retainCount")));
    // A mutable string is used because copying it has to make a new object; an immutable one may
    // answer itself.
    id mutable_text = objc_send(reinterpret_cast<id>(objc_getClass("NSMutableString")), sel_registerName("stringWithUTF8String:"), "copy me");
    objc_setAssociatedObject(owner, KEY_B, mutable_text, OBJC_ASSOCIATION_COPY_NONATOMIC);
    id copied = objc_getAssociatedObject(owner, KEY_B);
    EXPECT_NE(mutable_text, copied);
    EXPECT_EQ("copy me", description_of(copied));
    int before = shim_counted_deallocs;
    // Cleared while the value is still alive; the release that follows is the test's own and the
    // only one the value gets.
    objc_setAssociatedObject(owner, KEY_A, nil, OBJC_ASSOCIATION_ASSIGN);
    EXPECT_EQ(before, shim_counted_deallocs) << "an assigned value is not released";
    objc_release(value);
    objc_release(owner);
}

// Grows with each release callback. It is set to zero once in the test, so the expected values 1,
// 2 and 3 are running totals.
int released_records;
void release_record(CFAllocatorRef, const void *) { released_records++; }

TEST(ObjCShimDictionary, PointerKeysAndReleasedValues)
{
    // Only the release callback is set. Nothing is retained on storing, and the values are plain
    // local integers, so the callback just counts.
    CFDictionaryValueCallBacks callbacks = {0, nullptr, release_record, nullptr, nullptr};
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, nullptr, &callbacks);
    int a = 1, b = 2;
    char key_text[] = "key";
    // The same letters at another address, to tell comparison by pointer from comparison by
    // content.
    char same_text[] = "key";
    CFDictionarySetValue(dictionary, key_text, &a);
    EXPECT_EQ(nullptr, CFDictionaryGetValue(dictionary, same_text)) << "keys are pointers, not contents";
    EXPECT_EQ(&a, CFDictionaryGetValue(dictionary, key_text));
    released_records = 0;
    CFDictionarySetValue(dictionary, key_text, &b);
    EXPECT_EQ(1, released_records);
    EXPECT_EQ(&b, CFDictionaryGetValue(dictionary, key_text));
    CFDictionaryRemoveValue(dictionary, key_text);
    // The second removal finds no entry and must release nothing, so the total goes from 1 to 2
    // and not to 3.
    CFDictionaryRemoveValue(dictionary, key_text);
    EXPECT_EQ(2, released_records);
    EXPECT_EQ(0, CFDictionaryGetCount(dictionary));
    CFDictionarySetValue(dictionary, same_text, &a);
    CFRelease(dictionary);
    EXPECT_EQ(3, released_records) << "the dictionary's release releases what it holds";
    // Any non-null key callbacks are refused with a null dictionary, since keys are compared only
    // as pointers. The cast merely supplies such a pointer.
    EXPECT_EQ(nullptr, CFDictionaryCreateMutable(nullptr, 0, reinterpret_cast<const CFDictionaryKeyCallBacks *>(&callbacks), nullptr));
}

std::string queue_trace;
void append_a(void *) { queue_trace += "a"; }
// Queues more work while the queue is being drained, to see whether the same drain picks it up.
// The lambda captures nothing, so it can be passed as a plain function pointer.
void append_b_and_queue_c(void *)
{
    queue_trace += "b";
    dispatch_async_f(dispatch_get_main_queue(), nullptr, [](void *) { queue_trace += "c"; });
}

TEST(ObjCShimMainQueue, RunsInOrderUntilEmpty)
{
    queue_trace.clear();
    dispatch_async_f(dispatch_get_main_queue(), nullptr, append_a);
    dispatch_async_f(dispatch_get_main_queue(), nullptr, append_b_and_queue_c);
    EXPECT_EQ("", queue_trace) << "nothing runs before the queue is drained";
    // The answer counts the functions run: a, b, and the c that b added during the drain.
    EXPECT_EQ(3, vorn_main_queue_drain());
    EXPECT_EQ("abc", queue_trace);
    EXPECT_EQ(0, vorn_main_queue_drain());
}

// Wrapped for shim_catch, because a delegate class that does not exist raises an Objective-C
// exception.
void run_missing_delegate(void *)
{
    UIApplicationMain(0, nullptr, nil, nsstring("NoSuchDelegateClass"));
}

TEST(ObjCShimApplicationMain, LaunchesTheDelegateRunsTheQueueAndReturns)
{
    shim_launches = 0;
    shim_queued_runs = 0;
    EXPECT_EQ(0, UIApplicationMain(0, nullptr, nil, nsstring("ShimLaunchDelegate")));
    EXPECT_EQ(1, shim_launches);
    EXPECT_EQ(0, UIApplicationMain(0, nullptr, nsstring("NSObject"), nsstring("ShimOptionsDelegate")));
    // The counter is not reset between the two runs: the first delegate added 1 and the options
    // delegate adds 10.
    EXPECT_EQ(11, shim_launches);
    EXPECT_EQ(1, shim_queued_runs);
    id caught = shim_catch(run_missing_delegate, nullptr);
    ASSERT_NE(nil, caught);
    EXPECT_EQ("NSInternalInconsistencyException", description_of(objc_send(caught, sel_registerName("name"))));
}

TEST(ObjCShimRefcount, RetainReleaseAutoreleaseAndClass)
{
    // This inner pool becomes the current one, so the autorelease below goes into it and not into
    // the process-wide pool.
    id pool = object_of("NSAutoreleasePool");
    id object = object_of("ShimCounted");
    int before = shim_counted_deallocs;
    EXPECT_EQ(object, objc_retain(object));
    EXPECT_EQ(2u, objc_send<unsigned long>(object, sel_registerName("retainCount")));
    objc_release(object);
    // Hands the test's last reference to the pool. The object stays alive until the pool is
    // released, so it can still be asked for its class.
    EXPECT_EQ(object, objc_autorelease(object));
    EXPECT_EQ(objc_getClass("ShimCounted"), objc_opt_class(object));
    EXPECT_EQ(nullptr, objc_opt_class(nil));
    EXPECT_EQ(nil, objc_retain(nil));
    objc_release(pool);
    EXPECT_EQ(before + 1, shim_counted_deallocs) << "the pool's release was the last";
}

// A block with copy and dispose helpers, laid out as the platform publishes it.
struct TestBlockDescriptor {
    unsigned long reserved;
    // The number of bytes the runtime copies to the heap, so it must cover the whole block,
    // including anything after the descriptor pointer.
    unsigned long size;
    void (*copy)(void *destination, void *source);
    void (*dispose)(void *block);
};

// The fields up to the descriptor follow the layout the blocks runtime reads, so their order and
// types must not change.
struct TestBlock {
    void *isa;
    int flags;
    int reserved;
    void (*invoke)(void *);
    TestBlockDescriptor *descriptor;
    int copies;
};

// The helpers are plain function pointers and cannot capture anything, so they count in globals.
int helper_copies;
int helper_disposals;

TEST(ObjCShimBlocks, CopyAndReleaseCallTheDescriptorsHelpers)
{
    Dl_info info;
    // Asks which loaded library the linked _Block_copy comes from; info is filled in only on
    // success, so failure ends the test here.
    ASSERT_NE(0, dladdr(reinterpret_cast<void *>(&_Block_copy), &info));
    EXPECT_NE(nullptr, strstr(info.dli_fname, "BlocksRuntime")) << "GNUstep Base's own copy skips the helpers: " << info.dli_fname;
    helper_copies = 0;
    helper_disposals = 0;
    TestBlockDescriptor descriptor = {0, sizeof(TestBlock), [](void *, void *) { helper_copies++; },
                                      [](void *) { helper_disposals++; }};
    // The stack class makes the copy move to the heap, and the flag tells the runtime that the
    // descriptor has helpers. Without the flag neither helper would be called.
    TestBlock block = {_NSConcreteStackBlock, BLOCK_HAS_COPY_DISPOSE, 0, [](void *) {}, &descriptor, 0};
    void *copy = _Block_copy(&block);
    ASSERT_NE(copy, &block);
    EXPECT_EQ(1, helper_copies);
    // The heap copy has a single reference, so this release is the last and must call the dispose
    // helper.
    _Block_release(copy);
    EXPECT_EQ(1, helper_disposals);
}

}  // namespace
