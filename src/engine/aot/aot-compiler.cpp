// Helpers shared with the precompiler (see aot-compiler.h).
//
// The method hash is part of the module format: a module stores extra methods under it, so every
// value fed to it, and their order, must stay as they are.
#include "engine/aot/aot-compiler.h"

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/method-desc.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

namespace {

// The precompilation under way; this engine never starts one.
const void *const acfg = nullptr;
const void *const llvm_acfg = nullptr;

bool is_other_wrapper(VornMethod *method, int32_t subtype)
{
    if (method->wrapper_type != VORN_WRAPPER_OTHER)
        return false;
    // The subtype is read only after the wrapper type matched, and a wrapper without an info
    // record matches no subtype.
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    return info && info->subtype == subtype;
}

// The class whose names open the hash: a wrapper's own only for the structure conversions.
VornClass *hashed_class(VornMethod *method)
{
    if (method->wrapper_type == VORN_WRAPPER_NONE || is_other_wrapper(method, WRAPPER_SUBTYPE_PTR_TO_STRUCT) ||
        is_other_wrapper(method, WRAPPER_SUBTYPE_STRUCT_TO_PTR))
        return method->klass;
    return vorn_defaults.object_class;
}

// Both branches push exactly two values, so the method name and wrapper type that follow keep the
// same positions in the hash input. Wrappers give name and namespace separately; other methods
// give one full name and a 0 that fills the second place.
void push_class_names(std::vector<uint32_t> &h, VornMethod *method)
{
    VornClass *klass = hashed_class(method);
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        h.push_back(vorn_metadata_str_hash(m_class_get_name(klass)));
        h.push_back(vorn_metadata_str_hash(m_class_get_name_space(klass)));
        return;
    }
    // An instantiated class is named by its generic definition, so its instantiations share these
    // values; the type arguments enter the hash later through push_inst.
    VornClass *named = vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : klass;
    char *full_name = vorn_type_full_name(m_class_get_byval_arg(named));
    h.push_back(vorn_metadata_str_hash(full_name));
    vorneg_g_free(full_name);
    h.push_back(0);
}

uint32_t name_value(VornMethod *method)
{
    // Wrappers for JIT internal calls are identified by the call's number instead of the method's
    // name.
    if (method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE) {
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
        if (info && info->subtype == WRAPPER_SUBTYPE_ICALL_WRAPPER)
            return (uint32_t)info->d.icall.jit_icall_id;
    }
    return vorn_metadata_str_hash(method->name);
}

// The signature whose types are hashed: a gsharedvt wrapper over a signature hashes that one.
VornMethodSignature *hashed_signature(VornMethod *method)
{
    // The info record can be used without a null check, because is_other_wrapper returns true only
    // when there is one.
    if (is_other_wrapper(method, WRAPPER_SUBTYPE_GSHAREDVT_IN_SIG) ||
        is_other_wrapper(method, WRAPPER_SUBTYPE_GSHAREDVT_OUT_SIG))
        return vorn_marshal_get_wrapper_info(method)->d.gsharedvt.sig;
    return vorn_method_signature(method);
}

void push_inst(std::vector<uint32_t> &h, VornGenericInst *inst)
{
    if (!inst)
        return;
    for (uint32_t i = 0; i < inst->type_argc; i++)
        h.push_back(vorn_aot_type_hash(inst->type_argv[i]));
}

VornGenericInst *class_inst_of(VornMethod *method)
{
    return vorn_class_is_ginst(method->klass) ? vorn_class_get_generic_class(method->klass)->context.class_inst
                                              : nullptr;
}

VornGenericInst *method_inst_of(VornMethod *method)
{
    // The cast is valid only for inflated methods, so the flag must be tested first.
    return method->is_inflated ? reinterpret_cast<VornMethodInflated *>(method)->context.method_inst : nullptr;
}

size_t inst_count(VornGenericInst *inst) { return inst ? inst->type_argc : 0; }

// Whether some argument names a class that is neither public nor nested with a visibility other
// code may see.
bool inst_is_private(VornGenericInst *inst)
{
    // A null instance has no arguments and so is not private, which lets callers pass either half
    // of a context unchecked.
    for (uint32_t i = 0; inst && i < inst->type_argc; i++) {
        VornType *t = inst->type_argv[i];
        // Arguments of other kinds, arrays for example, are passed over and do not make the
        // instance private.
        if (t->type != VORN_TYPE_VALUETYPE && t->type != VORN_TYPE_CLASS)
            continue;
        // Visibility is a masked field, not a set of separate bits, so it is compared by value.
        // Only these two values count as private; a class nested with assembly or family
        // visibility does not.
        uint32_t visibility = vorn_class_get_flags(t->data.klass) & TYPE_ATTRIBUTE_VISIBILITY_MASK;
        if (visibility == TYPE_ATTRIBUTE_NOT_PUBLIC || visibility == TYPE_ATTRIBUTE_NESTED_PRIVATE)
            return true;
    }
    return false;
}

bool can_dedup_other_wrapper(VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    // A wrapper without an info record gets the NONE subtype, so only its signature decides.
    int32_t subtype = info ? info->subtype : WRAPPER_SUBTYPE_NONE;
    if (subtype == WRAPPER_SUBTYPE_PTR_TO_STRUCT || subtype == WRAPPER_SUBTYPE_STRUCT_TO_PTR ||
        subtype == WRAPPER_SUBTYPE_INTERP_LMF || subtype == WRAPPER_SUBTYPE_AOT_INIT)
        return false;
    VornMethodSignature *sig = vorn_method_signature(method);
    // Custom modifiers on the return type rule the wrapper out, as does a missing signature.
    return sig && !sig->ret->has_cmods;
}

// Each test is a reason to refuse: code that generic sharing could cover, a gsharedvt form in the
// signature, class or method arguments, or a private type argument. Only a method that passes them
// all qualifies.
bool can_dedup_inflated(VornMethod *method)
{
    if (vorn_method_is_generic_sharable_full(method, true, false, false))
        return false;
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig || mini_is_gsharedvt_signature(sig) || mini_is_gsharedvt_klass(method->klass))
        return false;
    VornGenericContext *context = &reinterpret_cast<VornMethodInflated *>(method)->context;
    if (context->method_inst && mini_is_gsharedvt_inst(context->method_inst))
        return false;
    return !inst_is_private(context->class_inst) && !inst_is_private(context->method_inst);
}

} // namespace

// n counts 32-bit words, not bytes.
uint32_t vorn_aot_hashword(const uint32_t *k, uint32_t n, uint32_t initval)
{
    return vorn_lookup3_hashword(k, n, initval);
}

uint32_t vorn_aot_type_hash(VornType *t1)
{
    // The by-reference flag adds 64 to the type value: a type value of 8 hashes to 8, or to 72 by
    // reference. This sum is the starting point for the cases below.
    uint32_t hash = t1->type + (t1->byref ? 0x40u : 0u);
    switch (t1->type) {
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_SZARRAY:
        // Only the simple class name is mixed in, so classes of the same name in different
        // namespaces hash alike.
        return (hash * 31u) ^ vorn_metadata_str_hash(m_class_get_name(t1->data.klass));
    case VORN_TYPE_PTR:
        return (hash * 31u) ^ vorn_metadata_type_hash(t1->data.type);
    case VORN_TYPE_ARRAY:
        // The element type enters the hash but the rank does not.
        return (hash * 31u) ^ vorn_metadata_type_hash(m_class_get_byval_arg(t1->data.array->eklass));
    case VORN_TYPE_GENERICINST:
        // The generic class and its arguments are left out, so all instantiations with the same
        // by-reference flag share one value. Equal hashes therefore do not prove equal types.
        return hash * 31u;
    default:
        return hash;
    }
}

uint32_t vorn_aot_method_hash(VornMethod *method)
{
    VornMethodSignature *sig = hashed_signature(method);
    VornGenericInst *class_inst = class_inst_of(method), *method_inst = method_inst_of(method);
    // The 5 stands for two class values, the name, the wrapper type and the return type. Two
    // parameters and one class argument make 2 + 1 + 0 + 5 = 8. Without a signature only four of
    // the five are pushed, so this is an upper limit.
    size_t hashes_count = (sig ? sig->param_count : 0) + inst_count(class_inst) + inst_count(method_inst) + 5;
    std::vector<uint32_t> h;
    h.reserve(hashes_count);
    push_class_names(h, method);
    h.push_back(name_value(method));
    h.push_back(method->wrapper_type);
    if (sig) {
        h.push_back(vorn_aot_type_hash(sig->ret));
        for (int i = 0; i < sig->param_count; i++)
            h.push_back(vorn_aot_type_hash(sig->params[i]));
    }
    push_inst(h, class_inst);
    push_inst(h, method_inst);
    size_t hindex = h.size();
    // Catches a value being pushed without the count above being raised to match.
    g_assert(hindex <= hashes_count);
    return vorn_aot_hashword(h.data(), (uint32_t)hindex, 0);
}

bool vorn_aot_can_dedup(VornMethod *method)
{
    if (method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE)
        return false;
    // These wrappers are judged by subtype and return type and need not be inflated, unlike the
    // methods that reach the last line.
    if (method->wrapper_type == VORN_WRAPPER_OTHER)
        return can_dedup_other_wrapper(method);
    return method->is_inflated && can_dedup_inflated(method);
}

// Maps an array's generic interface method to the helper on the array class that implements it, by
// rewriting the name. "System.Collections.Generic.ICollection`1.Add" becomes
// "InternalArray__ICollection_Add", while IList methods drop the interface part:
// "System.Collections.Generic.IList`1.get_Item" becomes "InternalArray__get_Item".
VornMethod *vorn_aot_get_array_helper_from_wrapper(VornMethod *method)
{
    // sizeof counts the terminator, hence the - 1, which leaves 27. Only the length of the prefix
    // is used; its text is not compared with the name.
    constexpr size_t kPrefix = sizeof("System.Collections.Generic.") - 1;
    const char *name = method->name;
    g_assert(strlen(name) > kPrefix);
    const char *s1 = name + kPrefix;
    const char *s2 = strstr(s1, "`1.");
    g_assert(s2);
    char *iname = vorneg_g_strndup(s1, (size_t)(s2 - s1));
    // Skips the three characters of the "`1." marker to reach the method's own name.
    const char *mname = s2 + 3;
    char *helper_name = strcmp(iname, "IList") == 0 ? vorneg_g_strdup_printf("InternalArray__%s", mname)
                                                    : vorneg_g_strdup_printf("InternalArray__%s_%s", iname, mname);
    VornMethodSignature *sig = vorn_method_signature(method);
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_class_get_method_from_name_checked(vorn_defaults.array_class, helper_name,
                                                            sig ? sig->param_count : -1, 0, &error);
    // The helper's name appears in this message, so it must be freed only afterwards.
    g_assertf(m, "Expected to find method %s in klass %s\n", helper_name, m_class_get_name(vorn_defaults.array_class));
    g_assert(is_ok(&error));
    vorneg_g_free(iname);
    vorneg_g_free(helper_name);
    // A helper that is not generic serves every element type as it is. A generic one is inflated
    // with the array's element type as its single method argument, so for a string array its type
    // parameter becomes string.
    if (!m->is_generic)
        return m;
    VornType *element = m_class_get_byval_arg(m_class_get_element_class(method->klass));
    VornGenericContext ctx = {nullptr, vorn_metadata_get_generic_inst(1, &element)};
    m = vorn_class_inflate_generic_method_checked(m, &ctx, &error);
    g_assert(is_ok(&error));
    return m;
}

bool vorn_aot_can_enter_interp(VornMethod *)
{
    // acfg is a null constant here, so this assertion fails on every call and the return only
    // satisfies the signature.
    g_assert(acfg);
    return false;
}

int32_t *vorn_aot_readonly_field_override(VornClassField *)
{
    // The configured constants belong to a precompilation; without one no field has any.
    return nullptr;
}

uint32_t vorn_aot_get_method_index(VornMethod *)
{
    // Fails on every call in the same way, llvm_acfg being null, so 0 is not a usable index.
    g_assert(llvm_acfg);
    return 0;
}
