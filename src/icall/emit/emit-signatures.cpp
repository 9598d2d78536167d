// Signature and blob encoding for emitted modules (see emit-signatures.h). The caches and the
// blob stream of a dynamic image are changed under the loader lock, so two threads emitting into
// one module number their types and store their blobs consistently.
#include "icall/emit/emit-signatures.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/tables/handle-stack.h"
#include "icall/emit/emit-type-builder.h"

namespace {

constexpr uint32_t TABLE_TYPEREF = 0x01;
constexpr uint32_t TABLE_TYPESPEC = 0x1B;
// Tags in the low two bits of a coded type index, with the row number above them: row 5 is 20 as a
// TypeDef, 21 as a TypeRef and 22 as a TypeSpec.
constexpr uint32_t CODED_TYPEDEF = 0;
constexpr uint32_t CODED_TYPEREF = 1;
constexpr uint32_t CODED_TYPESPEC = 2;
// The first byte of a signature blob, from which a reader tells a field signature from a local
// variable signature.
constexpr uint8_t SIG_FIELD = 0x06;
constexpr uint8_t SIG_LOCAL = 0x07;
// The longest compressed integer.
constexpr uint32_t COMPRESSED_MAX = 4;

// Holds the loader lock for a scope, so that early returns release it too. Copying is deleted
// because a copy would unlock a second time.
struct LoaderLock {
    LoaderLock() { vorn_loader_lock(); }
    ~LoaderLock() { vorn_loader_unlock(); }
    LoaderLock(const LoaderLock &) = delete;
    LoaderLock &operator=(const LoaderLock &) = delete;
};

// Guarantees room more bytes after p. Growth may move the block, so a pointer taken into the
// buffer earlier must not be used after an append.
void make_room(VornSigBuffer *buf, uint32_t room)
{
    if (static_cast<size_t>(buf->end - buf->p) >= room)
        return;
    // The write position is saved as an offset, since p still points into the old block once
    // realloc has moved it.
    size_t used = static_cast<size_t>(buf->p - buf->start);
    // Adds the initial size on top of the request, so that the next few appends need no further
    // realloc.
    size_t size = static_cast<size_t>(buf->end - buf->start) + room + VORN_SIGBUFFER_INITIAL_SIZE;
    buf->start = static_cast<uint8_t *>(vorneg_realloc(buf->start, size));
    buf->p = buf->start + used;
    buf->end = buf->start + size;
}

// A table's next number, taken atomically so that concurrent emitters never share one.
uint32_t take_index(VornDynamicImage *image, uint32_t table)
{
    // Returns the number before the increment. Relaxed order is enough because only the uniqueness
    // of the number depends on this operation; the caches are guarded by the loader lock.
    return __atomic_fetch_add(&image->tables[table].next_index, 1u, __ATOMIC_RELAXED);
}

// Zero means that the type has no entry yet. No stored index can be zero, because the TypeRef and
// TypeSpec tags are 1 and 2.
uint32_t cached_index(GHashTable *cache, VornType *type)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(cache, type)));
}

// The table keeps the type pointer itself as its key, so the type has to live as long as the cache
// entry.
void cache_index(GHashTable *cache, VornType *type, uint32_t index)
{
    g_hash_table_insert(cache, type, reinterpret_cast<void *>(static_cast<uintptr_t>(index)));
}

// The caller holds the loader lock: lookup, numbering and insertion must be one step, or two
// threads could give the same type two rows.
uint32_t typespec_index(VornDynamicImage *image, VornType *type)
{
    uint32_t index = cached_index(image->typespec_cache, type);
    if (index)
        return index;
    index = (take_index(image, TABLE_TYPESPEC) << 2) | CODED_TYPESPEC;
    cache_index(image->typespec_cache, type, index);
    return index;
}

// Gives a TypeRef index to a class of another image and to a generic parameter, and the existing
// TypeDef row to a class of this image. The caller holds the loader lock, as for typespec_index.
uint32_t typeref_index(VornDynamicImage *image, VornType *type)
{
    uint32_t index = cached_index(image->typeref_cache, type);
    if (index)
        return index;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    bool foreign = klass && m_class_get_image(klass) != &image->image;
    if (!klass || foreign || vorn_type_is_generic_parameter(type)) {
        // The enclosing class is asked for first, for the side effect alone: if it is foreign and
        // not yet cached, it takes its row before the nested class does. For A.B.C the recursion
        // numbers A, then B, then C.
        if (klass && klass->nested_in)
            typeref_index(image, m_class_get_byval_arg(klass->nested_in));
        index = (take_index(image, TABLE_TYPEREF) << 2) | CODED_TYPEREF;
        cache_index(image->typeref_cache, type, index);
        return index;
    }
    // The low 24 bits of the token are the row, so token 0x02000003 gives 3 << 2 = 12. Nothing is
    // cached here, since the class already carries its number.
    return ((klass->type_token & 0xFFFFFF) << 2) | CODED_TYPEDEF;
}

// The size of a Constant blob's content for element type *type, following enums and generic
// instances to the type that decides it; -1 for a value no Constant blob holds.
int32_t constant_size(VornObject *value, VornClass *klass, uint8_t *type)
{
    // Each continue replaces *type by a type nearer to the stored value. A generic enum over a
    // 32-bit integer goes from generic instance to value type to that integer type, whose size is
    // then found at the top. The caller sees the final type through the pointer.
    for (;;) {
        if (vorn_blob_value_size(*type))
            return static_cast<int32_t>(vorn_blob_value_size(*type));
        switch (*type) {
        case VORN_TYPE_STRING: {
            // Two bytes for each UTF-16 unit and no terminator, so "abc" takes 6. The bound keeps
            // the doubling within int32_t. The value is not null here, because a null value enters
            // with the class type.
            int32_t length = reinterpret_cast<VornString *>(value)->length;
            return length <= INT32_MAX / 2 ? 2 * length : -1;
        }
        case VORN_TYPE_VALUETYPE:
            if (vorn_class_is_enum(klass) && vorn_class_enum_basetype_internal(klass)) {
                *type = vorn_class_enum_basetype_internal(klass)->type;
                continue;
            }
            // Both the image and the full name are compared, so a DateTime that a user module
            // declares in its own System namespace does not match. The type stays a value type,
            // and the caller copies the 8 bytes from the unboxed value.
            if (m_class_get_image(klass) == vorn_defaults.corlib && !strcmp(m_class_get_name(klass), "DateTime") &&
                !strcmp(m_class_get_name_space(klass), "System"))
                return 8;
            return -1;
        case VORN_TYPE_GENERICINST:
            // Moves to the generic definition, whose own element type says whether the instance is
            // a value type or a class.
            klass = vorn_class_get_generic_class(klass)->container_class;
            *type = m_class_get_byval_arg(klass)->type;
            continue;
        case VORN_TYPE_CLASS:
            return value ? 0 : 4;
        default:
            return -1;
        }
    }
}

// Primitive types, and pointers or arrays of them, encode without an image. Only types written as
// a row number need one, and they are refused here instead of dereferencing null.
bool need_image(VornDynamicImage *image, VornError *error)
{
    if (image)
        return true;
    vorn_error_set_argument(error, "signature", "A class type in a signature needs the module that numbers it");
    return false;
}

bool encode_class_type(VornDynamicImage *image, VornType *type, VornSigBuffer *buf, VornError *error)
{
    if (!need_image(image, error))
        return false;
    VornClass *klass = type->data.klass;
    // A generic definition used as a type is written as the instance over its own parameters: a
    // definition C<T> comes out as C<!0>. This branch returns before the lock below is taken.
    if (vorn_class_is_gtd(klass)) {
        VornGenericInst *own = vorn_class_get_generic_container(klass)->context.class_inst;
        return encode_generic_class(image, vorn_metadata_lookup_generic_class(klass, own, true), buf, error);
    }
    vorn_sigbuffer_add_value(buf, type->type);
    // Covers the cache lookup and the numbering inside typespec_index, and is released on return.
    LoaderLock lock;
    vorn_sigbuffer_add_value(buf, typespec_index(image, type));
    return true;
}

// Writes the rank, then a count of zero sizes and a count of zero lower bounds, so a
// two-dimensional array ends in 2, 0, 0. The element type must already have been written.
void encode_array_shape(VornArrayType *array, VornSigBuffer *buf)
{
    vorn_sigbuffer_add_value(buf, array->rank);
    vorn_sigbuffer_add_value(buf, 0);
    vorn_sigbuffer_add_value(buf, 0);
}

// Does no bounds or null check; callers compare i with array_length first.
VornObject *array_element(VornArray *array, uint32_t i)
{
    return vorn_array_elements<VornObject *>(array)[i];
}

uint32_t array_length(VornArray *array) { return array ? static_cast<uint32_t>(array->max_length) : 0; }

// Copies the bytes out, so the buffer can be freed afterwards. Null comes back if the array could
// not be allocated.
VornObject **new_byte_array(const VornSigBuffer *buf, VornError *error)
{
    uint32_t length = vorn_sigbuffer_length(buf);
    VornObject **array = vorn_array_new_handle(vorn_defaults.byte_class, length, error);
    if (array)
        memcpy(reinterpret_cast<VornArray *>(*array)->vector, buf->start, length);
    return array;
}

// Null when the helper has no module or its module has no dynamic image. Encoding can still go on
// with null until it reaches a type that needs a row number.
VornDynamicImage *helper_image(VornObject **helper)
{
    auto *sh = reinterpret_cast<VornReflectionSigHelper *>(*helper);
    return sh->module ? sh->module->dynamic_image : nullptr;
}

// Appends each argument of the helper from the first; false with the error set on failure.
bool encode_helper_arguments(VornObject **helper, VornDynamicImage *image, VornSigBuffer *buf, VornError *error)
{
    uint32_t count = array_length(reinterpret_cast<VornReflectionSigHelper *>(*helper)->arguments);
    for (uint32_t i = 0; i < count; i++) {
        // The array is read again through the handle on each turn, so no raw managed pointer is
        // kept across a call that encodes a type.
        VornArray *args = reinterpret_cast<VornReflectionSigHelper *>(*helper)->arguments;
        if (!encode_reflection_types(image, args, i, buf, error))
            return false;
    }
    return true;
}

// Takes over the buffer: it is freed whether or not encoding worked, and the caller must not use
// it again. When ok is false the error has already been set by the encoder, and the partial bytes
// are dropped.
VornObject **finish_signature(VornSigBuffer *buf, bool ok, VornError *error)
{
    VornObject **result = ok ? new_byte_array(buf, error) : nullptr;
    vorn_sigbuffer_free(buf);
    return result;
}

VornType *converted(VornObject *type_object, VornError *error)
{
    return vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error);
}

// Fills the modifier slots from *slot downwards with the tokens of the array's types.
bool fill_modifiers(VornCmodList *cmods, int32_t *slot, VornArray *types, bool required, VornError *error)
{
    // The slot is shared by the two calls that fill one list, so the second continues below the
    // first. With required A, B and optional C, the slot starts at 2 and the list ends up as C, B,
    // A. A null array has length 0 and leaves the slot unchanged.
    for (uint32_t i = 0; i < array_length(types); i++) {
        VornObject **type_object = vorn_handle_new(array_element(types, i), nullptr);
        uint32_t token = vorn_image_create_type_token(reinterpret_cast<VornDynamicImage *>(cmods->image),
                                                      type_object, false, error);
        if (!token)
            return false;
        cmods->modifiers[*slot].required = required ? 1 : 0;
        cmods->modifiers[*slot].token = token;
        --*slot;
    }
    return true;
}

// A parameter beyond the end of the outer array has no modifiers. The inner array may be null too,
// which array_length counts as empty.
VornArray *modifiers_of(VornArray *modifier_arrays, uint32_t i)
{
    if (!modifier_arrays || i >= array_length(modifier_arrays))
        return nullptr;
    return reinterpret_cast<VornArray *>(array_element(modifier_arrays, i));
}

} // namespace

// The buffer owns a heap block from here on, so each init needs a matching vorn_sigbuffer_free,
// including on error paths.
void vorn_sigbuffer_init(VornSigBuffer *buf)
{
    buf->start = static_cast<uint8_t *>(vorneg_malloc(VORN_SIGBUFFER_INITIAL_SIZE));
    buf->p = buf->start;
    buf->end = buf->start + VORN_SIGBUFFER_INITIAL_SIZE;
}

void vorn_sigbuffer_free(VornSigBuffer *buf)
{
    vorneg_g_free(buf->start);
    *buf = VornSigBuffer{};
}

// Appends in compressed form: one byte below 0x80, two below 0x4000, four above that. For example,
// 8 is stored as 08 and 200 as 80 C8.
void vorn_sigbuffer_add_value(VornSigBuffer *buf, uint32_t value)
{
    make_room(buf, VORN_SIGBUFFER_VALUE_ROOM);
    char *end = nullptr;
    // The encoder reports where it stopped, and p moves there, so only the bytes really written
    // count towards the length.
    vorn_metadata_encode_value(value, reinterpret_cast<char *>(buf->p), &end);
    buf->p = reinterpret_cast<uint8_t *>(end);
}

// Appends the byte as it is. Through vorn_sigbuffer_add_value a byte of 0x80 or more would take
// two.
void vorn_sigbuffer_add_byte(VornSigBuffer *buf, uint8_t value)
{
    make_room(buf, VORN_SIGBUFFER_VALUE_ROOM);
    *buf->p++ = value;
}

uint32_t vorn_sigbuffer_length(const VornSigBuffer *buf) { return static_cast<uint32_t>(buf->p - buf->start); }

// Stores a default value as a length prefix followed by its content and returns the blob's index,
// or 0 with the error set. *elem_type is written only on success, and for an enum it receives the
// underlying type.
uint32_t vorn_dynimage_encode_constant(VornDynamicImage *image, VornObject *value, uint8_t *elem_type,
                                       VornError *error)
{
    error_init(error);
    VornClass *klass = value ? vorn_object_get_class(value) : nullptr;
    // A null value has no class to ask, so it is treated as a class reference: size 4 and four
    // zero bytes, giving the blob 04 00 00 00 00.
    uint8_t type = klass ? m_class_get_byval_arg(klass)->type : static_cast<uint8_t>(VORN_TYPE_CLASS);
    int32_t size = constant_size(value, klass, &type);
    if (size < 0) {
        vorn_error_set_argument(error, "defaultValue", "The constant value is of a type no Constant blob can hold");
        return 0;
    }
    static const uint8_t null_reference[4] = {};
    const void *content = null_reference;
    if (type == VORN_TYPE_STRING)
        content = reinterpret_cast<VornString *>(value)->chars;
    else if (value && type != VORN_TYPE_CLASS)
        content = vorn_object_unbox_internal(value);
    // The prefix is encoded outside the lock, which is then held only while the shared blob stream
    // changes. A two-character string has the prefix 4.
    char length[COMPRESSED_MAX];
    char *length_end = nullptr;
    vorn_metadata_encode_value(static_cast<uint32_t>(size), length, &length_end);
    *elem_type = type;
    LoaderLock lock;
    return vorn_dynamic_image_add_to_blob_cached(image, length, static_cast<uint32_t>(length_end - length), content,
                                                 static_cast<uint32_t>(size));
}

// The locked entry to the two index functions. The result is a coded index, not a metadata token;
// vorn_image_create_type_token shows the conversion.
uint32_t vorn_dynimage_encode_typedef_or_ref_full(VornDynamicImage *image, VornType *type, bool try_typespec)
{
    LoaderLock lock;
    return try_typespec ? typespec_index(image, type) : typeref_index(image, type);
}

// Appends one type, recursing into element types. On failure the buffer may already hold part of
// the type, so the caller has to discard it.
bool encode_type(VornDynamicImage *image, VornType *type, VornSigBuffer *buf, VornError *error)
{
    if (!type) {
        vorn_error_set_argument(error, "signature", "A type of the signature is missing");
        return false;
    }
    // The by-reference mark is a prefix and must come before the element type: a 32-bit integer by
    // reference is 10 08.
    if (type->byref)
        vorn_sigbuffer_add_value(buf, VORN_TYPE_BYREF);
    switch (type->type) {
    // For these kinds the element byte is the whole encoding, which is why they need no image.
    case VORN_TYPE_VOID ... VORN_TYPE_STRING:
    case VORN_TYPE_TYPEDBYREF:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_OBJECT:
        vorn_sigbuffer_add_value(buf, type->type);
        return true;
    // The pointer byte comes first and the pointed-to type follows: a pointer to a 32-bit integer
    // is 0F 08.
    case VORN_TYPE_PTR:
        vorn_sigbuffer_add_value(buf, type->type);
        return encode_type(image, type->data.type, buf, error);
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
        return encode_class_type(image, type, buf, error);
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        // Writes only the parameter's position, so the first parameter of a type is 13 00,
        // whichever type declares it.
        vorn_sigbuffer_add_value(buf, type->type);
        vorn_sigbuffer_add_value(buf, type->data.generic_param->num);
        return true;
    // Element byte, element type, then shape. A two-dimensional array of 32-bit integers is 14 08
    // 02 00 00.
    case VORN_TYPE_ARRAY:
        vorn_sigbuffer_add_value(buf, type->type);
        if (!encode_type(image, m_class_get_byval_arg(type->data.array->eklass), buf, error))
            return false;
        encode_array_shape(type->data.array, buf);
        return true;
    case VORN_TYPE_GENERICINST:
        return encode_generic_class(image, type->data.generic_class, buf, error);
    // A vector has no shape after its element type, so an array of 32-bit integers is just 1D 08.
    case VORN_TYPE_SZARRAY:
        vorn_sigbuffer_add_value(buf, type->type);
        return encode_type(image, m_class_get_byval_arg(type->data.klass), buf, error);
    default:
        vorn_error_set_argument(error, "signature", "A type of this element kind cannot be written in a signature");
        return false;
    }
}

bool encode_generic_class(VornDynamicImage *image, VornGenericClass *gclass, VornSigBuffer *buf, VornError *error)
{
    if (!gclass || !need_image(image, error)) {
        // need_image may have set an error already; the message about the generic class is used
        // only when it has not.
        if (is_ok(error))
            vorn_error_set_argument(error, "signature", "A generic instance of the signature has no generic class");
        return false;
    }
    VornType *definition = m_class_get_byval_arg(gclass->container_class);
    vorn_sigbuffer_add_value(buf, VORN_TYPE_GENERICINST);
    vorn_sigbuffer_add_value(buf, definition->type);
    // Passing false asks for the TypeDef or TypeRef of the definition, since the instance is being
    // spelled out in this blob. For a definition in row 3 of this module the value is 12.
    vorn_sigbuffer_add_value(buf, vorn_dynimage_encode_typedef_or_ref_full(image, definition, false));
    VornGenericInst *inst = gclass->context.class_inst;
    // The argument count precedes the arguments, so an instance over string and a 32-bit integer
    // ends in 02 0E 08.
    vorn_sigbuffer_add_value(buf, inst->type_argc);
    for (uint32_t i = 0; i < inst->type_argc; i++)
        if (!encode_type(image, inst->type_argv[i], buf, error))
            return false;
    return true;
}

bool encode_reflection_types(VornDynamicImage *image, VornArray *types, uint32_t i, VornSigBuffer *buf,
                             VornError *error)
{
    VornObject *element = array_element(types, i);
    // A null entry stands for void instead of being an error, unlike a null type given to
    // encode_type.
    if (!element) {
        vorn_sigbuffer_add_value(buf, VORN_TYPE_VOID);
        return true;
    }
    VornType *type = converted(element, error);
    return type && encode_type(image, type, buf, error);
}

VornObject **ves_icall_SignatureHelper_get_signature_local(VornObject **helper, VornError *error)
{
    VornDynamicImage *image = helper_image(helper);
    VornSigBuffer buf;
    vorn_sigbuffer_init(&buf);
    vorn_sigbuffer_add_value(&buf, SIG_LOCAL);
    vorn_sigbuffer_add_value(&buf, array_length(reinterpret_cast<VornReflectionSigHelper *>(*helper)->arguments));
    bool ok = !image || encode_helper_arguments(helper, image, &buf, error);
    return finish_signature(&buf, ok, error);
}

// A field signature has no count after its leading byte: a 32-bit integer field is 06 08.
VornObject **ves_icall_SignatureHelper_get_signature_field(VornObject **helper, VornError *error)
{
    VornSigBuffer buf;
    vorn_sigbuffer_init(&buf);
    vorn_sigbuffer_add_value(&buf, SIG_FIELD);
    bool ok = encode_helper_arguments(helper, helper_image(helper), &buf, error);
    return finish_signature(&buf, ok, error);
}

VornObject *ves_icall_SignatureHelper_get_signature_local_raw(VornObject **helper)
{
    return VornIcallRaw<ves_icall_SignatureHelper_get_signature_local>::call(helper);
}

VornObject *ves_icall_SignatureHelper_get_signature_field_raw(VornObject **helper)
{
    return VornIcallRaw<ves_icall_SignatureHelper_get_signature_field>::call(helper);
}

// Builds a signature with only its parameters filled in. The rest is zeroed apart from
// sentinelpos, so the return type is left for the caller to set. With an image the memory comes
// from its pool; without one it is a heap block that the caller owns.
VornMethodSignature *parameters_to_signature(VornImage *image, VornArray *parameters, VornArray *required_modifiers,
                                             VornArray *optional_modifiers, VornError *error)
{
    error_init(error);
    uint32_t count = array_length(parameters);
    // param_count has 16 bits, so a larger count would be cut off when stored.
    if (count > UINT16_MAX) {
        vorn_error_set_argument(error, "parameterTypes", "Too many parameters");
        return nullptr;
    }
    size_t size = offsetof(VornMethodSignature, params) + (count ? count : 1) * sizeof(VornType *);
    // The params array trails the structure, so both are one allocation, with at least one slot
    // even for an empty list.
    auto *sig = static_cast<VornMethodSignature *>(image ? vorn_image_alloc0(image, static_cast<uint32_t>(size))
                                                         : vorneg_g_calloc(1, size));
    sig->param_count = static_cast<uint16_t>(count);
    sig->sentinelpos = -1;
    for (uint32_t i = 0; i < count; i++) {
        VornType *type = converted(array_element(parameters, i), error);
        if (type)
            type = add_custom_modifiers_to_type(type, modifiers_of(required_modifiers, i),
                                                modifiers_of(optional_modifiers, i), image, error);
        if (!type) {
            // Only the heap block is freed here; a signature from the image's pool stays with the
            // image.
            if (!image)
                vorneg_g_free(sig);
            return nullptr;
        }
        sig->params[i] = type;
    }
    return sig;
}

// Returns the very same type when there are no modifiers, and otherwise a copy in the image, so
// the caller must not assume that it got a fresh type to change.
VornType *add_custom_modifiers_to_type(VornType *type, VornArray *required, VornArray *optional,
                                       VornImage *image, VornError *error)
{
    error_init(error);
    uint32_t total = array_length(required) + array_length(optional);
    if (total == 0)
        return type;
    // The list's count is stored in 8 bits, which sets this limit.
    if (total > VORN_MAX_CUSTOM_MODIFIERS) {
        vorn_error_set_argument(error, "modifiers", "A type carries at most 255 custom modifiers");
        return nullptr;
    }
    // Each modifier is stored as a token, and fill_modifiers casts the image to a dynamic one to
    // create it.
    if (!image || !image->dynamic) {
        vorn_error_set_argument(error, "modifiers", "Custom modifiers need the module that numbers them");
        return nullptr;
    }
    size_t size = vorn_sizeof_type_with_mods(static_cast<uint8_t>(total), false);
    auto *result = static_cast<VornType *>(vorn_image_alloc0(image, static_cast<uint32_t>(size)));
    memcpy(result, type, sizeof(VornType));
    // Set after the copy, which would otherwise overwrite the flag with the source type's value.
    result->has_cmods = 1;
    VornCmodList *cmods = vorn_type_get_cmods(result);
    cmods->count = static_cast<uint8_t>(total);
    cmods->image = image;
    // Starts at the last slot because the list is filled backwards, required modifiers first.
    int32_t slot = static_cast<int32_t>(total) - 1;
    if (!fill_modifiers(cmods, &slot, required, true, error) || !fill_modifiers(cmods, &slot, optional, false, error))
        return nullptr;
    return result;
}

uint32_t vorn_image_create_type_token(VornDynamicImage *image, VornObject **type_object, bool open_instance,
                                      VornError *error)
{
    error_init(error);
    VornClass *klass = *type_object ? vorn_object_get_class(*type_object) : nullptr;
    // The comparison is exact, so an object of a class derived from the runtime type is refused as
    // well.
    if (!klass || klass != vorn_defaults.runtimetype_class) {
        vorn_error_set_not_supported(error, "User defined subclasses of System.Type are not yet supported");
        return 0;
    }
    VornType *type = converted(*type_object, error);
    if (!type)
        return 0;
    VornClass *type_class = vorn_class_from_vorn_type_internal(type);
    // Only a generic definition with open_instance false is named by its TypeDef or TypeRef;
    // everything else gets a TypeSpec.
    bool typespec = open_instance || !type_class || !vorn_class_is_gtd(type_class);
    // Turns the coded index into a token with the table in the top byte: 22 is tag 2, row 5, and
    // becomes 0x1B000005.
    uint32_t token = vorn_metadata_token_from_dor(vorn_dynimage_encode_typedef_or_ref_full(image, type, typespec));
    // Records which type object the token stands for, so that the token can be resolved back to
    // it.
    vorn_dynamic_image_register_token(image, token, type_object, VORN_DYN_IMAGE_TOK_REPLACE);
    return token;
}
