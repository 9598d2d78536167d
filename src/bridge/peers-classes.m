// The peer layer's Objective-C classes and the four handle-and-flags method implementations.
// The pair of a user type's native object is kept twice: in gchandle_hash (a pointer-keyed
// dictionary whose records are freed by its release callback; every read answers from it,
// under gchandle_hash_lock) and in the object's QuorvexAssociatedObject under the key "x".
#include <pthread.h>
#include <stdlib.h>

#include "bridge/gchandles.h"
#include "bridge/peers-classes.h"
#include "bridge/peers.h"
#include "platform/objc/cf-dictionary.h"
#include "platform/objc/objc-associations.h"

const char quorvex_associated_object_key[] = "x";

struct HandleRecord {
    GCHandle gc_handle;
    uint32_t flags;
};

static void free_record(CFAllocatorRef allocator, const void *value)
{
    (void)allocator;
    free((void *)value);
}

static const struct CFDictionaryValueCallBacks record_callbacks = {0, NULL, free_record, NULL, NULL};
static CFMutableDictionaryRef gchandle_hash;
static pthread_mutex_t gchandle_hash_lock = PTHREAD_MUTEX_INITIALIZER;

@implementation QuorvexAssociatedObject
- (void)dealloc
{
    quorvex_notify_dealloc(native_object, gc_handle);
    native_object = nil;
    gc_handle = 0;
    [super dealloc];
}
@end

@implementation QuorvexGCHandle
+ (QuorvexGCHandle *)createWithHandle:(GCHandle)gc_handle
{
    QuorvexGCHandle *object = [[QuorvexGCHandle alloc] init];
    object->handle = gc_handle;
    return [object autorelease];
}

- (GCHandle)getHandle
{
    return handle;
}

- (void)dealloc
{
    quorvex_gchandle_free(handle);
    [super dealloc];
}
@end

@implementation NSObject (NonQuorvexObject)
- (GCHandle)quorvexGetGCHandle
{
    return 0;
}

- (uint32_t)quorvexGetFlags
{
    return 0;
}
@end

// Stores (or, for handle 0, removes) the dictionary's record of object; under the lock.
static void store_record(id object, GCHandle handle, uint32_t flags)
{
    pthread_mutex_lock(&gchandle_hash_lock);
    if (!gchandle_hash)
        gchandle_hash = CFDictionaryCreateMutable(NULL, 0, NULL, &record_callbacks);
    if (handle) {
        struct HandleRecord *record = calloc(1, sizeof(struct HandleRecord));
        record->gc_handle = handle;
        record->flags = flags;
        CFDictionarySetValue(gchandle_hash, object, record);
    } else {
        CFDictionaryRemoveValue(gchandle_hash, object);
    }
    pthread_mutex_unlock(&gchandle_hash_lock);
}

BOOL quorvex_set_gchandle_trampoline(id self, SEL selector, GCHandle handle, uint32_t flags)
{
    (void)selector;
    uint32_t stored_flags = flags & ~(uint32_t)QUORVEX_GCHANDLE_FLAGS_ONLY_IF_NONE;
    QuorvexAssociatedObject *associated = objc_getAssociatedObject(self, quorvex_associated_object_key);
    if (associated) {
        if ((flags & QUORVEX_GCHANDLE_FLAGS_ONLY_IF_NONE) && associated->gc_handle)
            return NO;
        associated->gc_handle = handle;
        associated->flags = stored_flags;
    } else if (handle) {
        associated = [[QuorvexAssociatedObject alloc] init];
        associated->gc_handle = handle;
        associated->flags = stored_flags;
        associated->native_object = self;
        objc_setAssociatedObject(self, quorvex_associated_object_key, associated, OBJC_ASSOCIATION_RETAIN_NONATOMIC);
        [associated release];
    }
    store_record(self, handle, stored_flags);
    return YES;
}

// The record of object, copied under the lock; false when there is none.
static bool read_record(id object, struct HandleRecord *copy)
{
    pthread_mutex_lock(&gchandle_hash_lock);
    const struct HandleRecord *record = gchandle_hash ? CFDictionaryGetValue(gchandle_hash, object) : NULL;
    if (record)
        *copy = *record;
    pthread_mutex_unlock(&gchandle_hash_lock);
    return record != NULL;
}

GCHandle quorvex_get_gchandle_trampoline(id self, SEL selector)
{
    (void)selector;
    struct HandleRecord record;
    return read_record(self, &record) ? record.gc_handle : 0;
}

uint32_t quorvex_get_flags_trampoline(id self, SEL selector)
{
    (void)selector;
    struct HandleRecord record;
    return read_record(self, &record) ? record.flags : 0;
}

void quorvex_set_flags_trampoline(id self, SEL selector, uint32_t flags)
{
    (void)selector;
    pthread_mutex_lock(&gchandle_hash_lock);
    struct HandleRecord *record = gchandle_hash ? (struct HandleRecord *)CFDictionaryGetValue(gchandle_hash, self) : NULL;
    if (record)
        record->flags = flags;
    pthread_mutex_unlock(&gchandle_hash_lock);
}
