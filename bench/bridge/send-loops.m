// The send loops of send-loops.h.
#import <Foundation/NSObject.h>

#include "bridge/catching-sends.h"
#include "platform/objc/objc-msgsend.h"
#include "send-loops.h"

@interface BenchTarget : NSObject {
@public
    long ticks;
}
- (void)tick:(long)amount;
@end

@implementation BenchTarget
- (void)tick:(long)amount
{
    ticks += amount;
}
@end

id bench_new_target(void) { return [BenchTarget new]; }

long bench_target_ticks(id target) { return ((BenchTarget *)target)->ticks; }

void bench_compiled_sends(id target, long count)
{
    for (long i = 0; i < count; i++)
        [target tick:1];
}

void bench_shim_sends(id target, long count)
{
    void (*send)(id, SEL, long) = (void (*)(id, SEL, long))(void (*)(void))objc_msgSend;
    SEL selector = @selector(tick:);
    for (long i = 0; i < count; i++)
        send(target, selector, 1);
}

void bench_catching_sends(id target, long count)
{
    void (*send)(id, SEL, long) = (void (*)(id, SEL, long))quorvex_dyn_objc_msgSend;
    SEL selector = @selector(tick:);
    for (long i = 0; i < count; i++)
        send(target, selector, 1);
}
