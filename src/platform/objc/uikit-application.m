// UIApplicationMain stand-in: see uikit-application.h.
#import <Foundation/Foundation.h>

#include "platform/objc/dispatch-main-queue.h"
#include "platform/objc/uikit-application.h"

// A new instance of the named class; nil for a nil name.
static id instantiate(NSString *name, NSString *role)
{
    if (!name)
        return nil;
    Class cls = NSClassFromString(name);
    if (!cls)
        [NSException raise:NSInternalInconsistencyException
                    format:@"Unable to instantiate the %@ instance. No class named %@ is loaded.", role, name];
    return [[cls alloc] init];
}

static void finish_launching(id application, id delegate)
{
    if ([delegate respondsToSelector:@selector(application:didFinishLaunchingWithOptions:)])
        [delegate performSelector:@selector(application:didFinishLaunchingWithOptions:)
                       withObject:application
                       withObject:nil];
    else if ([delegate respondsToSelector:@selector(applicationDidFinishLaunching:)])
        [delegate performSelector:@selector(applicationDidFinishLaunching:) withObject:application];
}

// Runs queued work, giving the run loop's ready sources a turn after each round, until a round
// finds the queue empty.
static void run_until_idle(void)
{
    NSRunLoop *loop = [NSRunLoop currentRunLoop];
    for (;;) {
        NSAutoreleasePool *pool = [NSAutoreleasePool new];
        int ran = vorn_main_queue_drain();
        [loop runMode:NSDefaultRunLoopMode beforeDate:[NSDate distantPast]];
        [pool drain];
        if (!ran)
            return;
    }
}

int UIApplicationMain(int argc, char **argv, id principal_class_name, id delegate_class_name)
{
    (void)argc;
    (void)argv;
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    id application = instantiate(principal_class_name, @"UIApplication");
    id delegate = instantiate(delegate_class_name, @"UIApplication delegate");
    finish_launching(application, delegate);
    [pool drain];
    run_until_idle();
    [delegate release];
    [application release];
    return 0;
}
