// The guard and the frame-length measure of the catching sends (catching-sends.h). The copy of
// the caller's stack arguments never reads past the end of the thread's stack, and a frame
// length read from an encoding is bounded, so a method with a bogus encoding cannot make the
// forwarder read or reserve beyond the stack.
#define _GNU_SOURCE
#import <Foundation/Foundation.h>

#include <objc/message.h>
#include <objc/runtime.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "bridge/catching-sends.h"
#include "bridge/exceptions.h"
#include "bridge/settings.h"
#include "bridge/type-encoding.h"

enum {
    FRAME_LENGTH_EXTRA = 128,
    NIL_FRAME_LENGTH = 24,
    FALLBACK_FRAME_LENGTH = 512,
    // No real method has this many bytes of arguments.
    MAX_ENCODED_LENGTH = 1 << 16,
};

static size_t round_up(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

// The encoding of selector for receivers of class cls: a required method of an adopted protocol
// (the class's, then its superclasses'), else the method's own; null when there is none.
static const char *method_encoding(Class cls, SEL selector)
{
    BOOL instance_method = !class_isMetaClass(cls);
    for (Class c = cls; c; c = class_getSuperclass(c)) {
        unsigned int count = 0;
        Protocol **protocols = class_copyProtocolList(c, &count);
        const char *found = NULL;
        for (unsigned int i = 0; i < count && !found; i++)
            found = protocol_getMethodDescription(protocols[i], selector, YES, instance_method).types;
        free(protocols);
        if (found)
            return found;
    }
    Method method = class_getInstanceMethod(cls, selector);
    struct objc_method_description *description = method ? method_getDescription(method) : NULL;
    return description ? description->types : NULL;
}

// The value of the digits that end the first `length` characters of encoding.
static size_t trailing_number(const char *encoding, int length)
{
    int start = length;
    while (start > 0 && encoding[start - 1] >= '0' && encoding[start - 1] <= '9')
        start--;
    size_t value = 0;
    for (int i = start; i < length && value <= MAX_ENCODED_LENGTH; i++)
        value = value * 10 + (size_t)(encoding[i] - '0');
    return value;
}

static int32_t measured_frame_length(const char *encoding)
{
    int length = get_type_description_length(encoding);
    size_t encoded = trailing_number(encoding, length);
    size_t sum = 0;
    for (const char *p = encoding + length; *p && sum <= MAX_ENCODED_LENGTH; p += get_type_description_length(p))
        sum += round_up(quorvex_objc_type_size(p), 8);
    size_t larger = encoded > sum ? encoded : sum;
    return (int32_t)((larger > MAX_ENCODED_LENGTH ? MAX_ENCODED_LENGTH : larger) + FRAME_LENGTH_EXTRA);
}

static int32_t signature_frame_length(id receiver, Class cls, SEL selector)
{
    @try {
        NSMethodSignature *signature = [receiver methodSignatureForSelector:selector];
        NSUInteger length = [signature frameLength];
        return (int32_t)((length > MAX_ENCODED_LENGTH ? MAX_ENCODED_LENGTH : length) + FRAME_LENGTH_EXTRA);
    } @catch (id exception) {
        fprintf(stderr,
                "Halvergen.MacCatalyst: Failed to calculate the frame size for the method [%s %s] (%s). Using a value "
                "of %lu instead.\n",
                class_getName(cls), sel_getName(selector), [[exception description] UTF8String],
                (unsigned long)FALLBACK_FRAME_LENGTH);
    }
    return FALLBACK_FRAME_LENGTH + FRAME_LENGTH_EXTRA;
}

int32_t quorvex_get_frame_length(id receiver, SEL selector)
{
    if (!receiver)
        return NIL_FRAME_LENGTH;
    Class cls = object_getClass(receiver);
    const char *encoding = method_encoding(cls, selector);
    return encoding ? measured_frame_length(encoding) : signature_frame_length(receiver, cls, selector);
}

// The highest address of the calling thread's stack (once per thread).
static uintptr_t thread_stack_end(void)
{
    static __thread uintptr_t end;
    if (end)
        return end;
    pthread_attr_t attributes;
    end = UINTPTR_MAX;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void *address;
        size_t size;
        if (pthread_attr_getstack(&attributes, &address, &size) == 0)
            end = (uintptr_t)address + size;
        pthread_attr_destroy(&attributes);
    }
    return end;
}

static void receiver_and_selector(const struct QuorvexSendFrame *frame, int32_t kind, id *receiver, SEL *selector)
{
    switch (kind) {
    case QUORVEX_SEND_SUPER:
        *receiver = ((struct objc_super *)frame->rdi)->self;
        *selector = (SEL)frame->rsi;
        break;
    case QUORVEX_SEND_STRET:
        *receiver = (id)frame->rsi;
        *selector = (SEL)frame->rdx;
        break;
    case QUORVEX_SEND_SUPER_STRET:
        *receiver = ((struct objc_super *)frame->rsi)->self;
        *selector = (SEL)frame->rdx;
        break;
    default:
        *receiver = (id)frame->rdi;
        *selector = (SEL)frame->rsi;
    }
}

void quorvex_dyn_send_guarded(struct QuorvexSendFrame *frame, void (*target)(void), int32_t kind)
{
    id receiver;
    SEL selector;
    receiver_and_selector(frame, kind, &receiver, &selector);
    uint64_t reserve = round_up((size_t)quorvex_get_frame_length(receiver, selector), 16);
    uintptr_t available = thread_stack_end() - (uintptr_t)frame->stack_arguments;
    uint64_t copy = reserve < available ? reserve : (available & ~(uintptr_t)7);
    if (quorvex_marshal_objectivec_exception_mode == QUORVEX_OBJC_EXCEPTION_MODE_DISABLE) {
        quorvex_dyn_forward(frame, target, reserve, copy);
        return;
    }
    @try {
        quorvex_dyn_forward(frame, target, reserve, copy);
    } @catch (id exception) {
        quorvex_process_nsexception(exception);
    }
}
