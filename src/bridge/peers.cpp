// The engine half of the peer layer: handle switching, the retain and release implementations,
// the dealloc notice, managed-side releases, the toggle-reference and collection-event callbacks
// and the peer look-ups (see peers.h). A sequence that holds a managed object's address across
// calls runs in a GC-unsafe region (UnsafeRegion); sends to native objects and waits on the
// peer-release lock run GC-safe, as the bridge's callers are.
#include "bridge/peers.h"

#include <Block.h>

#include <cstdlib>

#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "bridge/class-checks.h"
#include "engine/runtime/jit-mem-manager.h"
#include "icall/registry/icall.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-members-query.h"
#include "platform/objc/dispatch-main-queue.h"
#include "platform/objc/objc-refcount.h"
#include "sgen/collection/sgen-toggleref.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "metadata/profiler/profiler.h"
#include "metadata/profiler/profiler-gc-events.h"
#include "vm/threads/threads.h"

// Moves a user type's GC handle between strong and weak as its native retain count changes, and
// tells the collector which peers to hold. A retain makes the handle strong before the count
// rises, and a release makes it weak before the count falls to one; both decide under
// refcount_mutex. quorvex_enable_new_refcount connects the collector, whose events take and give
// back framework_peer_release_lock, so quorvex_framework_peer_release_lock_init has to run first.
// Look-ups use the stored handle or the peer's own fields where they can and call managed code
// otherwise.
pthread_mutex_t framework_peer_release_lock;

namespace {

// Makes reading the retain count and flags and switching the handle one step. Recursive, so a
// retain or release that the switch's own sends cause on this thread does not deadlock.
pthread_mutex_t refcount_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

// The flags value quorvex_new_nsobject hands the creation callback.
constexpr int32_t NEW_NSOBJECT_FLAGS = 2;

using UnsafeRegion = QuorvexUnsafeRegion;

GCHandle stored_handle(id object) { return objc_send<GCHandle>(object, QUORVEX_SELECTOR("quorvexGetGCHandle")); }

uint32_t stored_flags(id object) { return objc_send<uint32_t>(object, QUORVEX_SELECTOR("quorvexGetFlags")); }

void store_flags(id object, uint32_t flags) { objc_send<void>(object, QUORVEX_SELECTOR("quorvexSetFlags:"), flags); }

unsigned long retain_count(id object) { return objc_send<unsigned long>(object, QUORVEX_SELECTOR("retainCount")); }

uint8_t *object_bytes(VornObject *object) { return reinterpret_cast<uint8_t *>(object); }

// A new handle of the asked kind to the old handle's target, which is marked switched.
GCHandle switched_handle(GCHandle old, bool weak)
{
    UnsafeRegion region;
    VornObject *target = vorn_gchandle_get_target(old);
    // The new handle exists before the old one is freed, so the target keeps a handle throughout.
    // The weak kind tracks resurrection and still finds the peer while it is being finalised.
    GCHandle fresh = weak ? vorn_gchandle_new_weakref(target, true) : vorn_gchandle_new(target, false);
    vorn_gchandle_free(old);
    // A weak handle may have lost its target already; the fresh handle then refers to null and
    // there is no flags byte to mark.
    if (target)
        object_bytes(target)[QUORVEX_NSOBJECT_FLAGS_OFFSET] |= QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED;
    return fresh;
}

void release_block(void *block) { _Block_release(block); }

// Passes nil for the native object, so the peer's field is read only once its flags have passed
// the first test.
VornToggleRefStatus gc_toggleref_callback(VornObject *object)
{
    return static_cast<VornToggleRefStatus>(
        quorvex_gc_toggleref_callback(quorvex_get_nsobject_flags(object), nil, quorvex_get_nsobject_handle, object));
}

void gc_event_callback(VornLegacyProfiler *, int event, int) { quorvex_gc_event(event); }

// "Foundation.NSObject::RegisterToggleRef".
void gc_register_toggleref(VornObject *object, id handle, bool is_custom_type)
{
    // The strong toggle reference comes first: it holds the object once the GC handle below turns
    // weak.
    vorn_gc_toggleref_add(object, true);
    // The switch also marks the peer as switched; without that mark quorvex_gc_toggleref_callback
    // answers drop.
    if (is_custom_type)
        quorvex_switch_gchandle(handle, true);
}

}  // namespace

void quorvex_switch_gchandle(id object, bool weak)
{
    GCHandle old = stored_handle(object);
    uint32_t flags = stored_flags(object);
    if (!old)
        return;
    // The handle is already of the asked kind, so a run of retains creates no new handles.
    if (((flags & QUORVEX_GCHANDLE_FLAGS_WEAK) != 0) == weak)
        return;
    // Native code may retain or release on a thread the runtime has not seen, so the thread is
    // attached before a handle is touched.
    vorn_jit_thread_attach(nullptr);
    GCHandle fresh = switched_handle(old, weak);
    flags = weak ? flags | QUORVEX_GCHANDLE_FLAGS_WEAK : flags & ~static_cast<uint32_t>(QUORVEX_GCHANDLE_FLAGS_WEAK);
    // The object still stores the freed handle up to here. Handle and flags go in one send so that
    // the weak bit matches the handle's kind; the other flag bits are kept.
    objc_send<BOOL>(object, QUORVEX_SELECTOR("quorvexSetGCHandle:flags:"), fresh, flags);
}

id quorvex_retain_trampoline(id self, SEL selector)
{
    // Strong before the count rises: at count 1 the handle may be weak, and raising the count
    // first would let the peer be collected while native code already holds a reference. The
    // superclass's retain itself needs no lock.
    pthread_mutex_lock(&refcount_mutex);
    quorvex_switch_gchandle(self, false);
    pthread_mutex_unlock(&refcount_mutex);
    return quorvex_invoke_objc_method_implementation(self, selector, objc_function_cast<IMP>(quorvex_retain_trampoline));
}

void quorvex_release_trampoline(id self, SEL selector)
{
    IMP trampoline = objc_function_cast<IMP>(quorvex_release_trampoline);
    pthread_mutex_lock(&refcount_mutex);
    // A count of 2 with a managed reference means the peer's own reference and the one now given
    // up, so after this release only the peer holds the object. From 3 to 2 native code still
    // holds one and the handle stays strong.
    if (retain_count(self) == 2 && quorvex_has_managed_ref_safe(self)) {
        quorvex_switch_gchandle(self, true);
        pthread_mutex_unlock(&refcount_mutex);
        quorvex_invoke_objc_method_implementation(self, selector, trampoline);
        vorn_thread_detach_if_exiting();
        return;
    }
    // Unlocked before the superclass call, because this release may be the last and run dealloc.
    pthread_mutex_unlock(&refcount_mutex);
    quorvex_invoke_objc_method_implementation(self, selector, trampoline);
}

id quorvex_invoke_objc_method_implementation(id object, SEL selector, IMP trampoline)
{
    Class klass = object_getClass(object);
    IMP own = class_getMethodImplementation(klass, selector);
    Class super_class = class_getSuperclass(klass);
    // class_getMethodImplementation also finds inherited methods, so comparing against both
    // pointers skips a whole run of user types. With B deriving from A and both using the
    // trampoline, A is passed over and the first native ancestor is used; otherwise the trampoline
    // would call itself.
    while (super_class) {
        IMP implementation = class_getMethodImplementation(super_class, selector);
        if (implementation != own && implementation != trampoline)
            break;
        super_class = class_getSuperclass(super_class);
    }
    // When the walk runs off the root class, the direct superclass is used.
    objc_super super = {object, super_class ? super_class : class_getSuperclass(klass)};
    return objc_send_super(&super, selector);
}

void quorvex_free_gchandle(id object, GCHandle handle)
{
    if (!handle)
        return;
    quorvex_gchandle_free(handle);
    // Clears handle and flags together, so later readers find no peer rather than a freed handle.
    objc_send<BOOL>(object, QUORVEX_SELECTOR("quorvexSetGCHandle:flags:"), static_cast<GCHandle>(0), 0u);
}

void quorvex_set_gchandle_with_flags_safe(id object, GCHandle handle, uint32_t flags)
{
    objc_send<BOOL>(object, QUORVEX_SELECTOR("quorvexSetGCHandle:flags:"), handle, flags);
}

bool quorvex_has_managed_ref_safe(id object) { return (stored_flags(object) & QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF) != 0; }

void quorvex_release_managed_ref(id object, bool user_type)
{
    // The flag goes before the release: quorvex_release_trampoline then sees no managed reference
    // and leaves the handle's kind alone. A framework peer has no flags and waits for a running
    // collection instead, so its count does not change under the toggle callback.
    if (user_type)
        store_flags(object, stored_flags(object) & ~static_cast<uint32_t>(QUORVEX_GCHANDLE_FLAGS_HAS_MANAGED_REF));
    else
        quorvex_framework_peer_waypoint();
    objc_release(object);
}

void quorvex_framework_peer_release_lock_init(void)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so the collecting thread can pass the waypoint while it holds the lock itself.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&framework_peer_release_lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void quorvex_framework_peer_waypoint(void)
{
    // Taking the lock is the wait. Nothing is held on return, so another collection may start
    // right away.
    pthread_mutex_lock(&framework_peer_release_lock);
    pthread_mutex_unlock(&framework_peer_release_lock);
}

void quorvex_release_block_on_main_thread(void *block)
{
    // Releasing a block can release what it captured and run dealloc methods on the current
    // thread. Off the main thread the call returns before the release has happened.
    if (objc_send<BOOL>(QUORVEX_CLASS("NSThread"), QUORVEX_SELECTOR("isMainThread")))
        _Block_release(block);
    else
        dispatch_async_f(dispatch_get_main_queue(), block, release_block);
}

bool quorvex_is_user_type(Class klass)
{
    // The search includes superclasses, so a native subclass of a user type counts as one too.
    return class_getInstanceMethod(klass, QUORVEX_SELECTOR("quorvexSetGCHandle:flags:")) != nullptr;
}

void quorvex_notify_dealloc(id object, GCHandle handle)
{
    vorn_jit_thread_attach(nullptr);
    GCHandle exception = 0;
    // Unregistering needs the handle, so it is freed afterwards. A pending exception is processed
    // last, so that it cannot keep the handle from being freed.
    quorvex_unregister_nsobject(object, handle, &exception);
    quorvex_free_gchandle(object, handle);
    quorvex_process_managed_exception_gchandle(exception);
    vorn_thread_detach_if_exiting();
}

id quorvex_get_nsobject_handle(VornObject *object)
{
    // A plain memory read without a managed call, which lets the collector's toggle callback use
    // it. The object must be an NSObject peer; nothing here checks that.
    return *reinterpret_cast<id *>(object_bytes(object) + QUORVEX_NSOBJECT_HANDLE_OFFSET);
}

uint8_t quorvex_get_nsobject_flags(VornObject *object) { return object_bytes(object)[QUORVEX_NSOBJECT_FLAGS_OFFSET]; }

id quorvex_get_handle(VornObject *object, GCHandle *exception_gchandle)
{
    if (!object)
        return nil;
    VornClass *klass = vorn_object_get_class(object);
    if (quorvex_is_class_nsobject(klass))
        return quorvex_get_nsobject_handle(object);
    if (quorvex_is_class_inativeobject(klass))
        return quorvex_get_handle_for_inativeobject(object, exception_gchandle);
    char *message = quorvex_strdup_printf("Unable to marshal from %s.%s to an Objective-C object. The managed class must "
                                          "either inherit from NSObject or implement INativeObject.",
                                          vorn_class_get_namespace(klass), vorn_class_get_name(klass));
    GCHandle raised = 0;
    GCHandle created = quorvex_create_runtime_exception(QUORVEX_ERROR_NOT_A_NATIVE_OBJECT, message, &raised);
    free(message);
    // Creating the exception may itself raise; that exception is then reported in place of the
    // intended one.
    if (raised)
        quorvex_gchandle_free(created);
    *exception_gchandle = raised ? raised : created;
    return nil;
}

VornObject *quorvex_get_nsobject_with_type_for_ptr_created(id object, bool, VornType *type, int32_t *created,
                                                          GCHandle *exception_gchandle)
{
    *created = 0;
    if (!object)
        return nullptr;
    // The quick path leaves *created at 0. A weak handle whose peer is gone, or a peer of another
    // type, falls through to the managed look-up.
    if (GCHandle handle = stored_handle(object)) {
        VornObject *target = quorvex_gchandle_get_target(handle);
        if (target && vorn_object_isinst(target, vorn_class_from_vorn_type(type)))
            return target;
    }
    QuorvexObjectArgument type_object(vorn_type_get_object(type));
    return quorvex_take_object(quorvex_call_slot(quorvex_delegates.get_nsobject_with_type, exception_gchandle, object,
                                                 type_object.handle, created));
}

VornObject *quorvex_get_nsobject_with_type_for_ptr(id object, bool owns, VornType *type, GCHandle *exception_gchandle)
{
    int32_t created;
    return quorvex_get_nsobject_with_type_for_ptr_created(object, owns, type, &created, exception_gchandle);
}

VornObject *quorvex_new_nsobject(id object, VornClass *klass, GCHandle *exception_gchandle)
{
    QuorvexObjectArgument type_object(vorn_type_get_object(vorn_class_get_type(klass)));
    return quorvex_take_object(
        quorvex_call_slot(quorvex_delegates.create_nsobject, exception_gchandle, type_object.handle, object, NEW_NSOBJECT_FLAGS));
}

void quorvex_add_internal_call(const char *name, const void *function)
{
    if (quorvex_is_gc_coop)
        vorn_dangerous_add_raw_internal_call(name, function);
    else
        vorn_add_internal_call(name, function);
}

int32_t quorvex_gc_toggleref_callback(uint8_t flags, id handle, id (*get_handle)(VornObject *), VornObject *object)
{
    constexpr uint8_t MASK = QUORVEX_NSOBJECT_FLAG_DROP | QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED;
    // Both bits are tested at once: 0x20 and 0x30 pass, while 0x00 (not switched) and 0x21 (drop
    // requested) end the tracking.
    if ((flags & MASK) != QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED)
        return VORN_TOGGLE_REF_DROP;
    if (!handle)
        handle = get_handle(object);
    if (!handle)
        return VORN_TOGGLE_REF_DROP;
    // A count of 1 is the peer's own reference, so the pair may be collected; a higher count means
    // native code still holds the object.
    return retain_count(handle) == 1 ? VORN_TOGGLE_REF_WEAK : VORN_TOGGLE_REF_STRONG;
}

void quorvex_gc_event(int event)
{
    // The lock is taken in one event and given back in another, so both must arrive on the same
    // thread: a recursive mutex is unlocked by its owner.
    if (event == VORN_GC_EVENT_PRE_STOP_WORLD)
        pthread_mutex_lock(&framework_peer_release_lock);
    else if (event == VORN_GC_EVENT_POST_START_WORLD)
        pthread_mutex_unlock(&framework_peer_release_lock);
}

void quorvex_enable_new_refcount(void)
{
    // The callback is in place before managed code can register an object through the internal
    // call.
    vorn_gc_toggleref_register_callback(gc_toggleref_callback);
    quorvex_add_internal_call("Foundation.NSObject::RegisterToggleRef", reinterpret_cast<const void *>(gc_register_toggleref));
    vorn_profiler_install_gc(gc_event_callback, nullptr);
}
