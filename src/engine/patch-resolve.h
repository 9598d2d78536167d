// Building and printing patch requests: heap request lists, token records in an image pool, and
// a one-line description of a request for debugging output.
#pragma once

#include <cstdint>

#include "engine/jump-info.h"

struct VornMemPool;

// A zeroed heap request {ip, type, target} in front of list.
VornJumpInfo *vorn_patch_info_list_prepend(VornJumpInfo *list, int ip, VornJumpInfoType type, const void *target);
VornJumpInfoToken *vorn_jump_info_token_new(VornMemPool *pool, VornImage *image, uint32_t token);
// As vorn_jump_info_token_new, with a copy of context when one is given.
VornJumpInfoToken *vorn_jump_info_token_new2(VornMemPool *pool, VornImage *image, uint32_t token,
                                             VornGenericContext *context);
// Prints "[KIND]", or with the method's or class's full name where the kind names one.
void vorn_print_ji(const VornJumpInfo *ji);
