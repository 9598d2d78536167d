// Generic contexts of frames (see stack-walk-generic.h).
//
// Shared code keeps its method runtime generic context in a stack slot for its whole body, or
// reads the context from `this`; the JIT info's generic part says where. A method runtime generic
// context of a method without its own type arguments is reported as its class vtable, so the word
// is a method context exactly when the method has a method instantiation.
#include "engine/unwind/stack-walk-generic.h"

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/jit-info.h"

namespace {

bool has_method_inst(VornMethod *method)
{
    VornGenericContext *context = vorn_method_get_context(method);
    return context && context->method_inst;
}

uintptr_t read_location(const VornContext *ctx, bool in_reg, uint32_t reg, int32_t offset)
{
    g_assert(reg < 16);
    uintptr_t value = (uintptr_t)ctx->gregs[reg];
    return in_reg ? value : *reinterpret_cast<const uintptr_t *>(value + (intptr_t)offset);
}

// The raw word: the runtime generic context argument or `this`.
uintptr_t read_context_word(VornJitInfo *ji, VornGenericJitInfo *gi, const VornContext *ctx)
{
    if (!gi->nlocs)
        return read_location(ctx, gi->this_in_reg, gi->this_reg, gi->this_offset);
    auto offset = (uint32_t)((uint8_t *)(uintptr_t)ctx->gregs[VORN_AMD64_RIP] - static_cast<uint8_t *>(ji->code_start));
    int i = 0;
    for (; i < gi->nlocs; i++) {
        const VornLocListEntry &loc = gi->locations[i];
        if (offset >= loc.from && (loc.to == 0 || offset < loc.to))
            break;
    }
    g_assert(i < gi->nlocs);
    const VornLocListEntry &loc = gi->locations[i];
    return read_location(ctx, loc.is_reg, loc.reg, loc.offset);
}

// The generic definition the method's class is an instance of (the class itself otherwise).
VornClass *definition_of(VornClass *klass)
{
    return vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : klass;
}

} // namespace

bool vorn_generic_context_in_rgctx(VornMethod *method)
{
    bool is_static = (method->flags & METHOD_ATTRIBUTE_STATIC) || (method->signature && !method->signature->hasthis);
    if (has_method_inst(method) || method->is_generic || is_static)
        return true;
    return method->klass && (m_class_is_valuetype(method->klass) || mini_method_is_default_method(method));
}

void *vorn_get_generic_info_from_stack_frame(VornJitInfo *ji, VornContext *ctx)
{
    VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(ji);
    if (!gi || !gi->has_this)
        return nullptr;
    uintptr_t word = read_context_word(ji, gi, ctx);
    if (!word)
        return nullptr;
    VornMethod *method = vorn_jit_info_get_method(ji);
    if (!vorn_generic_context_in_rgctx(method))
        return reinterpret_cast<VornObject *>(word)->vtable;
    auto *mrgctx = reinterpret_cast<VornMethodRuntimeGenericContext *>(word);
    return has_method_inst(method) ? static_cast<void *>(mrgctx) : static_cast<void *>(mrgctx->class_vtable);
}

VornGenericContext vorn_get_generic_context_from_stack_frame(VornJitInfo *ji, void *generic_info)
{
    VornMethod *method = vorn_jit_info_get_method(ji);
    g_assert(method->is_inflated);
    VornGenericContext context {};
    VornVtable *vtable;
    if (has_method_inst(method)) {
        auto *mrgctx = static_cast<VornMethodRuntimeGenericContext *>(generic_info);
        vtable = mrgctx->class_vtable;
        context.method_inst = mrgctx->method_inst;
    } else {
        vtable = static_cast<VornVtable *>(generic_info);
    }
    // The runtime class may derive from the method's class: find the instance of the method's
    // generic class among its parents.
    VornClass *definition = definition_of(method->klass);
    VornClass *klass = vtable ? vtable->klass : nullptr;
    while (klass && definition_of(klass) != definition)
        klass = klass->parent;
    g_assert(klass);
    if (vorn_class_is_ginst(klass))
        context.class_inst = vorn_class_get_generic_class(klass)->context.class_inst;
    return context;
}

VornMethod *get_method_from_stack_frame(VornJitInfo *ji, void *generic_info)
{
    VornMethod *method = vorn_jit_info_get_method(ji);
    if (!generic_info)
        return method;
    VornGenericContext context = vorn_get_generic_context_from_stack_frame(ji, generic_info);
    VornMethod *declaring = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    VornError error;
    error_init(&error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(declaring, &context, &error);
    g_assert(is_ok(&error));
    return inflated;
}
