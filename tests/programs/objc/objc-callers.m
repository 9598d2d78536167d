// Objective-C callers for the bridge's programs: compiled message sends (the GNU runtime's
// look-up and call) to objects and classes whose methods are implemented in managed code, as an
// application's own Objective-C code sends them, with blocks of its own and a watch on object
// lifetimes. The programs call these through platform invoke.
#import <Foundation/Foundation.h>

#include <objc/runtime.h>
#include <stdio.h>
#include <string.h>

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


// Lifetimes: a watch associated with an object counts the object's deallocation (associations
// are released when their owner is deallocated); retain and release as compiled code sends them.
@interface CallersDeallocWatch : NSObject
@end

static int callers_deallocations;

@implementation CallersDeallocWatch
- (void)dealloc
{
    callers_deallocations++;
    [super dealloc];
}
@end

static char callers_watch_key;

// The host executable provides associated objects; this runtime's headers do not declare them.
void objc_setAssociatedObject(id object, const void *key, id value, unsigned long policy);
enum { CALLERS_ASSOCIATION_RETAIN_NONATOMIC = 1 };

__attribute__((visibility("default"))) void callers_watch_dealloc(id object)
{
    CallersDeallocWatch *watch = [CallersDeallocWatch new];
    objc_setAssociatedObject(object, &callers_watch_key, watch, CALLERS_ASSOCIATION_RETAIN_NONATOMIC);
    [watch release];
}

__attribute__((visibility("default"))) int callers_deallocated(void) { return callers_deallocations; }

__attribute__((visibility("default"))) void callers_retain(id object) { [object retain]; }

__attribute__((visibility("default"))) void callers_release(id object) { [object release]; }

// Blocks as a compiler lays them out (this compiler has no block literals): a stack block
// without copy and dispose helpers whose captured state is a pointer to the caller's record of
// the visits, written as "text@index;" per call.
typedef struct CallersVisits {
    char text[128];
    int calls;
} CallersVisits;

typedef struct CallersBlock CallersBlock;
struct CallersBlockDescriptor {
    unsigned long reserved;
    unsigned long size;
};
struct CallersBlock {
    void *isa;
    int flags;
    int reserved;
    void (*invoke)(CallersBlock *block, id object, unsigned long index, BOOL *stop);
    struct CallersBlockDescriptor *descriptor;
    CallersVisits *visits;
};

extern void *_NSConcreteStackBlock[];
void *_Block_copy(const void *block);
void _Block_release(const void *block);

static void callers_block_visit(CallersBlock *block, id object, unsigned long index, BOOL *stop)
{
    CallersVisits *visits = block->visits;
    size_t used = strlen(visits->text);
    snprintf(visits->text + used, sizeof visits->text - used, "%s@%lu;", object ? [object UTF8String] : "nil", index);
    visits->calls++;
    *stop = NO;
}

static struct CallersBlockDescriptor callers_block_descriptor = {0, sizeof(CallersBlock)};

@protocol VisitorOwner
- (void)each:(id)visitor;
- (id)visitor;
@end

// Sends each: with a block of Objective-C's own; answers what the block saw.
__attribute__((visibility("default"))) const char *callers_each(id<VisitorOwner> target)
{
    static CallersVisits visits;
    memset(&visits, 0, sizeof visits);
    CallersBlock block = {_NSConcreteStackBlock, 0, 0, callers_block_visit, &callers_block_descriptor, &visits};
    [target each:(id)&block];
    return visits.text;
}

// Sends each: with nil.
__attribute__((visibility("default"))) void callers_each_nil(id<VisitorOwner> target) { [target each:nil]; }

// Calls the block the target's visitor method answers, for "from C" at indexes 3 and 4. The
// answer is autoreleased, as a method's result is: the copy taken before its pool drains keeps
// it, and is released after the calls. Answers whether there was a block (the managed side
// records the calls itself).
__attribute__((visibility("default"))) int callers_call_visitor(id<VisitorOwner> target)
{
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    CallersBlock *block = (CallersBlock *)_Block_copy([target visitor]);
    [pool drain];
    if (!block)
        return 0;
    BOOL stop = NO;
    NSString *text = [NSString stringWithUTF8String:"from C"];
    block->invoke(block, text, 3, &stop);
    block->invoke(block, text, 4, &stop);
    _Block_release(block);
    return 1;
}
