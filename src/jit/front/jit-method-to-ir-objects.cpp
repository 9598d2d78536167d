// Allocation (see jit-method-to-ir-objects.h): the collector's managed allocator with the vtable
// and, when known, the instance size; the allocation helper when there is no allocator; the
// token-indexed helper for core-library classes in the out-of-line blocks of precompiled code.
#include "jit/front/jit-method-to-ir-objects.h"

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/type-names.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

static VornInst *fail_abstract(VornCfg *cfg, VornClass *klass)
{
    char *name = vorn_type_get_full_name(klass);
    vorn_error_set_member_access(cfg->error, "Cannot create an abstract class: %s", name);
    vorneg_g_free(name);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    return nullptr;
}

static bool uses_corlib_token_helper(VornCfg *cfg, VornClass *klass)
{
    return cfg->aot_mode && cfg->cbb->out_of_line && klass->type_token && klass->image == vorn_get_corlib() &&
           klass->class_kind != VORN_CLASS_GINST;
}

// The allocator call with the vtable and the instance size.
static VornInst *call_allocator(VornCfg *cfg, VornMethod *allocator, VornClass *klass, VornInst *vtable)
{
    if (klass->instance_size < VORN_OBJECT_HEADER_SIZE)
        vorneg_g_error_noreturn("Invalid size %d for class %s", klass->instance_size, klass->name);
    VornInst *args[2] = {vtable, vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(klass->instance_size))};
    return vorn_emit_method_call(cfg, allocator, args, nullptr);
}

// Shared code: the instantiation's vtable from the context. Over reference types the shared
// class has the instantiations' size; a class shared over value types does not.
static VornInst *alloc_shared(VornCfg *cfg, VornClass *klass, bool for_box, int context_used)
{
    bool known_size = !mini_is_gsharedvt_klass(klass);
    VornMethod *allocator = vorn_gc_get_managed_allocator(klass, for_box, known_size);
    VornInst *vtable = mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_VTABLE);
    if (!allocator) {
        VornInst *args[1] = {vtable};
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_object_new_specific, args)->inst;
    }
    if (!known_size) {
        VornInst *args[1] = {vtable};
        return vorn_emit_method_call(cfg, allocator, args, nullptr);
    }
    return call_allocator(cfg, allocator, klass, vtable);
}

VornInst *handle_alloc(VornCfg *cfg, VornClass *klass, bool for_box, int context_used)
{
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT)
        return fail_abstract(cfg, klass);
    // The instance size is known once the class is initialised; a class that fails there never
    // reaches it.
    if (!vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return nullptr;
    }
    if (context_used)
        return alloc_shared(cfg, klass, for_box, context_used);
    if (uses_corlib_token_helper(cfg, klass)) {
        VornInst *args[1] = {vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(klass->type_token & 0xffffff))};
        return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_helper_newobj_mscorlib, args)->inst;
    }
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(klass, &error);
    if (!vt || !is_ok(&error)) {
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return nullptr;
    }
    VornMethod *allocator = vorn_gc_get_managed_allocator(klass, for_box, true);
    VornInst *vtable = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_VTABLE,
                                                  klass);
    if (!vtable)
        return nullptr;
    if (allocator)
        return call_allocator(cfg, allocator, klass, vtable);
    VornInst *args[1] = {vtable};
    return &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_object_new_specific, args)->inst;
}
