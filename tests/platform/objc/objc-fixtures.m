// The fixture classes of objc-fixtures.h.
#import <Foundation/Foundation.h>

#include "objc-fixtures.h"
#include "platform/objc/dispatch-main-queue.h"

int shim_counted_deallocs;
int shim_launches;
int shim_queued_runs;

@interface ShimFixture : NSObject
@end

@implementation ShimFixture
- (long)sevenPointers:(char *)a :(char *)b :(char *)c :(char *)d :(char *)e :(char *)f :(char *)g
{
    return (long)((uintptr_t)a + 2 * (uintptr_t)b + 3 * (uintptr_t)c + 4 * (uintptr_t)d + 5 * (uintptr_t)e +
                  6 * (uintptr_t)f + 7 * (uintptr_t)g);
}

- (double)nineDoubles:(double)a :(double)b :(double)c :(double)d :(double)e :(double)f :(double)g :(double)h :(double)i
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i;
}

- (struct ShimQuad)quad:(double)x
{
    struct ShimQuad q = {x, x + 1, x + 2, x + 3};
    return q;
}

- (NSString *)description
{
    return @"fixture";
}

- (void)raise:(NSString *)reason
{
    [NSException raise:NSInvalidArgumentException format:@"%@", reason];
}
@end

@interface ShimCounted : NSObject
@end

@implementation ShimCounted
- (void)dealloc
{
    shim_counted_deallocs++;
    [super dealloc];
}
@end

@interface ShimLaunchDelegate : NSObject
@end

@implementation ShimLaunchDelegate
- (void)applicationDidFinishLaunching:(id)application
{
    (void)application;
    shim_launches++;
}
@end

static void count_queued_run(void *context)
{
    (void)context;
    shim_queued_runs++;
}

@interface ShimOptionsDelegate : NSObject
@end

@implementation ShimOptionsDelegate
- (BOOL)application:(id)application didFinishLaunchingWithOptions:(id)options
{
    (void)application;
    (void)options;
    shim_launches += 10;
    dispatch_async_f(dispatch_get_main_queue(), NULL, count_queued_run);
    return YES;
}
@end

id shim_catch(void (*body)(void *), void *argument)
{
    @try {
        body(argument);
    } @catch (id exception) {
        return exception;
    }
    return nil;
}
