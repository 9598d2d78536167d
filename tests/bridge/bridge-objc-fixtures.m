// The Objective-C fixtures of bridge-objc-fixtures.h.
#import <Foundation/Foundation.h>

#include <objc/runtime.h>
#include <string.h>

#include "bridge-objc-fixtures.h"

static NSMutableArray *captured;
static NSLog_printf_handler *printing_handler;
static bool capturing;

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
    if (!capturing)
        printing_handler = _NSLog_printf_handler;
    capturing = true;
    _NSLog_printf_handler = keep_entry;
}

void bridge_log_release(void)
{
    if (capturing)
        _NSLog_printf_handler = printing_handler;
    capturing = false;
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

// Adopts FrameProtocol at load (declaring the adoption would make the compiler ask for the method).
@interface FrameFixture : NSObject
@end

@implementation FrameFixture
+ (void)load
{
    class_addProtocol(self, @protocol(FrameProtocol));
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
