// vorn_block_autorelease: an autoreleased VornBlockOwner whose deallocation releases the block.
#import <Foundation/NSObject.h>

#include "platform/objc/block-autorelease.h"

void _Block_release(const void *block);

@interface VornBlockOwner : NSObject {
    void *_block;
}
- (id)initWithBlock:(void *)block;
@end

@implementation VornBlockOwner
- (id)initWithBlock:(void *)block
{
    if ((self = [super init]))
        _block = block;
    return self;
}

- (void)dealloc
{
    _Block_release(_block);
    [super dealloc];
}
@end

void *vorn_block_autorelease(void *block)
{
    if (!block)
        return block;
    [[[VornBlockOwner alloc] initWithBlock:block] autorelease];
    return block;
}
