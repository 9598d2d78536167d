// The Objective-C side of the managed-call benchmark: compiled sends (the GNU runtime's look-up
// and call) of add:to: to an object whose method is implemented in managed code, timed together.
#import <Foundation/Foundation.h>

#include <time.h>

@protocol ManagedAdder
- (long)add:(long)a to:(long)b;
@end

// The sum of [target add:i to:1] for i below calls; *nanoseconds receives the time they took.
__attribute__((visibility("default"))) long bench_time_adds(id<ManagedAdder> target, long calls, long *nanoseconds)
{
    struct timespec start, end;
    long sum = 0;
    timespec_get(&start, TIME_UTC);
    for (long i = 0; i < calls; i++)
        sum += [target add:i to:1];
    timespec_get(&end, TIME_UTC);
    *nanoseconds = (end.tv_sec - start.tv_sec) * 1000000000L + (end.tv_nsec - start.tv_nsec);
    return sum;
}
