// The Objective-C fixtures of bridge-objc-fixtures.h.
#import <Foundation/Foundation.h>

#include <string.h>

#include "bridge-objc-fixtures.h"

static NSMutableArray *captured;

static void keep_entry(NSString *message)
{
    // GNUstep hands the whole line: "date time program[pid:tid] message\n".
    NSRange start = [message rangeOfString:@"] "];
    NSString *text = start.location == NSNotFound ? message : [message substringFromIndex:NSMaxRange(start)];
    if ([text hasSuffix:@"\n"])
        text = [text substringToIndex:[text length] - 1];
    [captured addObject:text];
}

void bridge_log_capture(void)
{
    if (!captured)
        captured = [NSMutableArray new];
    [captured removeAllObjects];
    _NSLog_printf_handler = keep_entry;
}

int bridge_log_count(void) { return (int)[captured count]; }

const char *bridge_log_entry(int index) { return [[captured objectAtIndex:(NSUInteger)index] UTF8String]; }

id bridge_catch(void (*body)(void *), void *argument)
{
    @try {
        body(argument);
    } @catch (id exception) {
        return exception;
    }
    return nil;
}

void bridge_throw(const char *name, const char *reason, id user_info)
{
    @throw [NSException exceptionWithName:[NSString stringWithUTF8String:name]
                                   reason:[NSString stringWithUTF8String:reason]
                                 userInfo:user_info];
}

const char *bridge_exception_name(id exception) { return [[exception name] UTF8String]; }

const char *bridge_exception_reason(id exception) { return [[exception reason] UTF8String]; }

@protocol FrameProtocol
- (void)onlyInProtocol:(double)a :(double)b;
@end

@interface FrameFixture : NSObject <FrameProtocol>
@end

@implementation FrameFixture
- (void)forwardInvocation:(NSInvocation *)invocation
{
    (void)invocation;
}
@end

@interface RaisingDelegate : NSObject
@end

@implementation RaisingDelegate
- (void)applicationDidFinishLaunching:(id)application
{
    (void)application;
    [NSException raise:NSGenericException format:@"launch failed"];
}
@end
