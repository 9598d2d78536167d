// Custom attribute lists and the raw walk. A member's rows form one run of the CustomAttribute
// table sorted by Parent; the run is found by binary search and walked forward. Constructor
// columns name a MethodDef or MemberRef row; MemberRef parents name the attribute class through
// a TypeRef, a MethodDef's owner or a TypeSpec. Lists are new heap records freed by the caller.
#include "metadata/attrs/custom-attrs.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/errors/exception-errors.h"

#include "metadata/class/class-services.h"
namespace {

// The per-member functions turn a member into a coded Parent index, its 1-based row shifted left
// five bits with a table tag below, and pass it to vorn_custom_attrs_from_index_checked, which
// builds the list entry by entry through fill_entry. Members of dynamic images take another path:
// a copy of the list stored on the image, or null for parameters. Generic instances and inflated
// methods are first mapped to what declares them. A null list means no attributes or a failure,
// and only the error tells which. The has-attribute test and the accessor query build on the
// method list and free it themselves.
constexpr uint32_t kTypeAttributeInterface = 0x20;

// Sizes the block as the header up to attrs plus count entries, so the one-element array in the
// struct is not counted twice. Zeroed memory leaves cached at 0, which lets vorn_custom_attrs_free
// release the list.
VornCustomAttrInfo *new_list(VornImage *image, uint32_t count)
{
    size_t size = offsetof(VornCustomAttrInfo, attrs) + sizeof(VornCustomAttrEntry) * count;
    auto *ainfo = static_cast<VornCustomAttrInfo *>(vorneg_malloc0(size));
    ainfo->num_attrs = static_cast<int32_t>(count);
    ainfo->image = image;
    return ainfo;
}

// Fills one entry from its row; false with the error set when the list must be dropped.
bool fill_entry(VornImage *image, uint32_t row, bool ignore_missing, VornCustomAttrEntry *entry, VornError *error)
{
    uint32_t cols[VORN_CUSTOMATTRIBUTE_SIZE];
    custom_attr_decode_row(image, VORN_TABLE_CUSTOMATTRIBUTE, row, cols, VORN_CUSTOMATTRIBUTE_SIZE);
    uint32_t token = custom_attr_ctor_token(cols[VORN_CUSTOMATTRIBUTE_TYPE]);
    // This fails the whole list even when ignore_missing is set, as does an unreadable value blob
    // below; the flag covers only constructors that cannot be loaded.
    if (!token) {
        vorn_error_set_bad_image(error, image, "Unknown table for custom attr type %08x", cols[VORN_CUSTOMATTRIBUTE_TYPE]);
        return false;
    }
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, cols[VORN_CUSTOMATTRIBUTE_VALUE], &data, &length)) {
        vorn_error_set_bad_image(error, image, "Invalid custom attribute blob %x", cols[VORN_CUSTOMATTRIBUTE_VALUE]);
        return false;
    }
    entry->data = reinterpret_cast<const uint8_t *>(data);
    entry->data_size = length;
    entry->ctor = vorn_get_method_checked(image, token, nullptr, nullptr, error);
    if (entry->ctor)
        return true;
    // The text is read while the error still holds it, so the cleanup below has to come after the
    // warning.
    const char *message = vorn_error_get_message(error);
    g_warning("Can't find custom attr constructor image: %s mtoken: 0x%08x due to: %s", image->name, token,
              message ? message : "");
    if (!ignore_missing)
        return false;
    // Resets the error so that a tolerated constructor does not look like a failure to the caller.
    // The entry stays in the list with its blob and a null ctor, so readers must test ctor before
    // using it.
    vorn_error_cleanup(error);
    error_init(error);
    return true;
}

// Attributes are recorded on the generic type definition, so an instance such as List<int> is
// swapped for its container class; other classes come back unchanged.
VornClass *definition_of(VornClass *klass)
{
    if (vorn_class_is_ginst(klass))
        return vorn_class_get_generic_class(klass)->container_class;
    return klass;
}

// The Param row of a method whose Sequence is position + 1, or 0.
uint32_t param_row(VornImage *image, uint32_t method_row, uint32_t position)
{
    if (!custom_attr_valid_row(image, VORN_TABLE_METHOD, method_row))
        return 0;
    uint32_t first = vorn_metadata_decode_table_row_col(image, VORN_TABLE_METHOD, static_cast<int>(method_row - 1),
                                                        VORN_METHOD_PARAMLIST);
    uint32_t end = custom_attr_table_rows(image, VORN_TABLE_PARAM) + 1;
    // A method's parameters run from its own ParamList up to the next method's. method_row is
    // 1-based and the decoder takes 0-based rows, so passing it unchanged reads the next method.
    // The last method has no successor, and its run ends with the table. With ParamList 4 here and
    // 7 in the next row, rows 4 to 6 are searched.
    if (method_row < custom_attr_table_rows(image, VORN_TABLE_METHOD))
        end = vorn_metadata_decode_table_row_col(image, VORN_TABLE_METHOD, static_cast<int>(method_row),
                                                 VORN_METHOD_PARAMLIST);
    // Clamps a ParamList that points past the Param table, so the loop does not decode a row
    // beyond it. A first row of 0 ends the loop at once.
    end = end > custom_attr_table_rows(image, VORN_TABLE_PARAM) + 1 ? custom_attr_table_rows(image, VORN_TABLE_PARAM) + 1 : end;
    for (uint32_t row = first; row >= 1 && row < end; ++row) {
        uint32_t cols[VORN_PARAM_SIZE];
        custom_attr_decode_row(image, VORN_TABLE_PARAM, row, cols, VORN_PARAM_SIZE);
        // Sequence counts parameters from 1, so position 0 matches Sequence 1. A parameter may
        // have no row at all, which is why the column is compared instead of computing the row
        // from the position.
        if (cols[VORN_PARAM_SEQUENCE] == position + 1)
            return row;
    }
    return 0;
}

// Looks the class up once and keeps the result, even a null one. The pointer is stored before the
// flag, with release and acquire ordering, so a thread that sees the flag also sees the class.
// Threads that race here may each do the lookup, as no lock is held.
VornClass *unsafe_accessor_attribute_class()
{
    static VornClass *cached;
    static bool looked_up;
    if (!__atomic_load_n(&looked_up, __ATOMIC_ACQUIRE)) {
        VornImage *corlib = vorn_get_corlib();
        VornClass *klass =
            corlib ? vorn_class_try_load_from_name(corlib, "System.Runtime.CompilerServices", "UnsafeAccessorAttribute")
                   : nullptr;
        __atomic_store_n(&cached, klass, __ATOMIC_RELEASE);
        __atomic_store_n(&looked_up, true, __ATOMIC_RELEASE);
    }
    return __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
}

// The serialised string a decoded string value points at, NUL-terminated in the memory manager.
char *copy_string_value(VornMethod *method, const VornDecodedAttrValue *value)
{
    if (!value || !value->value)
        return nullptr;
    const char *prefix = static_cast<const char *>(value->value);
    const char *data;
    // The value starts with an encoded length, not with text; the decoder returns that length and
    // points data at the first byte after it.
    uint32_t length = vorn_metadata_decode_blob_size(prefix, &data);
    VornMemManager *mm = m_class_get_mem_manager(method->klass);
    // The extra zeroed byte supplies the terminator. The copy belongs to the memory manager of the
    // method's class, so it outlives the decoded arguments and the caller must not free it.
    char *copy = static_cast<char *>(vorn_mem_manager_alloc0(mm, length + 1));
    memcpy(copy, data, length);
    return copy;
}

} // namespace

VornCustomAttrInfo *custom_attrs_stored_copy(VornImage *image, void *member)
{
    auto *stored = static_cast<VornCustomAttrInfo *>(vorn_image_property_lookup(image, member, VORN_PROP_DYNAMIC_CATTR));
    if (!stored)
        return nullptr;
    size_t size = offsetof(VornCustomAttrInfo, attrs) + sizeof(VornCustomAttrEntry) * stored->num_attrs;
    auto *copy = static_cast<VornCustomAttrInfo *>(vorneg_g_memdup(stored, static_cast<uint32_t>(size)));
    // A flag copied from the stored list could make vorn_custom_attrs_free skip this block. The
    // copy is shallow: its entries share constructor and data pointers with the stored list.
    copy->cached = 0;
    return copy;
}

// A parent without rows gives null and no error. Otherwise the list has one entry per row, in
// table order. The first entry that fails drops the whole list, and setting ainfo to null also
// ends the loop; the row array is freed on both paths.
VornCustomAttrInfo *vorn_custom_attrs_from_index_checked(VornImage *image, uint32_t idx, bool ignore_missing,
                                                         VornError *error)
{
    error_init(error);
    GArray *rows = custom_attr_rows_of_parent(image, idx);
    if (!rows)
        return nullptr;
    VornCustomAttrInfo *ainfo = rows->len ? new_list(image, rows->len) : nullptr;
    for (uint32_t i = 0; ainfo && i < rows->len; ++i) {
        if (!fill_entry(image, g_array_index(rows, uint32_t, i), ignore_missing, &ainfo->attrs[i], error)) {
            vorneg_g_free(ainfo);
            ainfo = nullptr;
        }
    }
    vorneg_g_array_free(rows, true);
    return ainfo;
}

VornCustomAttrInfo *vorn_custom_attrs_from_assembly_checked(VornAssembly *assembly, bool ignore_missing,
                                                            VornError *error)
{
    error_init(error);
    VornImage *image = assembly->image;
    if (image->dynamic)
        return custom_attrs_stored_copy(image, assembly);
    // The assembly is row 1 of its table, so the index is (1 << 5) | 14 = 46.
    return vorn_custom_attrs_from_index_checked(image, (1 << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_ASSEMBLY,
                                                ignore_missing, error);
}

VornCustomAttrInfo *vorn_custom_attrs_from_class_checked(VornClass *klass, VornError *error)
{
    error_init(error);
    klass = definition_of(klass);
    if (m_class_get_image(klass)->dynamic)
        return custom_attrs_stored_copy(m_class_get_image(klass), klass);
    // Passing false means that one constructor that cannot be loaded fails the class's whole list.
    return vorn_custom_attrs_from_index_checked(m_class_get_image(klass), custom_attr_class_index(klass), false, error);
}

VornCustomAttrInfo *vorn_custom_attrs_from_method_checked(VornMethod *method, VornError *error)
{
    error_init(error);
    method = custom_attr_declaring_method(method);
    VornImage *image = m_class_get_image(method->klass);
    if (method->dynamic || image->dynamic)
        return custom_attrs_stored_copy(image, method);
    // Without a token there is no row that attributes could name as parent, so this is an empty
    // answer and not an error.
    if (!method->token)
        return nullptr;
    // Row 5 gives (5 << 5) | 0 = 160.
    uint32_t idx = (vorn_metadata_token_index(method->token) << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_METHODDEF;
    return vorn_custom_attrs_from_index_checked(image, idx, false, error);
}

VornCustomAttrInfo *vorn_custom_attrs_from_field_checked(VornClass *klass, VornClassField *field, VornError *error)
{
    error_init(error);
    // The field's place in its own class, whose fields parallel its definition's (a generic
    // instance has its own array); klass may be a class the field was reflected on.
    VornClass *owner = m_field_get_parent(field);
    if (!owner)
        owner = klass;
    // UINT32_MAX marks an owner without a field array; it is below no field count, so placed
    // becomes false.
    uint32_t position = owner->fields ? static_cast<uint32_t>(field - owner->fields) : UINT32_MAX;
    klass = definition_of(owner);
    VornImage *image = m_class_get_image(klass);
    bool placed = position < vorn_class_get_field_count(klass);
    // The key is the definition's field record, so a field of a generic instance finds the list
    // stored for its definition. Without such a record the field pointer itself is the key.
    if (image->dynamic)
        return custom_attrs_stored_copy(image, klass->fields && placed ? &klass->fields[position] : field);
    // The first field index is 0-based and rows are 1-based, hence the extra 1: first index 10 and
    // position 2 give row 13 and index (13 << 5) | 1 = 417.
    uint32_t row = placed ? vorn_class_get_first_field_idx(klass) + position + 1 : 0;
    return vorn_custom_attrs_from_index_checked(image, (row << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_FIELDDEF,
                                                false, error);
}

VornCustomAttrInfo *vorn_custom_attrs_from_property_checked(VornClass *klass, VornProperty *property,
                                                            VornError *error)
{
    error_init(error);
    klass = definition_of(klass);
    VornImage *image = m_class_get_image(klass);
    VornClassPropertyInfo *info = vorn_class_get_property_info(klass);
    // The row is derived from the property's position, so the pointer must lie in the definition's
    // own array. One outside it gives null without an error.
    if (!info || property < info->properties || property >= info->properties + info->count)
        return nullptr;
    uint32_t position = static_cast<uint32_t>(property - info->properties);
    if (image->dynamic)
        return custom_attrs_stored_copy(image, property);
    // With first 4 and position 1 the row is 6 and the index (6 << 5) | 9 = 201.
    uint32_t row = info->first + position + 1;
    return vorn_custom_attrs_from_index_checked(image, (row << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_PROPERTY,
                                                false, error);
}

VornCustomAttrInfo *vorn_custom_attrs_from_event_checked(VornClass *klass, VornEvent *event, VornError *error)
{
    error_init(error);
    klass = definition_of(klass);
    VornImage *image = m_class_get_image(klass);
    VornClassEventInfo *info = vorn_class_get_event_info(klass);
    if (!info || event < info->events || event >= info->events + info->count)
        return nullptr;
    uint32_t position = static_cast<uint32_t>(event - info->events);
    if (image->dynamic)
        return custom_attrs_stored_copy(image, event);
    // Same arithmetic as for properties: first 0 and position 0 give row 1 and index (1 << 5) | 10
    // = 42.
    uint32_t row = info->first + position + 1;
    return vorn_custom_attrs_from_index_checked(image, (row << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_EVENT,
                                                false, error);
}

// param is the 0-based position in the signature. Null without an error covers dynamic images,
// methods without a token and parameters that have no Param row.
VornCustomAttrInfo *vorn_custom_attrs_from_param_checked(VornMethod *method, uint32_t param, VornError *error)
{
    error_init(error);
    method = custom_attr_declaring_method(method);
    VornImage *image = m_class_get_image(method->klass);
    if (image->dynamic || !method->token)
        return nullptr;
    uint32_t row = param_row(image, vorn_metadata_token_index(method->token), param);
    if (!row)
        return nullptr;
    return vorn_custom_attrs_from_index_checked(image, (row << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_PARAMDEF,
                                                false, error);
}

bool vorn_method_has_custom_attr(VornMethod *method, VornClass *attr_klass)
{
    if (!attr_klass)
        return false;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *info = vorn_custom_attrs_from_method_checked(method, &error);
    vorn_error_cleanup(&error);
    if (!info)
        return false;
    bool found = vorn_custom_attrs_has_attr(info, attr_klass);
    vorn_custom_attrs_free(info);
    return found;
}

bool vorn_custom_attrs_has_attr(VornCustomAttrInfo *ainfo, VornClass *attr_klass)
{
    if (!ainfo)
        return false;
    for (int i = 0; i < ainfo->num_attrs; ++i) {
        VornMethod *ctor = ainfo->attrs[i].ctor;
        if (!ctor)
            continue;
        VornClass *klass = ctor->klass;
        if (klass == attr_klass)
            return true;
        // Both supertype tables must be set up before they are indexed below.
        vorn_class_setup_supertypes(klass);
        vorn_class_setup_supertypes(attr_klass);
        // supertypes lists the chain from the root down, so a class of depth 3 sits in slot 2 of
        // its own table and of every descendant's. The depth comparison comes first to keep the
        // index inside klass's table.
        if (attr_klass->idepth >= 1 && klass->idepth >= attr_klass->idepth &&
            klass->supertypes[attr_klass->idepth - 1] == attr_klass)
            return true;
        uint8_t kind = attr_klass->byval_arg.type;
        // Interfaces and generic parameters are not found through the parent chain, so they alone
        // go on to the fuller assignability test.
        bool interface_like = (vorn_class_get_flags(attr_klass) & kTypeAttributeInterface) || kind == VORN_TYPE_VAR ||
                              kind == VORN_TYPE_MVAR;
        if (interface_like && vorn_class_is_assignable_from(attr_klass, klass))
            return true;
    }
    return false;
}

// accessor_kind is written only when the result is true. False with the error set means the
// attribute list did not load; a matching attribute whose arguments do not decode gives false with
// the error cleared.
bool vorn_method_get_unsafe_accessor_attr_data(VornMethod *method, int *accessor_kind, char **member_name,
                                               VornError *error)
{
    *member_name = nullptr;
    VornCustomAttrInfo *ainfo = vorn_custom_attrs_from_method_checked(method, error);
    if (!ainfo)
        return false;
    VornClass *attr_class = unsafe_accessor_attribute_class();
    VornCustomAttrEntry *entry = nullptr;
    for (int i = 0; attr_class && i < ainfo->num_attrs; ++i) {
        // Only the exact class counts here, not a subclass, and the first match is used.
        if (ainfo->attrs[i].ctor && ainfo->attrs[i].ctor->klass == attr_class) {
            entry = &ainfo->attrs[i];
            break;
        }
    }
    bool found = false;
    if (entry) {
        VornDecodeCustomAttr *decoded = vorn_reflection_create_custom_attr_data_args_noalloc(
            ainfo->image, entry->ctor, entry->data, entry->data_size, error);
        if (!decoded) {
            vorn_error_cleanup(error);
            error_init(error);
        } else if (decoded->typed_args_num >= 1 && decoded->typed_args[0]) {
            // The first constructor argument is the kind; its 32 bits are copied from an untyped
            // value pointer.
            memcpy(accessor_kind, decoded->typed_args[0]->value, sizeof(int32_t));
            for (int i = 0; i < decoded->named_args_num; ++i) {
                VornProperty *prop = decoded->named_args_info[i].prop;
                if (prop && strcmp(prop->name, "Name") == 0)
                    *member_name = copy_string_value(method, decoded->named_args[i]);
            }
            found = true;
        }
        vorn_reflection_free_custom_attr_data_args_noalloc(decoded);
    }
    // entry points into this list, so it can be released only after decoding is done.
    vorn_custom_attrs_free(ainfo);
    return found;
}

// Releases just the list block; the constructors and blob bytes its entries point at are not freed
// with it.
void vorn_custom_attrs_free(VornCustomAttrInfo *ainfo)
{
    if (ainfo && !ainfo->cached)
        vorneg_g_free(ainfo);
}
