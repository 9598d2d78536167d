// Wrappers the engine makes for the interpreter's transitions (see interp-wrappers.h). Each is made
// once, under one lock, and then published; an interp-in wrapper is cached under its normalised
// signature, which the wrapper itself keeps as its own signature.
#include "engine/interp-glue/interp-wrappers.h"

#include <initializer_list>

#include "eglib/glib.h"
#include "engine/generic-sharing/wrapper-shared-sigs.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "utils/locks/vorn-coop-sync.h"
#include "vm/domain/runtime-main.h"

namespace {

// Interpreter wrappers are made under this lock, which a thread blocked on it holds no collection
// up with: a second thread asking for the same wrapper waits and takes the first one, so no copy
// is ever made only to be thrown away (a wrapper's body lives in its image's arena, which frees
// nothing until the image goes).
VornCoopMutex wrapper_creation_mutex = PTHREAD_MUTEX_INITIALIZER;

// The helper a target is registered as, or -1 for any other function.
int transition_helper(void *target)
{
    for (VornJitICallId id : {VORN_JIT_ICALL_vorn_interp_entry_from_trampoline,
                              VORN_JIT_ICALL_vorn_interp_to_native_trampoline}) {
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

VornMethod *make_lmf_wrapper(const char *name, int helper)
{
    char *wrapper_name = vorneg_g_strdup_printf("__interp_lmf_%s", name);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, wrapper_name, VORN_WRAPPER_OTHER);
    vorneg_g_free(wrapper_name);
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

// The type an interp-in wrapper carries a value of type t as: its canonical wrapper type, with
// integer-like and reference values as native ints (by-reference ones stay native-int references),
// so that one wrapper serves every signature of the same shape.
VornType *interp_in_param_type(VornType *t)
{
    VornType *canonical = get_wrapper_shared_type_full(t);
    if (canonical->byref)
        return canonical;
    switch (canonical->type) {
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_CHAR:
    case VORN_TYPE_I1:
    case VORN_TYPE_U1:
    case VORN_TYPE_I2:
    case VORN_TYPE_U2:
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_STRING:
    case VORN_TYPE_PTR:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY:
        return m_class_get_byval_arg(vorn_defaults.int_class);
    default:
        return canonical;
    }
}

uint32_t interp_in_hash(const void *key)
{
    return vorn_signature_hash(static_cast<VornMethodSignature *>(const_cast<void *>(key)));
}

// Equal signatures with the same platform-invoke mark.
bool signature_equal_pinvoke(const void *a, const void *b)
{
    auto *sig1 = static_cast<VornMethodSignature *>(const_cast<void *>(a));
    auto *sig2 = static_cast<VornMethodSignature *>(const_cast<void *>(b));
    return sig1->pinvoke == sig2->pinvoke && sig1->marshalling_disabled == sig2->marshalling_disabled &&
           vorn_metadata_signature_equal(sig1, sig2);
}

// void (native int x words): the signature of the entry function an interp-in wrapper calls.
VornMethodSignature *entry_function_signature(int words)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(words));
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    for (int i = 0; i < words; i++)
        sig->params[i] = m_class_get_byval_arg(vorn_defaults.int_class);
    return sig;
}

// Pushes the interpreter method and then the entry function: the second and first words of the
// record the wrapper receives in the generic-context register.
void emit_entry_record_words(VornMethodBuilder *mb)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_GET_RGCTX_ARG);
    vorn_mb_emit_icon(mb, static_cast<int32_t>(sizeof(void *)));
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_GET_RGCTX_ARG);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
}

// Pushes the address of argument i, or the argument itself when it is already a reference.
void emit_argument_address(VornMethodBuilder *mb, VornMethodSignature *sig, int i)
{
    auto arg = static_cast<uint32_t>(i + sig->hasthis);
    if (sig->params[i]->byref)
        vorn_mb_emit_ldarg(mb, arg);
    else
        vorn_mb_emit_ldarg_addr(mb, arg);
}

// A structure a platform-invoke signature returns comes back in its native layout.
VornClass *native_return_class(VornMethodSignature *sig)
{
    VornType *ret = sig->ret;
    if (!vorn_signature_has_native_layout(sig) || ret->byref ||
        (ret->type != VORN_TYPE_VALUETYPE && ret->type != VORN_TYPE_GENERICINST))
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type_internal(ret);
    return klass && m_class_is_valuetype(klass) && !klass->enumtype ? klass : nullptr;
}

// Where the entry function stores the return value, pushed by emit_return_address and read back
// by emit_return_value: a local of the return type, or for a native-layout structure a buffer
// from localloc big enough for both layouts.
struct ReturnSlot {
    int local = -1;
    VornClass *native_class = nullptr;
};

ReturnSlot add_return_slot(VornMethodBuilder *mb, VornMethodSignature *sig, VornMethodSignature *original)
{
    ReturnSlot slot;
    if (sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref)
        return slot;
    slot.native_class = native_return_class(original);
    if (!slot.native_class) {
        slot.local = vorn_mb_add_local(mb, sig->ret);
        return slot;
    }
    uint32_t align = 0;
    int32_t size = vorn_class_native_size(slot.native_class, &align);
    int32_t managed = vorn_class_value_size(slot.native_class, nullptr);
    slot.local = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
    vorn_mb_emit_icon(mb, size > managed ? size : managed);
    vorn_mb_emit_opcode(mb, VORN_CEE_LOCALLOC);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(slot.local));
    return slot;
}

void emit_return_address(VornMethodBuilder *mb, const ReturnSlot &slot)
{
    if (slot.local < 0)
        vorn_mb_emit_icon(mb, 0), vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
    else if (slot.native_class)
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot.local));
    else
        vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(slot.local));
}

void emit_return_value(VornMethodBuilder *mb, const ReturnSlot &slot)
{
    if (slot.local >= 0)
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot.local));
    if (slot.native_class) {
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDNATIVEOBJ);
        vorn_mb_emit_i4(mb, static_cast<int32_t>(vorn_mb_add_data(mb, slot.native_class)));
    }
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// "interp_in" / "interp_in_static": every argument address is a parameter of the thunk.
void emit_thunk_call(VornMethodBuilder *mb, VornMethodSignature *sig, const ReturnSlot &slot)
{
    bool has_ret = slot.local >= 0;
    if (sig->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    if (has_ret)
        emit_return_address(mb, slot);
    for (int i = 0; i < sig->param_count; i++)
        emit_argument_address(mb, sig, i);
    emit_entry_record_words(mb);
    vorn_mb_emit_calli(mb, entry_function_signature(sig->hasthis + has_ret + sig->param_count + 1));
}

// "interp_in_generic": the argument addresses go in an array from localloc.
void emit_general_call(VornMethodBuilder *mb, VornMethodSignature *sig, const ReturnSlot &slot)
{
    int array = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
    vorn_mb_emit_icon(mb, sig->param_count * static_cast<int32_t>(sizeof(void *)));
    vorn_mb_emit_opcode(mb, VORN_CEE_LOCALLOC);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(array));
    for (int i = 0; i < sig->param_count; i++) {
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(array));
        vorn_mb_emit_icon(mb, i * static_cast<int32_t>(sizeof(void *)));
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        emit_argument_address(mb, sig, i);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
    }
    if (sig->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    else
        vorn_mb_emit_icon(mb, 0), vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
    emit_return_address(mb, slot);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(array));
    emit_entry_record_words(mb);
    vorn_mb_emit_calli(mb, entry_function_signature(4));
}

const char *interp_in_name(VornMethodSignature *sig)
{
    if (sig->param_count > INTERP_ENTRY_THUNK_MAX_PARAMS)
        return "interp_in_generic";
    return sig->hasthis ? "interp_in" : "interp_in_static";
}

} // namespace

VornMethod *mini_get_interp_in_wrapper(VornMethodSignature *sig)
{
    static GHashTable *cache;
    VornMethodSignature *norm = wrapper_shared_signature(sig, interp_in_param_type);
    VornCoopMutexHold lock(&wrapper_creation_mutex);
    if (!cache)
        cache = vorneg_g_hash_table_new(interp_in_hash, signature_equal_pinvoke);
    if (auto *known = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, norm))) {
        vorneg_g_free(norm);
        return known;
    }
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, interp_in_name(norm), VORN_WRAPPER_OTHER);
    mb->skip_visibility = !norm->pinvoke;
    ReturnSlot slot = add_return_slot(mb, norm, sig);
    if (norm->param_count > INTERP_ENTRY_THUNK_MAX_PARAMS)
        emit_general_call(mb, norm, slot);
    else
        emit_thunk_call(mb, norm, slot);
    emit_return_value(mb, slot);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_INTERP_IN);
    info->d.gsharedvt.sig = norm;
    VornMethod *wrapper = vorn_mb_create(mb, norm, norm->param_count + 16, info);
    vorn_mb_free(mb);
    g_hash_table_insert(cache, norm, wrapper);
    return wrapper;
}

VornMethod *mini_get_interp_lmf_wrapper(const char *name, void *target)
{
    static VornMethod *wrappers[2];
    int helper = transition_helper(target);
    if (helper < 0)
        vorn_assertion_message(__FILE__, __LINE__,
                               "target == vorn_interp_to_native_trampoline || target == vorn_interp_entry_from_trampoline");
    VornMethod **slot = &wrappers[helper == VORN_JIT_ICALL_vorn_interp_to_native_trampoline];
    if (VornMethod *wrapper = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return wrapper;
    VornCoopMutexHold lock(&wrapper_creation_mutex);
    if (VornMethod *wrapper = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return wrapper;
    VornMethod *made = make_lmf_wrapper(name, helper);
    __atomic_store_n(slot, made, __ATOMIC_RELEASE);
    return made;
}
