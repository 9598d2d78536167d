// The part of Core Foundation's mutable dictionary the bridge uses, which GNUstep Base does not
// provide: a table keyed by raw pointers (no key callbacks: keys are neither retained nor
// compared by content) whose values may have retain and release callbacks. The dictionary is
// not thread-safe, as in Core Foundation: callers lock.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef long CFIndex;
typedef const void *CFAllocatorRef;
typedef struct VornCFDictionary *CFMutableDictionaryRef;
typedef const struct VornCFDictionary *CFDictionaryRef;

typedef const void *(*CFDictionaryRetainCallBack)(CFAllocatorRef allocator, const void *value);
typedef void (*CFDictionaryReleaseCallBack)(CFAllocatorRef allocator, const void *value);

struct CFDictionaryKeyCallBacks;
struct CFDictionaryValueCallBacks {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    const void *copyDescription;
    const void *equal;
};

// Null when key callbacks are given: only pointer keys are supported.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const struct CFDictionaryKeyCallBacks *keyCallBacks,
                                                 const struct CFDictionaryValueCallBacks *valueCallBacks);
const void *CFDictionaryGetValue(CFDictionaryRef dictionary, const void *key);
// Retains the new value and releases the one it replaces (value callbacks).
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void *key, const void *value);
void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void *key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
// Frees a dictionary made here, releasing its values (the only Core Foundation object there is).
void CFRelease(const void *object);

#ifdef __cplusplus
}
#endif
