// Autorelease for heap blocks. Blocks of this blocks runtime are not Objective-C objects, so
// they cannot be sent autorelease; a small owner object takes the block's reference instead and
// the current autorelease pool releases the block, once, when it releases the owner.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Hands the caller's reference to a heap block (from _Block_copy) to the current autorelease
// pool and answers the block, which stays valid until the pool is drained; null answers null.
void *vorn_block_autorelease(void *block);

#ifdef __cplusplus
}
#endif
