// Peers: a managed object standing for an Objective-C object. The native half of the tie:
// - a native object of a class implemented in managed code (a user type) stores a GC handle to
//   its peer and QuorvexGCHandleFlags, answered by quorvexGetGCHandle and quorvexGetFlags (every
//   other object answers 0 to both); the pair lives in a pointer-keyed dictionary under its own
//   lock, and in an associated object whose dealloc reports the native object's death;
// - the handle is strong while native code holds more references than the peer's own, and weak
//   (tracking resurrection) otherwise: the retain and release implementations switch it, and the
//   collector's toggle-reference callback decides each collection from the native retain count;
// - framework_peer_release_lock is held by the collecting thread from before the world stops
//   until after it restarts, so a release that managed code asks for waits for the world.
// The managed peer keeps the native pointer in its first field (object offset 16) and a flags
// byte at offset 32: 0x01 drop, 0x10 queued for finalisation, 0x20 handle switched.
#pragma once

#include "bridge/bridge-types.h"

#define QUORVEX_NSOBJECT_HANDLE_OFFSET 16
#define QUORVEX_NSOBJECT_FLAGS_OFFSET 32

// Bits of the managed peer's flags byte.
enum QuorvexNSObjectFlags {
    QUORVEX_NSOBJECT_FLAG_DROP = 0x01,
    QUORVEX_NSOBJECT_FLAG_FINALIZER_QUEUED = 0x10,
    QUORVEX_NSOBJECT_FLAG_HANDLE_SWITCHED = 0x20,
};

QUORVEX_BEGIN_DECLS

// The key ("x") of a user type's QuorvexAssociatedObject.
extern const char quorvex_associated_object_key[];

// The method implementations the managed registrar installs on user types (Objective-C methods:
// self and the selector first).
BOOL quorvex_set_gchandle_trampoline(id self, SEL selector, GCHandle handle, uint32_t flags);
GCHandle quorvex_get_gchandle_trampoline(id self, SEL selector);
uint32_t quorvex_get_flags_trampoline(id self, SEL selector);
void quorvex_set_flags_trampoline(id self, SEL selector, uint32_t flags);
id quorvex_retain_trampoline(id self, SEL selector);
void quorvex_release_trampoline(id self, SEL selector);

void quorvex_switch_gchandle(id object, bool weak);
void quorvex_free_gchandle(id object, GCHandle handle);
// Exported.
void quorvex_set_gchandle_with_flags_safe(id object, GCHandle handle, uint32_t flags);
bool quorvex_has_managed_ref_safe(id object);
// Exported.
void quorvex_release_managed_ref(id object, bool user_type);
void quorvex_framework_peer_waypoint(void);
// Exported: releases a block copy on the main thread.
void quorvex_release_block_on_main_thread(void *block);
// Exported: whether instances of the class respond to quorvexSetGCHandle:flags:.
bool quorvex_is_user_type(Class klass);
void quorvex_notify_dealloc(id object, GCHandle handle);
// Sends selector to object through the first superclass whose implementation is neither the
// object's class's own nor trampoline.
id quorvex_invoke_objc_method_implementation(id object, SEL selector, IMP trampoline);

id quorvex_get_nsobject_handle(struct VornObject *object);
uint8_t quorvex_get_nsobject_flags(struct VornObject *object);
id quorvex_get_handle(struct VornObject *object, GCHandle *exception_gchandle);
struct VornObject *quorvex_get_nsobject_with_type_for_ptr(id object, bool owns, struct VornType *type,
                                                          GCHandle *exception_gchandle);
struct VornObject *quorvex_get_nsobject_with_type_for_ptr_created(id object, bool owns, struct VornType *type,
                                                                  int32_t *created, GCHandle *exception_gchandle);
struct VornObject *quorvex_new_nsobject(id object, struct VornClass *klass, GCHandle *exception_gchandle);
void quorvex_add_internal_call(const char *name, const void *function);

// The toggle state (0 drop, 1 strong, 2 weak) of a peer with the given flags byte; handle is the
// native object when known, else get_handle(object) finds it.
int32_t quorvex_gc_toggleref_callback(uint8_t flags, id handle, id (*get_handle)(struct VornObject *),
                                      struct VornObject *object);
// Collection events: 6 (before the world stops) takes framework_peer_release_lock, 9 (after it
// restarted) gives it back; others do nothing.
void quorvex_gc_event(int event);
// Installs the toggle-reference callback, "Foundation.NSObject::RegisterToggleRef" and the
// collection-event callback.
void quorvex_enable_new_refcount(void);

QUORVEX_END_DECLS

#ifdef __cplusplus
#include <pthread.h>

// Recursive; quorvex_initialize initialises it with quorvex_framework_peer_release_lock_init.
extern pthread_mutex_t framework_peer_release_lock;
void quorvex_framework_peer_release_lock_init(void);
#endif
