// Canonical wrapper signatures and the value-type-sharing signature wrappers (see
// wrapper-shared-sigs.h). A wrapper is made under the sharing lock, so no thread makes one only to
// throw it away; it keeps its canonical signature, which is also its cache key. A struct's tuple
// form is used only where its items lie exactly at the struct's fields, so the two are passed and
// stored alike.
#include "engine/generic-sharing/wrapper-shared-sigs.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-coop-sync.h"

namespace {

VornCoopMutex gshared_mutex = PTHREAD_MUTEX_INITIALIZER;

VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }

VornType *native_int(void) { return byval(vorn_defaults.int_class); }

uint32_t signature_key_hash(const void *key)
{
    return vorn_signature_hash(static_cast<VornMethodSignature *>(const_cast<void *>(key)));
}

bool signature_key_equal(const void *a, const void *b)
{
    return vorn_metadata_signature_equal(static_cast<VornMethodSignature *>(const_cast<void *>(a)),
                                         static_cast<VornMethodSignature *>(const_cast<void *>(b)));
}

bool returns_value(VornMethodSignature *sig) { return sig->ret->type != VORN_TYPE_VOID || sig->ret->byref; }

// A signature of count parameters in the corlib's arena, returning void.
VornMethodSignature *void_signature(int count)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(count));
    sig->ret = byval(vorn_defaults.void_class);
    sig->param_count = static_cast<uint16_t>(count);
    sig->sentinelpos = -1;
    return sig;
}

// Pushes the extra argument and then the target: the second and first words of the record in
// argument `record`.
void emit_record_words(VornMethodBuilder *mb, uint32_t record)
{
    vorn_mb_emit_ldarg(mb, record);
    vorn_mb_emit_icon(mb, static_cast<int32_t>(sizeof(void *)));
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_ldarg(mb, record);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
}

// Loads (or stores) a value of type t through the address below it on the stack.
void emit_indirect(VornMethodBuilder *mb, VornType *t, bool store)
{
    int op = store ? vorn_type_to_stind(t) : vorn_type_to_ldind(t);
    if (op == VORN_CEE_LDOBJ || op == VORN_CEE_STOBJ)
        vorn_mb_emit_op(mb, static_cast<uint8_t>(op), vorn_class_from_vorn_type_internal(t));
    else
        vorn_mb_emit_byte(mb, static_cast<uint8_t>(op));
}

// Parameter names "0", "1", ... then the given trailing names, kept alive for the builder.
struct ParamNames {
    std::vector<std::string> text;
    std::vector<const char *> names;
    ParamNames(const char *first, int count, const char *last)
    {
        if (first)
            text.emplace_back(first);
        for (int i = 0; i < count; i++)
            text.push_back(std::to_string(i));
        text.emplace_back(last);
        for (const std::string &s : text)
            names.push_back(s.c_str());
    }
};

VornMethodSignature *in_wrapper_signature(VornMethodSignature *norm)
{
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (norm->param_count + 1u);
    auto *sig = static_cast<VornMethodSignature *>(vorneg_malloc0(size));
    memcpy(sig, norm, offsetof(VornMethodSignature, params) + sizeof(VornType *) * norm->param_count);
    sig->params[norm->param_count] = native_int();
    sig->param_count = static_cast<uint16_t>(norm->param_count + 1);
    return sig;
}

// Writes the parameters both wrappers' inner signatures share: [return buffer,] each parameter
// of norm by reference, then one native int (the extra argument or ftndesc).
void fill_by_reference_params(VornMethodSignature *sig, VornMethodSignature *norm)
{
    int k = 0;
    if (returns_value(norm))
        sig->params[k++] = native_int();
    for (int i = 0; i < norm->param_count; i++)
        sig->params[k++] = norm->params[i]->byref ? norm->params[i] : m_class_get_this_arg(vorn_class_from_vorn_type_internal(norm->params[i]));
    sig->params[k] = native_int();
}

// What the in wrapper calls: void ([return buffer,] each parameter by reference, extra argument).
VornMethodSignature *in_target_signature(VornMethodSignature *norm)
{
    bool has_ret = returns_value(norm);
    VornMethodSignature *sig = void_signature(has_ret + norm->param_count + 1);
    sig->hasthis = norm->hasthis;
    fill_by_reference_params(sig, norm);
    return sig;
}

VornMethod *build_in_wrapper(VornMethodSignature *norm)
{
    VornMethodSignature *own = in_wrapper_signature(norm);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class,
                                        norm->hasthis ? "gsharedvt_in_sig" : "gsharedvt_in_sig_static",
                                        VORN_WRAPPER_OTHER);
    mb->skip_visibility = 1;
    bool has_ret = returns_value(norm);
    int ret_local = has_ret ? vorn_mb_add_local(mb, norm->ret) : -1;
    if (norm->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    if (has_ret)
        vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(ret_local));
    for (int i = 0; i < norm->param_count; i++) {
        auto arg = static_cast<uint32_t>(i + norm->hasthis);
        if (norm->params[i]->byref)
            vorn_mb_emit_ldarg(mb, arg);
        else
            vorn_mb_emit_ldarg_addr(mb, arg);
    }
    emit_record_words(mb, static_cast<uint32_t>(norm->param_count + norm->hasthis));
    vorn_mb_emit_calli(mb, in_target_signature(norm));
    if (has_ret)
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(ret_local));
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    ParamNames names(nullptr, norm->param_count, "ftndesc");
    vorn_mb_set_param_names(mb, names.names.data());
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_GSHAREDVT_IN_SIG);
    info->d.gsharedvt.sig = norm;
    VornMethod *wrapper = vorn_mb_create(mb, own, norm->param_count + 16, info);
    vorn_mb_free(mb);
    return wrapper;
}

// The out wrapper's own signature: void ([vret,] each parameter by reference, ftndesc).
VornMethodSignature *out_wrapper_signature(VornMethodSignature *norm)
{
    bool has_ret = returns_value(norm);
    int count = has_ret + norm->param_count + 1;
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * static_cast<size_t>(count);
    auto *sig = static_cast<VornMethodSignature *>(vorneg_malloc0(size));
    memcpy(sig, norm, offsetof(VornMethodSignature, params));
    sig->ret = byval(vorn_defaults.void_class);
    sig->param_count = static_cast<uint16_t>(count);
    fill_by_reference_params(sig, norm);
    return sig;
}

VornMethod *build_out_wrapper(VornMethodSignature *norm)
{
    VornMethodSignature *own = out_wrapper_signature(norm);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "gsharedvt_out_sig", VORN_WRAPPER_OTHER);
    mb->skip_visibility = 1;
    bool has_ret = returns_value(norm);
    uint32_t first = norm->hasthis;
    if (has_ret)
        vorn_mb_emit_ldarg(mb, first++);
    if (norm->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    for (int i = 0; i < norm->param_count; i++) {
        vorn_mb_emit_ldarg(mb, first + static_cast<uint32_t>(i));
        if (!norm->params[i]->byref)
            emit_indirect(mb, norm->params[i], false);
    }
    emit_record_words(mb, first + norm->param_count);
    vorn_mb_emit_calli(mb, in_wrapper_signature(norm));
    if (has_ret)
        emit_indirect(mb, norm->ret, true);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    ParamNames names(has_ret ? "vret" : nullptr, norm->param_count, "ftndesc");
    vorn_mb_set_param_names(mb, names.names.data());
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_GSHAREDVT_OUT_SIG);
    info->d.gsharedvt.sig = norm;
    VornMethod *wrapper = vorn_mb_create(mb, own, norm->param_count + 16, info);
    vorn_mb_free(mb);
    return wrapper;
}

// The wrapper builder makes for sig's canonical form, from cache (a table owned here) or new.
VornMethod *cached_wrapper(GHashTable **cache, VornMethodSignature *sig, VornMethod *(*build)(VornMethodSignature *))
{
    VornMethodSignature *norm = wrapper_shared_signature(sig, get_wrapper_shared_type_full);
    VornCoopMutexHold lock(&gshared_mutex);
    if (!*cache)
        *cache = vorneg_g_hash_table_new(signature_key_hash, signature_key_equal);
    if (auto *known = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(*cache, norm))) {
        vorneg_g_free(norm);
        return known;
    }
    VornMethod *wrapper = build(norm);
    g_hash_table_insert(*cache, norm, wrapper);
    return wrapper;
}

// --- canonical value tuples ------------------------------------------------------------------------

constexpr int max_tuple_arity = 7;

VornClass *valuetuple_classes[max_tuple_arity + 1];

// The core library's tuple class of the arity, loaded once; it must exist.
VornClass *valuetuple_class(int arity)
{
    VornClass *&slot = valuetuple_classes[arity];
    if (VornClass *known = __atomic_load_n(&slot, __ATOMIC_ACQUIRE))
        return known;
    char name[16] = "ValueTuple";
    if (arity)
        snprintf(name, sizeof name, "ValueTuple`%d", arity);
    VornClass *tuple_class = vorn_class_try_load_from_name(vorn_defaults.corlib, "Vorn", name);
    g_assert(tuple_class);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&slot, tuple_class, __ATOMIC_RELEASE);
    return tuple_class;
}

bool is_plain_instance_field(VornClassField *field)
{
    return !(field->type->attrs & (FIELD_ATTRIBUTE_STATIC | FIELD_ATTRIBUTE_HAS_FIELD_RVA));
}

// The instance fields of a struct that may have a tuple form: at most max_tuple_arity of them,
// none of a by-ref-like type; false otherwise.
bool tuple_fields(VornClass *klass, VornClassField **fields, int *count)
{
    *count = 0;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        if (!is_plain_instance_field(field))
            continue;
        if (*count == max_tuple_arity)
            return false;
        fields[(*count)++] = field;
    }
    return true;
}

// The canonical type of a tuple item for a field of type t, or null when there is none.
VornType *tuple_item_type(VornType *t)
{
    if (t->byref)
        return native_int();
    VornType *canonical = get_wrapper_shared_type_full(t);
    VornClass *klass = vorn_class_from_vorn_type(canonical);
    if (klass && m_class_is_valuetype(klass) && klass->is_byreflike)
        return nullptr;
    return canonical;
}

// Whether every item of the tuple lies where the struct's field lies and both have one size, so
// values of the two are passed and stored alike.
bool same_layout(VornClass *klass, VornClass *tuple, VornClassField **fields, int count)
{
    uint32_t align = 0, tuple_align = 0;
    if (vorn_class_value_size(klass, &align) != vorn_class_value_size(tuple, &tuple_align) || align != tuple_align)
        return false;
    VornClassField *items[max_tuple_arity];
    int item_count = 0;
    if (!tuple_fields(tuple, items, &item_count) || item_count != count)
        return false;
    for (int i = 0; i < count; i++)
        if (m_field_get_offset(items[i]) != m_field_get_offset(fields[i]))
            return false;
    return true;
}

// A generic struct over the canonical forms of its arguments, then as any struct: its tuple form
// when it has one. An open instance stays as it is.
VornType *shared_generic_struct(VornType *u)
{
    VornGenericClass *generic = u->data.generic_class;
    VornGenericInst *inst = generic->context.class_inst;
    if (!inst || inst->type_argc > 64 || vorn_class_is_open_constructed_type(u))
        return u;
    VornType *args[64];
    for (uint32_t i = 0; i < inst->type_argc; i++)
        args[i] = get_wrapper_shared_type_full(inst->type_argv[i]);
    VornGenericContext context{};
    context.class_inst = vorn_metadata_get_generic_inst(static_cast<int>(inst->type_argc), args);
    VornError error;
    error_init(&error);
    VornClass *shared = vorn_class_inflate_generic_class_checked(generic->container_class, &context, &error);
    g_assert(is_ok(&error) && shared);
    VornType *tuple = get_wrapper_shared_vtype(byval(shared));
    return tuple ? tuple : byval(shared);
}

} // namespace

VornClass *vorn_class_get_valuetuple_class(int arity)
{
    return arity >= 0 && arity <= max_tuple_arity ? valuetuple_class(arity) : nullptr;
}

VornType *get_wrapper_shared_vtype(VornType *t)
{
    VornClass *klass = vorn_class_from_vorn_type(t);
    if (!klass || !m_class_is_valuetype(klass) || klass->enumtype || klass->is_byreflike ||
        (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT)
        return nullptr;
    vorn_class_setup_fields(klass);
    if (vorn_class_has_failure(klass) || klass->packing_size)
        return nullptr;
    VornClassField *fields[max_tuple_arity];
    int count = 0;
    if (!tuple_fields(klass, fields, &count))
        return nullptr;
    VornType *items[max_tuple_arity];
    for (int i = 0; i < count; i++)
        if (!(items[i] = tuple_item_type(fields[i]->type)))
            return nullptr;
    VornClass *tuple = valuetuple_class(count);
    if (count) {
        VornGenericContext context{};
        context.class_inst = vorn_metadata_get_generic_inst(count, items);
        VornError error;
        error_init(&error);
        tuple = vorn_class_inflate_generic_class_checked(tuple, &context, &error);
        g_assert(is_ok(&error) && tuple);
        vorn_class_setup_fields(tuple);
    }
    return same_layout(klass, tuple, fields, count) ? byval(tuple) : nullptr;
}

VornType *get_wrapper_shared_type_full(VornType *t)
{
    if (t->byref)
        return m_class_get_this_arg(vorn_defaults.int_class);
    VornType *u = vorn_type_get_underlying_type(t);
    switch (u->type) {
    case VORN_TYPE_I1: return byval(vorn_defaults.sbyte_class);
    case VORN_TYPE_U1: return byval(vorn_defaults.byte_class);
    case VORN_TYPE_I2: return byval(vorn_defaults.int16_class);
    case VORN_TYPE_U2: return byval(vorn_defaults.uint16_class);
    case VORN_TYPE_I4: return byval(vorn_defaults.int32_class);
    case VORN_TYPE_U4: return byval(vorn_defaults.uint32_class);
    case VORN_TYPE_I8:
    case VORN_TYPE_I: return byval(vorn_defaults.int_class);
    case VORN_TYPE_U8:
    case VORN_TYPE_U: return byval(vorn_defaults.uint64_class);
    case VORN_TYPE_R4: return byval(vorn_defaults.single_class);
    case VORN_TYPE_R8: return byval(vorn_defaults.double_class);
    case VORN_TYPE_PTR:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_STRING:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY: return byval(vorn_defaults.object_class);
    case VORN_TYPE_GENERICINST:
        if (!m_class_is_valuetype(u->data.generic_class->container_class))
            return byval(vorn_defaults.object_class);
        return shared_generic_struct(u);
    case VORN_TYPE_VALUETYPE:
        if (VornType *tuple = get_wrapper_shared_vtype(u))
            return tuple;
        return u;
    default: return u;
    }
}

VornMethodSignature *wrapper_shared_signature(VornMethodSignature *sig, VornType *(*map)(VornType *))
{
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (sig->param_count ? sig->param_count : 1);
    auto *norm = static_cast<VornMethodSignature *>(vorneg_malloc0(size));
    memcpy(norm, sig, offsetof(VornMethodSignature, params));
    norm->ret = map(sig->ret);
    for (int i = 0; i < sig->param_count; i++)
        norm->params[i] = map(sig->params[i]);
    norm->generic_param_count = 0;
    norm->is_inflated = 0;
    norm->has_type_parameters = 0;
    return norm;
}

VornMethod *mini_get_gsharedvt_in_sig_wrapper(VornMethodSignature *sig)
{
    static GHashTable *cache;
    return cached_wrapper(&cache, sig, build_in_wrapper);
}

VornMethod *mini_get_gsharedvt_out_sig_wrapper(VornMethodSignature *sig)
{
    static GHashTable *cache;
    return cached_wrapper(&cache, sig, build_out_wrapper);
}

VornMethodSignature *mini_get_gsharedvt_out_sig_wrapper_signature(bool has_this, bool has_ret, int n)
{
    VornMethodSignature *sig = void_signature(has_this + has_ret + n + 1);
    for (int i = 0; i < sig->param_count; i++)
        sig->params[i] = native_int();
    return sig;
}
