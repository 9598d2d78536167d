// Blocks made by managed code and their conversions to and from managed delegates. A managed
// block is the platform's block layout extended by two GC handles (the block's own, and the
// handle a heap copy holds); its descriptor, on the heap and shared by the block and its copies,
// is the platform's descriptor with copy and dispose helpers and a signature, extended by a
// reference count. The count includes the original block (managed code creates the descriptor
// with count 1 and releases it with quorvex_block_descriptor_release when the block goes), so a
// copy made after earlier copies died never reads a freed descriptor; the descriptor is freed
// when the count reaches 0.
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

struct QuorvexBlockDescriptor {
    uint64_t reserved;
    uint64_t size;
    void (*copy_helper)(void *destination, void *source);
    void (*dispose_helper)(void *block);
    const char *signature;
    int32_t ref_count;
};

struct QuorvexBlockLiteral {
    void *isa;
    int32_t flags;
    int32_t reserved;
    void (*invoke)(void);
    struct QuorvexBlockDescriptor *descriptor;
    GCHandle local_handle;   // the delegate, held by the block managed code made
    GCHandle global_handle;  // the delegate, held by a heap copy
};

extern struct QuorvexBlockDescriptor quorvex_block_descriptor;

const struct QuorvexBlockDescriptor *quorvex_get_block_descriptor(void);
void quorvex_copy_helper(void *destination, void *source);
void quorvex_dispose_helper(void *block);
// Drops one reference to a heap descriptor, freeing it at 0 (the static template is never freed).
void quorvex_block_descriptor_release(struct QuorvexBlockDescriptor *descriptor);

struct VornObject *quorvex_get_delegate_for_block_parameter(struct VornMethod *method, uint32_t token,
                                                            int32_t parameter, void *block,
                                                            GCHandle *exception_gchandle);
// A heap block calling the delegate, with one reference the caller owns and must release.
void *quorvex_get_block_for_delegate(struct VornMethod *method, struct VornObject *delegate, const void *descriptor,
                                     uint32_t token, GCHandle *exception_gchandle);

QUORVEX_END_DECLS
