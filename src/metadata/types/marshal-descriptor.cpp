// Marshalling descriptors. The blob end is taken from the blob's own length prefix (the #Blob
// heap accessor has already checked that the blob lies inside the heap), and every item is
// read only when it fits before that end, custom-marshaler strings included.
#include "metadata/types/marshal-descriptor.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/metadata-update.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"

namespace {

// Width of the tag in a Parent key: the low bit is 0 for a Field row and 1 for a Param row, and
// the bits above it hold the 1-based row number.
constexpr uint32_t kHasFieldMarshalBits = 1;

uint32_t parent_of_row(const VornTableInfo *t, uint32_t row)
{
    return vorn_metadata_decode_row_col(t, static_cast<int>(row), VORN_FIELDMARSHAL_PARENT);
}

// The 0-based FieldMarshal row whose Parent equals key, by binary search; -1 when none.
int64_t find_field_marshal(VornImage *image, uint32_t key)
{
    const VornTableInfo *t = &image->tables[VORN_TABLE_FIELDMARSHAL];
    // The search keeps the half-open range [lo, hi) and relies on the rows being sorted by
    // ascending Parent. An empty table gives lo == hi and falls straight through to -1.
    uint32_t lo = 0, hi = table_info_get_rows(t);
    while (lo < hi) {
        // Written as an offset from lo so that the sum of two large row numbers cannot overflow.
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t parent = parent_of_row(t, mid);
        if (parent == key)
            return mid;
        if (parent < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The signed 64-bit result keeps -1 apart from every possible 32-bit row number.
    return -1;
}

// The key and the row found of the update's linear search through FieldMarshal rows.
struct MarshalLocator {
    uint32_t key;
    const VornTableInfo *t;
    // Set only on a match, so it means something only after the search has reported success.
    uint32_t result;
};

// Comparison callback in the style of bsearch: key is the MarshalLocator, element the address of a
// raw table row. Besides the ordering it hands the matching row number back through the locator.
int marshal_locator(const void *key, const void *element)
{
    // The const is cast away because the match is written into the locator, which the caller must
    // therefore supply as a writable object.
    auto *loc = static_cast<MarshalLocator *>(const_cast<void *>(key));
    // The row number is recovered from the address: with 6-byte rows, an element 12 bytes past the
    // base is row 2.
    auto row = static_cast<uint32_t>((static_cast<const char *>(element) - loc->t->base) / loc->t->row_size);
    uint32_t parent = parent_of_row(loc->t, row);
    if (parent == loc->key) {
        loc->result = row;
        return 0;
    }
    return loc->key < parent ? -1 : 1;
}

// Rows added by metadata updates are not sorted: the update searches them one by one.
int64_t find_added_field_marshal(VornImage *image, uint32_t key)
{
    const VornTableInfo *t = &image->tables[VORN_TABLE_FIELDMARSHAL];
    MarshalLocator loc{key, t, 0};
    // An empty row size is refused first, because marshal_locator divides by it.
    if (!t->row_size || !vorn_metadata_update_metadata_linear_search(image, t, &loc, marshal_locator))
        return -1;
    return loc.result;
}

// Reads of one blob that never pass its end.
struct BlobReader {
    // The next unread byte. It advances as items are read and stays at or before end, which lets
    // the remaining length be computed as end - ptr.
    const char *ptr;
    const char *end;

    // Reads one byte with sign extension: 0x2a gives 42, while 0x80 gives -128. At the end of the
    // blob it returns false and leaves *out as it was, so defaults set beforehand survive.
    bool byte(int32_t *out)
    {
        if (ptr >= end)
            return false;
        *out = static_cast<int8_t>(*ptr++);
        return true;
    }
    // Reads a compressed integer. The cursor is passed both as the start and as the place that
    // receives the position after the value.
    bool value(uint32_t *out) { return vorn_metadata_decode_value_bounded(ptr, end, out, &ptr); }
    // A compressed length and that many bytes.
    // The outputs are written only when the whole string lies inside the blob.
    bool string(const char **data, uint32_t *length)
    {
        uint32_t n;
        // The length is compared with the bytes left instead of forming ptr + n, which could point
        // far outside the blob. With 5 bytes left, a length of 5 is accepted and 6 is refused.
        if (!value(&n) || n > static_cast<uint64_t>(end - ptr))
            return false;
        *data = ptr;
        *length = n;
        ptr += n;
        return true;
    }
};

// Makes a NUL-terminated copy, since strings in a blob carry a length and no terminator. A 3-byte
// string takes 4 bytes. Without an image the copy is on the heap and
// vorn_metadata_free_marshal_spec releases it.
char *copy_string(VornImage *image, const char *data, uint32_t length)
{
    char *s = image ? static_cast<char *>(vorn_image_alloc(image, length + 1))
                    : static_cast<char *>(vorneg_malloc(length + 1));
    // An empty string still gets its own one-byte allocation, so the free path never meets a
    // string literal.
    if (length)
        memcpy(s, data, length);
    s[length] = 0;
    return s;
}

// Reads the items in blob order: element type, parameter number, element count, multiplier. Each
// is optional, but only from the end: the first one missing stops the parse. After the native
// type, the bytes 07 01 give elem_type 7 and param_num 1, with num_elem and elem_mult left at -1.
void parse_lparray(VornMarshalSpec *desc, BlobReader *r)
{
    // The markers go in before any read, because the descriptor arrives zeroed and a missing item
    // would otherwise look like a real 0.
    desc->data.array_data.num_elem = -1;
    desc->data.array_data.param_num = -1;
    desc->data.array_data.elem_mult = -1;
    uint32_t value;
    if (!r->byte(&desc->data.array_data.elem_type))
        return;
    if (!r->value(&value))
        return;
    desc->data.array_data.param_num = static_cast<int16_t>(value);
    if (!r->value(&value))
        return;
    desc->data.array_data.num_elem = static_cast<int32_t>(value);
    if (!r->value(&value))
        return;
    desc->data.array_data.elem_mult = static_cast<int16_t>(value);
}

void parse_custom(VornImage *image, VornImage *parent_image, VornMarshalSpec *desc, BlobReader *r)
{
    // Scratch outputs for the two leading strings, which must be read to move the cursor even
    // though their contents are dropped. The reads are chained, so after one fails no later string
    // is read from a wrong position.
    const char *data = nullptr;
    uint32_t length = 0;
    const char *name = "";
    const char *cookie = "";
    uint32_t name_len = 0, cookie_len = 0;
    // The GUID and the native type name are skipped; a cut blob leaves empty strings.
    if (r->string(&data, &length) && r->string(&data, &length) && r->string(&name, &name_len))
        r->string(&cookie, &cookie_len);
    // Both strings are copied even when empty, so consumers of a custom descriptor get valid
    // pointers whatever the blob held.
    desc->data.custom_data.custom_type_name = copy_string(image, name, name_len);
    desc->data.custom_data.custom_cookie = copy_string(image, cookie, cookie_len);
    // Borrowed, not owned: freeing the descriptor leaves this image alone.
    desc->data.custom_data.custom_image = parent_image;
}

void parse_safearray(VornMarshalSpec *desc, BlobReader *r)
{
    // Missing items read as 0 here, not as the -1 used by parse_lparray.
    desc->data.safearray_data.elem_type = 0;
    desc->data.safearray_data.num_elem = 0;
    // The count is a single signed byte rather than a compressed value, and it is read only when
    // the element type was present.
    if (r->byte(&desc->data.safearray_data.elem_type))
        r->byte(&desc->data.safearray_data.num_elem);
}

} // namespace

const char *vorn_metadata_get_marshal_info(VornImage *image, uint32_t idx, bool is_field)
{
    // Builds the key that the Parent column holds. For idx 4, row 5 when counted from 1, a field
    // gives (5 << 1) | 0 = 10 and a parameter gives 11.
    uint32_t key = ((idx + 1) << kHasFieldMarshalBits) | (is_field ? 0 : 1);
    int64_t row = find_field_marshal(image, key);
    // The sorted rows are tried first; the slower linear search runs only on a miss in an image
    // that has been updated.
    if (row < 0 && image->has_updates)
        row = find_added_field_marshal(image, key);
    if (row < 0)
        return nullptr;
    uint32_t blob = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_FIELDMARSHAL], static_cast<int>(row),
                                                 VORN_FIELDMARSHAL_NATIVE_TYPE);
    return vorn_metadata_blob_heap(image, blob);
}

VornMarshalSpec *vorn_metadata_parse_marshal_spec_full(VornImage *image, VornImage *parent_image, const char *ptr)
{
    // Zeroed memory supplies the defaults for whatever a short blob leaves out. The choice of
    // allocator also decides ownership: a descriptor in an image's pool must not be passed to
    // vorn_metadata_free_marshal_spec.
    VornMarshalSpec *desc = image ? static_cast<VornMarshalSpec *>(vorn_image_alloc0(image, sizeof(VornMarshalSpec)))
                                  : g_new0(VornMarshalSpec, 1);
    const char *body;
    // The length prefix fixes the reader's end: a prefix byte of 02 puts body one byte after ptr
    // and the end two bytes after that.
    uint32_t length = vorn_metadata_decode_blob_size(ptr, &body);
    BlobReader r{body, body + length};
    // An empty blob leaves native at 0, and a byte of 0x80 or more becomes negative. Neither
    // matches a case below, so no further items are read.
    int32_t native = 0;
    r.byte(&native);
    desc->native = native;
    switch (native) {
    case VORN_NATIVE_LPARRAY:
        parse_lparray(desc, &r);
        break;
    case VORN_NATIVE_BYVALTSTR:
    // Both fixed-size kinds carry only an element count. When it is missing num_elem stays 0, and
    // param_num and elem_mult stay 0 too, unlike the -1 markers of VORN_NATIVE_LPARRAY.
    case VORN_NATIVE_BYVALARRAY: {
        uint32_t value;
        if (r.value(&value))
            desc->data.array_data.num_elem = static_cast<int32_t>(value);
        break;
    }
    case VORN_NATIVE_CUSTOM:
        parse_custom(image, parent_image, desc, &r);
        break;
    case VORN_NATIVE_SAFEARRAY:
        parse_safearray(desc, &r);
        break;
    default:
        break;
    }
    return desc;
}

VornMarshalSpec *vorn_metadata_parse_marshal_spec(VornImage *image, const char *ptr)
{
    // The null first argument puts the descriptor on the heap, so the caller frees it. The image
    // serves only as the one recorded for custom marshalers.
    return vorn_metadata_parse_marshal_spec_full(nullptr, image, ptr);
}

// For heap descriptors only. A null pointer is accepted.
void vorn_metadata_free_marshal_spec(VornMarshalSpec *desc)
{
    if (!desc)
        return;
    // The strings exist only in the custom arm of the union. For other native types the same bytes
    // hold integers and must not be freed as pointers.
    if (desc->native == VORN_NATIVE_CUSTOM) {
        vorneg_g_free(desc->data.custom_data.custom_type_name);
        vorneg_g_free(desc->data.custom_data.custom_cookie);
    }
    vorneg_g_free(desc);
}

namespace {

// The image is checked as well as the names, so a user class that merely has the same name and
// namespace does not match. A null class answers false, which lets callers pass a parent without
// testing it.
bool is_corlib_class(VornClass *klass, const char *name_space, const char *name)
{
    return klass && m_class_get_image(klass) == vorn_get_corlib() && strcmp(m_class_get_name_space(klass), name_space) == 0 &&
           strcmp(m_class_get_name(klass), name) == 0;
}

bool is_delegate_class(VornClass *klass)
{
    if (is_corlib_class(klass, "System", "Delegate") || is_corlib_class(klass, "System", "MulticastDelegate"))
        return true;
    // Looking one level up is enough for delegate types, which derive directly from
    // MulticastDelegate.
    return is_corlib_class(m_class_get_parent(klass), "System", "MulticastDelegate");
}

bool is_safe_handle_subclass(VornClass *klass)
{
    // The walk starts at the parent, so SafeHandle itself answers false and only classes derived
    // from it, at any depth, answer true.
    for (VornClass *k = m_class_get_parent(klass); k; k = m_class_get_parent(k)) {
        if (is_corlib_class(k, "System.Runtime.InteropServices", "SafeHandle"))
            return true;
    }
    return false;
}

// The attribute sits on a separate declaration because GCC does not accept it on a definition.
// Each format passed in must consume exactly one int.
void set_marshal_error(VornError *error, const char *format, int value) G_GNUC_PRINTF(2, 0);
void set_marshal_error(VornError *error, const char *format, int value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    vorn_error_set_generic_error(error, "System.Runtime.InteropServices", "MarshalDirectiveException", format, value);
#pragma GCC diagnostic pop
}

// The pair that a mapping helper hands back. It is filled only when the helper returns true.
struct Mapping {
    uint32_t native;
    int32_t conv;
};

// The conversions of a string by the descriptor's native type.
bool string_mapping(int32_t native, bool unicode, Mapping *m)
{
    switch (native) {
    case VORN_NATIVE_BSTR:
        *m = {VORN_NATIVE_BSTR, VORN_MARSHAL_CONV_STR_BSTR};
        return true;
    case VORN_NATIVE_LPSTR:
        *m = {VORN_NATIVE_LPSTR, VORN_MARSHAL_CONV_STR_LPSTR};
        return true;
    case VORN_NATIVE_LPWSTR:
        *m = {VORN_NATIVE_LPWSTR, VORN_MARSHAL_CONV_STR_LPWSTR};
        return true;
    case VORN_NATIVE_LPTSTR:
        *m = {VORN_NATIVE_LPTSTR, VORN_MARSHAL_CONV_STR_LPTSTR};
        return true;
    // The one string kind whose conversion depends on the character set: the characters are stored
    // in place, so their width has to be settled here.
    case VORN_NATIVE_BYVALTSTR:
        *m = {VORN_NATIVE_BYVALTSTR, unicode ? VORN_MARSHAL_CONV_STR_BYVALWSTR : VORN_MARSHAL_CONV_STR_BYVALSTR};
        return true;
    case VORN_NATIVE_ANSIBSTR:
        *m = {VORN_NATIVE_ANSIBSTR, VORN_MARSHAL_CONV_STR_ANSIBSTR};
        return true;
    case VORN_NATIVE_TBSTR:
        *m = {VORN_NATIVE_TBSTR, VORN_MARSHAL_CONV_STR_TBSTR};
        return true;
    case VORN_NATIVE_UTF8STR:
        *m = {VORN_NATIVE_UTF8STR, VORN_MARSHAL_CONV_STR_UTF8STR};
        return true;
    case VORN_NATIVE_CUSTOM:
        *m = {VORN_NATIVE_CUSTOM, VORN_MARSHAL_CONV_NONE};
        return true;
    default:
        return false;
    }
}

bool object_mapping(VornType *t, int32_t native, Mapping *m)
{
    // The union is read as a class only for VORN_TYPE_CLASS. For VORN_TYPE_OBJECT klass stays
    // null, which gives VORN_NATIVE_STRUCT no conversion and rules out VORN_NATIVE_FUNC.
    VornClass *klass = t->type == VORN_TYPE_CLASS ? t->data.klass : nullptr;
    switch (native) {
    case VORN_NATIVE_IUNKNOWN:
        *m = {VORN_NATIVE_IUNKNOWN, VORN_MARSHAL_CONV_OBJECT_IUNKNOWN};
        return true;
    case VORN_NATIVE_IDISPATCH:
        *m = {VORN_NATIVE_IDISPATCH, VORN_MARSHAL_CONV_OBJECT_IDISPATCH};
        return true;
    case VORN_NATIVE_INTERFACE:
        *m = {VORN_NATIVE_INTERFACE, VORN_MARSHAL_CONV_OBJECT_INTERFACE};
        return true;
    case VORN_NATIVE_STRUCT:
        *m = {VORN_NATIVE_STRUCT, klass ? VORN_MARSHAL_CONV_OBJECT_STRUCT : VORN_MARSHAL_CONV_NONE};
        return true;
    case VORN_NATIVE_FUNC:
        // A function pointer can only come from a delegate; any other class is refused and the
        // caller raises the error.
        if (!klass || !is_delegate_class(klass))
            return false;
        *m = {VORN_NATIVE_FUNC, VORN_MARSHAL_CONV_DEL_FTN};
        return true;
    case VORN_NATIVE_CUSTOM:
        *m = {VORN_NATIVE_CUSTOM, VORN_MARSHAL_CONV_NONE};
        return true;
    default:
        return false;
    }
}

VornClass *array_element_class(VornType *t)
{
    // A vector keeps its element class directly in the type, while a general array keeps it in a
    // separate descriptor. The result is null when that descriptor is absent.
    return t->type == VORN_TYPE_SZARRAY ? t->data.klass : t->data.array ? t->data.array->eklass : nullptr;
}

bool array_mapping(VornType *t, int32_t native, bool unicode, Mapping *m)
{
    switch (native) {
    case VORN_NATIVE_SAFEARRAY:
        *m = {VORN_NATIVE_SAFEARRAY, VORN_MARSHAL_CONV_ARRAY_SAVEARRAY};
        return true;
    case VORN_NATIVE_BYVALARRAY: {
        VornClass *element = array_element_class(t);
        // Only char elements with a non-Unicode target need the character conversion. A char[]
        // with unicode false gives ARRAY_BYVALCHARARRAY; with unicode true, or for int[], it gives
        // ARRAY_BYVALARRAY.
        bool chars = element && m_class_get_byval_arg(element)->type == VORN_TYPE_CHAR;
        *m = {VORN_NATIVE_BYVALARRAY,
              chars && !unicode ? VORN_MARSHAL_CONV_ARRAY_BYVALCHARARRAY : VORN_MARSHAL_CONV_ARRAY_BYVALARRAY};
        return true;
    }
    case VORN_NATIVE_LPARRAY:
        *m = {VORN_NATIVE_LPARRAY, VORN_MARSHAL_CONV_ARRAY_LPARRAY};
        return true;
    case VORN_NATIVE_CUSTOM:
        *m = {VORN_NATIVE_CUSTOM, VORN_MARSHAL_CONV_NONE};
        return true;
    default:
        return false;
    }
}

// Nesting through enums and generic instances is bounded: each step moves to a definition or
// an underlying primitive, so a well-formed type needs at most a few.
constexpr int kMaxMappingSteps = 8;

} // namespace

uint32_t vorn_type_to_unmanaged_checked(VornType *type, VornMarshalSpec *mspec, bool unicode, int32_t *conv,
                                        VornError *error)
{
    // Stands in when the caller does not want the conversion, so the code below can write through
    // conv without testing it.
    int32_t dummy;
    if (!conv)
        conv = &dummy;
    *conv = VORN_MARSHAL_CONV_NONE;
    // A by-reference type is passed as a pointer-sized value, whatever it refers to and whatever
    // the descriptor says.
    if (type->byref)
        return VORN_NATIVE_UINT;
    VornType *t = type;
    // Each pass either returns an answer, replaces t by a simpler type and continues, or breaks
    // out to the shared error after the loop.
    for (int step = 0; step < kMaxMappingSteps; ++step) {
        Mapping m{};
        switch (t->type) {
        case VORN_TYPE_BOOLEAN:
            if (!mspec) {
                *conv = VORN_MARSHAL_CONV_BOOL_I4;
                return VORN_NATIVE_BOOLEAN;
            }
            switch (mspec->native) {
            // The one-byte forms return with the conversion still at NONE.
            case VORN_NATIVE_I1:
            case VORN_NATIVE_U1:
                return static_cast<uint32_t>(mspec->native);
            case VORN_NATIVE_BOOLEAN:
                *conv = VORN_MARSHAL_CONV_BOOL_I4;
                return VORN_NATIVE_BOOLEAN;
            case VORN_NATIVE_VARIANTBOOL:
                *conv = VORN_MARSHAL_CONV_BOOL_VARIANTBOOL;
                return VORN_NATIVE_VARIANTBOOL;
            default:
                set_marshal_error(error, "cant marshal bool to native type %02x", mspec->native);
                return 0;
            }
        case VORN_TYPE_CHAR:
            if (!mspec)
                return unicode ? VORN_NATIVE_U2 : VORN_NATIVE_U1;
            if (mspec->native == VORN_NATIVE_U1 || mspec->native == VORN_NATIVE_U2)
                return static_cast<uint32_t>(mspec->native);
            set_marshal_error(error, "cant marshal char to native type %02x", mspec->native);
            return 0;
        case VORN_TYPE_STRING:
            if (!mspec) {
                *conv = unicode ? VORN_MARSHAL_CONV_STR_LPWSTR : VORN_MARSHAL_CONV_STR_LPSTR;
                return unicode ? VORN_NATIVE_LPWSTR : VORN_NATIVE_LPSTR;
            }
            if (!string_mapping(mspec->native, unicode, &m)) {
                set_marshal_error(error,
                                  "Can not marshal string to native type '%02x': Invalid managed/unmanaged type "
                                  "combination (String fields must be paired with LPStr, LPWStr, BStr or ByValTStr).",
                                  mspec->native);
                return 0;
            }
            *conv = m.conv;
            return m.native;
        case VORN_TYPE_VALUETYPE: {
            // Tested before enums are unwrapped, so a custom marshaler applies to the value type
            // itself and not to its underlying integer.
            if (mspec && mspec->native == VORN_NATIVE_CUSTOM)
                return VORN_NATIVE_CUSTOM;
            VornClass *klass = t->data.klass;
            if (m_class_is_enumtype(klass)) {
                VornType *base = vorn_class_enum_basetype_internal(klass);
                // This break leaves only the switch; the break after the switch then ends the loop
                // and leads to the error.
                if (!base)
                    break;
                // The next pass handles the underlying type: an enum over int comes round as
                // VORN_TYPE_I4 and is answered by the default case.
                t = base;
                continue;
            }
            if (is_corlib_class(klass, "System.Runtime.InteropServices", "HandleRef")) {
                *conv = VORN_MARSHAL_CONV_HANDLEREF;
                return VORN_NATIVE_INT;
            }
            return VORN_NATIVE_STRUCT;
        }
        case VORN_TYPE_CLASS:
        case VORN_TYPE_OBJECT:
            if (mspec) {
                if (!object_mapping(t, mspec->native, &m)) {
                    set_marshal_error(error, "cant marshal object as native type %02x", mspec->native);
                    return 0;
                }
                *conv = m.conv;
                return m.native;
            }
            // The kind is tested first because VORN_TYPE_OBJECT shares this case and does not go
            // through data.klass. Plain objects fall through to the struct conversion.
            if (t->type == VORN_TYPE_CLASS && is_delegate_class(t->data.klass)) {
                *conv = VORN_MARSHAL_CONV_DEL_FTN;
                return VORN_NATIVE_FUNC;
            }
            if (t->type == VORN_TYPE_CLASS && is_safe_handle_subclass(t->data.klass)) {
                *conv = VORN_MARSHAL_CONV_SAFEHANDLE;
                return VORN_NATIVE_INT;
            }
            *conv = VORN_MARSHAL_CONV_OBJECT_STRUCT;
            return VORN_NATIVE_STRUCT;
        case VORN_TYPE_ARRAY:
        case VORN_TYPE_SZARRAY:
            if (!mspec) {
                *conv = VORN_MARSHAL_CONV_ARRAY_LPARRAY;
                return VORN_NATIVE_LPARRAY;
            }
            if (!array_mapping(t, mspec->native, unicode, &m)) {
                set_marshal_error(error, "cant marshal array as native type %02x", mspec->native);
                return 0;
            }
            *conv = m.conv;
            return m.native;
        case VORN_TYPE_GENERICINST:
            // An instance is marshalled by the kind of its generic definition, class or value
            // type; the type arguments play no part.
            t = m_class_get_byval_arg(t->data.generic_class->container_class);
            continue;
        // A descriptor is not consulted for these kinds. A table entry of 0 means that the kind
        // has no native counterpart.
        default:
            // The integers, floats and pointers marshal as their own native kind.
            if (uint8_t native = vorn_element_type_facts(t->type).native)
                return native;
            break;
        }
        break;
    }
    // Also reached when the step limit runs out. The code reported is that of the last type
    // unwrapped, which can differ from the type passed in.
    set_marshal_error(error, "type 0x%02x not handled in marshal", t->type);
    // No VORN_NATIVE code is 0, so the value cannot be mistaken for a mapping.
    return 0;
}

uint32_t vorn_type_to_unmanaged(VornType *type, VornMarshalSpec *mspec, bool unicode, int32_t *conv)
{
    VornError error;
    error_init(&error);
    uint32_t native = vorn_type_to_unmanaged_checked(type, mspec, unicode, conv, &error);
    // g_error does not return, so the value below is reached only for a successful mapping.
    if (!is_ok(&error))
        g_error("%s", vorn_error_get_message(&error));
    return native;
}
