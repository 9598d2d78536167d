// The host's start-up classes (host-classes.h). The GNU compiler has no block literals, so the
// release that QuorvexNSThreadObject queues on the main queue is a function with a context.
#import <Foundation/Foundation.h>

#include <stdlib.h>

#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/host-classes.h"
#include "platform/objc/dispatch-main-queue.h"
#include "platform/objc/objc-msgsend.h"

@interface QuorvexCocoaThreadInitializer : NSObject {
    void (*the_func)(void);
}
- (id)initWithFunc:(void (*)(void))func;
- (void)entryPoint:(id)argument;
@end

@implementation QuorvexCocoaThreadInitializer
- (id)initWithFunc:(void (*)(void))func
{
    self = [super init];
    if (self) {
        the_func = func;
        [NSThread detachNewThreadSelector:@selector(entryPoint:) toTarget:self withObject:nil];
    }
    return self;
}

- (void)entryPoint:(id)argument
{
    (void)argument;
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    if (the_func)
        the_func();
    [pool drain];
}
@end

@interface QuorvexNSThreadObject : NSObject {
    void *target;
    SEL selector;
    id argument;
    BOOL is_direct_binding;
}
- (id)initWithData:(void *)targ selector:(SEL)sel argument:(id)arg is_direct_binding:(BOOL)is_direct;
- (void)start:(id)unused;
@end

// What a deallocated QuorvexNSThreadObject leaves to release on the main queue.
struct ThreadObjectRelease {
    id target;  // nil when not a direct binding
    id argument;
};

static void release_on_main_queue(void *context)
{
    struct ThreadObjectRelease *release = context;
    [release->target release];
    [release->argument release];
    free(release);
}

@implementation QuorvexNSThreadObject
- (id)initWithData:(void *)targ selector:(SEL)sel argument:(id)arg is_direct_binding:(BOOL)is_direct
{
    target = is_direct ? (void *)[(id)targ retain] : targ;
    selector = sel;
    argument = [arg retain];
    is_direct_binding = is_direct;
    return self;
}

- (void)start:(id)unused
{
    (void)unused;
    typedef void (*send_one)(void *, SEL, id);
    if (is_direct_binding)
        ((send_one)(void (*)(void))objc_msgSend)(target, selector, argument);
    else
        ((send_one)(void (*)(void))objc_msgSendSuper)(target, selector, argument);
}

- (void)dealloc
{
    struct ThreadObjectRelease *release = malloc(sizeof *release);
    if (release) {
        release->target = is_direct_binding ? (id)target : nil;
        release->argument = argument;
        dispatch_async_f(dispatch_get_main_queue(), release, release_on_main_queue);
    }
    [super dealloc];
}
@end

@interface QuorvexGCSupport : NSObject
- (void)start;
- (void)memoryWarning:(NSNotification *)notification;
@end

@implementation QuorvexGCSupport
- (id)init
{
    self = [super init];
    if (self)
        [[NSNotificationCenter defaultCenter] addObserver:self
                                                 selector:@selector(memoryWarning:)
                                                     name:@"UIApplicationDidReceiveMemoryWarningNotification"
                                                   object:nil];
    return self;
}

- (void)start
{
}

- (void)memoryWarning:(NSNotification *)notification
{
    (void)notification;
    GCHandle exception = 0;
    quorvex_gc_collect(&exception);
    quorvex_process_managed_exception_gchandle(exception);
}
@end

id quorvex_initialize_cocoa_threads(void (*func)(void))
{
    return [[[QuorvexCocoaThreadInitializer alloc] initWithFunc:func] autorelease];
}

void quorvex_create_gc_support(void) { [[[QuorvexGCSupport alloc] init] autorelease]; }
