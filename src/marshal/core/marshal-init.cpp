// Start-up of the marshalling layer, the one installed copy of the emitter table, and the table
// of runtime services handed to the marshalling IL component. Front ends read the emitter table
// without a lock: it is copied before the flag is published and never changes.
#include "marshal/core/marshal-init.h"

#include <atomic>

#include "eglib/goutput.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/helpers/marshal-helper-calls.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/ilgen/marshal-shared.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/class/method-free.h"
#include "utils/locks/vorn-os-mutex.h"
#include "reflection/reflection-type-lookup.h"

namespace {

VornMarshalLightweightCallbacks marshal_lightweight_cb;
std::atomic<bool> lightweight_cb_inited{false};

void memory_barrier(void) { vorn_memory_barrier(); }

IlgenCallbacksToVorn ilgen_callbacks = {
    vorn_get_object_type,
    vorn_marshal_get_ptr_to_string_conv,
    vorn_class_is_subclass_of_internal,
    vorn_class_native_size,
    vorn_class_try_get_handleref_class,
    vorn_class_try_get_safehandle_class,
    vorn_class_try_get_stringbuilder_class,
    &vorn_defaults,
    vorn_marshal_boolean_conv_in_get_local_type,
    vorn_marshal_boolean_managed_conv_in_get_conv_arg_class,
    vorn_marshal_get_ptr_to_stringbuilder_conv,
    vorn_marshal_get_string_encoding,
    vorn_marshal_get_string_to_ptr_conv,
    vorn_marshal_get_stringbuilder_to_ptr_conv,
    vorn_marshal_load_type_info,
    vorn_marshal_shared_conv_to_icall,
    vorn_marshal_shared_emit_marshal_custom_get_instance,
    vorn_marshal_shared_emit_struct_conv,
    vorn_marshal_shared_emit_struct_conv_full,
    vorn_marshal_shared_get_method_nofail,
    vorn_marshal_shared_get_sh_dangerous_add_ref,
    vorn_marshal_shared_get_sh_dangerous_release,
    vorn_marshal_shared_init_safe_handle,
    vorn_marshal_shared_is_in,
    vorn_marshal_shared_is_out,
    vorn_pinvoke_is_unicode,
    vorn_reflection_type_from_name_checked,
    memory_barrier,
    vorn_marshal_need_free,
    vorn_get_int_type,
    vorn_marshal_shared_mb_emit_exception_marshal_directive,
    vorn_mb_add_local,
    vorn_mb_emit_add_to_local,
    vorn_mb_emit_auto_layout_exception,
    vorn_mb_emit_branch,
    vorn_mb_emit_branch_label,
    vorn_mb_emit_byte,
    vorn_mb_emit_exception,
    vorn_mb_emit_exception_full,
    vorn_mb_emit_icall_id,
    vorn_mb_emit_icon,
    vorn_mb_emit_ldarg,
    vorn_mb_emit_ldarg_addr,
    vorn_mb_emit_ldflda,
    vorn_mb_emit_ldloc,
    vorn_mb_emit_ldloc_addr,
    vorn_mb_emit_managed_call,
    vorn_mb_emit_op,
    vorn_mb_emit_stloc,
    vorn_mb_get_label,
    vorn_mb_patch_branch,
};

} // namespace

void vorn_marshal_init(void)
{
    vorn_marshal_mutex_init();
    vorn_marshal_register_helper_calls();
    vorn_marshal_register_layout_counter();
    vorn_method_free_install_wrappers_hook(vorn_marshal_free_dynamic_wrappers);
}

void vorn_install_marshal_callbacks(VornMarshalLightweightCallbacks *cb)
{
    g_assert(!lightweight_cb_inited);
    g_assert(cb->version == VORN_MARSHAL_CALLBACKS_VERSION);
    marshal_lightweight_cb = *cb;
    lightweight_cb_inited.store(true, std::memory_order_release);
}

// The layer's per-thread state (the last platform-invoke error, the classes whose layout the
// thread is computing, the structure-conversion depth) is thread-local storage each thread gets
// zeroed when it starts, so there are no keys to create: start-up clears the start-up thread's
// last error, which the host may have left set.
void vorn_marshal_init_tls(void) { ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(0); }

bool vorn_marshal_free_ccw(VornObject *) { return false; }

IlgenCallbacksToVorn *vorn_marshal_get_vorn_callbacks_for_ilgen(void) { return &ilgen_callbacks; }

VornMarshalLightweightCallbacks *vorn_marshal_get_lightweight_callbacks(void)
{
    g_assert(lightweight_cb_inited.load(std::memory_order_acquire));
    return &marshal_lightweight_cb;
}
