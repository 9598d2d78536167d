// The loader: field and method records from tokens, member references resolved by name and
// signature, generic method instances, and the loader locks. Method and field records are
// cached per image after their resolution; creation races are settled by a second look under
// the image lock, the first stored record winning. The per-image caches of the type system are
// kept in side records found through a lock-free list (and a per-thread one-entry cache); an
// image unload hook retires an image's record so a later image at the same address starts
// afresh.
#include "metadata/hooks/metadata-upcalls.h"
#include "metadata/class/loader.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-signature.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "utils/locks/vorn-coop-sync.h"
#include "metadata/errors/exception-errors.h"

namespace {


VornCoopMutex loader_mutex;
vorn_mutex_t global_loader_data_mutex;
std::once_flag loader_once;
std::atomic<bool> loader_inited;

struct CachesEntry {
    std::atomic<VornImage *> image;
    VornImageClassCaches caches;
    CachesEntry *next;
};

std::atomic<CachesEntry *> caches_list;
std::atomic<uint32_t> caches_generation;
std::mutex caches_mutex;

struct ThreadCachesHint {
    VornImage *image;
    CachesEntry *entry;
    uint32_t generation;
};
thread_local ThreadCachesHint caches_hint;

void destroy_table(GHashTable *table)
{
    if (table)
        vorneg_g_hash_table_destroy(table);
}

void free_array_list(void *, void *value, void *) { vorneg_g_slist_free(static_cast<GSList *>(value)); }

void retire_caches(VornImage *image, void *)
{
    std::lock_guard<std::mutex> guard(caches_mutex);
    for (CachesEntry *e = caches_list.load(); e; e = e->next) {
        if (e->image.load() != image)
            continue;
        e->image.store(nullptr);
        caches_generation.fetch_add(1);
        VornImageClassCaches *c = &e->caches;
        if (c->class_cache.table)
            vorn_internal_hash_table_destroy(&c->class_cache);
        destroy_table(c->name_cache);
        destroy_table(c->method_cache);
        destroy_table(c->methodref_cache);
        if (c->field_cache)
            vorn_conc_hashtable_destroy(c->field_cache);
        destroy_table(c->memberref_signatures);
        destroy_table(c->method_signatures);
        destroy_table(c->szarray_cache);
        if (c->array_cache)
            vorneg_g_hash_table_foreach(c->array_cache, free_array_list, nullptr);
        destroy_table(c->array_cache);
        destroy_table(c->ptr_cache);
        memset(c, 0, sizeof(*c));
        return;
    }
}

CachesEntry *find_entry(VornImage *image)
{
    for (CachesEntry *e = caches_list.load(std::memory_order_acquire); e; e = e->next) {
        if (e->image.load(std::memory_order_acquire) == image)
            return e;
    }
    return nullptr;
}

CachesEntry *create_entry(VornImage *image)
{
    static std::once_flag hook_once;
    std::call_once(hook_once, [] { vorn_install_image_unload_hook(retire_caches, nullptr); });
    std::lock_guard<std::mutex> guard(caches_mutex);
    if (CachesEntry *e = find_entry(image))
        return e;
    for (CachesEntry *e = caches_list.load(); e; e = e->next) {
        if (e->image.load() == nullptr) { // reuse a retired record
            e->caches.field_cache = vorn_conc_hashtable_new(nullptr, nullptr);
            e->image.store(image, std::memory_order_release);
            return e;
        }
    }
    auto *e = new CachesEntry();
    e->caches.field_cache = vorn_conc_hashtable_new(nullptr, nullptr);
    e->image.store(image);
    e->next = caches_list.load();
    caches_list.store(e, std::memory_order_release);
    return e;
}

const VornTableInfo *table_of(VornImage *image, uint32_t table) { return &image->tables[table]; }

bool row_in_table(VornImage *image, uint32_t table, uint32_t row)
{
    return row != 0 && row <= table_info_get_rows(table_of(image, table));
}

// Blob bytes of a signature column (after the size prefix) and their end.
bool signature_blob(VornImage *image, uint32_t index, const char **data, const char **end)
{
    uint32_t length;
    if (!vorn_metadata_blob_get(image, index, data, &length))
        return false;
    *end = *data + length;
    return true;
}

GHashTable *image_table(GHashTable **slot)
{
    if (!*slot)
        *slot = vorneg_g_hash_table_new(nullptr, nullptr);
    return *slot;
}

void *uint_key(uint32_t value) { return reinterpret_cast<void *>(static_cast<uintptr_t>(value)); }

// ---- method records ----

VornMethod *allocate_method(VornImage *image, uint32_t flags, uint32_t iflags)
{
    bool pinvoke = (flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) || (iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL);
    size_t size = pinvoke ? sizeof(VornMethodPInvoke) : sizeof(VornMethod);
    return static_cast<VornMethod *>(vorn_image_alloc0(image, static_cast<uint32_t>(size)));
}

bool load_method_generic_params(VornMethod *method, VornImage *image, const char *sig, const char *end,
                                VornError *error)
{
    if (sig >= end || !(static_cast<uint8_t>(*sig) & VORN_SIG_FLAG_GENERIC))
        return true;
    VornGenericContainer *parent = method->klass ? vorn_class_try_get_generic_container(method->klass) : nullptr;
    VornGenericContainer *container = vorn_metadata_load_generic_params(image, method->token, parent, method);
    if (!container)
        return true;
    method->is_generic = 1;
    if (!vorn_metadata_load_generic_param_constraints_checked(image, method->token, container, error))
        return false;
    vorn_method_set_generic_container(method, container);
    return true;
}

void setup_native_call_info(VornMethod *method, VornImage *image, uint32_t row, uint32_t raw_iflags)
{
    if (raw_iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) {
        if (method->klass && vorn_class_is_corlib_type(method->klass, "System", "String") &&
            strcmp(method->name, ".ctor") == 0)
            method->string_ctor = 1;
        return;
    }
    if (!(method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL))
        return;
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    uint32_t implmap = vorn_metadata_implmap_from_method(image, row - 1);
    piinfo->implmap_idx = implmap;
    if (implmap && row_in_table(image, VORN_TABLE_IMPLMAP, implmap))
        piinfo->piflags = vorn_metadata_decode_row_col(table_of(image, VORN_TABLE_IMPLMAP), implmap - 1, VORN_IMPLMAP_FLAGS);
}

VornMethod *method_from_methoddef(VornImage *image, uint32_t token, VornClass *klass, VornError *error)
{
    uint32_t row = vorn_metadata_token_index(token);
    if (!row_in_table(image, VORN_TABLE_METHOD, row)) {
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x (out of bounds).", token);
        return nullptr;
    }
    if (!klass) {
        uint32_t type_row = vorn_metadata_typedef_from_method(image, row);
        if (!type_row) {
            vorn_error_set_bad_image(error, image, "Bad method token 0x%08x (could not find corresponding typedef).",
                                     token);
            return nullptr;
        }
        klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | type_row, error);
        if (!klass)
            return nullptr;
    }
    uint32_t cols[VORN_METHOD_SIZE];
    if (!vorn_metadata_decode_row_checked(image, table_of(image, VORN_TABLE_METHOD), static_cast<int>(row - 1), cols,
                                          VORN_METHOD_SIZE, error))
        return nullptr;
    VornMethod *method = allocate_method(image, cols[VORN_METHOD_FLAGS], cols[VORN_METHOD_IMPLFLAGS]);
    method->klass = klass;
    method->flags = static_cast<uint16_t>(cols[VORN_METHOD_FLAGS]);
    method->iflags = static_cast<uint16_t>(cols[VORN_METHOD_IMPLFLAGS]);
    if (method->flags & METHOD_ATTRIBUTE_ABSTRACT)
        method->iflags &= static_cast<uint16_t>(~0x1000);
    method->token = token;
    method->name = vorn_metadata_string_heap(image, cols[VORN_METHOD_NAME]);
    method->slot = -1;
    const char *sig, *end;
    if (signature_blob(image, cols[VORN_METHOD_SIGNATURE], &sig, &end) &&
        !load_method_generic_params(method, image, sig, end, error))
        return nullptr;
    setup_native_call_info(method, image, row, cols[VORN_METHOD_IMPLFLAGS]);
    return method;
}

// ---- member references ----

VornClass *memberref_parent_class(VornImage *image, uint32_t tag, uint32_t row, VornGenericContext *context,
                                  VornError *error)
{
    switch (tag) {
    case VORN_MEMBERREF_PARENT_TYPEDEF:
        return vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | row, error);
    case VORN_MEMBERREF_PARENT_TYPEREF:
        return vorn_class_from_typeref_checked(image, (VORN_TABLE_TYPEREF << 24) | row, error);
    case VORN_MEMBERREF_PARENT_TYPESPEC:
        return vorn_class_get_and_inflate_typespec_checked(image, (VORN_TABLE_TYPESPEC << 24) | row, context, error);
    default:
        return nullptr;
    }
}

VornMethodSignature *memberref_method_signature(VornImage *image, uint32_t blob, VornError *error)
{
    // Field and method references share the signature cache: a blob that starts as a field
    // signature (0x06) holds a field type there, never a method signature.
    const char *data, *end;
    if (!signature_blob(image, blob, &data, &end) || (data < end && static_cast<uint8_t>(*data) == 0x06)) {
        vorn_error_set_bad_image(error, image, "Bad method signature blob 0x%08x", blob);
        return nullptr;
    }
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    vorn_image_lock(image);
    auto *sig = static_cast<VornMethodSignature *>(
        vorneg_g_hash_table_lookup(image_table(&caches->memberref_signatures), uint_key(blob)));
    vorn_image_unlock(image);
    if (sig)
        return sig;
    sig = vorn_metadata_parse_callable_signature_bounded(image, nullptr, 0, data, end, nullptr, error);
    if (!sig)
        return nullptr;
    return static_cast<VornMethodSignature *>(cache_memberref_sig(image, blob, sig));
}

// A member reference whose parent is a method definition supplies a vararg call site's signature
// for that method: the reference must carry the method's own name and the method must take a
// variable argument list. Anything else is a reference redirected to an unrelated method (its
// caller would pass the wrong arguments), refused from the rows alone, before anything loads.
bool is_vararg_call_site_of(VornImage *image, uint32_t method_row, const char *name)
{
    uint32_t cols[VORN_METHOD_SIZE];
    vorn_metadata_decode_row(table_of(image, VORN_TABLE_METHOD), static_cast<int>(method_row - 1), cols, VORN_METHOD_SIZE);
    const char *sig, *end;
    bool vararg = signature_blob(image, cols[VORN_METHOD_SIGNATURE], &sig, &end) && sig < end &&
                  (static_cast<uint8_t>(*sig) & 0x0f) == VORN_CALL_VARARG;
    return vararg && strcmp(vorn_metadata_string_heap(image, cols[VORN_METHOD_NAME]), name) == 0;
}

VornMethod *vararg_call_site_method(VornImage *image, uint32_t memberref_row, uint32_t method_row,
                                    const char *name, VornError *error)
{
    if (row_in_table(image, VORN_TABLE_METHOD, method_row) && !is_vararg_call_site_of(image, method_row, name)) {
        vorn_error_set_bad_image(error, image, "Member reference 0x%08x (%s) is no vararg call site of method 0x%08x",
                                 (VORN_TABLE_MEMBERREF << 24) | memberref_row, name,
                                 (VORN_TABLE_METHOD << 24) | method_row);
        return nullptr;
    }
    return vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | method_row, nullptr, nullptr, error);
}

// An array class whose element failed to load has no usable methods: a member reference to it
// (which comes from the image) is not found rather than ending the process.
VornMethod *first_array_method(VornClass *klass, const char *name, VornMethodSignature *sig)
{
    vorn_class_setup_methods(klass);
    if (vorn_class_has_failure(klass) || !klass->methods)
        return nullptr;
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; i++) {
        VornMethod *method = klass->methods[i];
        if (!method || strcmp(method->name, name) != 0)
            continue;
        VornMethodSignature *msig = vorn_method_signature_internal_slow(method);
        if (msig && msig->param_count == sig->param_count)
            return method;
    }
    return nullptr;
}

VornMethod *method_by_index(VornClass *klass, uint32_t index)
{
    vorn_class_setup_methods(klass);
    if (!klass->methods || index >= vorn_class_get_method_count(klass))
        return nullptr;
    return klass->methods[index];
}

bool signature_matches(VornMethodSignature *wanted, VornMethodSignature *candidate)
{
    if (wanted->call_convention == VORN_CALL_VARARG)
        return vorn_metadata_signature_equal_vararg(wanted, candidate);
    return vorn_metadata_signature_equal(wanted, candidate);
}

bool name_matches(const char *method_name, const char *name, const char *qname, const char *fqname)
{
    return (fqname && strcmp(method_name, fqname) == 0) || (qname && strcmp(method_name, qname) == 0) ||
           (name && strcmp(method_name, name) == 0);
}

// Reads the MethodDef rows of a class whose method table is not set up yet.
VornMethod *find_in_rows(VornClass *klass, const char *name, const char *qname, const char *fqname,
                         VornMethodSignature *sig, VornError *error)
{
    VornImage *image = klass->image;
    uint32_t first = vorn_class_get_first_method_idx(klass), count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t row = vorn_metadata_translate_token_index(image, VORN_TABLE_METHOD, first + i + 1);
        if (!row_in_table(image, VORN_TABLE_METHOD, row))
            continue;
        uint32_t name_idx = vorn_metadata_decode_row_col(table_of(image, VORN_TABLE_METHOD), row - 1, VORN_METHOD_NAME);
        if (!name_matches(vorn_metadata_string_heap(image, name_idx), name, qname, fqname))
            continue;
        VornMethod *method = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | row, klass, nullptr, error);
        if (!is_ok(error))
            return nullptr;
        if (!method)
            continue;
        VornMethodSignature *msig = vorn_method_signature_checked_slow(method, error);
        if (!is_ok(error))
            return nullptr;
        if (msig && vorn_metadata_signature_equal(sig, msig))
            return method;
    }
    return nullptr;
}

VornMethod *generic_instance_method(VornImage *image, uint32_t token, VornGenericContext *context, VornError *error)
{
    uint32_t row = vorn_metadata_token_index(token);
    if (!row_in_table(image, VORN_TABLE_METHODSPEC, row)) {
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x.", token);
        return nullptr;
    }
    uint32_t cols[VORN_METHODSPEC_SIZE];
    vorn_metadata_decode_row(table_of(image, VORN_TABLE_METHODSPEC), static_cast<int>(row - 1), cols, VORN_METHODSPEC_SIZE);
    const char *ptr, *end;
    uint32_t count;
    if (!signature_blob(image, cols[VORN_METHODSPEC_INSTANTIATION], &ptr, &end) || ptr >= end ||
        !vorn_metadata_decode_value_bounded(ptr + 1, end, &count, &ptr) || count == 0 || count > 0xFFFF) {
        vorn_error_set_bad_image(error, image, "Bad MethodSpec signature 0x%08x", token);
        return nullptr;
    }
    VornGenericInst *inst =
        vorn_metadata_parse_generic_inst_bounded(image, nullptr, static_cast<int>(count), ptr, end, nullptr, error);
    if (!inst)
        return nullptr;
    if (context && inst->is_open) {
        inst = vorn_metadata_inflate_generic_inst(inst, context, error);
        if (!inst)
            return nullptr;
    }
    uint32_t method_token = cols[VORN_METHODSPEC_METHOD];
    uint32_t method_row = method_token >> 1;
    VornMethod *method = (method_token & 1) == 0
                             ? vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | method_row, nullptr, context, error)
                             : method_from_memberref(image, method_row, context, nullptr, error);
    if (!method)
        return nullptr;
    VornGenericContext new_context = {nullptr, inst};
    if (vorn_class_is_ginst(method->klass)) {
        g_assert(method->is_inflated);
        new_context.class_inst = vorn_class_get_context(method->klass)->class_inst;
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    }
    // The instantiation must give the method exactly its own type parameters: compiled code
    // trusts the method context to hold one argument for each.
    VornGenericContainer *container = method->is_generic ? vorn_method_get_generic_container(method) : nullptr;
    if (!container || static_cast<uint32_t>(container->type_argc) != inst->type_argc) {
        vorn_error_set_bad_image(error, image, "Method instantiation 0x%08x does not match the type parameters of %s",
                                 token, method->name);
        return nullptr;
    }
    return vorn_class_inflate_generic_method_full_checked(method, nullptr, &new_context, error);
}

VornMethod *resolve_method_token(VornImage *image, uint32_t token, VornClass *klass, VornGenericContext *context,
                                 bool *used_context, VornError *error)
{
    switch (vorn_metadata_token_table(token)) {
    case VORN_TABLE_METHODSPEC:
        *used_context = true;
        return generic_instance_method(image, token, context, error);
    case VORN_TABLE_MEMBERREF:
        return method_from_memberref(image, vorn_metadata_token_index(token), context, used_context, error);
    case VORN_TABLE_METHOD:
        return method_from_methoddef(image, token, klass, error);
    default:
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x.", token);
        return nullptr;
    }
}

// ---- fields ----

VornClassField *field_from_memberref(VornImage *image, uint32_t token, VornClass **retklass,
                                     VornGenericContext *context, VornError *error)
{
    uint32_t row = vorn_metadata_token_index(token);
    if (!row_in_table(image, VORN_TABLE_MEMBERREF, row)) {
        vorn_error_set_bad_image(error, image, "Bad field token 0x%08x", token);
        return nullptr;
    }
    uint32_t cols[VORN_MEMBERREF_SIZE];
    vorn_metadata_decode_row(table_of(image, VORN_TABLE_MEMBERREF), static_cast<int>(row - 1), cols, VORN_MEMBERREF_SIZE);
    uint32_t tag = vorn_coded_tag(cols[VORN_MEMBERREF_CLASS], VORN_MEMBERREF_PARENT_BITS);
    const char *fname = vorn_metadata_string_heap(image, cols[VORN_MEMBERREF_NAME]);
    if (tag != VORN_MEMBERREF_PARENT_TYPEDEF && tag != VORN_MEMBERREF_PARENT_TYPEREF &&
        tag != VORN_MEMBERREF_PARENT_TYPESPEC) {
        vorn_error_set_bad_image(error, image, "Bad field field '%u' signature 0x%08x", tag, token);
        return nullptr;
    }
    VornClass *klass = memberref_parent_class(image, tag, cols[VORN_MEMBERREF_CLASS] >> VORN_MEMBERREF_PARENT_BITS,
                                              context, error);
    if (!klass)
        return nullptr;
    const char *data, *end;
    if (!signature_blob(image, cols[VORN_MEMBERREF_SIGNATURE], &data, &end) || data >= end ||
        static_cast<uint8_t>(*data) != 0x06) {
        vorn_error_set_field_missing(error, klass, fname, nullptr, "Bad field signature class token %08x field token %08x",
                                     tag, token);
        return nullptr;
    }
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    vorn_image_lock(image);
    auto *sig_type = static_cast<VornType *>(
        vorneg_g_hash_table_lookup(image_table(&caches->memberref_signatures), uint_key(cols[VORN_MEMBERREF_SIGNATURE])));
    vorn_image_unlock(image);
    if (!sig_type) {
        VornError parse_error;
        error_init(&parse_error);
        sig_type = vorn_metadata_parse_type_bounded(image, nullptr, 0, false, data + 1, end, nullptr, &parse_error);
        if (!sig_type) {
            vorn_error_set_field_missing(error, klass, fname, nullptr, "Could not parse field signature %08x due to: %s",
                                         token, vorn_error_get_message(&parse_error));
            vorn_error_cleanup(&parse_error);
            return nullptr;
        }
        sig_type = static_cast<VornType *>(cache_memberref_sig(image, cols[VORN_MEMBERREF_SIGNATURE], sig_type));
    }
    vorn_class_init_sizes(klass);
    *retklass = klass;
    VornClassField *field = vorn_class_get_field_from_name_full(klass, fname, sig_type);
    if (!field)
        vorn_error_set_field_missing(error, klass, fname, sig_type, "Could not find field in class");
    return field;
}

VornClassField *field_from_fielddef(VornImage *image, uint32_t token, VornClass **retklass, VornError *error)
{
    // Field tokens come from IL: one of another table (not a MemberRef) is refused, not looked up.
    uint32_t type_row =
        vorn_metadata_token_table(token) == VORN_TABLE_FIELD ? vorn_metadata_typedef_from_field(image, token) : 0;
    if (!type_row) {
        vorn_error_set_bad_image(error, image, "Invalid field token 0x%08x", token);
        return nullptr;
    }
    VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | type_row, error);
    if (!klass)
        return nullptr;
    vorn_class_init_sizes(klass);
    *retklass = klass;
    if (vorn_class_has_failure(klass)) {
        VornError cause;
        error_init(&cause);
        vorn_error_set_for_class_failure(&cause, klass);
        vorn_error_set_bad_image(error, image, "Could not resolve field token 0x%08x, due to: %s", token,
                                 vorn_error_get_message(&cause));
        vorn_error_cleanup(&cause);
        return nullptr;
    }
    VornClassField *field = vorn_class_get_field(klass, token);
    if (!field)
        vorn_error_set_bad_image(error, image, "Could not resolve field token 0x%08x", token);
    return field;
}

} // namespace

VornImageClassCaches *vorn_image_get_class_caches(VornImage *image)
{
    ThreadCachesHint &hint = caches_hint;
    uint32_t generation = caches_generation.load(std::memory_order_acquire);
    if (hint.image == image && hint.generation == generation && hint.entry)
        return &hint.entry->caches;
    CachesEntry *entry = find_entry(image);
    if (!entry)
        entry = create_entry(image);
    hint = {image, entry, generation};
    return &entry->caches;
}

void vorn_loader_init(void)
{
    std::call_once(loader_once, [] {
        vorn_coop_mutex_init_recursive(&loader_mutex);
        vorn_os_mutex_init_recursive(&global_loader_data_mutex);
        loader_inited.store(true, std::memory_order_release);
    });
}

void vorn_loader_lock(void)
{
    if (G_UNLIKELY(!loader_inited.load(std::memory_order_acquire)))
        vorn_loader_init();
    vorn_coop_mutex_lock(&loader_mutex);
}

void vorn_loader_unlock(void) { vorn_coop_mutex_unlock(&loader_mutex); }

void vorn_global_loader_data_lock(void)
{
    vorn_loader_init();
    vorn_os_mutex_lock(&global_loader_data_mutex);
}

void vorn_global_loader_data_unlock(void) { vorn_os_mutex_unlock(&global_loader_data_mutex); }

void *cache_memberref_sig(VornImage *image, uint32_t sig_idx, void *sig)
{
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    vorn_image_lock(image);
    GHashTable *table = image_table(&caches->memberref_signatures);
    void *prev = vorneg_g_hash_table_lookup(table, uint_key(sig_idx));
    if (prev)
        sig = prev;
    else
        g_hash_table_insert(table, uint_key(sig_idx), sig);
    vorn_image_unlock(image);
    return sig;
}

VornClassField *vorn_field_from_token_checked(VornImage *image, uint32_t token, VornClass **retklass,
                                              VornGenericContext *context, VornError *error)
{
    error_init(error);
    *retklass = nullptr;
    if (vorn_image_is_dynamic(image)) {
        // Emitted IL is user code: a token naming no field is that program's fault.
        VornClass *handle_class = nullptr;
        auto *field = static_cast<VornClassField *>(
            vorn_lookup_dynamic_token_class(image, token, true, &handle_class, context, error));
        if (!is_ok(error))
            return nullptr;
        if (!field || handle_class != vorn_defaults.fieldhandle_class) {
            vorn_error_set_invalid_program(error, "Bad field token 0x%08x", token);
            return nullptr;
        }
        *retklass = m_field_get_parent(field);
        return field;
    }
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    auto *field = static_cast<VornClassField *>(vorn_conc_hashtable_lookup(caches->field_cache, uint_key(token)));
    if (field) {
        *retklass = m_field_get_parent(field);
        return field;
    }
    if (vorn_metadata_token_table(token) == VORN_TABLE_MEMBERREF)
        field = field_from_memberref(image, token, retklass, context, error);
    else
        field = field_from_fielddef(image, token, retklass, error);
    if (field && field->parent_and_flags) {
        VornClass *parent = m_field_get_parent(field);
        if (!vorn_class_is_gtd(parent) && !vorn_class_is_ginst(parent)) {
            vorn_image_lock(image);
            if (!vorn_conc_hashtable_lookup(caches->field_cache, uint_key(token)))
                vorn_conc_hashtable_insert(caches->field_cache, uint_key(token), field);
            vorn_image_unlock(image);
        }
    }
    return field;
}

VornMethod *vorn_get_method_checked(VornImage *image, uint32_t token, VornClass *klass, VornGenericContext *context,
                                    VornError *error)
{
    error_init(error);
    bool is_def = vorn_metadata_token_table(token) == VORN_TABLE_METHOD;
    // An emitted module has no MethodDef rows: every token it hands out, MethodDef included,
    // names a registered builder or reflection object.
    bool dynamic = vorn_image_is_dynamic(image);
    if (dynamic) {
        VornClass *handle_class = nullptr;
        auto *result = static_cast<VornMethod *>(
            vorn_lookup_dynamic_token_class(image, token, true, &handle_class, context, error));
        if (!is_ok(error))
            return nullptr;
        if (!result || handle_class != vorn_defaults.methodhandle_class) {
            vorn_error_set_invalid_program(error, "Bad method token 0x%08x on dynamic image", token);
            return nullptr;
        }
        return result;
    }
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    GHashTable **slot = is_def ? &caches->method_cache : &caches->methodref_cache;
    void *key = uint_key(is_def ? vorn_metadata_token_index(token) : token);
    vorn_image_lock(image);
    auto *cached = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(image_table(slot), key));
    vorn_image_unlock(image);
    if (cached)
        return cached;
    bool used_context = false;
    VornMethod *result = resolve_method_token(image, token, klass, context, &used_context, error);
    if (!result || used_context || result->is_inflated)
        return result;
    vorn_image_lock(image);
    auto *other = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(image_table(slot), key));
    if (other)
        result = other;
    else
        g_hash_table_insert(image_table(slot), key, result);
    vorn_image_unlock(image);
    return result;
}

VornMethod *vorn_method_search_in_array_class(VornClass *klass, const char *name, VornMethodSignature *sig)
{
    return first_array_method(klass, name, sig);
}

VornMethod *method_from_memberref(VornImage *image, uint32_t idx, VornGenericContext *typespec_context,
                                  bool *used_context, VornError *error)
{
    error_init(error);
    if (!row_in_table(image, VORN_TABLE_MEMBERREF, idx)) {
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x.", (VORN_TABLE_MEMBERREF << 24) | idx);
        return nullptr;
    }
    uint32_t cols[VORN_MEMBERREF_SIZE];
    vorn_metadata_decode_row(table_of(image, VORN_TABLE_MEMBERREF), static_cast<int>(idx - 1), cols, VORN_MEMBERREF_SIZE);
    uint32_t tag = vorn_coded_tag(cols[VORN_MEMBERREF_CLASS], VORN_MEMBERREF_PARENT_BITS);
    uint32_t parent_row = cols[VORN_MEMBERREF_CLASS] >> VORN_MEMBERREF_PARENT_BITS;
    const char *mname = vorn_metadata_string_heap(image, cols[VORN_MEMBERREF_NAME]);
    if (used_context)
        *used_context = tag == VORN_MEMBERREF_PARENT_TYPESPEC;
    if (tag == VORN_MEMBERREF_PARENT_METHODDEF)
        return vararg_call_site_method(image, idx, parent_row, mname, error);
    if (tag != VORN_MEMBERREF_PARENT_TYPEDEF && tag != VORN_MEMBERREF_PARENT_TYPEREF &&
        tag != VORN_MEMBERREF_PARENT_TYPESPEC) {
        vorn_error_set_bad_image(error, image, "Memberref parent unknown: class: %d, index %d", static_cast<int>(tag),
                                 static_cast<int>(parent_row));
        return nullptr;
    }
    VornClass *klass = memberref_parent_class(image, tag, parent_row, typespec_context, error);
    if (!klass)
        return nullptr;
    VornMethodSignature *sig = memberref_method_signature(image, cols[VORN_MEMBERREF_SIGNATURE], error);
    if (!sig)
        return nullptr;
    VornMethod *method = nullptr;
    if (tag != 4) {
        method = find_method(klass, nullptr, mname, sig, klass, error);
    } else if (klass->byval_arg.type == VORN_TYPE_ARRAY || klass->byval_arg.type == VORN_TYPE_SZARRAY) {
        method = first_array_method(klass, mname, sig);
    } else {
        VornClass *in_class = vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : klass;
        method = find_method(in_class, nullptr, mname, sig, klass, error);
    }
    if (!method && is_ok(error))
        vorn_error_set_method_missing(error, klass, mname, sig, "Failed to load due to unknown reasons");
    return method;
}

VornMethod *find_method(VornClass *in_class, VornClass *, const char *name, VornMethodSignature *sig,
                        VornClass *from_class, VornError *error)
{
    error_init(error);
    bool interface_like = m_class_is_interface(in_class);
    bool ctor = strcmp(name, ".ctor") == 0 || strcmp(name, ".cctor") == 0;
    VornClass *klass = in_class, *from = from_class;
    int guard = 0;
    while (klass && guard++ < 0x10000) {
        VornMethod *result = find_method_in_class(klass, name, nullptr, nullptr, sig, from, error);
        if (result || !is_ok(error))
            return result;
        if (ctor)
            break;
        klass = klass->parent;
        from = from ? from->parent : nullptr;
    }
    if (interface_like && !ctor && vorn_defaults.object_class) {
        VornMethod *result = find_method_in_class(vorn_defaults.object_class, name, nullptr, nullptr, sig,
                                                  vorn_defaults.object_class, error);
        if (result || !is_ok(error))
            return result;
    }
    vorn_error_set_method_missing(error, in_class, name, sig, nullptr);
    return nullptr;
}

VornMethod *find_method_in_class(VornClass *klass, const char *name, const char *qname, const char *fqname,
                                 VornMethodSignature *sig, VornClass *from_class, VornError *error)
{
    error_init(error);
    if (klass->type_token && !vorn_image_is_dynamic(klass->image) && !klass->methods && klass->rank == 0 &&
        klass == from_class && !vorn_class_is_ginst(klass) && sig->call_convention != VORN_CALL_VARARG)
        return find_in_rows(klass, name, qname, fqname, sig, error);
    vorn_class_setup_methods(klass);
    if (!klass->methods || vorn_class_has_failure(klass)) {
        VornError cause;
        error_init(&cause);
        if (vorn_class_has_failure(klass))
            vorn_error_set_for_class_failure(&cause, klass);
        vorn_error_set_type_load_class(error, klass, "Could not find method '%s' due to a type load error: %s", name,
                                       is_ok(&cause) ? "" : vorn_error_get_message(&cause));
        vorn_error_cleanup(&cause);
        return nullptr;
    }
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; i++) {
        VornMethod *method = klass->methods[i];
        if (!method || !name_matches(method->name, name, qname, fqname))
            continue;
        VornMethodSignature *msig = vorn_method_signature_internal_slow(method);
        if (!msig || !signature_matches(sig, msig))
            continue;
        return from_class && from_class != klass ? method_by_index(from_class, i) : method;
    }
    return nullptr;
}

VornMethodSignature *vorn_method_get_signature_checked(VornMethod *method, VornImage *image, uint32_t token,
                                                       VornGenericContext *context, VornError *error)
{
    error_init(error);
    uint32_t table = vorn_metadata_token_table(token);
    if (table == 0 || table == VORN_TABLE_METHOD)
        return vorn_method_signature_checked_slow(method, error);
    if (table == VORN_TABLE_METHODSPEC) {
        if ((method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) || !method->is_inflated) {
            vorn_error_set_bad_image(error, image, "Method is a pinvoke or open generic");
            return nullptr;
        }
        return vorn_method_signature_checked_slow(method, error);
    }
    if (vorn_class_is_ginst(method->klass))
        return vorn_method_signature_checked_slow(method, error);
    // An emitted module writes no MemberRef rows: its builders keep each call site's signature.
    if (vorn_image_is_dynamic(image))
        return vorn_metadata_upcalls()->lookup_signature(image, method, token, error);
    uint32_t row = vorn_metadata_token_index(token);
    if (!row_in_table(image, VORN_TABLE_MEMBERREF, row)) {
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x.", token);
        return nullptr;
    }
    uint32_t blob = vorn_metadata_decode_row_col(table_of(image, VORN_TABLE_MEMBERREF), row - 1, VORN_MEMBERREF_SIGNATURE);
    VornMethodSignature *sig = memberref_method_signature(image, blob, error);
    if (!sig || !context)
        return sig;
    VornMethodSignature *inflated = inflate_generic_signature_checked(sig, context, error);
    if (!inflated)
        return nullptr;
    if (vorn_metadata_signature_equal(sig, inflated)) {
        vorn_metadata_free_inflated_signature(inflated);
        return sig;
    }
    VornMethodSignature *interned = vorn_metadata_get_inflated_signature(inflated, context);
    if (interned != inflated)
        vorn_metadata_free_inflated_signature(inflated);
    return interned;
}
