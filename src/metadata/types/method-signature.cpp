// Reading method signatures (calling convention, generic arity, vararg sentinel, parameter
// attributes from the Param table), copying them between allocators, interning inflated
// signatures per memory manager, and comparing and hashing them. A parameter count is checked
// against the bytes left before anything is allocated for it; every type goes through the
// bounded type reader, so a bad blob is a bad-image error and never a read past its end.
#include "metadata/types/method-signature.h"

#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-signature.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/errors/exception-errors.h"

namespace {


// Reads one compressed unsigned integer and advances *ptr past it. The first byte tells the
// encoded length, which is checked against end before the decoder runs, because the decoder is
// given no bound. On false, *ptr and *value are unchanged.
bool read_value(const char **ptr, uintptr_t end, uint32_t *value)
{
    auto p = reinterpret_cast<uintptr_t>(*ptr);
    if (p >= end)
        return false;
    auto b = static_cast<uint8_t>(**ptr);
    // The top bits give the length: below 0x80 one byte, 0x80 to 0xBF two, from 0xC0 four. A first
    // byte of 0x81 with nothing behind it needs 2 bytes, has 1, and is refused.
    uintptr_t need = b < 0x80 ? 1 : b < 0xC0 ? 2 : 4;
    // Subtracting cannot wrap, since p < end was checked above; p + need could.
    if (end - p < need)
        return false;
    *value = vorn_metadata_decode_value(*ptr, ptr);
    return true;
}

// The constant false lets a bool parser set the error and leave in one return statement.
bool set_truncated(VornImage *image, VornError *error)
{
    vorn_error_set_bad_image(error, image, "Truncated method signature");
    return false;
}

// The default and vararg conventions are not in the list, so signatures with them keep pinvoke at
// 0.
bool is_pinvoke_convention(uint32_t conv)
{
    return conv == VORN_CALL_C || conv == VORN_CALL_STDCALL || conv == VORN_CALL_THISCALL ||
           conv == VORN_CALL_FASTCALL || conv == VORN_CALL_UNMANAGED;
}

// Reads the unmanaged calling convention named by optional modifiers of the return type.
bool apply_modifier_call_convention(VornMethodSignature *sig, VornError *error)
{
    VornImage *corlib = vorn_get_corlib();
    int count = vorn_type_custom_modifier_count(sig->ret);
    // A later calling-convention modifier overwrites an earlier one. SuppressGCTransition sets its
    // own flag, so it combines with any of them in either order.
    for (int i = 0; i < count; i++) {
        bool required = false;
        VornType *mod = vorn_type_get_custom_modifier(sig->ret, static_cast<uint8_t>(i), &required, error);
        if (!is_ok(error))
            return false;
        if (required || !mod)
            continue;
        VornClass *klass = vorn_class_from_vorn_type_internal(mod);
        // The class must come from corlib itself; a type of the same name defined in another image
        // has no effect.
        if (!klass || m_class_get_image(klass) != corlib)
            continue;
        const char *ns = m_class_get_name_space(klass), *name = m_class_get_name(klass);
        if (!ns || strcmp(ns, "System.Runtime.CompilerServices") != 0 || !name || strncmp(name, "CallConv", 8) != 0)
            continue;
        // Skips the 8 characters of "CallConv", so "CallConvCdecl" is compared as "Cdecl". An
        // unknown suffix changes nothing and the signature stays VORN_CALL_UNMANAGED.
        const char *rest = name + 8;
        if (!strcmp(rest, "Cdecl"))
            sig->call_convention = VORN_CALL_C;
        else if (!strcmp(rest, "Stdcall"))
            sig->call_convention = VORN_CALL_STDCALL;
        else if (!strcmp(rest, "Thiscall"))
            sig->call_convention = VORN_CALL_THISCALL;
        else if (!strcmp(rest, "Fastcall"))
            sig->call_convention = VORN_CALL_FASTCALL;
        else if (!strcmp(rest, "SuppressGCTransition"))
            sig->suppress_gc_transition = 1;
    }
    return true;
}

// Parses the parameters into sig; false with the error set.
bool parse_params(VornImage *image, VornGenericContainer *container, int def, uint32_t *attrs, const char **ptr,
                  uintptr_t end, VornMethodSignature *sig, VornError *error)
{
    for (int i = 0; i < sig->param_count; i++) {
        // The caller's count check leaves room for one byte per parameter, but a type may take
        // several, so the end is tested again before the sentinel byte is looked at.
        if (reinterpret_cast<uintptr_t>(*ptr) >= end)
            return set_truncated(image, error);
        // The sentinel is a marker in front of a type and not a parameter of its own. In a vararg
        // call with parameters A, sentinel, B it is met at i = 1, so sentinelpos becomes 1: A is
        // fixed and B is a variable argument.
        if (static_cast<uint8_t>(**ptr) == VORN_TYPE_SENTINEL) {
            if (def || sig->call_convention != VORN_CALL_VARARG) {
                vorn_error_set_bad_image(error, image, "Found sentinel for methoddef or no vararg");
                return false;
            }
            // vorn_metadata_signature_alloc starts sentinelpos at -1, so any value from 0 up means
            // that one was already met.
            if (sig->sentinelpos >= 0) {
                vorn_error_set_bad_image(error, image, "Found sentinel twice in the same signature.");
                return false;
            }
            sig->sentinelpos = static_cast<int16_t>(i);
            (*ptr)++;
        }
        // Slot 0 of attrs belongs to the return value, hence i + 1. The array has param_count + 1
        // entries, or is null when no Param row carries flags.
        uint16_t flags = attrs ? static_cast<uint16_t>(attrs[i + 1]) : 0;
        sig->params[i] = vorn_metadata_parse_type_bounded(image, container, flags, false, *ptr,
                                                          reinterpret_cast<const char *>(end), ptr, error);
        if (!sig->params[i])
            return false;
        // The flag is sticky: once the return type or a parameter is open, the later ones are not
        // tested.
        if (!sig->has_type_parameters)
            sig->has_type_parameters = vorn_class_is_open_constructed_type(sig->params[i]);
    }
    return true;
}

// The first non-null owner of image, pool and memory manager supplies the memory. With all three
// null the block comes from the heap, and whoever holds it must release it with vorneg_g_free.
void *sig_alloc0(VornImage *image, VornMemPool *mp, VornMemManager *mm, size_t size)
{
    if (image)
        return vorn_image_alloc0(image, static_cast<uint32_t>(size));
    if (mp)
        return vorn_mempool_alloc0(mp, static_cast<uint32_t>(size));
    if (mm)
        return vorn_mem_manager_alloc0(mm, static_cast<uint32_t>(size));
    return vorneg_malloc0(size);
}

// One block: header, param_count + extra parameter slots, then a copy of the return type.
VornMethodSignature *dup_block(VornImage *image, VornMemPool *mp, VornMemManager *mm, VornMethodSignature *sig,
                               int extra)
{
    size_t header = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (sig->param_count + extra);
    // Aligns the return type that follows the parameter slots. Three parameters give 16 + 24 = 40,
    // already a multiple of eight, so nothing is added.
    header = (header + 7) & ~static_cast<size_t>(7);
    size_t ret_size = sig->ret ? vorn_sizeof_type(sig->ret) : 0;
    auto *block = static_cast<uint8_t *>(sig_alloc0(image, mp, mm, header + ret_size));
    auto *res = reinterpret_cast<VornMethodSignature *>(block);
    // Copies the source's own slots and leaves the extra ones zero. param_count is still the
    // source's, so a caller that asked for extra slots must fill them and raise the count itself.
    memcpy(res, sig, vorn_metadata_signature_size(sig));
    if (sig->ret) {
        memcpy(block + header, sig->ret, ret_size);
        // The source's return type may lie inside the source's own block, so the copy points at
        // its own one and outlives that block. Parameter types are still shared with the source.
        res->ret = reinterpret_cast<VornType *>(block + header);
    }
    return res;
}

// A copy keeps every parameter's kind (shifted by shift slots) and the return kind.
void check_kinds_unchanged(VornMethodSignature *ret, VornMethodSignature *sig, int shift)
{
    for (int i = 0; i < sig->param_count; i++)
        g_assertf(ret->params[i + shift]->type == sig->params[i]->type, "%s",
                  "ret->params [i]->type == sig->params [i]->type");
    if (sig->ret)
        g_assert(ret->ret->type == sig->ret->type);
}

// Mixes the address of the signature with the hash of both instantiations. It must agree with
// inflated_signature_equal: entries equal there have the same three pointers and so the same hash.
uint32_t inflated_signature_hash(const void *key)
{
    auto *entry = static_cast<const VornInflatedMethodSignature *>(key);
    VornGenericContext context{entry->class_inst, entry->method_inst};
    return vorn_aligned_addr_hash(entry->sig) ^ vorn_metadata_generic_context_hash(&context);
}

// Compares identity, not structure: two signatures of the same shape at different addresses are
// different keys.
bool inflated_signature_equal(const void *a, const void *b)
{
    auto *x = static_cast<const VornInflatedMethodSignature *>(a);
    auto *y = static_cast<const VornInflatedMethodSignature *>(b);
    return x->sig == y->sig && x->class_inst == y->class_inst && x->method_inst == y->method_inst;
}

// The value destructor of the table. It frees the signature but not the entry, whose memory
// belongs to the memory manager.
void free_inflated_signature_entry(void *value)
{
    vorn_metadata_free_inflated_signature(static_cast<VornInflatedMethodSignature *>(value)->sig);
}

// The cheap counts are compared first, which also keeps the loop inside both parameter arrays. The
// calling convention, explicit_this and the sentinel position take no part in the result.
bool signature_equal_full(VornMethodSignature *s1, VornMethodSignature *s2, int flags, bool compare_ret)
{
    if (s1->hasthis != s2->hasthis || s1->param_count != s2->param_count ||
        s1->generic_param_count != s2->generic_param_count)
        return false;
    for (int i = 0; i < s1->param_count; i++)
        if (!do_vorn_metadata_type_equal(s1->params[i], s2->params[i], flags))
            return false;
    return !compare_ret || do_vorn_metadata_type_equal(s1->ret, s2->ret, flags);
}

// Compares the parameters in front of the sentinel and the return type, so the variable arguments
// may differ in number and kind. With sentinelpos 1 on both sides, signatures of 3 and 2
// parameters match when parameter 0 and the return types do.
bool signature_equal_vararg(VornMethodSignature *s1, VornMethodSignature *s2, int flags)
{
    if (s1->hasthis != s2->hasthis || s1->sentinelpos != s2->sentinelpos)
        return false;
    int fixed = s1->sentinelpos;
    // The parameter counts are not required to agree, so the fixed part must fit in each array
    // before the loop reads it.
    if (fixed > s1->param_count || fixed > s2->param_count)
        return false;
    for (int i = 0; i < fixed; i++)
        if (!do_vorn_metadata_type_equal(s1->params[i], s2->params[i], flags))
            return false;
    return do_vorn_metadata_type_equal(s1->ret, s2->ret, flags);
}

// The Param rows of a method added by a metadata update, as the hot-reload component reports
// them; rows beyond the tables decode as zero.
uint32_t added_method_params(VornImage *image, uint32_t index, uint32_t *end_idx)
{
    uint32_t count = 0;
    // The component takes a full token: the table number in the top byte and the row in the low 24
    // bits.
    uint32_t start = vorn_metadata_update_get_method_params(image, (VORN_TABLE_METHOD << 24) | index, &count);
    // When there are no rows, *end_idx keeps the 0 that vorn_metadata_get_method_params stored in
    // it.
    if (start && end_idx)
        *end_idx = start + count;
    return start;
}

} // namespace

// Reads, in this order, the flag byte, the generic arity if flagged, the parameter count, the
// return type and the parameters. def is the method's row in the Method table, or 0 for a
// signature that is not a definition; it selects the Param attributes and forbids a sentinel. On
// failure the result is null, the error is set and *rptr is not written.
VornMethodSignature *vorn_metadata_parse_method_signature_bounded(VornImage *image, VornGenericContainer *container,
                                                                  int def, const char *ptr, const char *end_ptr,
                                                                  const char **rptr, VornError *error)
{
    auto end = reinterpret_cast<uintptr_t>(end_ptr);
    if (reinterpret_cast<uintptr_t>(ptr) >= end) {
        set_truncated(image, error);
        return nullptr;
    }
    // The low four bits hold the convention and the rest are flags: 0x30 is generic (0x10) plus
    // hasthis (0x20) with the default convention 0.
    auto first = static_cast<uint8_t>(*ptr++);
    uint32_t gen_count = 0, param_count = 0;
    if ((first & VORN_SIG_FLAG_GENERIC) && !read_value(&ptr, end, &gen_count)) {
        set_truncated(image, error);
        return nullptr;
    }
    if (!read_value(&ptr, end, &param_count)) {
        set_truncated(image, error);
        return nullptr;
    }
    // Each parameter takes at least one byte, so a count of 5 with 3 bytes left cannot be met. The
    // 16-bit limit is that of the param_count field.
    if (param_count > UINT16_MAX || param_count > end - reinterpret_cast<uintptr_t>(ptr)) {
        vorn_error_set_bad_image(error, image, "Method signature with %u parameters is longer than its blob", param_count);
        return nullptr;
    }
    // One slot more than there are parameters, because sequence number 0 stands for the return
    // value.
    uint32_t *attrs = def ? vorn_metadata_get_param_attrs(image, def, static_cast<int>(param_count) + 1) : nullptr;
    VornMethodSignature *sig = vorn_metadata_signature_alloc(image, param_count);
    uint32_t conv = first & 0x0f;
    sig->call_convention = conv;
    sig->hasthis = (first & VORN_SIG_FLAG_HASTHIS) != 0;
    sig->explicit_this = (first & VORN_SIG_FLAG_EXPLICIT_THIS) != 0;
    sig->generic_param_count = static_cast<uint16_t>(gen_count);
    sig->pinvoke = is_pinvoke_convention(conv);
    bool ok = true;
    // A generic-instantiation blob has no return type; ret stays null and its type arguments are
    // read as parameters.
    if (conv != VORN_SIG_GENERICINST) {
        sig->ret = vorn_metadata_parse_type_bounded(image, container, attrs ? static_cast<uint16_t>(attrs[0]) : 0,
                                                    false, ptr, end_ptr, &ptr, error);
        ok = sig->ret != nullptr;
        if (ok)
            sig->has_type_parameters = vorn_class_is_open_constructed_type(sig->ret);
        // This has to follow the return type, whose modifiers refine the plain unmanaged
        // convention.
        if (ok && sig->ret->has_cmods && conv == VORN_CALL_UNMANAGED)
            ok = apply_modifier_call_convention(sig, error);
    }
    // A failure further up skips the parameters, so the first error is kept, and attrs is freed on
    // both paths.
    ok = ok && parse_params(image, container, def, attrs, &ptr, end, sig, error);
    vorneg_g_free(attrs);
    if (!ok)
        return nullptr;
    // Without a sentinel every parameter is fixed. A vararg definition with 2 parameters gets
    // sentinelpos 2, so signature_equal_vararg compares both of them.
    if (conv == VORN_CALL_VARARG && (def || sig->sentinelpos < 0))
        sig->sentinelpos = static_cast<int16_t>(sig->param_count);
    if (rptr)
        *rptr = ptr;
    return sig;
}

// For callers that know where the blob starts but not where it ends; the bound is looked up from
// the pointer.
VornMethodSignature *vorn_metadata_parse_method_signature_full(VornImage *image, VornGenericContainer *container,
                                                               int def, const char *ptr, const char **rptr,
                                                               VornError *error)
{
    return vorn_metadata_parse_method_signature_bounded(
        image, container, def, ptr, reinterpret_cast<const char *>(vorn_metadata_signature_bound(image, ptr)), rptr,
        error);
}

VornMethodSignature *vorn_metadata_parse_signature_checked(VornImage *image, uint32_t token, VornError *error)
{
    // The token comes from IL (calli), so a token of another table is a bad image, not a fault.
    if (vorn_metadata_token_table(token) != VORN_TABLE_STANDALONESIG) {
        vorn_error_set_bad_image(error, image, "Invalid StandAloneSig token 0x%08x", token);
        return nullptr;
    }
    // A dynamic image resolves the token through its own lookup and has no table row to decode
    // here.
    if (image->dynamic)
        return static_cast<VornMethodSignature *>(vorn_lookup_dynamic_token(image, token, nullptr, error));
    const VornTableInfo *t = vorn_metadata_get_table(image, VORN_TABLE_STANDALONESIG);
    uint32_t row = vorn_metadata_token_index(token);
    const char *data;
    uint32_t length;
    // Rows count from 1. The tests run left to right, so the row is decoded only after it is known
    // to lie in the table.
    if (row == 0 || !t || row > table_info_get_rows(t) ||
        !vorn_metadata_blob_get(image, vorn_metadata_decode_row_col(t, static_cast<int>(row - 1), VORN_STANDALONESIG_SIGNATURE), &data, &length)) {
        vorn_error_set_bad_image(error, image, "Invalid StandAloneSig token 0x%08x", token);
        return nullptr;
    }
    // With no container and def 0, no Param attributes are read and a vararg call site may have
    // its sentinel.
    return vorn_metadata_parse_method_signature_bounded(image, nullptr, 0, data, data + length, nullptr, error);
}

// Returns the first Param row of method row index, counted from 1, and stores one past the last in
// *end_idx. If methods 1 and 2 have lists starting at 1 and 3, method 1 owns rows 1 and 2 and the
// end is 3. A method without parameters may still return a non-zero start equal to the end, so
// callers must loop while row < end. 0 means no rows.
uint32_t vorn_metadata_get_method_params(VornImage *image, uint32_t index, uint32_t *end_idx)
{
    const VornTableInfo *methods = vorn_metadata_get_table(image, VORN_TABLE_METHOD);
    const VornTableInfo *params = vorn_metadata_get_table(image, VORN_TABLE_PARAM);
    uint32_t method_rows = methods ? table_info_get_rows(methods) : 0;
    uint32_t param_rows = params ? table_info_get_rows(params) : 0;
    if (end_idx)
        *end_idx = 0;
    if (index == 0)
        return 0;
    uint32_t start = index <= method_rows
                         ? vorn_metadata_decode_row_col(methods, static_cast<int>(index - 1), VORN_METHOD_PARAMLIST)
                         : 0;
    // A method beyond the table, or one with an empty list start, may have come from a metadata
    // update, so the component is asked before giving up.
    if (start == 0 && image->has_updates)
        return added_method_params(image, index, end_idx);
    if (index > method_rows)
        return 0;
    // A list ends where the next method's begins; index counts from 1, so as a zero-based row it
    // already names the next method. The last method runs to the end of the Param table.
    uint32_t end = index < method_rows ? vorn_metadata_decode_row_col(methods, static_cast<int>(index), VORN_METHOD_PARAMLIST)
                                       : param_rows + 1;
    if (start == 0 || start > param_rows)
        return 0;
    // Both limits guard against list starts that are out of range or run backwards: the range is
    // cut to the table, and a backward one becomes empty.
    if (end > param_rows + 1)
        end = param_rows + 1;
    if (end < start)
        end = start;
    if (end_idx)
        *end_idx = end;
    return start;
}

// Returns flags indexed by sequence number, 0 being the return value, so param_count must include
// that slot. The result is null if no row has flags; otherwise the caller frees it.
uint32_t *vorn_metadata_get_param_attrs(VornImage *image, int def, int param_count)
{
    uint32_t end = 0;
    uint32_t start = vorn_metadata_get_method_params(image, static_cast<uint32_t>(def), &end);
    const VornTableInfo *params = vorn_metadata_get_table(image, VORN_TABLE_PARAM);
    uint32_t *attrs = nullptr;
    for (uint32_t row = start; start && row < end; row++) {
        uint32_t flags = vorn_metadata_decode_row_col(params, static_cast<int>(row - 1), VORN_PARAM_FLAGS);
        if (!flags)
            continue;
        uint32_t seq = vorn_metadata_decode_row_col(params, static_cast<int>(row - 1), VORN_PARAM_SEQUENCE);
        // Allocated at the first row with flags, so methods without any cost no allocation.
        if (!attrs)
            attrs = g_new0(uint32_t, param_count > 0 ? param_count : 1);
        // The sequence number comes from the image; one beyond the array is dropped instead of
        // written past its end.
        if (seq < static_cast<uint32_t>(param_count))
            attrs[seq] = flags;
    }
    return attrs;
}

// The same walk as vorn_metadata_get_param_attrs, but it stops at the first non-zero flags,
// allocates nothing and ignores the sequence number.
bool vorn_metadata_method_has_param_attrs(VornImage *image, int def)
{
    uint32_t end = 0;
    uint32_t start = vorn_metadata_get_method_params(image, static_cast<uint32_t>(def), &end);
    const VornTableInfo *params = vorn_metadata_get_table(image, VORN_TABLE_PARAM);
    for (uint32_t row = start; start && row < end; row++)
        if (vorn_metadata_decode_row_col(params, static_cast<int>(row - 1), VORN_PARAM_FLAGS))
            return true;
    return false;
}

VornMethodSignature *vorn_metadata_parse_callable_signature_bounded(VornImage *image, VornGenericContainer *container,
                                                                   int def, const char *ptr, const char *end,
                                                                   const char **rptr, VornError *error)
{
    // An empty blob passes this test and is reported as truncated by the bounded parser.
    if (ptr < end && (static_cast<uint8_t>(*ptr) & 0x0f) == VORN_SIG_GENERICINST) {
        vorn_error_set_bad_image(error, image, "Generic instantiation blob used as a method signature");
        return nullptr;
    }
    return vorn_metadata_parse_method_signature_bounded(image, container, def, ptr, end, rptr, error);
}

// Measures from params and not with sizeof, which would count the one declared slot as well: 2
// parameters take 16 + 16 = 32 bytes. nparams must fit in 16 bits, which the parser checks
// beforehand.
VornMethodSignature *vorn_metadata_signature_alloc(VornImage *image, uint32_t nparams)
{
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * nparams;
    auto *sig = static_cast<VornMethodSignature *>(vorn_image_alloc0(image, static_cast<uint32_t>(size)));
    sig->param_count = static_cast<uint16_t>(nparams);
    // Zero is a valid sentinel position, so the zeroed memory cannot stand for "none".
    sig->sentinelpos = -1;
    return sig;
}

// With a null image the copy is a single heap block that includes the return type, so one
// vorneg_g_free releases it.
VornMethodSignature *vorn_metadata_signature_dup_full(VornImage *image, VornMethodSignature *sig)
{
    VornMethodSignature *res = dup_block(image, nullptr, nullptr, sig, 0);
    check_kinds_unchanged(res, sig, 0);
    return res;
}

VornMethodSignature *vorn_metadata_signature_dup_mempool(VornMemPool *mp, VornMethodSignature *sig)
{
    return dup_block(nullptr, mp, nullptr, sig, 0);
}

VornMethodSignature *vorn_metadata_signature_dup_mem_manager(VornMemManager *mem_manager, VornMethodSignature *sig)
{
    return dup_block(nullptr, nullptr, mem_manager, sig, 0);
}

VornMethodSignature *vorn_metadata_signature_dup(VornMethodSignature *sig)
{
    return vorn_metadata_signature_dup_full(nullptr, sig);
}

// Turns the implicit this into an ordinary first parameter: an instance signature (A, B) on class
// K becomes (K, A, B) with hasthis 0. A value type passes its this_arg form, any other class its
// by-value type.
VornMethodSignature *vorn_metadata_signature_dup_add_this(VornImage *image, VornMethodSignature *sig, VornClass *klass)
{
    VornMethodSignature *res = dup_block(image, nullptr, nullptr, sig, 1);
    // Reads from sig and writes to res, so no parameter is lost in the shift; the slot for the
    // last one is the extra one asked of dup_block.
    for (int i = sig->param_count; i > 0; i--)
        res->params[i] = sig->params[i - 1];
    res->params[0] = m_class_is_valuetype(klass) ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
    res->param_count = static_cast<uint16_t>(sig->param_count + 1);
    res->hasthis = 0;
    check_kinds_unchanged(res, sig, 1);
    for (int i = 0; i < res->param_count; i++)
        g_assert(res->params[i]->type != VORN_TYPE_END);
    if (sig->ret)
        g_assert(res->ret->type != VORN_TYPE_END);
    return res;
}

// Drops the first parameter, so (T, A, B) becomes (A, B). The signature must have at least one.
// The result is a heap copy and its other fields, hasthis among them, stay as they were.
VornMethodSignature *vorn_metadata_signature_dup_delegate_invoke_to_target(VornMethodSignature *sig)
{
    g_assert(sig->param_count > 0);
    VornMethodSignature *res = dup_block(nullptr, nullptr, nullptr, sig, 0);
    for (int i = 1; i < sig->param_count; i++)
        res->params[i - 1] = sig->params[i];
    res->param_count = static_cast<uint16_t>(sig->param_count - 1);
    for (int i = 0; i < res->param_count; i++)
        g_assertf(res->params[i]->type == sig->params[i + 1]->type, "%s",
                  "ret->params [i]->type == sig->params [i]->type");
    if (sig->ret)
        g_assertf(res->ret->type == sig->ret->type, "%s", "ret->ret->type == sig->ret->type");
    return res;
}

// Unlike the other copies it shares no parameter type object with the source. The return type is
// duplicated again, so ret no longer points into the signature's block.
VornMethodSignature *vorn_metadata_signature_deep_dup(VornImage *image, VornMethodSignature *sig)
{
    VornMethodSignature *res = vorn_metadata_signature_dup_full(image, sig);
    if (res->ret)
        res->ret = vorn_metadata_type_dup(image, res->ret);
    for (int i = 0; i < res->param_count; i++)
        if (res->params[i])
            res->params[i] = vorn_metadata_type_dup(image, res->params[i]);
    return res;
}

// Leaves out the return type that dup_block places behind the slots, which is why dup_block copies
// that part separately. Three parameters give 16 + 24 = 40.
uint32_t vorn_metadata_signature_size(VornMethodSignature *sig)
{
    return static_cast<uint32_t>(offsetof(VornMethodSignature, params) + sizeof(VornType *) * sig->param_count);
}

// Does nothing, since parsed signatures live in their image's pool.
void vorn_metadata_free_method_signature(VornMethodSignature *sig) { (void)sig; }

// For a signature that owns its types one by one. Types shared with another signature, or a return
// type inside the block, must not be released this way.
void vorn_metadata_free_inflated_signature(VornMethodSignature *sig)
{
    vorn_metadata_free_type(sig->ret);
    for (int i = 0; i < sig->param_count; i++)
        vorn_metadata_free_type(sig->params[i]);
    vorneg_g_free(sig);
}

// Files the signature under its address and context in the memory manager chosen from the images
// of all types involved. Once inserted it belongs to that table, whose destructor frees it, so the
// caller must not free it.
VornMethodSignature *vorn_metadata_get_inflated_signature(VornMethodSignature *sig, VornGenericContext *context)
{
    VornImageSet set;
    vorn_image_set_init(&set);
    vorn_image_set_collect_type(&set, sig->ret);
    for (int i = 0; i < sig->param_count && sig->params[i]; i++)
        vorn_image_set_collect_type(&set, sig->params[i]);
    for (VornGenericInst *inst : {context->class_inst, context->method_inst})
        for (uint32_t i = 0; inst && i < inst->type_argc; i++)
            vorn_image_set_collect_type(&set, inst->type_argv[i]);
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);

    VornInflatedMethodSignature helper{sig, context->class_inst, context->method_inst};
    // The lock covers creating the table, the lookup and the insertion, so two threads cannot both
    // miss and insert the same key.
    vorn_mem_manager_lock(mm);
    // There is no key destructor because key and value are the same entry; a second one would free
    // the signature twice.
    if (!mm->gsignature_cache)
        mm->gsignature_cache = vorneg_g_hash_table_new_full(inflated_signature_hash, inflated_signature_equal, nullptr,
                                                            free_inflated_signature_entry);
    auto *entry = static_cast<VornInflatedMethodSignature *>(vorneg_g_hash_table_lookup(mm->gsignature_cache, &helper));
    if (!entry) {
        // The helper lives on the stack and serves for the lookup alone; the table keeps its key
        // pointer, so the entry must lie in the manager's memory.
        entry = static_cast<VornInflatedMethodSignature *>(vorn_mem_manager_alloc0(mm, sizeof(VornInflatedMethodSignature)));
        *entry = helper;
        g_hash_table_insert(mm->gsignature_cache, entry, entry);
    }
    vorn_mem_manager_unlock(mm);
    return entry->sig;
}

bool vorn_metadata_signature_equal(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    return signature_equal_full(sig1, sig2, VORN_TYPE_EQ_FLAGS_SIG_ONLY, true);
}

// For comparing signatures that may differ in their return type.
bool vorn_metadata_signature_equal_no_ret(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    return signature_equal_full(sig1, sig2, VORN_TYPE_EQ_FLAGS_SIG_ONLY, false);
}

bool vorn_metadata_signature_equal_ignore_custom_modifier(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    return signature_equal_full(sig1, sig2, VORN_TYPE_EQ_FLAGS_SIG_ONLY | VORN_TYPE_EQ_FLAGS_IGNORE_CMODS, true);
}

bool vorn_metadata_signature_equal_vararg(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    return signature_equal_vararg(sig1, sig2, VORN_TYPE_EQ_FLAGS_SIG_ONLY);
}

bool vorn_metadata_signature_equal_vararg_ignore_custom_modifier(VornMethodSignature *sig1, VornMethodSignature *sig2)
{
    return signature_equal_vararg(sig1, sig2, VORN_TYPE_EQ_FLAGS_SIG_ONLY | VORN_TYPE_EQ_FLAGS_IGNORE_CMODS);
}

// Starts from the kind of the return type, or 0 without one, and folds in the parameters in order:
// kind r with parameter hashes a and b gives (r * 31 + a) * 31 + b, wrapping at 32 bits.
uint32_t vorn_signature_hash(VornMethodSignature *sig)
{
    uint32_t h = sig->ret ? sig->ret->type : 0;
    for (int i = 0; i < sig->param_count; i++)
        h = h * 31u + vorn_type_hash(sig->params[i]);
    return h;
}

// The field is read into a local inside the GC-unsafe region, so the region can be left before
// returning.
VornType *vorn_signature_get_return_type(VornMethodSignature *sig)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornType *ret = sig->ret;
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return ret;
}

// *iter holds the index of the next parameter and must start as null. With 2 parameters the calls
// return the first, the second and then null; at the end *iter stays at 2, so further calls return
// null too.
VornType *vorn_signature_get_params(VornMethodSignature *sig, void **iter)
{
    if (!iter)
        return nullptr;
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornType *param = nullptr;
    auto index = reinterpret_cast<uintptr_t>(*iter);
    if (index < sig->param_count) {
        *iter = reinterpret_cast<void *>(index + 1);
        param = sig->params[index];
    }
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return param;
}

// param_num counts from 0 and leaves out the return value; an index out of range fails the
// assertion. Bit 2 is the Out flag of the parameter attributes, so attrs 3 (In and Out) gives true
// and 1 (In) false.
bool vorn_signature_param_is_out(VornMethodSignature *sig, int param_num)
{
    g_assert(param_num >= 0 && param_num < sig->param_count);
    return (sig->params[param_num]->attrs & 2) != 0;
}
