// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "engine/aot-runtime.h"
#include "engine/exceptions.h"
#include "engine/generic-sharing.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-runtime.h"
#include "engine/trampolines.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

[[noreturn]] void trap_mini_add_method_trampoline(void) { not_built("mini_add_method_trampoline"); }

[[noreturn]] void trap_mini_get_breakpoint_trampoline(void) { not_built("mini_get_breakpoint_trampoline"); }

[[noreturn]] void trap_mini_get_vtable_trampoline(void) { not_built("mini_get_vtable_trampoline"); }

[[noreturn]] void trap_vorn_create_delegate_trampoline(void) { not_built("vorn_create_delegate_trampoline"); }

[[noreturn]] void trap_vorn_create_jit_trampoline(void) { not_built("vorn_create_jit_trampoline"); }

}  // namespace

void *mini_add_method_trampoline(
    VornMethod *method, void *compiled_method, bool add_static_rgctx_tramp, bool add_unbox_tramp)
{
    return reinterpret_cast<void *>(trap_mini_add_method_trampoline);
}
void *mini_get_breakpoint_trampoline(void)
{
    return reinterpret_cast<void *>(trap_mini_get_breakpoint_trampoline);
}
void *mini_get_vtable_trampoline(VornVtable *vtable, int slot_index)
{
    return reinterpret_cast<void *>(trap_mini_get_vtable_trampoline);
}
void mini_init_delegate(
    VornDelegate **delegate, VornObject **target, void *addr, VornMethod *method, VornError *error)
{
    not_built("mini_init_delegate");
}
void mini_register_jit_icalls(void) {}
VornJitInfo *vorn_aot_find_jit_info(VornImage *image, void *addr) { not_built("vorn_aot_find_jit_info"); }
bool vorn_aot_get_cached_class_info(VornClass *klass, VornCachedClassInfo *info)
{
    not_built("vorn_aot_get_cached_class_info");
}
bool vorn_aot_get_class_from_name(
    VornImage *image, const char *name_space, const char *name, VornClass **klass)
{
    not_built("vorn_aot_get_class_from_name");
}
void vorn_aot_init(void) {}
void vorn_aot_set_make_unreadable(bool unreadable) {}
void *vorn_create_delegate_trampoline(VornClass *klass)
{
    return reinterpret_cast<void *>(trap_vorn_create_delegate_trampoline);
}
void *vorn_create_jit_trampoline(VornMethod *method, VornError *error)
{
    return reinterpret_cast<void *>(trap_vorn_create_jit_trampoline);
}
void vorn_generic_sharing_init(void) {}
bool vorn_get_frame_info(
    int32_t skip, VornMethod **out_method, int32_t *il_offset, int32_t *native_offset, char **file,
    int32_t *line, int32_t *column)
{
    not_built("vorn_get_frame_info");
}
VornArray *vorn_get_trace(VornObject *exc, int32_t skip, bool need_file_info) { not_built("vorn_get_trace"); }
void vorn_init_native_crash_info(void) {}
VornJitStats vorn_jit_stats;
void vorn_lldb_init(const char *options) {}
bool vorn_method_needs_static_rgctx_invoke(VornMethod *method, bool allow_type_vars)
{
    not_built("vorn_method_needs_static_rgctx_invoke");
}
void *vorn_resolve_patch_target_ext(
    VornMemManager *mem_manager, VornMethod *method, uint8_t *code, VornJumpInfo *patch_info,
    bool run_cctors, VornError *error)
{
    not_built("vorn_resolve_patch_target_ext");
}
void vorn_runtime_install_handlers(void) {}
void vorn_runtime_setup_stat_profiler(void) {}
void vorn_set_cast_details(VornClass *from, VornClass *to)
{
    not_built("vorn_set_cast_details");
}
void vorn_set_generic_sharing_supported(bool supported) {}
void vorn_set_generic_sharing_vt_supported(bool supported) {}
void vorn_set_partial_sharing_supported(bool supported) {}
void vorn_trampolines_init(void) {}
