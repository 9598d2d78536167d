// Decoding of custom attribute blobs without managed objects, over the shared bounded grammar of
// custom-attrs-reader.h: every read fails with the format error when its bytes do not fit.
// Values this decoder cannot represent (value types that are neither enums nor DateTime,
// unknown tags, unsupported array elements) are format errors as well, so the runtime's own
// attribute queries on an untrusted image never end the process. Each decoded record notes what it owns (a
// primitive buffer or an array block), because object values of several shapes share one kind.
#include "metadata/attrs/custom-attrs-blob.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-reader.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {

// Turns the bytes of one custom attribute into a tree of plain records that a caller can inspect
// and later release in one call. The creating function checks the prolog, decodes one value per
// constructor parameter, then the named arguments, all through a single Reader whose cursor and
// error are shared by every step. decode_value picks the reading by type and recurses through
// decode_object and decode_array, passing results up as Value until record_of makes a heap record.
// The first failure abandons the decode, and the partly filled result goes through the same
// freeing function that callers use. The type and enum name loaders further down resolve names met
// on the way.
enum : uint8_t { OWNS_NOTHING = 0, OWNS_BUFFER = 1, OWNS_ARRAY = 2 };

// The decoded record with its ownership note; VornDecodedAttrValue is its first member.
struct DecodedValue {
    // Must stay the first member: callers hold a pointer to v, and free_record casts it back to
    // the whole record to reach owns.
    VornDecodedAttrValue v;
    uint8_t owns;
};

using Reader = VornCattrReader;

DecodedValue *new_record(void *value, uint8_t kind, uint8_t owns)
{
    DecodedValue *r = g_new0(DecodedValue, 1);
    r->v.value = value;
    r->v.type = kind;
    r->owns = owns;
    return r;
}

void free_value_contents(void *value, uint8_t owns);

// Takes a record made by new_record, or NULL for a null argument or an unfilled slot. Array
// elements must not be passed here, since they lie inside their array's block and have no
// allocation of their own.
void free_record(VornDecodedAttrValue *record)
{
    if (!record)
        return;
    DecodedValue *r = reinterpret_cast<DecodedValue *>(record);
    free_value_contents(r->v.value, r->owns);
    vorneg_g_free(r);
}

// Array elements are records by value; their ownership notes live in a parallel byte array
// just after the element records.
uint8_t *array_owns(VornDecodedAttrArray *array)
{
    // The position depends on the current len, so changing len moves the place where the notes are
    // looked for. Whoever shrinks an array must move the notes as well.
    return reinterpret_cast<uint8_t *>(&array->values[array->len]);
}

VornDecodedAttrArray *new_array(uint32_t len)
{
    // One block holds the header, len records and len note bytes. Zeroed memory means that an
    // element not yet decoded has a NULL value and OWNS_NOTHING.
    size_t size = offsetof(VornDecodedAttrArray, values) + sizeof(VornDecodedAttrValue) * len + len;
    VornDecodedAttrArray *array = static_cast<VornDecodedAttrArray *>(vorneg_malloc0(size));
    array->len = len;
    return array;
}

// Recurses through nested arrays, freeing what the elements own before the block, because the
// notes saying what to free are stored in that block. Strings and types carry OWNS_NOTHING and are
// left alone.
void free_value_contents(void *value, uint8_t owns)
{
    if (owns == OWNS_BUFFER) {
        vorneg_g_free(value);
    } else if (owns == OWNS_ARRAY && value) {
        VornDecodedAttrArray *array = static_cast<VornDecodedAttrArray *>(value);
        uint8_t *owned = array_owns(array);
        for (uint32_t i = 0; i < array->len; ++i)
            free_value_contents(array->values[i].value, owned[i]);
        vorneg_g_free(array);
    }
}

// One decoded value: what it points to, its kind and what it owns; null values have a NULL
// pointer (and the caller makes a NULL record of them at the top level).
struct Value {
    void *value;
    uint8_t kind;
    uint8_t owns;
    // Read by record_of alone. Array elements drop this flag, so a null element shows up as a NULL
    // value pointer with its kind kept.
    bool is_null;
};

bool decode_value(Reader *r, VornType *t, Value *out);

// kind decides how many bytes are read, while record_kind is what the record reports; the two can
// differ, as for an enum read through its underlying type.
bool decode_primitive(Reader *r, uint8_t kind, uint8_t record_kind, Value *out)
{
    size_t size = cattr_primitive_size(kind);
    if (!size || !r->need(size))
        return r->fail();
    // The buffer is 8 bytes whatever the size, and zeroed. An int32 stored as 2A 00 00 00 fills
    // the first four bytes and leaves the other four zero.
    void *buffer = vorneg_malloc0(8);
    memcpy(buffer, r->p, size);
    r->p += size;
    *out = {buffer, record_kind, OWNS_BUFFER, false};
    return true;
}

bool decode_type_name(Reader *r, bool allow_null, Value *out)
{
    uint32_t length = 0;
    VornType *type = load_cattr_type(r->image, allow_null, r->p, r->end, &r->p, r->error, &length);
    // A NULL type is a valid null when allow_null is set, so the error and not the pointer tells
    // failure apart. This relies on the error being clean when decoding starts.
    if (!is_ok(r->error))
        return false;
    *out = {type, VORN_TYPE_CLASS, OWNS_NOTHING, type == nullptr};
    return true;
}

bool decode_string(Reader *r, Value *out)
{
    const char *prefix, *data;
    uint32_t length;
    // The record keeps the prefix pointer rather than the data pointer, and owns neither, so the
    // result must not outlive the memory it points into.
    if (!r->string(&prefix, &data, &length))
        return false;
    *out = {data ? const_cast<char *>(prefix) : nullptr, VORN_TYPE_STRING, OWNS_NOTHING, data == nullptr};
    return true;
}

// The elements of an array whose element type is given; the count has been read.
bool decode_array_elements(Reader *r, VornType *element, uint32_t count, Value *out)
{
    // Every element takes at least one byte, so a count beyond the bytes left cannot be right.
    if (count > static_cast<uint64_t>(r->end - r->p))
        return r->fail();
    // Entered before anything is allocated, so a refusal here leaves nothing to free. The failure
    // paths below skip leave(), which does no harm because a failed Reader is not used again.
    if (!r->enter())
        return false;
    VornDecodedAttrArray *array = new_array(count);
    uint8_t *owned = array_owns(array);
    for (uint32_t i = 0; i < count; ++i) {
        Value v{};
        if (!decode_value(r, element, &v)) {
            // Shrinks the array to the elements that were decoded, so that freeing visits just
            // those. With count 5 and a failure at i = 2, len becomes 2 and the notes of elements
            // 0 and 1 move from behind record 5 to behind record 2. owned still points to the old
            // place because it was taken before len changed.
            array->len = i;
            // The two ranges can overlap, hence memmove: with 16-byte records, count 100 and i =
            // 99, the 99 notes move down by just 16 bytes.
            memmove(array_owns(array), owned, i);
            free_value_contents(array, OWNS_ARRAY);
            return false;
        }
        array->values[i].value = v.value;
        array->values[i].type = v.kind;
        owned[i] = v.owns;
    }
    r->leave();
    *out = {array, VORN_TYPE_SZARRAY, OWNS_ARRAY, false};
    return true;
}

bool decode_array(Reader *r, VornType *element, Value *out)
{
    uint32_t count;
    if (!r->u32(&count))
        return false;
    // This count marks a null array, which differs from a count of 0: that gives a real array
    // block with no elements.
    if (count == 0xFFFFFFFFu) {
        *out = {nullptr, VORN_TYPE_SZARRAY, OWNS_NOTHING, true};
        return true;
    }
    return decode_array_elements(r, element, count, out);
}

// Reads the tag that says what was boxed, then the value. Strings, arrays and types are reported
// as VORN_TYPE_OBJECT, whereas primitives keep their tag and enums the kind of their own type, so
// a consumer can still tell how to read the buffer.
bool decode_object(Reader *r, Value *out)
{
    uint8_t tag;
    if (!r->u8(&tag))
        return false;
    Value inner{};
    if (tag == VORN_TYPE_STRING) {
        if (!decode_string(r, &inner))
            return false;
        inner.kind = VORN_TYPE_OBJECT;
    } else if (tag == VORN_TYPE_SZARRAY) {
        // Lives in this stack frame, which suffices because the decoded records copy kinds and
        // keep no pointer to the element type.
        VornType storage;
        VornType *element;
        if (!cattr_element_type_from_tag(r, &storage, &element) || !decode_array(r, element, &inner))
            return false;
        inner.kind = VORN_TYPE_OBJECT;
    } else if (tag == VORN_CATTR_TYPE_SYSTEM_TYPE) {
        if (!decode_type_name(r, false, &inner))
            return false;
        inner.kind = VORN_TYPE_OBJECT;
    } else if (tag == VORN_CATTR_ENUM) {
        VornClass *klass = load_cattr_boxed_enum_type(r->image, r->p, r->end, &r->p, r->error);
        if (!klass || !decode_value(r, m_class_get_byval_arg(klass), &inner))
            return false;
    } else if (tag >= VORN_TYPE_BOOLEAN && tag <= VORN_TYPE_R8) {
        if (!decode_primitive(r, tag, tag, &inner))
            return false;
    } else {
        return r->fail();
    }
    *out = inner;
    return true;
}

bool decode_value(Reader *r, VornType *t, Value *out)
{
    switch (t->type) {
    case VORN_TYPE_STRING:
        return decode_string(r, out);
    case VORN_TYPE_CLASS:
        return decode_type_name(r, true, out);
    case VORN_TYPE_OBJECT:
        // Boxed values can hold arrays of boxed values, so the nesting is counted here as well as
        // in decode_array_elements; one object[] inside an object takes two levels.
        if (!r->enter() || !decode_object(r, out))
            return false;
        r->leave();
        return true;
    case VORN_TYPE_SZARRAY:
        return decode_array(r, m_class_get_byval_arg(t->data.klass), out);
    default: {
        uint8_t kind = cattr_encoding_kind(t);
        if (!kind)
            return r->fail();
        return decode_primitive(r, kind, t->type, out);
    }
    }
}

// Moves ownership from the Value to a heap record. A null value owns nothing, so returning NULL
// for it loses no memory.
VornDecodedAttrValue *record_of(const Value &v)
{
    if (v.is_null)
        return nullptr;
    return &new_record(v.value, v.kind, v.owns)->v;
}

// Fills slot index of both named arrays. named_args[index] is left NULL for a null value and also
// for an argument that is stepped over; in the second case the info entry stays zeroed too.
bool decode_named(Reader *r, VornClass *klass, VornDecodeCustomAttr *result, int index)
{
    uint8_t named_kind;
    char *name;
    if (!cattr_read_named_header(r, &named_kind, &name))
        return false;
    // A named argument of another kind carries no value that could be read: it is stepped over.
    if (named_kind != VORN_CATTR_NAMED_FIELD && named_kind != VORN_CATTR_NAMED_PROPERTY) {
        vorneg_g_free(name);
        return true;
    }
    VornDecodedNamedArgInfo *info = &result->named_args_info[index];
    VornCattrMemberLookup found = cattr_find_named_member(klass, named_kind, name, info, r->error);
    // Freed before the result is tested, so the found and the failed path both release it.
    vorneg_g_free(name);
    if (found != VORN_CATTR_MEMBER_FOUND)
        return r->fail();
    Value v{};
    // info->type was filled in by the member lookup, so the lookup has to come before the value
    // can be decoded.
    if (!decode_value(r, info->type, &v))
        return false;
    result->named_args[index] = record_of(v);
    return true;
}

} // namespace

void vorn_error_set_custom_attr_format(VornError *error)
{
    vorn_error_set_generic_error(error, "System.Reflection", "CustomAttributeFormatException",
                                 "Binary format of the specified custom attribute was invalid.");
}

bool decode_blob_size_checked(const char *ptr, const char *endp, uint32_t *size_out, const char **retp,
                              VornError *error)
{
    return decode_blob_value_checked(ptr, endp, size_out, retp, error);
}

// With endp the read is bounded and a value that does not fit sets the format error. A NULL endp
// selects the unbounded decoder, so such a caller must already know that a complete value is
// there.
bool decode_blob_value_checked(const char *ptr, const char *endp, uint32_t *value_out, const char **retp,
                               VornError *error)
{
    if (endp && !vorn_metadata_decode_value_bounded(ptr, endp, value_out, retp)) {
        vorn_error_set_custom_attr_format(error);
        return false;
    }
    if (!endp)
        *value_out = vorn_metadata_decode_value(ptr, retp);
    return true;
}

// Resolves n with an error of its own, so that a failure can be reported with the type name and
// the inner message together. is_enum changes the wording of that message and nothing else.
VornType *cattr_type_from_name(char *n, VornImage *image, bool is_enum, VornError *error)
{
    VornError inner;
    error_init(&inner);
    VornType *t = vorn_metadata_upcalls()->type_from_name(n, image->alc, image, &inner);
    if (!t) {
        const char *message = is_ok(&inner) ? "" : vorn_error_get_message(&inner);
        vorn_error_set_type_load_name(error, vorneg_strdup(n), nullptr,
                                      "Could not load %s %s while decoding custom attribute: %s",
                                      is_enum ? "enum type" : "type", n, message ? message : "");
    }
    // Comes after the message has been formatted, since that text is taken from inner. It also
    // drops an error left behind by a lookup that did return a type.
    if (!is_ok(&inner))
        vorn_error_cleanup(&inner);
    return t;
}

// Returns NULL both for a failure and for the null marker, a single 0xFF byte accepted when
// allow_null is set; callers must check error to tell them apart.
VornType *load_cattr_type(VornImage *image, bool allow_null, const char *p, const char *boundp, const char **end,
                          VornError *error, uint32_t *slen)
{
    if (p >= boundp) {
        vorn_error_set_custom_attr_format(error);
        return nullptr;
    }
    if (allow_null && static_cast<uint8_t>(*p) == 0xFF) {
        *end = p + 1;
        *slen = 0;
        return nullptr;
    }
    uint32_t length;
    // Advances the local copy of p, so passing the same cursor as p and end, as decode_type_name
    // does, is fine.
    if (!decode_blob_size_checked(p, boundp, &length, &p, error))
        return nullptr;
    if (length > static_cast<uint64_t>(boundp - p)) {
        vorn_error_set_custom_attr_format(error);
        return nullptr;
    }
    *slen = length;
    // The name in the blob is counted, not terminated, so the lookup needs a terminated copy.
    char *name = vorneg_g_strndup(p, length);
    VornType *t = cattr_type_from_name(name, image, false, error);
    vorneg_g_free(name);
    *end = p + length;
    return t;
}

namespace {

// Loads a class by its counted name and accepts it just when it is an enum with a known underlying
// type, which the value decoding needs to choose a size. Unlike load_cattr_type, it moves *end on
// success only.
VornClass *enum_class_from_name(VornImage *image, const char *p, const char *boundp, const char **end,
                                bool named_as_enum, VornError *error)
{
    uint32_t length;
    if (!decode_blob_size_checked(p, boundp, &length, &p, error))
        return nullptr;
    if (length > static_cast<uint64_t>(boundp - p)) {
        vorn_error_set_custom_attr_format(error);
        return nullptr;
    }
    char *name = vorneg_g_strndup(p, length);
    VornType *t = cattr_type_from_name(name, image, named_as_enum, error);
    vorneg_g_free(name);
    if (!t)
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type_internal(t);
    if (!klass || !m_class_is_enumtype(klass) || !vorn_class_enum_basetype_internal(klass)) {
        vorn_error_set_custom_attr_format(error);
        return nullptr;
    }
    *end = p + length;
    return klass;
}

} // namespace

VornClass *load_cattr_enum_type(VornImage *image, const char *p, const char *boundp, const char **end,
                                VornError *error)
{
    return enum_class_from_name(image, p, boundp, end, true, error);
}

VornClass *load_cattr_boxed_enum_type(VornImage *image, const char *p, const char *boundp, const char **end,
                                      VornError *error)
{
    return enum_class_from_name(image, p, boundp, end, false, error);
}

VornDecodeCustomAttr *vorn_reflection_create_custom_attr_data_args_noalloc(VornImage *image, VornMethod *method,
                                                                          const uint8_t *data, uint32_t len,
                                                                          VornError *error)
{
    // Must come first, because later steps read this error to learn whether they failed.
    error_init(error);
    VornDecodeCustomAttr *result = g_new0(VornDecodeCustomAttr, 1);
    VornClass *klass = method->klass;
    // Declared ahead of the first goto, as C++ does not allow a jump past an initialisation into
    // its scope.
    VornMethodSignature *sig = nullptr;
    Reader r{image, reinterpret_cast<const char *>(data), reinterpret_cast<const char *>(data) + len, error, 0};
    uint16_t prolog = 0, named_count = 0;
    if (!vorn_class_init_checked(klass, error))
        goto fail;
    // The prolog is the 16-bit value 1, stored as the bytes 01 00. A blob of 0 or 1 bytes is
    // refused before any read.
    if (len <= 1 || !r.u16(&prolog) || prolog != 0x0001) {
        r.fail();
        goto fail;
    }
    sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        goto fail;
    result->typed_args_num = sig->param_count;
    // Zeroed slots let the fail path free a half-filled array. At least one slot is allocated, so
    // the pointer is not NULL even for a constructor without parameters.
    result->typed_args = g_new0(VornDecodedAttrValue *, sig->param_count ? sig->param_count : 1);
    for (uint32_t i = 0; i < sig->param_count; ++i) {
        Value v{};
        if (!decode_value(&r, sig->params[i], &v))
            goto fail;
        result->typed_args[i] = record_of(v);
    }
    if (!cattr_read_named_count(&r, &named_count))
        goto fail;
    result->named_args_num = named_count;
    result->named_args = g_new0(VornDecodedAttrValue *, named_count ? named_count : 1);
    result->named_args_info = g_new0(VornDecodedNamedArgInfo, named_count ? named_count : 1);
    for (int i = 0; i < named_count; ++i) {
        if (!decode_named(&r, klass, result, i))
            goto fail;
    }
    return result;
fail:
    vorn_reflection_free_custom_attr_data_args_noalloc(result);
    return nullptr;
}

// Accepts NULL, a complete result or one abandoned at any step. Memory that the records merely
// borrow, such as strings and types, is not touched.
void vorn_reflection_free_custom_attr_data_args_noalloc(VornDecodeCustomAttr *decoded_args)
{
    if (!decoded_args)
        return;
    for (int i = 0; i < decoded_args->typed_args_num && decoded_args->typed_args; ++i)
        free_record(decoded_args->typed_args[i]);
    for (int i = 0; i < decoded_args->named_args_num && decoded_args->named_args; ++i)
        free_record(decoded_args->named_args[i]);
    vorneg_g_free(decoded_args->typed_args);
    vorneg_g_free(decoded_args->named_args);
    // Frees the array of entries as one block; whatever the entries point to is left alone.
    vorneg_g_free(decoded_args->named_args_info);
    vorneg_g_free(decoded_args);
}
