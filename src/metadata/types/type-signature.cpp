// Reading type signatures into VornType records, the TypeSpec cache and the anonymous generic
// parameters. Every byte is read through a bounded reader; a failure frees what a transient
// parse built and reports a bad-image error. Plain class and valuetype types resolve to the
// class's own embedded types and data-less builtin kinds to the shared builtins, so most
// parsed types cost no memory. Per-image state (TypeSpec cache, anonymous parameters) is kept
// in a side table keyed by image, read lock-free and dropped by an image unload hook.
#include "metadata/image/metadata-flags.h"
#include "metadata/types/type-signature.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/inflate.h"
#include "metadata/errors/exception-errors.h"

namespace {

// Kept per thread rather than in ParseContext because a nested argument list or function pointer
// starts a new context; a counter in the context would restart at zero there and stop bounding the
// recursion.
thread_local int signature_depth;

// Anonymous indexes 0 to 15 come from one array built on first use; index 16 and up go through a
// hash table.
constexpr int ANON_PREBUILT_PARAMS = 16;

// Lazily filled state of one image. In the two-element arrays, index 0 serves type parameters
// (VAR) and index 1 method parameters (MVAR). Each pointer is null until first needed and is
// published atomically, so readers need no lock once it is set.
struct ImageSignatureState {
    VornConcurrentHashTable *typespec_cache;
    VornGenericContainer *anonymous_containers[2];
    VornGenericParam *anon_params[2];
    VornConcurrentHashTable *anon_param_tables[2];
};

VornConcurrentHashTable *image_states;
// Serializes adding and removing entries of image_states; lookups in image_state try without it
// first.
vorn_mutex_t *image_states_mutex;

void image_unloading(VornImage *image, void *) { vorn_metadata_signature_image_closing(image); }

void image_states_init(void)
{
    // The initializer of a function-local static runs once even when threads race here, so the
    // mutex, the table and the unload hook are set up together and the hook is installed a single
    // time.
    static bool inited = [] {
        image_states_mutex = g_new0(vorn_mutex_t, 1);
        vorn_os_mutex_init(image_states_mutex);
        image_states = vorn_conc_hashtable_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
        vorn_install_image_unload_hook(image_unloading, nullptr);
        return true;
    }();
    (void)inited;
}

ImageSignatureState *image_state(VornImage *image)
{
    image_states_init();
    auto *state = static_cast<ImageSignatureState *>(vorn_conc_hashtable_lookup(image_states, image));
    if (state)
        return state;
    vorn_os_mutex_lock(image_states_mutex);
    // Looks again under the mutex, since another thread may have inserted the state between the
    // first lookup and the lock. Without this, two threads could hold different states for one
    // image and hand out different anonymous parameters.
    state = static_cast<ImageSignatureState *>(vorn_conc_hashtable_lookup(image_states, image));
    if (!state) {
        state = g_new0(ImageSignatureState, 1);
        vorn_conc_hashtable_insert(image_states, image, state);
    }
    vorn_os_mutex_unlock(image_states_mutex);
    return state;
}

// The number alone is enough to hash: each table belongs to one image and one kind, so all its
// parameters share the same owner.
uint32_t param_num_hash(const void *key) { return static_cast<const VornGenericParam *>(key)->num; }

bool param_num_equal(const void *a, const void *b)
{
    return vorn_metadata_generic_param_equal(const_cast<VornGenericParam *>(static_cast<const VornGenericParam *>(a)),
                                             const_cast<VornGenericParam *>(static_cast<const VornGenericParam *>(b)));
}

// A cursor over untrusted bytes that never reads at or past end.
struct SigReader {
    const char *ptr;
    uintptr_t end;
};

// Compares the bytes left instead of computing ptr + n, which could wrap around when end is
// UINTPTR_MAX. The first test keeps the subtraction from underflowing if ptr is already past end.
bool reader_has(const SigReader *r, uintptr_t n) { return reinterpret_cast<uintptr_t>(r->ptr) <= r->end && r->end - reinterpret_cast<uintptr_t>(r->ptr) >= n; }

bool peek_byte(const SigReader *r, uint8_t *value)
{
    if (!reader_has(r, 1))
        return false;
    *value = static_cast<uint8_t>(*r->ptr);
    return true;
}

// The first byte alone tells the length of a compressed integer, so the whole of it is checked
// before the unbounded decoder runs. For 0x81 0x02 the first byte is below 0xC0, two bytes are
// needed and the value is 258; with only 0x81 left, the read fails and r stays put.
bool read_value(SigReader *r, uint32_t *value)
{
    uint8_t b;
    if (!peek_byte(r, &b))
        return false;
    uintptr_t need = b < 0x80 ? 1 : b < 0xC0 ? 2 : 4;
    if (!reader_has(r, need))
        return false;
    *value = vorn_metadata_decode_value(r->ptr, &r->ptr);
    return true;
}

// Signed values use the same length prefix as unsigned ones and differ in how the payload is
// decoded: the single byte 0x06 is 3 and 0x7B is -3.
bool read_signed_value(SigReader *r, int32_t *value)
{
    uint8_t b;
    if (!peek_byte(r, &b))
        return false;
    uintptr_t need = b < 0x80 ? 1 : b < 0xC0 ? 2 : 4;
    if (!reader_has(r, need))
        return false;
    *value = vorn_metadata_decode_signed_value(r->ptr, &r->ptr);
    return true;
}

const char *image_name(VornImage *image) { return image && image->name ? image->name : "<unknown>"; }

bool truncated(VornImage *image, VornError *error)
{
    vorn_error_set_bad_image(error, image, "Truncated signature on image %s", image_name(image));
    return false;
}

// A TypeDefOrRef coded index turned into a token; tag 3 names no table and is refused.
bool read_typedef_or_ref(VornImage *image, SigReader *r, uint32_t *token, VornError *error)
{
    uint32_t dor;
    if (!read_value(r, &dor))
        return truncated(image, error);
    // The low bits pick the table and the rest is the row. 0x49 has tag 1 and row 0x12, which
    // gives the TypeRef token 0x01000012.
    if (vorn_coded_tag(dor, VORN_TYPEDEFORREF_BITS) > VORN_TYPEDEFORREF_TYPESPEC) {
        vorn_error_set_bad_image(error, image, "Invalid TypeDefOrRef coded index 0x%x in signature", dor);
        return false;
    }
    *token = vorn_metadata_token_from_dor(dor);
    return true;
}

// What stays the same down one parse; transient mode is passed per call because the
// elements of arrays and generic definitions are always read in image mode.
struct ParseContext {
    VornImage *image;
    VornGenericContainer *container;
    VornError *error;
};

// Declared ahead because element parsers recurse into it. With transient set, the result is a
// separate heap record that the caller releases with vorn_metadata_free_type. Otherwise it may be
// a type embedded in a class or a shared builtin, so the caller must neither free nor change it.
VornType *parse_type(const ParseContext *ctx, uint16_t attrs, bool transient, SigReader *r);

void *ctx_alloc0(const ParseContext *ctx, bool transient, size_t size)
{
    return transient ? vorneg_malloc0(size) : vorn_image_alloc0(ctx->image, static_cast<uint32_t>(size));
}

// Frees what a failed transient parse hung on a record that is not itself released here.
void free_transient_data(VornType *type)
{
    if (type->type == VORN_TYPE_PTR)
        vorn_metadata_free_type(type->data.type);
    else if (type->type == VORN_TYPE_ARRAY && type->data.array) {
        // The array record is attached before its sizes and bounds are read, so a parse cut short
        // can leave either list null; freeing null is harmless.
        vorneg_g_free(type->data.array->sizes);
        vorneg_g_free(type->data.array->lobounds);
        vorneg_g_free(type->data.array);
    }
    type->data.klass = nullptr;
}

// Compares the kind written in the signature with the kind the resolved class has. CLASS also
// takes the string and object classes, whose own types carry builtin kinds; VALUETYPE also takes
// the primitives from BOOLEAN to R8, I, U and CLASS. A CLASS literal naming a primitive such as a
// 32-bit integer is therefore refused.
bool check_class_kind(const ParseContext *ctx, uint32_t literal, VornClass *klass)
{
    uint8_t kind = m_class_get_byval_arg(klass)->type;
    if (kind == 0 || kind == literal)
        return true;
    if (literal == VORN_TYPE_CLASS) {
        if (kind == VORN_TYPE_STRING || kind == VORN_TYPE_OBJECT)
            return true;
        vorn_error_set_bad_image(ctx->error, ctx->image, "Expected reference type but got type kind %d", kind);
        return false;
    }
    if ((kind >= VORN_TYPE_BOOLEAN && kind <= VORN_TYPE_R8) || kind == VORN_TYPE_I || kind == VORN_TYPE_U ||
        kind == VORN_TYPE_CLASS)
        return true;
    vorn_error_set_bad_image(ctx->error, ctx->image, "Expected value type but got type kind %d", kind);
    return false;
}

bool parse_class_literal(const ParseContext *ctx, VornType *type, uint32_t literal, SigReader *r)
{
    uint32_t token;
    if (!read_typedef_or_ref(ctx->image, r, &token, ctx->error))
        return false;
    VornClass *klass = vorn_class_get_checked(ctx->image, token, ctx->error);
    if (!klass) {
        // A null class may come back without an error recorded. One is set here so that a failed
        // parse leaves the error set for the caller.
        if (is_ok(ctx->error))
            vorn_error_set_bad_image(ctx->error, ctx->image, "Could not resolve type token 0x%08x", token);
        return false;
    }
    if (!check_class_kind(ctx, literal, klass))
        return false;
    type->data.klass = klass;
    return true;
}

bool parse_generic_param(const ParseContext *ctx, VornType *type, bool is_mvar, SigReader *r)
{
    uint32_t num;
    if (!read_value(r, &num))
        return truncated(ctx->image, ctx->error);
    // The number is stored in 16 bits, and vorn_metadata_create_anon_gparam asserts this same
    // range. Refusing it here turns bad input into an error instead of an abort.
    if (num > UINT16_MAX) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Invalid generic %s parameter index %u", is_mvar ? "method" : "type", num);
        return false;
    }
    VornGenericContainer *container = ctx->container;
    // With no container there is nothing to check the index against, so the parameter becomes the
    // image's anonymous one for that number and kind.
    if (!container) {
        type->data.generic_param = vorn_metadata_create_anon_gparam(ctx->image, static_cast<int32_t>(num), is_mvar);
        return true;
    }
    if (is_mvar && !container->is_method) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "MVAR parsed in a context without a method container");
        return false;
    }
    if (!is_mvar && container->is_method && !container->parent) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "VAR parsed in a context without a class container");
        return false;
    }
    // A VAR met inside a generic method belongs to the enclosing type, so the lookup moves to the
    // parent container. The checks above have already ruled out a missing parent.
    if (!is_mvar && container->is_method)
        container = container->parent;
    // Widened to 64 bits so that the unsigned index and the signed count compare by value. With
    // two parameters, indexes 0 and 1 pass and 2 is refused.
    if (static_cast<int64_t>(num) >= container->type_argc) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Invalid generic %s parameter index %d, max index is %d",
                                 is_mvar ? "method" : "type", static_cast<int>(num), container->type_argc);
        return false;
    }
    type->data.generic_param = &container->type_params[num];
    return true;
}

bool parse_array_shape(const ParseContext *ctx, VornType *type, bool transient, SigReader *r)
{
    ParseContext element_ctx = *ctx;
    // The element is read in image mode even during a transient parse, because nothing here
    // releases etype afterwards. parse_szarray, in contrast, passes its mode on and frees the
    // element itself.
    VornType *etype = parse_type(&element_ctx, 0, false, r);
    if (!etype)
        return false;
    VornClass *eklass = vorn_class_from_vorn_type_internal(etype);
    if (!eklass) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Array element type without a class");
        return false;
    }
    auto *array = static_cast<VornArrayType *>(ctx_alloc0(ctx, transient, sizeof(VornArrayType)));
    // Attached before the remaining reads so that free_transient_data can find and release it if
    // one of them fails.
    type->data.array = array;
    array->eklass = eklass;
    uint32_t rank, numsizes, numlobounds;
    // After the element come the rank, the number of sizes, the sizes, the number of lower bounds
    // and the bounds. Bytes 02 02 03 04 00 mean rank 2, sizes 3 and 4 and no lower bounds. Zero
    // counts leave the list pointers null.
    if (!read_value(r, &rank) || !read_value(r, &numsizes))
        return truncated(ctx->image, ctx->error);
    array->rank = static_cast<uint8_t>(rank);
    array->numsizes = static_cast<uint8_t>(numsizes);
    if (array->numsizes)
        array->sizes = static_cast<uint32_t *>(ctx_alloc0(ctx, transient, sizeof(uint32_t) * array->numsizes));
    for (int i = 0; i < array->numsizes; i++)
        if (!read_value(r, &array->sizes[i]))
            return truncated(ctx->image, ctx->error);
    if (!read_value(r, &numlobounds))
        return truncated(ctx->image, ctx->error);
    array->numlobounds = static_cast<uint8_t>(numlobounds);
    if (array->numlobounds)
        array->lobounds = static_cast<int32_t *>(ctx_alloc0(ctx, transient, sizeof(int32_t) * array->numlobounds));
    for (int i = 0; i < array->numlobounds; i++)
        if (!read_signed_value(r, &array->lobounds[i]))
            return truncated(ctx->image, ctx->error);
    return true;
}

bool parse_generic_inst_type(const ParseContext *ctx, VornType *type, SigReader *r)
{
    ParseContext def_ctx = *ctx;
    // The definition is a type of its own and does not depend on the enclosing parameters, so it
    // is read without a container. The arguments further down do use the caller's container, which
    // lets them refer to those parameters.
    def_ctx.container = nullptr;
    VornType *def_type = parse_type(&def_ctx, 0, false, r);
    if (!def_type)
        return false;
    VornClass *gklass = vorn_class_from_vorn_type_internal(def_type);
    // Must come before the container is fetched, since def_container is dereferenced without a
    // null check.
    if (!gklass || !vorn_class_is_gtd(gklass)) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Generic instance with non-generic definition");
        return false;
    }
    uint32_t count;
    if (!read_value(r, &count))
        return truncated(ctx->image, ctx->error);
    VornGenericContainer *def_container = vorn_class_get_generic_container(gklass);
    // An exact match is required: two arguments for a definition with one parameter are refused
    // before any argument is read.
    if (static_cast<int64_t>(count) != def_container->type_argc) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Generic instance with %u arguments of a definition with %d parameters",
                                 count, def_container->type_argc);
        return false;
    }
    VornGenericInst *inst = vorn_metadata_parse_generic_inst_bounded(
        ctx->image, ctx->container, static_cast<int>(count), r->ptr, reinterpret_cast<const char *>(r->end), &r->ptr,
        ctx->error);
    if (!inst)
        return false;
    // Both the argument list and the generic class come from lookups rather than from this parse.
    // That is why the function takes no transient flag and free_transient_data has no case for
    // generic instances.
    type->data.generic_class = vorn_metadata_lookup_generic_class(gklass, inst, false);
    return true;
}

bool parse_szarray(const ParseContext *ctx, VornType *type, bool transient, SigReader *r)
{
    VornType *etype = parse_type(ctx, 0, transient, r);
    if (!etype)
        return false;
    type->data.klass = vorn_class_from_vorn_type_internal(etype);
    // Only the element's class is kept, so a transient element type is released as soon as the
    // class is known. Doing it before the null check covers the failing path as well.
    if (transient)
        vorn_metadata_free_type(etype);
    if (!type->data.klass) {
        vorn_error_set_bad_image(ctx->error, ctx->image, "Array element type without a class");
        return false;
    }
    return true;
}

bool unhandled_kind(const ParseContext *ctx, uint32_t kind)
{
    vorn_error_set_bad_image(ctx->error, ctx->image, "type 0x%02x not handled in do_vorn_metadata_parse_type on image %s",
                             kind, image_name(ctx->image));
    return false;
}

bool parse_element(const ParseContext *ctx, VornType *type, bool transient, SigReader *r)
{
    uint32_t kind;
    if (!read_value(r, &kind))
        return truncated(ctx->image, ctx->error);
    // Set before the payload is read because free_transient_data decides by this field what to
    // release after a failure.
    type->type = static_cast<uint8_t>(kind);
    if (kind == 0 || kind > VORN_TYPE_MVAR)
        return unhandled_kind(ctx, kind);
    switch (kind) {
    // The prefix pass consumes BYREF written as one byte. It can still arrive here in a longer
    // encoding such as 0x80 0x10, which the prefix pass does not recognize but which decodes to
    // the same value, so it is refused along with the two literal kinds.
    case VORN_TYPE_BYREF:
    case 0x17:
    case 0x1a:
        return unhandled_kind(ctx, kind);
    case VORN_TYPE_PTR:
        type->data.type = parse_type(ctx, 0, transient, r);
        return type->data.type != nullptr;
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
        return parse_class_literal(ctx, type, kind, r);
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        return parse_generic_param(ctx, type, kind == VORN_TYPE_MVAR, r);
    case VORN_TYPE_ARRAY:
        return parse_array_shape(ctx, type, transient, r);
    case VORN_TYPE_GENERICINST:
        return parse_generic_inst_type(ctx, type, r);
    case VORN_TYPE_FNPTR:
        // The nested signature gets the same end and moves r past itself, so whatever follows the
        // function pointer is read from the right place.
        type->data.method = vorn_metadata_parse_callable_signature_bounded(
            ctx->image, ctx->container, 0, r->ptr, reinterpret_cast<const char *>(r->end), &r->ptr, ctx->error);
        return type->data.method != nullptr;
    case VORN_TYPE_SZARRAY:
        return parse_szarray(ctx, type, transient, r);
    // The remaining kinds have no payload: no more bytes are consumed and the data member stays
    // zero.
    default:
        return true;
    }
}

// Counts the modifiers of the prefix and checks its coded indexes; r is left unmoved.
bool scan_prefix(const ParseContext *ctx, const SigReader *r, int *count)
{
    // Works on a copy because the modifier count must be known before the record is allocated;
    // decode_prefix then walks the same bytes for real. Running out of bytes inside the prefix is
    // an error, so success also proves that an element byte follows.
    SigReader scan = *r;
    *count = 0;
    for (;;) {
        uint8_t b;
        if (!peek_byte(&scan, &b))
            return truncated(ctx->image, ctx->error);
        if (b == VORN_TYPE_BYREF || b == VORN_TYPE_PINNED) {
            scan.ptr++;
        } else if (b == VORN_TYPE_CMOD_REQD || b == VORN_TYPE_CMOD_OPT) {
            scan.ptr++;
            uint32_t token;
            if (!read_typedef_or_ref(ctx->image, &scan, &token, ctx->error))
                return false;
            // The count is raised before the test, so exactly VORN_MAX_EXPECTED_CMODS modifiers
            // are still accepted and the next one is refused.
            if (++*count > VORN_MAX_EXPECTED_CMODS) {
                vorn_error_set_bad_image(ctx->error, ctx->image, "Invalid type with more than 64 modifiers");
                return false;
            }
        } else {
            return true;
        }
    }
}

// Decodes the (already checked) prefix into flags and, when given, the modifier list.
void decode_prefix(SigReader *r, VornType *type, VornCmodList *cmods)
{
    // Slots are filled from the last to the first, so the modifiers end up in reverse of their
    // order in the bytes. With three modifiers, the first one read goes to index 2 and the last to
    // index 0.
    int slot = cmods ? cmods->count : 0;
    for (;;) {
        // Read without a bound check, as are the coded indexes below. This holds only after
        // scan_prefix has succeeded on the same position.
        uint8_t b = static_cast<uint8_t>(*r->ptr);
        if (b == VORN_TYPE_BYREF) {
            type->byref = 1;
        } else if (b == VORN_TYPE_PINNED) {
            type->pinned = 1;
        } else if (b == VORN_TYPE_CMOD_REQD || b == VORN_TYPE_CMOD_OPT) {
            r->ptr++;
            uint32_t dor = vorn_metadata_decode_value(r->ptr, &r->ptr);
            g_assert(cmods && slot > 0);
            VornCmodEntry *entry = &cmods->modifiers[--slot];
            entry->required = b == VORN_TYPE_CMOD_REQD;
            // Clearing the top bit loses nothing, because the table number in the high byte of a
            // TypeDef, TypeRef or TypeSpec token never reaches 0x80.
            entry->token = vorn_metadata_token_from_dor(dor) & 0x7fffffffu;
            // The decoder has already moved past the coded index; falling through to the shared
            // increment would skip a byte.
            continue;
        } else {
            // Every slot must be filled when the element byte is reached, otherwise the two passes
            // disagreed on the number of modifiers.
            g_assert(slot == 0);
            return;
        }
        r->ptr++;
    }
}

// Builds the larger record that carries a modifier list behind the type. The result is always
// newly allocated and bypasses choose_plain_result, since the embedded and builtin types have no
// room for modifiers.
VornType *parse_type_with_mods(const ParseContext *ctx, uint16_t attrs, bool transient, SigReader *r, int count)
{
    auto *full = static_cast<VornTypeFull *>(ctx_alloc0(ctx, transient, vorn_sizeof_type_with_mods(static_cast<uint8_t>(count), false)));
    full->type.has_cmods = 1;
    full->is_aggregate = 0;
    full->mods.cmods.count = static_cast<uint8_t>(count);
    full->mods.cmods.image = ctx->image;
    decode_prefix(r, &full->type, &full->mods.cmods);
    full->type.attrs = attrs;
    if (!parse_element(ctx, &full->type, transient, r)) {
        // Only a transient record is released by hand; in image mode the memory came from the
        // image's allocator and is left to it.
        if (transient) {
            free_transient_data(&full->type);
            vorneg_g_free(full);
        }
        return nullptr;
    }
    // Points at the type inside the larger record; has_cmods is what tells other code that a
    // modifier list comes with it.
    return &full->type;
}

VornType *choose_plain_result(const ParseContext *ctx, VornType *stype, bool transient)
{
    // A transient caller frees whatever it gets, so it must receive its own copy and never a
    // shared type.
    if (transient) {
        auto *copy = g_new(VornType, 1);
        *copy = *stype;
        return copy;
    }
    // The embedded types stand for the bare class and its by-reference form. Attributes or pinning
    // would be lost by returning one of them, so such types fall through to the steps below.
    if ((stype->type == VORN_TYPE_CLASS || stype->type == VORN_TYPE_VALUETYPE) && stype->attrs == 0 && !stype->pinned) {
        VornClass *klass = stype->data.klass;
        VornType *own = stype->byref ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
        if (own && own->data.klass == klass)
            return own;
    }
    if (VornType *builtin = vorn_metadata_lookup_builtin_type(stype))
        return builtin;
    // No shared record fits, so the stack record is copied into image memory, where it may stay
    // referenced after this parse ends.
    auto *copy = static_cast<VornType *>(vorn_image_alloc0(ctx->image, sizeof(VornType)));
    *copy = *stype;
    return copy;
}

VornType *parse_type(const ParseContext *ctx, uint16_t attrs, bool transient, SigReader *r)
{
    // A refused entry does not raise the counter, so this early return must not lower it. Past
    // this point every outcome has to reach vorn_signature_depth_leave, which is why failures
    // below only leave result null.
    if (!vorn_signature_depth_enter(ctx->image, ctx->error))
        return nullptr;
    VornType *result = nullptr;
    int count = 0;
    if (scan_prefix(ctx, r, &count)) {
        if (count > 0) {
            result = parse_type_with_mods(ctx, attrs, transient, r, count);
        } else {
            // Parsed on the stack first, because whether a shared type can stand in is known only
            // after the element has been read.
            VornType stype{};
            decode_prefix(r, &stype, nullptr);
            stype.attrs = attrs;
            if (parse_element(ctx, &stype, transient, r))
                result = choose_plain_result(ctx, &stype, transient);
            else if (transient)
                free_transient_data(&stype);
        }
    }
    vorn_signature_depth_leave();
    return result;
}

} // namespace

bool vorn_signature_depth_enter(VornImage *image, VornError *error)
{
    // Tested before the increment, so exactly VORN_MAX_SIGNATURE_DEPTH levels can be open at once.
    if (signature_depth >= VORN_MAX_SIGNATURE_DEPTH) {
        vorn_error_set_bad_image(error, image, "Signature nested deeper than %d levels", VORN_MAX_SIGNATURE_DEPTH);
        return false;
    }
    signature_depth++;
    return true;
}

// Call once for each successful enter and never after a refused one. A missed call leaves the
// thread's depth raised, and later valid signatures would be rejected as too deep.
void vorn_signature_depth_leave(void) { signature_depth--; }

uintptr_t vorn_metadata_signature_bound(VornImage *image, const char *ptr)
{
    auto p = reinterpret_cast<uintptr_t>(ptr);
    if (image) {
        auto blob = reinterpret_cast<uintptr_t>(image->heap_blob.data);
        // The blob heap is tried before the whole file because it gives the tighter end. With a
        // heap at 0x1000 of size 0x200, a pointer to 0x1100 is bounded at 0x1200 even if the raw
        // data runs on.
        if (image->heap_blob.data && p >= blob && p < blob + image->heap_blob.size)
            return blob + image->heap_blob.size;
        auto raw = reinterpret_cast<uintptr_t>(image->raw_data);
        if (image->raw_data && p >= raw && p < raw + image->raw_data_len)
            return raw + image->raw_data_len;
    }
    return UINTPTR_MAX;
}

VornType *vorn_metadata_parse_type_bounded(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                           bool transient, const char *ptr, const char *end, const char **rptr,
                                           VornError *error)
{
    ParseContext ctx{image, container, error};
    SigReader r{ptr, reinterpret_cast<uintptr_t>(end)};
    VornType *type = parse_type(&ctx, attrs, transient, &r);
    // The caller's cursor moves only on success; after a failure *rptr keeps its old value.
    if (type && rptr)
        *rptr = r.ptr;
    return type;
}

VornType *vorn_metadata_parse_type_internal(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                            bool transient, const char *ptr, const char **rptr, VornError *error)
{
    return vorn_metadata_parse_type_bounded(image, container, attrs, transient, ptr,
                                            reinterpret_cast<const char *>(vorn_metadata_signature_bound(image, ptr)),
                                            rptr, error);
}

VornType *vorn_metadata_parse_type_checked(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                           bool transient, const char *ptr, const char **rptr, VornError *error)
{
    return vorn_metadata_parse_type_internal(image, container, attrs, transient, ptr, rptr, error);
}

VornGenericInst *vorn_metadata_parse_generic_inst_bounded(VornImage *image, VornGenericContainer *container,
                                                          int count, const char *ptr, const char *end,
                                                          const char **rptr, VornError *error)
{
    // Every argument takes at least one byte, so a count beyond the bytes left is refused
    // before anything is allocated for it.
    uintptr_t left = reinterpret_cast<uintptr_t>(end) - reinterpret_cast<uintptr_t>(ptr);
    if (count < 0 || static_cast<uintptr_t>(count) > left) {
        vorn_error_set_bad_image(error, image, "Truncated signature on image %s", image_name(image));
        return nullptr;
    }
    // At least one slot is requested, so types is a real array even when the count is zero.
    auto **types = g_new0(VornType *, count > 0 ? count : 1);
    ParseContext ctx{image, container, error};
    SigReader r{ptr, reinterpret_cast<uintptr_t>(end)};
    for (int i = 0; i < count; i++) {
        types[i] = parse_type(&ctx, 0, true, &r);
        if (!types[i]) {
            // Only the entries before the failing one were built: if the third argument fails, the
            // first two are freed.
            for (int j = 0; j < i; j++)
                vorn_metadata_free_type(types[j]);
            vorneg_g_free(types);
            return nullptr;
        }
    }
    // The argument types are freed right after this call, so the instance it returns must not keep
    // pointers to them.
    VornGenericInst *inst = vorn_metadata_get_generic_inst(count, types);
    for (int i = 0; i < count; i++)
        vorn_metadata_free_type(types[i]);
    vorneg_g_free(types);
    if (rptr)
        *rptr = r.ptr;
    return inst;
}

VornGenericInst *vorn_metadata_parse_generic_inst(VornImage *image, VornGenericContainer *container, int count,
                                                  const char *ptr, const char **rptr, VornError *error)
{
    return vorn_metadata_parse_generic_inst_bounded(
        image, container, count, ptr, reinterpret_cast<const char *>(vorn_metadata_signature_bound(image, ptr)), rptr,
        error);
}

VornType *vorn_type_create_from_typespec_checked(VornImage *image, uint32_t type_spec, VornError *error)
{
    ImageSignatureState *state = image_state(image);
    VornConcurrentHashTable *cache = __atomic_load_n(&state->typespec_cache, __ATOMIC_ACQUIRE);
    void *key = reinterpret_cast<void *>(static_cast<uintptr_t>(type_spec));
    // A hit skips all validation of the token, which holds because entries are inserted only after
    // their signature has parsed.
    if (cache) {
        if (auto *hit = static_cast<VornType *>(vorn_conc_hashtable_lookup(cache, key)))
            return hit;
    }
    const VornTableInfo *t = vorn_metadata_get_table(image, VORN_TABLE_TYPESPEC);
    uint32_t row = vorn_metadata_token_index(type_spec);
    // Rows count from 1, so row 0 is refused and the last row equals the row count; the column
    // read below subtracts one. The null test stands before the row count is asked for.
    if (vorn_metadata_token_table(type_spec) != VORN_TABLE_TYPESPEC || row == 0 || !t || row > table_info_get_rows(t)) {
        vorn_error_set_bad_image(error, image, "Invalid TypeSpec token 0x%08x", type_spec);
        return nullptr;
    }
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, vorn_metadata_decode_row_col(t, static_cast<int>(row - 1), VORN_TYPESPEC_SIGNATURE), &data, &length)) {
        vorn_error_set_bad_image(error, image, "Invalid TypeSpec signature of token 0x%08x", type_spec);
        return nullptr;
    }
    // Read without a container, so parameters in the signature become the image's anonymous ones
    // and the result depends on the token alone, which makes the token a sufficient cache key. A
    // transient parse followed by a copy keeps the temporary record out of the cache.
    VornType *parsed = vorn_metadata_parse_type_bounded(image, nullptr, 0, true, data, data + length, nullptr, error);
    if (!parsed)
        return nullptr;
    VornType *type = vorn_metadata_type_dup(image, parsed);
    vorn_metadata_free_type(parsed);

    // Parsing happens before the lock is taken, so two threads may build the same type. The insert
    // settles it: the entry already present wins and both callers return the same pointer.
    vorn_image_lock(image);
    if (!state->typespec_cache) {
        VornConcurrentHashTable *made = vorn_conc_hashtable_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
        vorn_memory_barrier();
        // Published only when fully built; the release store pairs with the acquire load at the
        // top, so a reader without the lock never sees a half-made table.
        __atomic_store_n(&state->typespec_cache, made, __ATOMIC_RELEASE);
    }
    auto *existing = static_cast<VornType *>(vorn_conc_hashtable_insert(state->typespec_cache, key, type));
    vorn_image_unlock(image);
    return existing ? existing : type;
}

VornGenericContainer *vorn_get_anonymous_container_for_image(VornImage *image, bool is_mvar)
{
    ImageSignatureState *state = image_state(image);
    VornGenericContainer **slot = &state->anonymous_containers[is_mvar ? 1 : 0];
    VornGenericContainer *container = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (container)
        return container;
    auto *made = static_cast<VornGenericContainer *>(vorn_image_alloc0(image, sizeof(VornGenericContainer)));
    made->owner.image = image;
    made->is_method = is_mvar;
    made->is_anonymous = 1;
    VornGenericContainer *expected = nullptr;
    // Installs the container without a lock. If another thread was first, the exchange fails and
    // puts that thread's container into expected, so all callers share one; the losing record
    // simply stays in image memory.
    if (__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return made;
    return expected;
}

VornGenericParam *vorn_metadata_create_anon_gparam(VornImage *image, int32_t param_num, bool is_mvar)
{
    g_assert(param_num >= 0 && param_num <= UINT16_MAX);
    // Obtained before the image lock is taken, because every parameter built below needs it as
    // owner.
    VornGenericContainer *container = vorn_get_anonymous_container_for_image(image, is_mvar);
    ImageSignatureState *state = image_state(image);
    int kind = is_mvar ? 1 : 0;
    if (param_num < ANON_PREBUILT_PARAMS) {
        VornGenericParam *params = __atomic_load_n(&state->anon_params[kind], __ATOMIC_ACQUIRE);
        if (!params) {
            vorn_image_lock(image);
            params = state->anon_params[kind];
            if (!params) {
                params = static_cast<VornGenericParam *>(
                    vorn_image_alloc0(image, sizeof(VornGenericParam) * ANON_PREBUILT_PARAMS));
                for (int i = 0; i < ANON_PREBUILT_PARAMS; i++) {
                    params[i].owner = container;
                    params[i].num = static_cast<uint16_t>(i);
                }
                vorn_memory_barrier();
                __atomic_store_n(&state->anon_params[kind], params, __ATOMIC_RELEASE);
            }
            vorn_image_unlock(image);
        }
        // Parameters with low numbers are elements of the shared array, so equal requests give the
        // same address: number 3 is always &params[3].
        return &params[param_num];
    }
    // A key on the stack lets the lookup run without allocating. It needs the owner as well as the
    // number, since equality is decided by vorn_metadata_generic_param_equal on whole parameters.
    VornGenericParam key{};
    key.owner = container;
    key.num = static_cast<uint16_t>(param_num);
    VornConcurrentHashTable *table = __atomic_load_n(&state->anon_param_tables[kind], __ATOMIC_ACQUIRE);
    if (table) {
        if (auto *hit = static_cast<VornGenericParam *>(vorn_conc_hashtable_lookup(table, &key)))
            return hit;
    }
    auto *param = static_cast<VornGenericParam *>(vorn_image_alloc0(image, sizeof(VornGenericParam)));
    param->owner = container;
    param->num = static_cast<uint16_t>(param_num);
    vorn_image_lock(image);
    if (!state->anon_param_tables[kind]) {
        VornConcurrentHashTable *made = vorn_conc_hashtable_new(param_num_hash, param_num_equal);
        vorn_memory_barrier();
        __atomic_store_n(&state->anon_param_tables[kind], made, __ATOMIC_RELEASE);
    }
    // The parameter serves as both key and value. The stack key would not do here, because the
    // table keeps the pointer after this function returns.
    auto *existing = static_cast<VornGenericParam *>(vorn_conc_hashtable_insert(state->anon_param_tables[kind], param, param));
    vorn_image_unlock(image);
    return existing ? existing : param;
}

void vorn_metadata_signature_image_closing(VornImage *image)
{
    // The table exists only once some image has needed signature state; before that the mutex does
    // not exist either.
    if (!image_states)
        return;
    vorn_os_mutex_lock(image_states_mutex);
    // Removal under the mutex takes the state out of reach of new lookups, and the tables are then
    // destroyed outside it. Types or parameters still in use by another thread at this point would
    // lose their caches, so the image must no longer be read.
    auto *state = static_cast<ImageSignatureState *>(vorn_conc_hashtable_remove(image_states, image));
    vorn_os_mutex_unlock(image_states_mutex);
    if (!state)
        return;
    if (state->typespec_cache)
        vorn_conc_hashtable_destroy(state->typespec_cache);
    for (VornConcurrentHashTable *table : state->anon_param_tables)
        if (table)
            vorn_conc_hashtable_destroy(table);
    // Only the hash tables and the state record are freed here. Containers and anonymous
    // parameters were allocated from the image and are not released one by one.
    vorneg_g_free(state);
}
