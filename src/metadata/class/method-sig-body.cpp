// Signatures, bodies and parameters of methods. A signature is published once: readers test
// the method's field without a lock; a writer stores only into an empty field under the image
// lock after a full barrier. Non-generic signatures without parameter attributes are shared
// through the image's cache keyed by blob address. Every blob is read within its heap entry.
#include "metadata/class/method-aux.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "metadata/class/method-sig-body.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/il/method-header.h"
#include "metadata/types/type-names.h"
#include "metadata/types/metadata-types.h"
#include "metadata/errors/exception-errors.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {


// Builds a method's signature, body and parameter data on demand, from metadata rows, from the
// definition of an inflated method, or from records kept for wrappers and reflection emit.
// vorn_method_signature_checked_slow returns the published signature or picks a builder, and the
// builders end in publish_signature. Bodies follow the same split, but a parsed or inflated header
// goes to the caller and is not stored on the method. The parameter queries take their counts from
// the signature, then read Param rows found through vorn_method_get_index, or the auxiliary record
// in a dynamic image.
void full_barrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// Returns the signature the method ends up with, which is sig only if the field was still empty.
// When two threads build one, the second gets the first one's pointer, so callers must go on with
// the result and not with what they passed in.
VornMethodSignature *publish_signature(VornMethod *m, VornMethodSignature *sig)
{
    VornImage *image = m->klass->image;
    vorn_image_lock(image);
    if (!m->signature) {
        // Without this ordering a reader outside the lock could see the pointer before the fields
        // behind it.
        full_barrier();
        __atomic_store_n(&m->signature, sig, __ATOMIC_RELEASE);
    }
    vorn_image_unlock(image);
    return m->signature;
}

// Substitutes the method's generic context into the declaring method's signature. That signature
// is looked up first and published on the declaring method, so further instantiations find it
// ready.
VornMethodSignature *inflated_signature(VornMethod *m, VornError *error)
{
    auto *imethod = reinterpret_cast<VornMethodInflated *>(m);
    VornMethodSignature *sig = vorn_method_signature_internal_slow(imethod->declaring);
    if (!sig) {
        vorn_error_set_bad_image(error, m->klass->image, "Could not load signature of the declaring method %s",
                                 imethod->declaring->name);
        return nullptr;
    }
    VornMethodSignature *inflated = inflate_generic_signature_checked(sig, &imethod->context, error);
    if (!inflated)
        return nullptr;
    if (inflated == sig)
        return publish_signature(m, sig);
    VornMethodSignature *stored = publish_signature(m, inflated);
    // Another thread published first. This copy was never visible outside this call, so it can be
    // freed here.
    if (stored != inflated)
        vorn_metadata_free_inflated_signature(inflated);
    return stored;
}

// The signature and the method's container must agree: both non-generic, or both with the same
// count. A signature with 2 parameters and no method container takes the first error, one with 2
// against a container with 1 the second, and one with 0 against a container with 1 the third.
bool check_generic_counts(VornMethod *m, VornMethodSignature *sig, VornGenericContainer *container, uint32_t row,
                          VornError *error)
{
    VornImage *image = m->klass->image;
    // A container that belongs to the class says nothing about the method's own parameters, so it
    // counts as none.
    bool method_container = container && container->is_method;
    if (sig->generic_param_count && !method_container) {
        vorn_error_set_method_missing(error, m->klass, m->name, sig,
                                      "Signature claims method has generic parameters, but generic_params table says it "
                                      "doesn't for method 0x%08x from image %s",
                                      row, image->name);
        return false;
    }
    if (sig->generic_param_count && method_container && sig->generic_param_count != container->type_argc) {
        vorn_error_set_method_missing(error, m->klass, m->name, sig,
                                      "Inconsistent generic parameter count.  Signature says %d, generic_params table "
                                      "says %d for method 0x%08x from image %s",
                                      sig->generic_param_count, static_cast<int>(container->type_argc), row, image->name);
        return false;
    }
    if (!sig->generic_param_count && method_container && container->type_argc) {
        vorn_error_set_method_missing(error, m->klass, m->name, sig,
                                      "generic_params table claims method has generic parameters, but signature says it "
                                      "doesn't for method 0x%08x from image %s",
                                      row, image->name);
        return false;
    }
    return true;
}

// Writes into sig, which is allowed because metadata_signature keeps internal calls and
// platform-invoke methods out of the shared cache. In a shared signature the change would reach
// other methods with the same blob.
bool apply_native_convention(VornMethod *m, VornMethodSignature *sig, uint32_t row, VornError *error)
{
    if (m->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) {
        sig->pinvoke = 1;
        return true;
    }
    if (!(m->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL))
        return true;
    sig->pinvoke = 1;
    uint32_t flags = reinterpret_cast<VornMethodPInvoke *>(m)->piflags;
    static constexpr int conventions[] = {0, 0, VORN_CALL_C, VORN_CALL_STDCALL, VORN_CALL_THISCALL, VORN_CALL_FASTCALL};
    // Bits 8 to 10 select the convention: flags 0x0300 give kind 3, VORN_CALL_STDCALL, while kinds
    // 0 and 1 both give 0. Kinds 6 and 7 lie past the table and are refused before it is indexed.
    uint32_t kind = (flags >> 8) & 7;
    if (kind >= G_N_ELEMENTS(conventions)) {
        vorn_error_set_method_missing(error, m->klass, m->name, nullptr,
                                      "Unsupported calling convention : 0x%04x for method 0x%08x from image %s", flags,
                                      row, m->klass->image->name);
        return false;
    }
    sig->call_convention = static_cast<uint16_t>(conventions[kind]);
    return true;
}

// Takes only a MethodDef whose class is not a generic instance. A row outside the table, an
// unreadable blob, a failed parse or a failed check returns null with nothing published, so a
// later call starts again.
VornMethodSignature *metadata_signature(VornMethod *m, VornError *error)
{
    g_assert(vorn_metadata_token_table(m->token) == VORN_TABLE_METHOD);
    g_assert(!vorn_class_is_ginst(m->klass));
    VornImage *image = m->klass->image;
    uint32_t row = vorn_metadata_token_index(m->token);
    if (!row || row > table_info_get_rows(&image->tables[VORN_TABLE_METHOD])) {
        vorn_error_set_bad_image(error, image, "Bad method token 0x%08x (out of bounds).", m->token);
        return nullptr;
    }
    // Token rows count from 1 and the decoder's from 0. The check above has excluded row 0, for
    // which the subtraction would wrap.
    uint32_t blob = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_METHOD], row - 1, VORN_METHOD_SIGNATURE);
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, blob, &data, &length)) {
        vorn_error_set_bad_image(error, image, "Invalid method signature blob 0x%08x", blob);
        return nullptr;
    }
    // Type variables in the blob are resolved against the method's own container, or the class's
    // when the method has none.
    VornGenericContainer *container = vorn_method_get_generic_container(m);
    if (!container)
        container = vorn_class_try_get_generic_container(m->klass);
    // A shared signature must fit each method that uses the blob. Native methods alter theirs, a
    // container ties type variables to one owner, and parameter attributes belong to one method's
    // rows, so these cases get a parse of their own.
    bool cacheable = !(m->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) && !(m->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) && !container &&
                     !vorn_metadata_method_has_param_attrs(image, static_cast<int>(row));
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    VornMethodSignature *sig = nullptr;
    if (cacheable) {
        vorn_image_lock(image);
        if (caches->method_signatures)
            sig = static_cast<VornMethodSignature *>(vorneg_g_hash_table_lookup(caches->method_signatures, data));
        vorn_image_unlock(image);
    }
    if (!sig) {
        sig = vorn_metadata_parse_callable_signature_bounded(image, container, static_cast<int>(row), data,
                                                             data + length, nullptr, error);
        if (!sig)
            return nullptr;
        if (cacheable) {
            vorn_image_lock(image);
            if (!caches->method_signatures)
                caches->method_signatures = vorneg_g_hash_table_new(nullptr, nullptr);
            // The lock was not held during the parse, so another thread may have added this blob
            // meanwhile. Its entry then stays, and this thread goes on with its own parse.
            if (!vorneg_g_hash_table_lookup(caches->method_signatures, data))
                g_hash_table_insert(caches->method_signatures, const_cast<char *>(data), sig);
            vorn_image_unlock(image);
        }
    }
    // Runs for a cached signature too, since the container belongs to the method and not to the
    // blob.
    if (!check_generic_counts(m, sig, vorn_method_get_generic_container(m), row, error))
        return nullptr;
    if (!apply_native_convention(m, sig, row, error))
        return nullptr;
    return publish_signature(m, sig);
}

uint32_t method_row(VornMethod *method) { return vorn_metadata_token_index(method->token); }

// Builds a fresh header from the declaring method's, with local types and catch classes inflated
// in this method's context. Header, locals and clauses share one zeroed block, while the code
// pointer is taken over and the bytes are not copied.
VornMethodHeader *inflated_header(VornMethod *method, VornError *error)
{
    auto *imethod = reinterpret_cast<VornMethodInflated *>(method);
    VornMethodHeader *header = vorn_method_get_header_internal(imethod->declaring, error);
    if (!header)
        return nullptr;
    size_t locals_size = sizeof(VornType *) * header->num_locals;
    size_t size = sizeof(VornMethodHeader) + locals_size + sizeof(VornExceptionClause) * header->num_clauses;
    auto *copy = static_cast<VornMethodHeader *>(vorneg_malloc0(size));
    copy->code = header->code;
    copy->code_size = header->code_size;
    copy->max_stack = header->max_stack;
    copy->num_clauses = header->num_clauses;
    copy->init_locals = header->init_locals;
    copy->is_transient = 1;
    // The clauses start right behind the locals: with 3 locals and 8-byte pointers, 24 bytes after
    // copy->locals.
    copy->clauses = header->num_clauses
                        ? reinterpret_cast<VornExceptionClause *>(reinterpret_cast<char *>(copy->locals) + locals_size)
                        : nullptr;
    bool ok = true;
    for (uint32_t i = 0; ok && i < header->num_locals; i++) {
        copy->locals[i] = vorn_class_inflate_generic_type_checked(header->locals[i], &imethod->context, error);
        ok = copy->locals[i] != nullptr;
        // The count grows with the loop so that a failed copy claims only the entries reached. If
        // the second of five locals fails, vorn_metadata_free_mh sees 2 and not 5.
        copy->num_locals = static_cast<uint16_t>(i + 1);
    }
    for (uint32_t i = 0; ok && i < header->num_clauses; i++) {
        copy->clauses[i] = header->clauses[i];
        // Only this kind of clause names a class to catch. Other kinds, and a clause without a
        // class, keep what the assignment above copied.
        if (copy->clauses[i].flags == VORN_EXCEPTION_CLAUSE_NONE && copy->clauses[i].data.catch_class) {
            copy->clauses[i].data.catch_class = vorn_class_inflate_generic_class_checked(
                header->clauses[i].data.catch_class, &imethod->context, error);
            ok = copy->clauses[i].data.catch_class != nullptr;
        }
    }
    // The source header is given up on success and failure alike, after the last read from it.
    vorn_metadata_free_mh(header);
    if (!ok) {
        vorn_metadata_free_mh(copy);
        return nullptr;
    }
    return copy;
}

// The names a wrapper was built with, kept by the marshalling layer, copied whole.
void copy_wrapper_param_names(VornMethod *method, int param_count, const char **names)
{
    // The upcall may return null; the names then keep the empty strings the caller put there.
    const char **wrapper_names = vorn_metadata_upcalls()->get_wrapper_param_names(method);
    for (int i = 0; wrapper_names && i < param_count; i++)
        names[i] = wrapper_names[i];
}

} // namespace

// The order of tests matters. Inflated methods leave before the token test because their signature
// comes from the declaring method. What remains needs a token, a class and an image to find its
// row, so a method built without them must already carry a signature.
VornMethodSignature *vorn_method_signature_checked_slow(VornMethod *m, VornError *error)
{
    error_init(error);
    // Pairs with the release store in publish_signature, so the fields behind a non-null pointer
    // can be read.
    if (VornMethodSignature *sig = __atomic_load_n(&m->signature, __ATOMIC_ACQUIRE))
        return sig;
    if (m->is_inflated)
        return inflated_signature(m, error);
    if (!m->token || !m->klass || !m->klass->image) {
        vorn_error_set_bad_image(error, nullptr, "Method %s has no signature", m->name ? m->name : "");
        return nullptr;
    }
    return metadata_signature(m, error);
}

// For callers with no error to fill: a failure becomes a warning and a null result, which the
// caller must test for.
VornMethodSignature *vorn_method_signature_internal_slow(VornMethod *m)
{
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = vorn_method_signature_checked_slow(m, &error);
    if (!sig) {
        char *cname = m->klass ? vorn_type_get_full_name(m->klass) : vorneg_strdup("");
        g_warning("Could not load signature of %s:%s due to: %s", cname, m->name, vorn_error_get_message(&error));
        vorneg_g_free(cname);
    }
    vorn_error_cleanup(&error);
    return sig;
}

VornMethodSignature *vorn_method_signature(VornMethod *m) { return vorn_method_signature_internal_slow(m); }

// Without a context the result is sig itself; otherwise it is a new heap signature that the caller
// owns, and sig is left unchanged. Callers compare the result with their input before they free
// it.
VornMethodSignature *inflate_generic_signature_checked(VornMethodSignature *sig, VornGenericContext *context,
                                                       VornError *error)
{
    error_init(error);
    if (!context)
        return sig;
    // params is the trailing array, so the size counts from its offset, with room for one entry
    // even when there are no parameters.
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (sig->param_count ? sig->param_count : 1);
    auto *res = static_cast<VornMethodSignature *>(vorneg_malloc0(size));
    res->param_count = sig->param_count;
    res->ret = vorn_class_inflate_generic_type_checked(sig->ret, context, error);
    // Tracks whether type variables remain after the substitution, as when the context's own
    // arguments are type variables.
    bool open = res->ret && vorn_class_is_open_constructed_type(res->ret);
    for (int i = 0; res->ret && i < sig->param_count; i++) {
        res->params[i] = vorn_class_inflate_generic_type_checked(sig->params[i], context, error);
        if (!res->params[i])
            break;
        open |= vorn_class_is_open_constructed_type(res->params[i]);
    }
    // The allocation was zeroed, so positions not reached before the failure are null here and not
    // garbage.
    if (!is_ok(error)) {
        vorn_metadata_free_type(res->ret);
        for (int i = 0; i < sig->param_count; i++)
            vorn_metadata_free_type(res->params[i]);
        vorneg_g_free(res);
        return nullptr;
    }
    res->hasthis = sig->hasthis;
    res->explicit_this = sig->explicit_this;
    res->call_convention = sig->call_convention;
    res->pinvoke = sig->pinvoke;
    res->generic_param_count = sig->generic_param_count;
    res->sentinelpos = sig->sentinelpos;
    res->has_type_parameters = open;
    res->is_inflated = 1;
    return res;
}

// Hands out the interned signature in place of a private copy. If interning returns a different
// object, the fresh one is freed. The result may be shared, so callers must not change or free it.
VornMethodSignature *vorn_inflate_generic_signature(VornMethodSignature *sig, VornGenericContext *context,
                                                    VornError *error)
{
    VornMethodSignature *res = inflate_generic_signature_checked(sig, context, error);
    if (!res || res == sig)
        return res;
    VornMethodSignature *interned = vorn_metadata_get_inflated_signature(res, context);
    if (interned != res)
        vorn_metadata_free_inflated_signature(res);
    return interned;
}

// IL is the zero value of the code type mask, so a nonzero code type means a native or
// runtime-provided method, which has no IL to read.
bool vorn_method_has_no_body(VornMethod *method)
{
    return (method->flags & METHOD_ATTRIBUTE_ABSTRACT) || (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) ||
           (method->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK) || (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL);
}

// The bodiless test comes first, so that an abstract or native method reaches neither the header
// assert nor the row lookup. For an inflated method the work passes to inflated_header, which
// calls back here with the declaring method.
VornMethodHeader *vorn_method_get_header_internal(VornMethod *method, VornError *error)
{
    error_init(error);
    if (vorn_method_has_no_body(method)) {
        // A method made abstract again reports EntryPointNotFoundException; other methods without
        // a body report a bad image.
        if (!method->is_inflated && !method->wrapper_type && method->klass && vorn_method_get_is_reabstracted(method))
            vorn_error_set_generic_error(error, "System", "EntryPointNotFoundException", "%s", method->name);
        else
            vorn_error_set_bad_image(error, method->klass ? method->klass->image : nullptr, "Method has no body");
        return nullptr;
    }
    if (method->is_inflated)
        return inflated_header(method, error);
    if (method->wrapper_type || method->dynamic || method->sre_method) {
        // This is the header held by the method's record, not a copy.
        VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(method)->header;
        g_assert(header);
        return header;
    }
    g_assert(vorn_metadata_token_table(method->token) == VORN_TABLE_METHOD);
    VornImage *image = method->klass->image;
    uint32_t row = method_row(method);
    if (!row || row > table_info_get_rows(&image->tables[VORN_TABLE_METHOD])) {
        vorn_error_set_bad_image(error, image, "Method has zero rva");
        return nullptr;
    }
    uint32_t rva = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_METHOD], row - 1, VORN_METHOD_RVA);
    // An RVA of 0 and one that maps to nothing in the image both leave loc null and share the
    // error below.
    const char *loc = rva ? vorn_image_rva_map(image, rva) : nullptr;
    if (!loc) {
        vorn_error_set_bad_image(error, image, "Method has zero rva");
        return nullptr;
    }
    VornGenericContainer *container = vorn_method_get_generic_container(method);
    if (!container)
        container = vorn_class_try_get_generic_container(method->klass);
    return vorn_metadata_parse_mh_full(image, container, loc, error);
}

VornMethodHeader *vorn_method_get_header_checked(VornMethod *method, VornError *error)
{
    error_init(error);
    return vorn_method_get_header_internal(method, error);
}

// Answers without parsing a header or reporting an error. The branches mirror
// vorn_method_get_header_internal and must change together with it. A wrapper whose header is null
// gives false here, where that function asserts.
bool vorn_method_metadata_has_header(VornMethod *method)
{
    if (vorn_method_has_no_body(method))
        return false;
    if (method->is_inflated)
        return vorn_method_metadata_has_header(reinterpret_cast<VornMethodInflated *>(method)->declaring);
    if (method->wrapper_type || method->dynamic || method->sre_method)
        return reinterpret_cast<VornMethodWrapper *>(method)->header != nullptr;
    VornImage *image = method->klass->image;
    uint32_t row = method_row(method);
    if (!row || row > table_info_get_rows(&image->tables[VORN_TABLE_METHOD]))
        return false;
    uint32_t rva = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_METHOD], row - 1, VORN_METHOD_RVA);
    return rva && vorn_image_rva_map(image, rva);
}

// names needs room for each parameter. With no signature or no parameters nothing is written;
// otherwise an entry stays an empty string where no name is found. The entries are borrowed
// pointers, so the caller must not free them.
void vorn_method_get_param_names_internal(VornMethod *method, const char **names)
{
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    VornMethodSignature *sig = vorn_method_signature_internal_slow(method);
    if (!sig || !sig->param_count)
        return;
    for (int i = 0; i < sig->param_count; i++)
        names[i] = "";
    if (method->klass->rank)
        return;
    if (method->wrapper_type) {
        copy_wrapper_param_names(method, sig->param_count, names);
        return;
    }
    if (vorn_image_is_dynamic(method->klass->image)) {
        VornMethodAuxInfo *aux = vorn_metadata_upcalls()->method_aux(method->klass->image, method);
        // Entry 0 of the record's array is the return value, so parameter 0 takes entry 1.
        for (int i = 0; aux && aux->param_names && i < sig->param_count; i++)
            if (aux->param_names[i + 1])
                names[i] = aux->param_names[i + 1];
        return;
    }
    VornImage *image = method->klass->image;
    uint32_t index = vorn_method_get_index(method);
    if (!index)
        return;
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[VORN_TABLE_PARAM]);
    uint32_t first = vorn_metadata_get_method_params(image, index, &end);
    // The rows run from first up to, but not including, end, and are cut off at the table's size.
    // A first of 0 skips the loop.
    for (uint32_t r = first; r && r < end && r <= rows; r++) {
        uint32_t cols[VORN_PARAM_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_PARAM], static_cast<int>(r - 1), cols, VORN_PARAM_SIZE);
        // Sequence 0 is the return value and is skipped; sequence 2 goes to names[1]. The upper
        // bound keeps the write inside the caller's array.
        if (cols[VORN_PARAM_SEQUENCE] >= 1 && cols[VORN_PARAM_SEQUENCE] <= sig->param_count)
            names[cols[VORN_PARAM_SEQUENCE] - 1] = vorn_metadata_string_heap(image, cols[VORN_PARAM_NAME]);
    }
}

// Gives the MethodDef row counted from 1, or 0 when there is none, as for array classes. Without a
// token the row comes from the method's position in its class: first index 10 and position 2 give
// 13, which is then translated for the image.
uint32_t vorn_method_get_index(VornMethod *method)
{
    VornClass *klass = method->klass;
    if (klass->rank)
        return 0;
    if (method->token)
        return vorn_metadata_token_index(method->token);
    vorn_class_setup_methods(klass);
    // Setup can fail or leave no list, and only a class with static metadata has rows that follow
    // the order of its methods.
    if (klass->has_failure || !klass->methods || !vorn_class_has_static_metadata(klass))
        return 0;
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; i++) {
        if (klass->methods[i] == method)
            return vorn_metadata_translate_token_index(klass->image, VORN_TABLE_METHOD,
                                                       vorn_class_get_first_method_idx(klass) + i + 1);
    }
    return 0;
}

uint32_t vorn_method_get_param_token(VornMethod *method, int index)
{
    VornImage *image = method->klass->image;
    g_assert(!vorn_image_is_dynamic(image));
    uint32_t method_index = vorn_method_get_index(method);
    if (!method_index)
        return 0;
    // Index -1 stands for the return value and yields a Param token with row 0.
    if (index == -1)
        return VORN_TABLE_PARAM << 24;
    uint32_t end = 0;
    uint32_t first = vorn_metadata_get_method_params(image, method_index, &end);
    // The table number fills the top byte: first row 5 and index 1 give row 6, token 0x08000006.
    return (VORN_TABLE_PARAM << 24) | (first + static_cast<uint32_t>(index));
}

// Calls func (row, sequence) for each Param row of a metadata method whose Flags have
// HasFieldMarshal and whose Sequence is at most the parameter count; stops when func says so.
template <typename Func>
static void marshalled_params(VornMethod *method, int param_count, Func func)
{
    VornImage *image = method->klass->image;
    uint32_t index = vorn_method_get_index(method);
    if (!index || vorn_image_is_dynamic(image))
        return;
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[VORN_TABLE_PARAM]);
    uint32_t first = vorn_metadata_get_method_params(image, index, &end);
    for (uint32_t r = first; r && r < end && r <= rows; r++) {
        uint32_t cols[VORN_PARAM_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_PARAM], static_cast<int>(r - 1), cols, VORN_PARAM_SIZE);
        // Sequence 0 passes, so the return value is reported too. The bound lets
        // vorn_method_get_marshal_info use the sequence directly as an index.
        if ((cols[VORN_PARAM_FLAGS] & 0x2000) && cols[VORN_PARAM_SEQUENCE] <= static_cast<uint32_t>(param_count) &&
            func(r, cols[VORN_PARAM_SEQUENCE]))
            return;
    }
}

// The auxiliary record's descriptors of a method built by reflection emit (entry 0 the return
// value), or null when it has no record or no descriptors.
static VornMarshalSpec **emitted_marshal_specs(VornMethod *method)
{
    // The upcall itself may be absent, which counts as having no descriptors.
    auto method_aux = vorn_metadata_upcalls()->method_aux;
    VornMethodAuxInfo *aux = method_aux ? method_aux(method->klass->image, method) : nullptr;
    return aux ? aux->param_marshall : nullptr;
}

// A heap copy the caller frees with vorn_metadata_free_marshal_spec; a custom marshaler's
// strings are copied too.
static VornMarshalSpec *marshal_spec_copy(const VornMarshalSpec *spec)
{
    auto *copy = g_new0(VornMarshalSpec, 1);
    *copy = *spec;
    // The struct assignment copied only the pointers. Without fresh strings, freeing the copy
    // would also free those of the original.
    if (spec->native == VORN_NATIVE_CUSTOM) {
        copy->data.custom_data.custom_type_name = vorneg_strdup(spec->data.custom_data.custom_type_name);
        copy->data.custom_data.custom_cookie = vorneg_strdup(spec->data.custom_data.custom_cookie);
    }
    return copy;
}

// mspecs needs parameter count + 1 entries: 2 parameters use entries 0 to 2. They are cleared
// before a source is read, so null means no descriptor. Without a signature the array is left
// untouched.
void vorn_method_get_marshal_info(VornMethod *method, VornMarshalSpec **mspecs)
{
    VornMethodSignature *sig = vorn_method_signature_internal_slow(method);
    if (!sig)
        return;
    for (int i = 0; i <= sig->param_count; i++)
        mspecs[i] = nullptr;
    if (vorn_image_is_dynamic(method->klass->image)) {
        VornMarshalSpec **specs = emitted_marshal_specs(method);
        // The record keeps its own descriptors, so the caller gets copies it can free.
        for (int i = 0; specs && i <= sig->param_count; i++)
            if (specs[i])
                mspecs[i] = marshal_spec_copy(specs[i]);
        return;
    }
    if (method->dynamic || method->sre_method)
        return;
    VornImage *image = method->klass->image;
    marshalled_params(method, sig->param_count, [&](uint32_t row, uint32_t sequence) {
        // The walk reports rows from 1, while this lookup counts them from 0.
        const char *blob = vorn_metadata_get_marshal_info(image, row - 1, false);
        // A HasFieldMarshal flag without its FieldMarshal row describes nothing to marshal.
        if (blob)
            mspecs[sequence] = vorn_metadata_parse_marshal_spec(image, blob);
        // False keeps the walk going, since each marked position is wanted.
        return false;
    });
}

bool vorn_method_has_marshal_info(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature_internal_slow(method);
    bool found = false;
    if (sig && vorn_image_is_dynamic(method->klass->image)) {
        VornMarshalSpec **specs = emitted_marshal_specs(method);
        for (int i = 0; specs && i <= sig->param_count; i++)
            found |= specs[i] != nullptr;
        return found;
    }
    // One marked row settles the answer, so the callback returns true and ends the walk.
    if (sig && !method->dynamic && !method->sre_method)
        marshalled_params(method, sig->param_count, [&](uint32_t, uint32_t) { return found = true; });
    return found;
}

// Entry 0 of the data array holds the count of the entries after it, stored as a pointer, so ids
// start at 1. With a count of 3, id 3 passes and id 4 fails the assert; id 0 returns the count
// itself.
void *vorn_method_get_wrapper_data(VornMethod *method, uint32_t id)
{
    g_assert(method != NULL);
    g_assert(method->wrapper_type != 0);
    void **data = reinterpret_cast<VornMethodWrapper *>(method)->method_data;
    g_assert(data != NULL);
    g_assert(id <= reinterpret_cast<uintptr_t>(*data));
    return data[id];
}

const char *vorn_method_get_name(VornMethod *method) { return method->name; }
VornClass *vorn_method_get_class(VornMethod *method) { return method->klass; }
