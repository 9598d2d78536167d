// Patch request construction and printing (see patch-resolve.h).
#include "engine/patch/patch-resolve.h"

#include <cstdio>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"

// Builds patch requests and token records and prints requests for debugging. Requests are zeroed
// heap nodes linked through next, so whatever is not set here starts at zero; token records come
// from the caller's pool instead and are not freed one by one. Printing picks the field of data to
// read from the request's type, so type and target must agree.
VornJumpInfo *vorn_patch_info_list_prepend(VornJumpInfo *list, int ip, VornJumpInfoType type, const void *target)
{
    VornJumpInfo *ji = g_new0(VornJumpInfo, 1);
    ji->ip.i = ip;
    ji->type = type;
    ji->data.target = const_cast<void *>(target);
    ji->next = list;
    return ji;
}

GSList *vorn_patch_info_list_to_slist(VornJumpInfo *list)
{
    // Appending keeps the list order, but walks the output each time, so the cost grows with the
    // square of the length. A null list gives null.
    GSList *out = nullptr;
    for (VornJumpInfo *ji = list; ji; ji = ji->next)
        out = vorneg_g_slist_append(out, ji);
    return out;
}

VornJumpInfoToken *vorn_jump_info_token_new(VornMemPool *pool, VornImage *image, uint32_t token)
{
    auto *res = static_cast<VornJumpInfoToken *>(vorn_mempool_alloc0(pool, sizeof(VornJumpInfoToken)));
    res->image = image;
    res->token = token;
    return res;
}

VornJumpInfoToken *vorn_jump_info_token_new2(VornMemPool *pool, VornImage *image, uint32_t token,
                                             VornGenericContext *context)
{
    VornJumpInfoToken *res = vorn_jump_info_token_new(pool, image, token);
    // With no context, has_context keeps the zero from the pool allocation.
    if (context) {
        res->has_context = 1;
        res->context = *context;
    }
    return res;
}

namespace {

// Takes ownership of name and frees it, so callers pass a freshly allocated string.
void print_named(const char *kind, char *name)
{
    printf("[%s %s]", kind, name);
    vorneg_g_free(name);
}

} // namespace

void vorn_print_ji(const VornJumpInfo *ji)
{
    const char *kind = vorn_patch_info_name(ji->type);
    switch (ji->type) {
    case VORN_PATCH_INFO_METHOD:
    case VORN_PATCH_INFO_METHODCONST:
    case VORN_PATCH_INFO_METHOD_FTNDESC:
    case VORN_PATCH_INFO_LLVMONLY_INTERP_ENTRY:
        print_named(kind, vorn_method_full_name(ji->data.method, true));
        break;
    case VORN_PATCH_INFO_JIT_ICALL_ID:
        printf("[JIT_ICALL %s]", vorn_find_jit_icall_info((uint32_t)ji->data.jit_icall_id)->name);
        break;
    case VORN_PATCH_INFO_CLASS:
    case VORN_PATCH_INFO_VTABLE:
        print_named(kind, vorn_class_full_name(static_cast<VornClass *>(ji->data.target)));
        break;
    default:
        printf("[%s]", kind ? kind : "?");
    }
}
