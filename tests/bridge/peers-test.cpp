// Peers: a user type (a class carrying the trampoline table's handle, flags, retain and release
// implementations, as the managed registrar installs them) stores its handle and flags; the
// handle switches between strong and weak with the native retain count; the toggle-reference
// answer follows the peer's flags and the retain count; collection events 6 and 9 take and give
// back the peer-release lock; a dead user-type object is unregistered once and its handle freed.
#include <gtest/gtest.h>

#include <objc/runtime.h>

#include <atomic>
#include <string>
#include <thread>

#include "bridge-test-support.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"
#include "bridge/objc-send.h"
#include "bridge/peers.h"
#include "platform/objc/objc-associations.h"
#include "platform/objc/objc-refcount.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/class/class-members-query.h"
#include "vm/tables/gc-handles-public.h"
#include "metadata/profiler/profiler.h"
#include "sgen/api/sgen-vorn-info.h"

namespace {

struct MethodEntry {
    const char *selector;
    int slot;
    const char *types;
};

// A fresh subclass of NSObject with the registrar's methods.
Class user_type()
{
    // The runtime refuses a class name that is already registered, and these classes are not
    // disposed of, so a running number gives each call its own name.
    static std::atomic<int> count;
    std::string name = "PeerUserType" + std::to_string(count++);
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), name.c_str(), 0);
    // Each encoding gives the result, the total size of the arguments, then the arguments with
    // their offsets. In C28@0:8Q16I24 an unsigned char comes back, self is at 0, the selector at
    // 8, the 64-bit handle at 16 and the 32-bit flags at 24, and 24 + 4 makes 28.
    const MethodEntry methods[] = {
        {"quorvexGetGCHandle", QUORVEX_TRAMPOLINE_GET_GCHANDLE, "Q16@0:8"},
        {"quorvexSetGCHandle:flags:", QUORVEX_TRAMPOLINE_SET_GCHANDLE, "C28@0:8Q16I24"},
        {"quorvexGetFlags", QUORVEX_TRAMPOLINE_GET_FLAGS, "I16@0:8"},
        {"quorvexSetFlags:", QUORVEX_TRAMPOLINE_SET_FLAGS, "v20@0:8I16"},
        {"retain", QUORVEX_TRAMPOLINE_RETAIN, "@16@0:8"},
        {"release", QUORVEX_TRAMPOLINE_RELEASE, "v16@0:8"},
    };
    for (const MethodEntry &m : methods)
        class_addMethod(cls, sel_registerName(m.selector), quorvex_trampolines.entries[m.slot], m.types);
    // The methods are in place before registration, so no instance exists without them. retain and
    // release override NSObject's, which is how the tests' own retains and releases can switch the
    // handle.
    objc_registerClassPair(cls);
    return cls;
}

// The caller owns the one reference the object comes with (retain count 1) and has to release it.
id new_instance(Class cls) { return objc_send(objc_send(reinterpret_cast<id>(cls), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init")); }

GCHandle handle_of(id object) { return objc_send<GCHandle>(object, QUORVEX_SELECTOR("quorvexGetGCHandle")); }
uint32_t flags_of(id object) { return objc_send<uint32_t>(object, QUORVEX_SELECTOR("quorvexGetFlags")); }
BOOL set_handle(id object, GCHandle handle, uint32_t flags)
{
    return objc_send<BOOL>(object, QUORVEX_SELECTOR("quorvexSetGCHandle:flags:"), handle, flags);
}
unsigned long retain_count(id object) { return objc_send<unsigned long>(object, QUORVEX_SELECTOR("retainCount")); }

// A managed peer: an instance of the fixture's NSObject (flags byte at object offset 32).
GCHandle new_peer() { return bridge_test::new_fixture_object("Foundation", "NSObject"); }

// The target is a bare pointer into the managed heap, so it is fetched and used inside one
// GC-unsafe region and just the flags byte leaves it. The cookie and stackdata from entering have
// to go to the matching exit.
uint8_t peer_flags(GCHandle handle)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    uint8_t flags = quorvex_get_nsobject_flags(quorvex_gchandle_get_target(handle));
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return flags;
}

TEST(BridgePeers, SetRequestsWithFlag4KeepAnExistingHandle)
{
    bridge_test::start();
    id object = new_instance(user_type());
    GCHandle first = new_peer(), second = new_peer();
    EXPECT_TRUE(set_handle(object, first, QUORVEX_GCHANDLE_FLAGS_ONLY_IF_NONE | QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF));
    EXPECT_EQ(first, handle_of(object));
    EXPECT_EQ(static_cast<uint32_t>(QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF), flags_of(object)) << "flag 4 is not stored";
    EXPECT_FALSE(set_handle(object, second, QUORVEX_GCHANDLE_FLAGS_ONLY_IF_NONE));
    EXPECT_EQ(first, handle_of(object)) << "the old handle is kept";
    // Without the flag the stored handle is replaced but not freed: first stays the test's to
    // free.
    EXPECT_TRUE(set_handle(object, second, 0));
    EXPECT_EQ(second, handle_of(object));
    EXPECT_TRUE(quorvex_is_user_type(object_getClass(object)));
    // Clearing the handle before the last release keeps the object's end from freeing second,
    // which the test frees itself.
    set_handle(object, 0, 0);
    objc_release(object);
    quorvex_gchandle_free(first);
    quorvex_gchandle_free(second);
}

TEST(BridgePeers, HandleZeroOnAFreshObjectLeavesNoTrace)
{
    bridge_test::start();
    id object = new_instance(user_type());
    // Storing 0 where nothing is stored counts as success but must not create the associated
    // object that would hold a handle.
    EXPECT_TRUE(set_handle(object, 0, 0));
    EXPECT_EQ(nil, objc_getAssociatedObject(object, quorvex_associated_object_key));
    EXPECT_EQ(0u, handle_of(object));
    id framework = new_instance(objc_getClass("NSObject"));
    EXPECT_EQ(0u, flags_of(framework));
    EXPECT_EQ(0u, handle_of(framework));
    EXPECT_FALSE(quorvex_has_managed_ref_safe(framework));
    EXPECT_FALSE(quorvex_is_user_type(objc_getClass("NSObject")));
    objc_release(framework);
    objc_release(object);
}

TEST(BridgePeers, SwitchingMakesTheHandleWeakOrStrongOnce)
{
    bridge_test::start();
    id object = new_instance(user_type());
    quorvex_switch_gchandle(object, true);
    EXPECT_EQ(0u, handle_of(object)) << "no handle, nothing to switch";
    GCHandle strong = new_peer();
    set_handle(object, strong, 0);
    quorvex_switch_gchandle(object, true);
    // Switching replaces the stored handle by a new one of the other kind, so the old value is
    // stale afterwards and the test reads the handle back from the object each time.
    GCHandle weak = handle_of(object);
    EXPECT_NE(strong, weak);
    EXPECT_EQ(static_cast<uint32_t>(QUORVEX_GCHANDLE_FLAGS_WEAK), flags_of(object));
    EXPECT_EQ(QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED, peer_flags(weak) & QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED);
    quorvex_switch_gchandle(object, true);
    EXPECT_EQ(weak, handle_of(object)) << "already weak";
    quorvex_switch_gchandle(object, false);
    EXPECT_EQ(0u, flags_of(object) & QUORVEX_GCHANDLE_FLAGS_WEAK);
    EXPECT_NE(nullptr, quorvex_gchandle_get_target(handle_of(object)));
    quorvex_free_gchandle(object, handle_of(object));
    EXPECT_EQ(0u, handle_of(object));
    objc_release(object);
}

TEST(BridgePeers, ReleaseToOneWithAManagedRefGoesWeakAndRetainStrong)
{
    bridge_test::start();
    id object = new_instance(user_type());
    // The flag says that one of the native references belongs to the managed peer. The new
    // object's count of 1 is that reference, so the retain that follows acts as a native owner and
    // brings the count to 2.
    set_handle(object, new_peer(), QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF);
    objc_retain(object);
    EXPECT_EQ(2u, retain_count(object));
    EXPECT_EQ(0u, flags_of(object) & QUORVEX_GCHANDLE_FLAGS_WEAK);
    objc_release(object);
    EXPECT_EQ(1u, retain_count(object));
    EXPECT_NE(0u, flags_of(object) & QUORVEX_GCHANDLE_FLAGS_WEAK) << "only the peer's reference is left";
    objc_retain(object);
    EXPECT_EQ(0u, flags_of(object) & QUORVEX_GCHANDLE_FLAGS_WEAK);
    // Gives up the peer's own reference: the count goes from 2 to 1 and the flag is cleared,
    // leaving one reference for the test to release below.
    quorvex_release_managed_ref(object, true);
    EXPECT_FALSE(quorvex_has_managed_ref_safe(object));
    EXPECT_EQ(1u, retain_count(object));
    quorvex_free_gchandle(object, handle_of(object));
    objc_release(object);
}

id no_handle(VornObject *) { return nil; }

TEST(BridgePeers, ToggleStatesFollowFlagsAndRetainCount)
{
    bridge_test::start();
    id native = new_instance(objc_getClass("NSObject"));
    // The answers are 0 to drop the toggle reference, 1 to hold it strongly and 2 to hold it
    // weakly. Among the flags tried here with a native object, those with bit 0x20 set and bit
    // 0x01 clear get a strong or weak answer, chosen by the retain count; 0x21, 0x00 and 0x01 get
    // 0.
    EXPECT_EQ(0, quorvex_gc_toggleref_callback(0x21, native, no_handle, nullptr));
    EXPECT_EQ(0, quorvex_gc_toggleref_callback(0x00, native, no_handle, nullptr));
    EXPECT_EQ(0, quorvex_gc_toggleref_callback(0x01, native, no_handle, nullptr));
    EXPECT_EQ(2, quorvex_gc_toggleref_callback(0x20, native, no_handle, nullptr)) << "retain count 1: weak";
    objc_retain(native);
    EXPECT_EQ(1, quorvex_gc_toggleref_callback(0x20, native, no_handle, nullptr)) << "retain count 2: strong";
    EXPECT_EQ(1, quorvex_gc_toggleref_callback(0x30, native, no_handle, nullptr));
    EXPECT_EQ(0, quorvex_gc_toggleref_callback(0x20, nil, no_handle, nullptr)) << "no native handle: drop";
    objc_release(native);
    objc_release(native);
}

// Whether another thread finds the peer-release lock free (bounded: trylock).
bool lock_free_for_others()
{
    // The lock is recursive, so a trylock on the thread that holds it would succeed and prove
    // nothing; another thread has to ask. The join orders its write to free before the read.
    bool free = false;
    std::thread other([&] {
        if (pthread_mutex_trylock(&framework_peer_release_lock) == 0) {
            free = true;
            pthread_mutex_unlock(&framework_peer_release_lock);
        }
    });
    other.join();
    return free;
}

TEST(BridgePeers, CollectionEventsSixAndNineHoldThePeerReleaseLock)
{
    bridge_test::start();
    EXPECT_TRUE(lock_free_for_others());
    for (int event : {0, 5, 7, 8, 10})
        quorvex_gc_event(event);
    EXPECT_TRUE(lock_free_for_others()) << "other events change nothing";
    // Event 6 returns with the lock held by this thread, and event 9 has to come from the same
    // thread, as a recursive pthread mutex is unlocked by its owner. Until then other threads that
    // need the lock wait.
    quorvex_gc_event(6);
    EXPECT_FALSE(lock_free_for_others());
    quorvex_framework_peer_waypoint();  // the holder itself passes (the lock is recursive)
    quorvex_gc_event(9);
    EXPECT_TRUE(lock_free_for_others());
}

std::string gc_events;
void record_gc_event(VornLegacyProfiler *, int event, int) { gc_events += std::to_string(event) + " "; }

// In this process, not a forked child: a child cannot stop the threads it did not inherit. The
// recording profiler stays installed for the rest of the process (it only records).
TEST(BridgePeers, TheCollectorRaisesSixBeforeStoppingAndNineAfterRestarting)
{
    bridge_test::start();
    // Its address is what the profiler interface gets as its handle, so the variable is static:
    // the registration lasts beyond this test. The installed flag keeps a repeated run from
    // registering the recorder twice, which would double the events and break the sequence
    // searched for.
    static int profiler;
    static bool installed;
    if (!installed) {
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&profiler), nullptr);
        vorn_profiler_install_gc(record_gc_event, nullptr);
        installed = true;
    }
    // Drops what earlier collections recorded. The search below allows further events before and
    // after the sequence but none in between.
    gc_events.clear();
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_gc_collect(1);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    // Six before stopping, then the locked and stopped events before the collection's start (0);
    // after its end (5) the resuming, resumed (nine) and unlocked events.
    EXPECT_NE(std::string::npos, gc_events.find("6 10 7 0 5 8 9 11 ")) << gc_events;
}

TEST(BridgePeers, ADeadUserTypeObjectUnregistersOnceAndFreesItsHandle)
{
    bridge_test::start();
    id object = new_instance(user_type());
    GCHandle keeper = new_peer();
    GCHandle stored;
    {
        VORN_STACKDATA(stackdata);
        void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
        // A second handle to the same peer goes to the object, while keeper holds the peer alive.
        // A null target for stored at the end therefore means that its handle was freed, not that
        // the peer was collected.
        stored = vorn_gchandle_new(vorn_gchandle_get_target(keeper), false);
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    }
    set_handle(object, stored, 0);
    objc_release(object);
    EXPECT_EQ(1, bridge_test::callbacks.unregister_calls);
    EXPECT_EQ(object, bridge_test::callbacks.unregistered);
    EXPECT_EQ(stored, bridge_test::callbacks.unregistered_handle);
    EXPECT_EQ(nullptr, vorn_gchandle_get_target(stored)) << "the peer's handle was freed";
    EXPECT_NE(nullptr, vorn_gchandle_get_target(keeper));
    // The object is gone, so its address serves just as a key: the trampoline is called directly,
    // because a message would read freed memory.
    EXPECT_EQ(0u, quorvex_get_gchandle_trampoline(object, nullptr)) << "the dictionary forgot the dead object";
    quorvex_gchandle_free(keeper);
}

// Answers with a fixed address that is easy to recognise and is not dereferenced here, or with nil
// for a handle without a target.
id inative_handle(GCHandle object, GCHandle *)
{
    return quorvex_gchandle_get_target(object) ? reinterpret_cast<id>(0x1234) : nil;
}

TEST(BridgePeers, HandlesOfManagedObjects)
{
    bridge_test::start();
    quorvex_delegates.get_handle_for_inativeobject = inative_handle;
    GCHandle peer = new_peer();
    GCHandle native_derived = bridge_test::new_fixture_object("Fixture", "NativeDerived");
    GCHandle plain = bridge_test::new_fixture_object("Fixture", "Plain");
    id native = new_instance(objc_getClass("NSObject"));
    GCHandle exception = 0;
    {
        VORN_STACKDATA(stackdata);
        // Bare managed pointers are used from here to the exit, so one region covers them. The
        // store below writes the field that quorvex_get_handle reads for an NSObject; the
        // NativeDerived object goes through the delegate instead.
        void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
        *reinterpret_cast<id *>(reinterpret_cast<uint8_t *>(quorvex_gchandle_get_target(peer)) + 16) = native;
        EXPECT_EQ(native, quorvex_get_handle(quorvex_gchandle_get_target(peer), &exception)) << "NSObject: its first field";
        EXPECT_EQ(reinterpret_cast<id>(0x1234), quorvex_get_handle(quorvex_gchandle_get_target(native_derived), &exception));
        EXPECT_EQ(0u, exception);
        EXPECT_EQ(nil, quorvex_get_handle(nullptr, &exception));
        // Plain is neither an NSObject nor an INativeObject, so this call gives nil and sets the
        // exception. It has to come after the check that the two successful lookups left the
        // exception at 0.
        EXPECT_EQ(nil, quorvex_get_handle(quorvex_gchandle_get_target(plain), &exception));
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    }
    EXPECT_EQ("code 8039: Unable to marshal from Fixture.Plain to an Objective-C object. The managed class must either "
              "inherit from NSObject or implement INativeObject.",
              bridge_test::message_of(exception));
    for (GCHandle handle : {peer, native_derived, plain, exception})
        quorvex_gchandle_free(handle);
    objc_release(native);
}

int lookups;
// Counts the calls, reports a created object and gives handle 0, so a lookup that reaches it
// yields nullptr.
GCHandle looked_up(id, GCHandle, int32_t *created, GCHandle *)
{
    lookups++;
    *created = 1;
    return 0;
}

TEST(BridgePeers, PeerLookupsAskManagedCodeOnlyWithoutAFittingHandle)
{
    bridge_test::start();
    quorvex_delegates.get_nsobject_with_type = looked_up;
    lookups = 0;
    id object = new_instance(user_type());
    GCHandle peer = new_peer();
    set_handle(object, peer, 0);
    VornType *nsobject_type = vorn_class_get_type(bridge_test::fixture_class("Foundation", "NSObject"));
    VornType *string_type = vorn_class_get_type(bridge_test::fixture_class("Foundation", "NSString"));
    GCHandle exception = 0;
    // 5 is a value neither path produces: 0 afterwards shows that created was written when the
    // stored peer fitted, and 1 that the delegate's answer came through.
    int32_t created = 5;
    EXPECT_EQ(quorvex_gchandle_get_target(peer),
              quorvex_get_nsobject_with_type_for_ptr_created(object, false, nsobject_type, &created, &exception));
    EXPECT_EQ(0, created);
    EXPECT_EQ(0, lookups);
    EXPECT_EQ(nullptr, quorvex_get_nsobject_with_type_for_ptr_created(object, false, string_type, &created, &exception))
        << "the stored peer is no NSString";
    EXPECT_EQ(1, lookups);
    EXPECT_EQ(1, created);
    EXPECT_EQ(nullptr, quorvex_get_nsobject_with_type_for_ptr(nil, false, string_type, &exception));
    EXPECT_EQ(1, lookups);
    quorvex_free_gchandle(object, handle_of(object));
    objc_release(object);
}

}  // namespace
