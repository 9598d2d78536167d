// The names of the patch request kinds, generated from the kind list in jump-info.h.
#include "engine/patch/jump-info.h"

static const char *const patch_info_str[] = {
#define VORN_PATCH_INFO_NAME(k) #k,
    VORN_PATCH_INFO_KINDS(VORN_PATCH_INFO_NAME)
#undef VORN_PATCH_INFO_NAME
};
static_assert(sizeof(patch_info_str) / sizeof(patch_info_str[0]) == VORN_PATCH_INFO_NUM);

const char *vorn_patch_info_name(int type)
{
    if (type < 0 || type >= VORN_PATCH_INFO_NUM)
        return nullptr;
    return patch_info_str[type];
}
