// Wrappers the engine makes for the interpreter's transitions (see interp-wrappers.h). Each is
// published once with a release store; a thread that loses the race frees its copy.
#include "engine/interp-wrappers.h"

#include <initializer_list>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/method-builder.h"
#include "marshal/wrapper-caches.h"
#include "marshal/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-free.h"
#include "metadata/types/method-signature.h"
#include "vm/domain/runtime-main.h"

namespace {

// The helper a target is registered as, or -1 for any other function.
int transition_helper(void *target)
{
    for (VornJitICallId id : {VORN_JIT_ICALL_vorn_interp_entry_from_trampoline,
                              VORN_JIT_ICALL_vorn_interp_to_native_trampoline}) {
        // Without the null test, a null target would match a helper whose func is still null.
        if (target && vorn_find_jit_icall_info(id)->func == target)
            return id;
    }
    return -1;
}

// void (native int, native int).
VornMethodSignature *two_word_signature(void)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 2);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    sig->params[0] = sig->params[1] = m_class_get_byval_arg(vorn_defaults.int_class);
    return sig;
}

// Builds a body that loads both arguments, calls the helper by its id and returns. The name only
// goes into the wrapper's own name; helper alone decides what is called.
VornMethod *make_lmf_wrapper(const char *name, int helper)
{
    char *wrapper_name = vorneg_g_strdup_printf("__interp_lmf_%s", name);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, wrapper_name, VORN_WRAPPER_OTHER);
    vorneg_g_free(wrapper_name);
    // The emitted body does nothing about the last-managed-frame record; this flag is what asks
    // for it.
    mb->method->save_lmf = 1;
    mb->skip_visibility = 1;
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_icall_id(mb, static_cast<uint32_t>(helper));
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_INTERP_LMF);
    info->d.icall.jit_icall_id = helper;
    VornMethodSignature *sig = two_word_signature();
    VornMethod *wrapper = vorn_mb_create(mb, sig, 4, info);
    vorn_mb_free(mb);
    return wrapper;
}

} // namespace

// Looks the wrapper up by target alone, so name matters only to the call that builds it; later
// calls get the cached wrapper whatever name they pass.
VornMethod *mini_get_interp_lmf_wrapper(const char *name, void *target)
{
    static VornMethod *wrappers[2];
    int helper = transition_helper(target);
    // Without this stop, -1 would fail the comparison below and select slot 0, the entry
    // trampoline's wrapper.
    if (helper < 0)
        vorn_assertion_message(__FILE__, __LINE__,
                               "target == vorn_interp_to_native_trampoline || target == vorn_interp_entry_from_trampoline");
    // The comparison is the index: 0 for the entry trampoline, 1 for the interpreter-to-native
    // one.
    VornMethod **slot = &wrappers[helper == VORN_JIT_ICALL_vorn_interp_to_native_trampoline];
    // Acquire pairs with the release below, so a non-null pointer leads to a fully built method.
    if (VornMethod *wrapper = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return wrapper;
    VornMethod *made = make_lmf_wrapper(name, helper);
    VornMethod *expected = nullptr;
    // On failure the exchange stores the winner's pointer in expected, which is returned after the
    // unpublished copy is freed.
    if (__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_RELEASE, __ATOMIC_ACQUIRE))
        return made;
    vorn_free_method(made);
    return expected;
}
