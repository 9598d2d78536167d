// Runtime-invoke wrapper front ends: signature normalisation, the per-method and per-signature
// caches, the dynamic wrapper, wrappers for bare signatures and string-constructor signatures.
// IL comes from the emitter table; methods are built with no lock held and published under the
// marshalling mutex, the first inserted winning.
#include "marshal/wrappers/runtime-invoke.h"
#include "metadata/image/metadata-flags.h"

#include <atomic>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gslist.h"
#include "marshal/bodies/il-emit.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"

namespace {

// Produces the wrappers through which the runtime invokes a managed method with its arguments
// behind pointers. A request tries the per-method cache, then settles the signature, and unless it
// is virtual or direct, normalises that signature so that methods of similar shape can share one
// wrapper. Virtual and direct wrappers are cached per method only, shared ones per method and per
// signature. Temporary keys and normalised signatures live on the heap or stack until a lookup
// fails; only then are lasting copies made for the caches.
constexpr int WRAPPER_STACK_SLACK = 16;

// In the order of the four parameters that wrapper_signature declares; the two must change
// together.
const char *const runtime_invoke_param_names[] = {"this", "params", "exc", "method"};

// The two fixed signatures are filled in together by init_fixed_signatures, with the finalizer's
// last, so a non-null finalize_signature means that both are ready.
std::atomic<VornMethodSignature *> cctor_signature{nullptr};
std::atomic<VornMethodSignature *> finalize_signature{nullptr};
std::atomic<VornMethod *> dynamic_wrapper{nullptr};

// Links a string constructor's signature to a copy that returns a string.
struct StringCtorSignature {
    VornMethodSignature *ctor_sig;
    VornMethodSignature *sig;
};
// Guarded by the marshalling mutex. Pairs are prepended and not removed, so a pair found under the
// mutex stays usable after the unlock.
GSList *strsig_list;

VornMethodSignature *void_signature(bool hasthis)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 0);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    sig->hasthis = hasthis;
    return sig;
}

// Must run before choose_signature, which compares against both signatures. The first test avoids
// the mutex once they exist; the second, under the mutex, keeps two threads from both creating
// them.
void init_fixed_signatures()
{
    if (finalize_signature.load(std::memory_order_acquire))
        return;
    vorn_marshal_lock();
    if (!finalize_signature.load(std::memory_order_relaxed)) {
        cctor_signature.store(void_signature(false), std::memory_order_release);
        finalize_signature.store(void_signature(true), std::memory_order_release);
    }
    vorn_marshal_unlock();
}

bool is_nullable_instance(VornType *t)
{
    return t->type == VORN_TYPE_GENERICINST && vorn_class_is_nullable(vorn_class_from_vorn_type(t));
}

// Folds parameter types that load as the same bits, so that fewer distinct wrappers are needed:
// bool becomes byte, char becomes uint16, and unsigned 64-bit becomes signed. It is used for
// parameters only, because a returned value must be boxed as its exact type.
VornType *normalise_param(VornType *t)
{
    switch (t->type) {
    case VORN_TYPE_BOOLEAN:
        return m_class_get_byval_arg(vorn_defaults.byte_class);
    case VORN_TYPE_CHAR:
        return m_class_get_byval_arg(vorn_defaults.uint16_class);
    case VORN_TYPE_U8:
        return m_class_get_byval_arg(vorn_defaults.int64_class);
    case VORN_TYPE_U:
        return m_class_get_byval_arg(vorn_defaults.int_class);
    case VORN_TYPE_VALUETYPE:
        if (m_class_is_enumtype(t->data.klass)) {
            // An enum is treated as its base type, which is then normalised in turn: an enum over
            // U8 ends as int64. If no base type can be found, the enum is left as it is.
            VornType *base = vorn_class_enum_basetype(t->data.klass);
            return base ? normalise_param(base) : t;
        }
        return t;
    default:
        return t;
    }
}

// The `this` parameter of the wrapper: object, or for an instance method of a value type its
// by-reference this type normalised as a parameter.
VornType *wrapper_this_type(VornMethod *method)
{
    // The method is null when the wrapper is made for a bare signature; the receiver is then a
    // plain object.
    VornMethodSignature *msig = method ? vorn_method_signature(method) : nullptr;
    if (method && m_class_is_valuetype(method->klass) && msig && msig->hasthis)
        return get_runtime_invoke_type(m_class_get_this_arg(method->klass), false);
    return vorn_get_object_type();
}

// The shape shared by per-method and bare-signature wrappers: receiver, argument array, exception
// slot and method address, with an object as result. The last three are passed as int_class
// values.
VornMethodSignature *wrapper_signature(VornImage *image, VornType *this_type)
{
    VornMethodSignature *csig = vorn_metadata_signature_alloc(image, 4);
    csig->ret = vorn_get_object_type();
    csig->params[0] = this_type;
    csig->params[1] = csig->params[2] = csig->params[3] = vorn_get_int_type();
    csig->pinvoke = 1;
    return csig;
}

// The memory manager that owns a method: the owner of an inflated method, else the manager of
// its class's load contexts.
VornMemManager *method_mem_manager(VornMethod *method)
{
    // The cast holds only for inflated methods, so the flag has to be tested first.
    if (method->is_inflated)
        return reinterpret_cast<VornMethodInflated *>(method)->owner;
    return vorn_metadata_get_mem_manager_for_class(method->klass);
}

// A method with three parameters gets a stack depth of 19: three for the arguments plus the fixed
// slack of 16.
int max_stack_for(int param_count) { return param_count + WRAPPER_STACK_SLACK; }

// Every parameter and the return have a value kind the body can load and box (an open generic
// signature, from an uninstantiated method, has not).
bool invocable_signature(VornMethodSignature *sig)
{
    // A by-reference return is judged by the type it refers to, while by-reference parameters are
    // skipped in the loop below, because only their address is passed on.
    VornType *ret = sig->ret->byref ? m_class_get_byval_arg(vorn_class_from_vorn_type(sig->ret)) : sig->ret;
    if (vorn_il_value_kind(ret) == VORN_IL_VALUE_OTHER)
        return false;
    for (int i = 0; i < sig->param_count; i++)
        if (!sig->params[i]->byref && vorn_il_value_kind(sig->params[i]) == VORN_IL_VALUE_OTHER)
            return false;
    return true;
}

// A wrapper that cannot take the method's arguments (more than the header's stack field can
// count) still exists; calling it throws.
bool emit_body_or_refusal(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *sig,
                          VornMethodSignature *callsig, bool virtual_, bool direct)
{
    // Both refusals leave a complete body in the builder, so callers can publish the wrapper in
    // the usual way and the exception appears when it is called.
    if (sig->param_count > VORN_WRAPPER_MAX_PARAMS) {
        vorn_mb_emit_exception(mb, "InvalidProgramException", "Too many parameters for a runtime-invoke wrapper.");
        return false;
    }
    if (!invocable_signature(sig)) {
        vorn_mb_emit_exception(mb, "InvalidProgramException", "The method's signature cannot be invoked.");
        return false;
    }
    vorn_marshal_get_lightweight_callbacks()->emit_runtime_invoke_body(
        mb, const_cast<const char **>(runtime_invoke_param_names), mb->method->klass->image, method, sig, callsig,
        virtual_, direct);
    return true;
}

// Must use the same limit as emit_body_or_refusal. Above that limit the body is only a throw, so
// the slack alone is enough and the depth does not grow with the parameter count.
int clamp_stack(VornMethodSignature *sig)
{
    return sig->param_count > VORN_WRAPPER_MAX_PARAMS ? WRAPPER_STACK_SLACK : max_stack_for(sig->param_count);
}

// The key is used only for the lookup, so a caller may pass one that lives on its stack or that it
// frees afterwards.
VornMethod *lookup_locked(GHashTable *cache, const void *key)
{
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, key));
    vorn_marshal_unlock();
    return res;
}

// Chooses the signature the wrapper is built around. String constructors need the variant that
// returns the new string, and a dynamic method's signature is copied so that the wrapper does not
// lean on the method's own.
VornMethodSignature *invoke_signature_of(VornMethod *method)
{
    if (method->string_ctor)
        return vorn_marshal_get_string_ctor_signature(method);
    if (method->dynamic)
        return vorn_metadata_signature_dup_full(method->klass->image, vorn_method_signature(method));
    return vorn_method_signature(method);
}

// Takes over both keys: they go into the tables when the new wrapper is inserted and are freed
// when another is found. Freeing the builder stays with the caller.
VornMethod *publish_shared(VornMethodBuilder *mb, GHashTable *sig_cache, GHashTable *method_cache,
                           VornRuntimeInvokeSignatureKey *sig_key, VornRuntimeInvokeMethodKey *method_key,
                           VornMethodSignature *csig, int max_stack, VornWrapperInfo *info)
{
    VornMethod *res = lookup_locked(sig_cache, sig_key);
    if (res) {
        vorneg_g_free(sig_key);
        vorneg_g_free(method_key);
        return res;
    }
    // The method is created outside the mutex, after a first lookup has made it likely that it
    // will be needed.
    VornMethod *newm = vorn_mb_create(mb, csig, max_stack, info);
    vorn_marshal_lock();
    // Another thread may have inserted a wrapper for this signature since the first lookup. Its
    // wrapper wins, and this one can be freed because nobody else has seen it.
    res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(sig_cache, sig_key));
    if (res) {
        vorn_marshal_unlock();
        vorn_free_method(newm);
        vorneg_g_free(sig_key);
        vorneg_g_free(method_key);
        return res;
    }
    // Both inserts happen under one hold of the mutex, so no thread can find the wrapper by method
    // and miss it by signature.
    g_hash_table_insert(sig_cache, sig_key, newm);
    g_hash_table_insert(method_cache, method_key, newm);
    vorn_marshal_unlock();
    return newm;
}

// Virtual takes precedence over direct, as vorn_marshal_get_runtime_invoke sets the direct flag
// for virtual requests too.
const char *wrapper_name_prefix(bool virtual_, bool direct)
{
    return virtual_ ? "runtime_invoke_virtual" : direct ? "runtime_invoke_direct" : "runtime_invoke";
}

} // namespace

// Mixes the two flags into the method's hash so that variants of one method tend to land apart.
// With both flags set, the hash is combined with 0x20000 ^ 0x880000, which is 0x8a0000.
uint32_t vorn_runtime_invoke_method_key_hash(const void *key)
{
    auto *k = static_cast<const VornRuntimeInvokeMethodKey *>(key);
    return vorneg_g_direct_hash(k->method) ^ (k->virtual_ ? 0x20000 : 0) ^ (k->need_direct_wrapper ? 0x880000 : 0);
}

bool vorn_runtime_invoke_method_key_equal(const void *a, const void *b)
{
    auto *x = static_cast<const VornRuntimeInvokeMethodKey *>(a);
    auto *y = static_cast<const VornRuntimeInvokeMethodKey *>(b);
    // Compares the same three fields that the hash uses, so that equal keys have equal hashes.
    return x->method == y->method && x->virtual_ == y->virtual_ && x->need_direct_wrapper == y->need_direct_wrapper;
}

// The valuetype flag belongs to the key because it affects the wrapper's receiver type: two
// methods with equal signatures cannot share if only one sits on a value type.
uint32_t vorn_runtime_invoke_signature_key_hash(const void *key)
{
    auto *k = static_cast<const VornRuntimeInvokeSignatureKey *>(key);
    return vorn_signature_hash(k->sig) ^ (k->valuetype ? 0x440000 : 0);
}

// Return types pass when they are the same pointer, both references or equal types. The full
// comparison still has to succeed, so the return test can reject a pair but not accept one by
// itself.
static bool runtime_invoke_sig_equal(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    VornType *r1 = sig1->ret, *r2 = sig2->ret;
    bool ret_same = r1 == r2 || (vorn_type_is_reference(r1) && vorn_type_is_reference(r2)) ||
                    vorn_metadata_type_equal(r1, r2);
    return ret_same && vorn_metadata_signature_equal(sig1, sig2);
}

bool vorn_runtime_invoke_signature_key_equal(const void *a, const void *b)
{
    auto *x = static_cast<const VornRuntimeInvokeSignatureKey *>(a);
    auto *y = static_cast<const VornRuntimeInvokeSignatureKey *>(b);
    return x->valuetype == y->valuetype && runtime_invoke_sig_equal(x->sig, y->sig);
}

// Hash for the cache of bare signatures, whose keys are the signatures themselves rather than key
// structures.
static uint32_t signature_hash(const void *key)
{
    return vorn_signature_hash(static_cast<VornMethodSignature *>(const_cast<void *>(key)));
}

static bool signature_equal(const void *a, const void *b)
{
    return runtime_invoke_sig_equal(static_cast<VornMethodSignature *>(const_cast<void *>(a)),
                                    static_cast<VornMethodSignature *>(const_cast<void *>(b)));
}

VornType *vorn_get_object_type(void) { return m_class_get_byval_arg(vorn_defaults.object_class); }
VornType *vorn_get_int_type(void) { return m_class_get_byval_arg(vorn_defaults.int_class); }

// Maps a type to the one its wrapper works with. By-reference parameters become a by-reference
// int_class, except nullables, and reference types become object. A method int F(string, bool, ref
// long) is therefore seen as int F(object, byte, ref int_class).
VornType *get_runtime_invoke_type(VornType *t, bool ret)
{
    if (t->byref) {
        // A by-reference return keeps its type because the result must be read and boxed through
        // it; a by-reference nullable keeps its type because its in-memory layout differs from its
        // boxed form.
        if (ret || is_nullable_instance(t))
            return t;
        return m_class_get_this_arg(vorn_defaults.int_class);
    }
    if (vorn_type_is_reference(t))
        return vorn_get_object_type();
    if (ret)
        return t;
    return normalise_param(t);
}

// Returns a separate copy that the caller must free with vorneg_g_free; the input signature is
// left unchanged.
VornMethodSignature *vorn_marshal_get_runtime_invoke_sig(VornMethodSignature *sig)
{
    VornMethodSignature *res = vorn_metadata_signature_dup(sig);
    // Generic arity is cleared so that an instantiated generic method can share a wrapper with an
    // ordinary method of the same shape.
    res->generic_param_count = 0;
    res->ret = get_runtime_invoke_type(sig->ret, true);
    for (int i = 0; i < res->param_count; i++)
        res->params[i] = get_runtime_invoke_type(sig->params[i], false);
    return res;
}

// Decides whether a wrapper may be shared. Virtual requests, dynamic methods and string
// constructors need a wrapper of their own.
VornMethod *vorn_marshal_get_runtime_invoke(VornMethod *method, bool virtual_)
{
    bool need_direct = virtual_ || method->dynamic || method->string_ctor;
    // Internal calls declared on array classes and flagged as native get a direct wrapper as well.
    if ((method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) && (method->iflags & METHOD_IMPL_ATTRIBUTE_NATIVE) &&
        m_class_get_rank(method->klass))
        need_direct = true;
    return vorn_marshal_get_runtime_invoke_full(method, virtual_, need_direct);
}

namespace {

// What one runtime-invoke request works with once the per-method cache missed.
struct InvokeRequest {
    VornMethod *method;
    bool virtual_, direct;
    VornWrapperCaches *caches;
    GHashTable *method_cache;
    // Used in place for the first lookup; build_runtime_invoke makes the heap copy that a table
    // can keep.
    VornRuntimeInvokeMethodKey key;
    VornMethodSignature *sig;     // the method's own (or the shared class-constructor / finalizer one)
    VornMethodSignature *callsig; // the signature the body calls through
    VornClass *target_klass;
    // May be null, in which case lasting signature copies are taken from the target class's image.
    VornMemManager *mem_manager;
    // Stays null for virtual and direct requests, which do not reach choose_shared_callsig.
    GHashTable *sig_cache;        // shared wrappers only
};

// The method's signature and the wrapper's class; class constructors and finalizers share the
// fixed signatures and belong to Object.
void choose_signature(InvokeRequest *r)
{
    r->sig = invoke_signature_of(r->method);
    r->target_klass = vorn_wrapper_target_class(r->method->klass->image);
    // Both entries must already exist, which is why init_fixed_signatures runs at the start of the
    // request.
    VornMethodSignature *fixed[] = {cctor_signature.load(), finalize_signature.load()};
    for (VornMethodSignature *f : fixed) {
        // The match is by signature alone, so an ordinary method that takes nothing and returns
        // nothing also gets the fixed signature and Object as the wrapper's class.
        if (vorn_metadata_signature_equal(r->sig, f)) {
            r->sig = f;
            r->target_klass = vorn_defaults.object_class;
            return;
        }
    }
}

// Shared wrappers: the normalised call signature, or the wrapper already made for it.
VornMethod *choose_shared_callsig(InvokeRequest *r)
{
    VornMethodSignature *normalised = vorn_marshal_get_runtime_invoke_sig(r->sig);
    r->sig_cache = vorn_marshal_get_cache(&r->caches->tables[VORN_CACHE_RUNTIME_INVOKE_SIGNATURE],
                                          vorn_runtime_invoke_signature_key_hash,
                                          vorn_runtime_invoke_signature_key_equal);
    // A temporary key on the stack pointing at the temporary signature. It is enough for a lookup,
    // but must not be stored in the table.
    VornRuntimeInvokeSignatureKey probe{normalised, m_class_is_valuetype(r->method->klass)};
    if (VornMethod *res = lookup_locked(r->sig_cache, &probe)) {
        vorneg_g_free(normalised);
        return res;
    }
    // The call signature ends up inside a cache key and the wrapper info, so it has to outlive
    // this request; the temporary one is freed once copied.
    r->callsig = r->mem_manager ? vorn_metadata_signature_dup_mem_manager(r->mem_manager, normalised)
                                : vorn_metadata_signature_dup_full(r->target_klass->image, normalised);
    vorneg_g_free(normalised);
    return nullptr;
}

// Publishes a virtual or direct wrapper, which is tied to one method and therefore goes into the
// per-method cache only. The method is recorded in the info, where a shared wrapper records its
// signature.
VornMethod *publish_own(VornMethodBuilder *mb, InvokeRequest *r, VornMethodSignature *csig, int max_stack,
                        VornRuntimeInvokeMethodKey *method_key)
{
    mb->skip_visibility = 1;
    VornWrapperInfo *info = vorn_wrapper_info_create(
        mb, r->virtual_ ? WRAPPER_SUBTYPE_RUNTIME_INVOKE_VIRTUAL : WRAPPER_SUBTYPE_RUNTIME_INVOKE_DIRECT);
    info->d.runtime_invoke.method = r->method;
    bool found = false;
    VornMethod *res = vorn_mb_create_and_cache_full(r->method_cache, method_key, mb, csig, max_stack, info, &found);
    // When a wrapper was already there the table kept its old key, so the new one is still ours to
    // free. Otherwise the table owns it.
    if (found)
        vorneg_g_free(method_key);
    return res;
}

// Emits the wrapper for a request that missed the caches and publishes it. The request's
// signature, call signature, target class and memory manager must be settled first.
VornMethod *build_runtime_invoke(InvokeRequest *r)
{
    VornMethodSignature *csig = wrapper_signature(r->target_klass->image, wrapper_this_type(r->method));
    char *name = vorn_signature_to_name(r->callsig, wrapper_name_prefix(r->virtual_, r->direct));
    VornMethodBuilder *mb = vorn_mb_new(r->target_klass, name, VORN_WRAPPER_RUNTIME_INVOKE);
    vorneg_g_free(name);
    // Set before emission and creation so that what the builder allocates can come from the
    // manager that owns the method.
    mb->mem_manager = r->mem_manager;
    emit_body_or_refusal(mb, r->method, r->sig, r->callsig, r->virtual_, r->direct);
    int max_stack = clamp_stack(r->sig);
    // The request lives on the caller's stack while the cache entry does not, so the key is copied
    // to the heap. The publishing function then takes it over.
    auto *method_key = static_cast<VornRuntimeInvokeMethodKey *>(vorneg_g_memdup(&r->key, sizeof(r->key)));
    VornMethod *res;
    if (r->virtual_ || r->direct) {
        res = publish_own(mb, r, csig, max_stack, method_key);
    } else {
        // Built from the lasting call signature and the same valuetype test as the probe in
        // choose_shared_callsig; if the two differed, the stored wrapper could not be found again.
        auto *sig_key = static_cast<VornRuntimeInvokeSignatureKey *>(vorneg_malloc0(sizeof(VornRuntimeInvokeSignatureKey)));
        sig_key->sig = r->callsig;
        sig_key->valuetype = m_class_is_valuetype(r->method->klass);
        VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_RUNTIME_INVOKE_NORMAL);
        info->d.runtime_invoke.sig = r->callsig;
        res = publish_shared(mb, r->sig_cache, r->method_cache, sig_key, method_key, csig, max_stack, info);
    }
    vorn_mb_free(mb);
    return res;
}

} // namespace

// The flags are part of the cache key, so the same method may have separate normal, virtual and
// direct wrappers. A hit in the per-method cache skips the signature work altogether.
VornMethod *vorn_marshal_get_runtime_invoke_full(VornMethod *method, bool virtual_, bool need_direct_wrapper)
{
    g_assert(method);
    init_fixed_signatures();
    InvokeRequest r{};
    r.method = method;
    r.virtual_ = virtual_;
    r.direct = need_direct_wrapper;
    r.caches = vorn_method_get_wrapper_cache(method);
    r.method_cache = vorn_marshal_get_cache(&r.caches->tables[VORN_CACHE_RUNTIME_INVOKE_METHOD],
                                            vorn_runtime_invoke_method_key_hash, vorn_runtime_invoke_method_key_equal);
    r.key = {method, virtual_, need_direct_wrapper};
    if (VornMethod *res = lookup_locked(r.method_cache, &r.key))
        return res;
    r.mem_manager = method_mem_manager(method);
    choose_signature(&r);
    // Virtual and direct wrappers call through this unnormalised signature; only a shared request
    // replaces it. It has to follow choose_signature, which sets r.sig.
    r.callsig = r.sig;
    if (!virtual_ && !need_direct_wrapper) {
        if (VornMethod *res = choose_shared_callsig(&r))
            return res;
    }
    return build_runtime_invoke(&r);
}

// One wrapper for the whole process. It returns nothing and takes four int_class values, so it
// does not depend on the signature of the method invoked.
VornMethod *vorn_marshal_get_runtime_invoke_dynamic(void)
{
    if (VornMethod *res = dynamic_wrapper.load(std::memory_order_acquire))
        return res;
    VornMethodSignature *csig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 4);
    csig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    for (int i = 0; i < 4; i++)
        csig->params[i] = vorn_get_int_type();
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "runtime_invoke_dynamic", VORN_WRAPPER_RUNTIME_INVOKE);
    vorn_marshal_get_lightweight_callbacks()->emit_runtime_invoke_dynamic(mb);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC);
    vorn_marshal_lock();
    // The method is created inside the mutex after a second test, so a losing thread has only its
    // builder to free and no finished method.
    if (!dynamic_wrapper.load(std::memory_order_relaxed)) {
        VornMethod *m = vorn_mb_create(mb, csig, WRAPPER_STACK_SLACK, info);
        vorn_memory_barrier();
        dynamic_wrapper.store(m, std::memory_order_release);
    }
    vorn_marshal_unlock();
    vorn_mb_free(mb);
    // Reads the slot again because the method may have come from another thread.
    return dynamic_wrapper.load(std::memory_order_acquire);
}

// Serves callers that have a signature but no method. The cache belongs to corlib and the wrapper
// to Object, so callers from different images with the same normalised signature share one
// wrapper.
VornMethod *vorn_marshal_get_runtime_invoke_for_sig(VornMethodSignature *sig)
{
    VornWrapperCaches *caches = vorn_image_get_wrapper_caches(vorn_defaults.corlib);
    GHashTable *cache =
        vorn_marshal_get_cache(&caches->tables[VORN_CACHE_RUNTIME_INVOKE_SIG], signature_hash, signature_equal);
    VornMethodSignature *normalised = vorn_marshal_get_runtime_invoke_sig(sig);
    if (VornMethod *res = lookup_locked(cache, normalised)) {
        vorneg_g_free(normalised);
        return res;
    }
    // The copy in corlib becomes the cache key, so the temporary signature can be freed.
    VornMethodSignature *callsig = vorn_metadata_signature_dup_full(vorn_defaults.corlib, normalised);
    vorneg_g_free(normalised);
    VornMethodSignature *csig = wrapper_signature(vorn_defaults.corlib, vorn_get_object_type());
    char *name = vorn_signature_to_name(callsig, "runtime_invoke_sig");
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_RUNTIME_INVOKE);
    vorneg_g_free(name);
    // The body receives the original signature as well as the normalised one. The null method also
    // makes the receiver a plain object, matching the wrapper signature above.
    emit_body_or_refusal(mb, nullptr, sig, callsig, false, false);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_RUNTIME_INVOKE_NORMAL);
    info->d.runtime_invoke.sig = callsig;
    VornMethod *res = vorn_mb_create_and_cache_full(cache, callsig, mb, csig, clamp_stack(sig), info, nullptr);
    vorn_mb_free(mb);
    return res;
}

// Finds or creates the form of a constructor's signature that returns a string. Constructors with
// equal signatures can share one result, so callers must not modify it.
VornMethodSignature *vorn_marshal_get_string_ctor_signature(VornMethod *method)
{
    VornMethodSignature *ctor_sig = vorn_method_signature(method);
    vorn_marshal_lock();
    for (GSList *l = strsig_list; l; l = l->next) {
        auto *pair = static_cast<StringCtorSignature *>(l->data);
        if (vorn_metadata_signature_equal(pair->ctor_sig, ctor_sig)) {
            vorn_marshal_unlock();
            return pair->sig;
        }
    }
    vorn_marshal_unlock();
    VornMethodSignature *sig = vorn_metadata_signature_dup_full(method->klass->image, ctor_sig);
    sig->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    // The pair keeps the pointer to the constructor's own signature for later comparisons, so that
    // signature must stay alive as long as the list.
    auto *pair = static_cast<StringCtorSignature *>(vorneg_malloc0(sizeof(StringCtorSignature)));
    pair->ctor_sig = ctor_sig;
    pair->sig = sig;
    vorn_marshal_lock();
    strsig_list = vorneg_g_slist_prepend(strsig_list, pair);
    vorn_marshal_unlock();
    return sig;
}
