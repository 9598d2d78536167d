// Objective-C callers for the registrar's programs: compiled message sends (the GNU runtime's
// look-up and call) to objects and classes whose methods are implemented in managed code, as an
// application's own Objective-C code sends them. The programs call these through platform invoke.
#import <Foundation/Foundation.h>

#include <objc/runtime.h>

@protocol RegisteredAdder
- (long)add:(long)a to:(long)b;
- (double)half:(double)value;
- (long)accumulate:(long)value;
- (double)scale:(double)value;
- (void)greetingInto:(NSString **)text;
- (long)handleOf:(id)object;
+ (int)twice:(int)value;
@end

__attribute__((visibility("default"))) long callers_add(id<RegisteredAdder> target, long a, long b)
{
    return [target add:a to:b];
}

__attribute__((visibility("default"))) double callers_half(id<RegisteredAdder> target, double value)
{
    return [target half:value];
}

__attribute__((visibility("default"))) long callers_accumulate(id<RegisteredAdder> target, long value)
{
    return [target accumulate:value];
}

__attribute__((visibility("default"))) double callers_scale(id<RegisteredAdder> target, double value)
{
    return [target scale:value];
}

__attribute__((visibility("default"))) int callers_class_twice(const char *class_name, int value)
{
    return [(Class<RegisteredAdder>)objc_getClass(class_name) twice:value];
}

// The text an out parameter received (the variable holds a string before the call), "(nil)" when
// the method left it nil.
__attribute__((visibility("default"))) const char *callers_out_text(id<RegisteredAdder> target)
{
    NSString *text = @"set before the call";
    [target greetingInto:&text];
    return text ? [text UTF8String] : "(nil)";
}

// Whether handleOf: of a new string (which has no managed peer yet) answers the string itself.
__attribute__((visibility("default"))) int callers_handle_of_new_string(id<RegisteredAdder> target)
{
    NSString *text = [NSString stringWithUTF8String:"no peer yet"];
    return [target handleOf:text] == (long)text;
}

// [[class alloc] init]: the managed constructor runs for an object Objective-C allocated.
__attribute__((visibility("default"))) id callers_new(const char *class_name)
{
    return [[objc_getClass(class_name) alloc] init];
}

// "%@" of the object: the text its description answers, as a C string the autorelease pool owns.
__attribute__((visibility("default"))) const char *callers_describe(id object)
{
    return [[NSString stringWithFormat:@"%@", object] UTF8String];
}

