// Attribute objects and reflection's attribute requests. An attribute is built by decoding its
// constructor's arguments into one slot each (the managed object of a reference value, else a
// raw value buffer), creating the object, invoking the constructor, then setting the named
// fields and properties. Up to 31 slots live on the stack; larger constructors get a zeroed
// block registered with the collector as a root. Every object made here is kept in a handle
// of the call's handle frame until it is stored or returned.
#include "reflection/custom-attrs-objects.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "reflection/custom-attrs-managed-decode.h"
#include "metadata/attrs/custom-attrs-reader.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "reflection/reflection-emit-hooks.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/objects/field-access.h"
#include "vm/objects/handle-pin.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

namespace {

using Reader = VornCattrReader;

constexpr uint32_t kStackArgumentSlots = 31;
constexpr uint32_t kTypeVisibilityMask = 0x7;
constexpr uint32_t kTypePublic = 0x1;
constexpr uint32_t kTypeNestedPublic = 0x2;
constexpr uint32_t kModuleParent = (1 << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_MODULE;
constexpr const char *kCtorNotFinished =
    "Custom attribute constructor is null because the custom attribute type is not finished yet.";

// The constructor's argument slots and which of them hold raw buffers this call owns.
struct ArgumentSlots {
    void *stack_slots[kStackArgumentSlots];
    void **slots;
    uint8_t *raw;
    uint32_t count;

    explicit ArgumentSlots(uint32_t n) : stack_slots{}, slots(stack_slots), raw(nullptr), count(n)
    {
        if (n > kStackArgumentSlots)
            slots = static_cast<void **>(vorn_gc_alloc_fixed(sizeof(void *) * n, 0, VORN_ROOT_SOURCE_REFLECTION,
                                                             nullptr, "Reflection Custom Attribute Parameters"));
        raw = static_cast<uint8_t *>(vorneg_malloc0(n ? n : 1));
    }
    ~ArgumentSlots()
    {
        for (uint32_t i = 0; slots && i < count; ++i) {
            if (raw[i])
                vorneg_g_free(slots[i]);
        }
        if (slots && slots != stack_slots)
            vorn_gc_free_fixed(slots);
        vorneg_g_free(raw);
    }
    ArgumentSlots(const ArgumentSlots &) = delete;
    ArgumentSlots &operator=(const ArgumentSlots &) = delete;
};

void set_named_member_error(VornError *error, VornCattrMemberLookup found, const char *name)
{
    const char *format = found == VORN_CATTR_MEMBER_NO_PROPERTY ? "Could not find a property with name %s"
                         : found == VORN_CATTR_MEMBER_NO_SETTER ? "Could not find the setter for %s"
                                                                 : "Could not find a field with name %s";
    vorn_error_set_generic_error(error, "System.Reflection", "CustomAttributeFormatException", format, name);
}

// Finds the member a named argument sets; false with the error set.
bool named_member(Reader *r, VornClass *klass, uint8_t named_kind, const char *name, VornDecodedNamedArgInfo *info)
{
    VornCattrMemberLookup found = cattr_find_named_member(klass, named_kind, name, info, r->error);
    if (found == VORN_CATTR_MEMBER_FOUND)
        return true;
    if (found != VORN_CATTR_MEMBER_ERROR)
        set_named_member_error(r->error, found, name);
    return false;
}

bool set_one_named_argument(Reader *r, VornObject **attr, VornClass *klass)
{
    uint8_t named_kind;
    char *name;
    if (!cattr_read_named_header(r, &named_kind, &name))
        return false;
    if (named_kind != VORN_CATTR_NAMED_FIELD && named_kind != VORN_CATTR_NAMED_PROPERTY) {
        vorneg_g_free(name);
        return true;
    }
    VornDecodedNamedArgInfo info{};
    bool found = named_member(r, klass, named_kind, name, &info);
    vorneg_g_free(name);
    if (!found)
        return false;
    void *raw = nullptr;
    VornObject *obj = nullptr;
    if (!cattr_load_managed_value(r, info.type, &raw, &obj))
        return false;
    VornCattrHandleFrame frame;
    vorn_handle_new(obj, nullptr);
    void *value = raw ? raw : obj;
    if (info.prop) {
        void *params[1] = {value};
        vorn_property_set_value_handle(info.prop, attr, params, r->error);
    } else {
        vorn_field_set_value_internal(*attr, info.field, value);
    }
    vorneg_g_free(raw);
    return is_ok(r->error);
}

bool set_named_arguments(Reader *r, VornObject **attr)
{
    if (r->left() == 0)
        return true;
    uint16_t count;
    if (r->left() == 1 || !cattr_read_named_count(r, &count))
        return r->fail();
    VornClass *klass = vorn_object_get_class(*attr);
    for (uint16_t i = 0; i < count; ++i) {
        if (!set_one_named_argument(r, attr, klass))
            return false;
    }
    return true;
}

// The attribute of an empty blob: its constructor takes no arguments.
VornObject *construct_without_arguments(VornMethod *method, VornError *error)
{
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return nullptr;
    // The arguments of a constructor that takes some cannot come from an empty blob.
    if (sig->param_count) {
        vorn_error_set_custom_attr_format(error);
        return nullptr;
    }
    VornObject **attr = vorn_handle_new(vorn_object_new_checked(method->klass, error), nullptr);
    if (!is_ok(error))
        return nullptr;
    vorn_runtime_try_invoke_handle(method, attr, nullptr, error);
    return is_ok(error) ? *attr : nullptr;
}

bool decode_arguments(Reader *r, VornMethodSignature *sig, ArgumentSlots *args)
{
    if (!args->slots) {
        vorn_error_set_out_of_memory(r->error, "Could not allocate %u constructor arguments", args->count);
        return false;
    }
    for (uint32_t i = 0; i < sig->param_count; ++i) {
        void *raw = nullptr;
        VornObject *obj = nullptr;
        if (!cattr_load_managed_value(r, sig->params[i], &raw, &obj))
            return false;
        vorn_handle_new(obj, nullptr);
        args->slots[i] = raw ? raw : obj;
        args->raw[i] = raw != nullptr;
    }
    return true;
}

bool attribute_matches(VornClass *attr_klass, VornClass *klass)
{
    if (!attr_klass || vorn_class_is_assignable_from(attr_klass, klass))
        return true;
    return vorn_class_is_gtd(attr_klass) && vorn_class_is_ginst(klass) &&
           vorn_class_is_assignable_from(attr_klass, vorn_class_get_generic_class(klass)->container_class);
}

void store_element(VornArray *array, uint32_t index, VornObject *value)
{
    vorn_gc_wbarrier_set_arrayref_internal(
        array, vorn_array_addr_with_size(array, static_cast<int>(sizeof(VornObject *)), index), value);
}

VornObject *array_get(VornArray *array, uintptr_t index)
{
    return *reinterpret_cast<VornObject **>(
        vorn_array_addr_with_size(array, static_cast<int>(sizeof(VornObject *)), index));
}

bool is_named(VornClass *klass, const char *name) { return strcmp(m_class_get_name(klass), name) == 0; }

VornCustomAttrInfo *list_of_type_object(VornObject **obj, VornError *error)
{
    VornType *type = vorn_reflection_emit_hooks()->type_handle_vorn_type(obj, error);
    if (!type)
        return nullptr;
    return vorn_custom_attrs_from_class_checked(vorn_class_from_vorn_type_internal(type), error);
}

VornCustomAttrInfo *list_of_module(VornImage *image, VornError *error)
{
    if (image->dynamic)
        return custom_attrs_stored_copy(image, image);
    return vorn_custom_attrs_from_index_checked(image, kModuleParent, false, error);
}

VornCustomAttrInfo *list_of_parameter(VornObject **param, VornError *error)
{
    VornCattrHandleFrame frame;
    VornObject **member = vorn_handle_new(nullptr, nullptr);
    int position = 0;
    vorn_reflection_get_param_info_member_and_pos(param, member, &position);
    VornClass *member_class = *member ? vorn_object_get_class(*member) : nullptr;
    VornMethod *method = nullptr;
    if (member_class && vorn_class_is_reflection_method_or_constructor(member_class)) {
        method = vorn_reflection_method_get_method(member);
    } else if (member_class && vorn_is_sr_vorn_property(member_class)) {
        VornClass *klass;
        VornProperty *prop = vorn_reflection_property_get_property(member, &klass);
        method = prop->get ? prop->get : prop->set;
    }
    if (!method) {
        char *name = member_class ? vorn_type_get_full_name(member_class) : vorneg_strdup("null");
        vorn_error_set_not_supported(error, "Custom attributes on a ParamInfo with member %s are not supported", name);
        vorneg_g_free(name);
        return nullptr;
    }
    return vorn_custom_attrs_from_param_checked(method, static_cast<uint32_t>(position), error);
}

VornCustomAttrInfo *list_of_builder(VornObject **builder, bool respect_cattr_visibility)
{
    VornCattrHandleFrame frame;
    VornArray **cattrs = reinterpret_cast<VornArray **>(
        vorn_handle_new(reinterpret_cast<VornObject *>(vorn_reflection_emit_hooks()->builder_get_cattrs(builder)), nullptr));
    return vorn_custom_attrs_from_builders_handle(nullptr, vorn_reflection_emit_hooks()->builder_get_image(builder), cattrs,
                                                  respect_cattr_visibility);
}

bool is_attribute_builder_owner(VornClass *klass)
{
    return vorn_is_sre_assembly_builder(klass) || vorn_is_sre_type_builder(klass) ||
           vorn_is_sre_module_builder(klass) || vorn_is_sre_method_builder(klass) ||
           vorn_is_sre_field_builder(klass);
}

// The list of a member object (fields, properties, events, methods, assemblies, modules).
VornCustomAttrInfo *list_of_member(VornObject **obj, VornClass *klass, VornError *error, bool *handled)
{
    *handled = true;
    VornClass *reflected;
    if (is_named(klass, "Assembly") || is_named(klass, "RuntimeAssembly"))
        return vorn_custom_attrs_from_assembly_checked(vorn_reflection_assembly_get_assembly(obj), false, error);
    if (is_named(klass, "RuntimeModule"))
        return list_of_module(vorn_reflection_module_get_image(obj), error);
    if (is_named(klass, "RuntimePropertyInfo")) {
        VornProperty *prop = vorn_reflection_property_get_property(obj, &reflected);
        return vorn_custom_attrs_from_property_checked(reflected, prop, error);
    }
    if (is_named(klass, "RuntimeEventInfo")) {
        VornEvent *event = vorn_reflection_event_get_event(obj, &reflected);
        return vorn_custom_attrs_from_event_checked(reflected, event, error);
    }
    if (is_named(klass, "RuntimeFieldInfo")) {
        VornClassField *field = vorn_reflection_field_get_field(obj, &reflected);
        return vorn_custom_attrs_from_field_checked(reflected, field, error);
    }
    if (is_named(klass, "RuntimeMethodInfo") || is_named(klass, "RuntimeConstructorInfo"))
        return vorn_custom_attrs_from_method_checked(vorn_reflection_method_get_method(obj), error);
    if (is_named(klass, "ParameterInfo") || is_named(klass, "RuntimeParameterInfo"))
        return list_of_parameter(obj, error);
    *handled = false;
    return nullptr;
}

VornClass *custom_attribute_data_class()
{
    static VornClass *cached;
    VornClass *klass = __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
    if (!klass) {
        klass = vorn_class_try_load_from_name(vorn_get_corlib(), "System.Reflection", "RuntimeCustomAttributeData");
        __atomic_store_n(&cached, klass, __ATOMIC_RELEASE);
    }
    return klass;
}

VornMethod *custom_attribute_data_ctor(VornClass *klass)
{
    static VornMethod *cached;
    VornMethod *ctor = __atomic_load_n(&cached, __ATOMIC_ACQUIRE);
    if (!ctor) {
        VornError error;
        error_init(&error);
        ctor = vorn_class_get_method_from_name_checked(klass, ".ctor", 4, 0, &error);
        if (!ctor)
            g_error("Could not find the constructor of System.Reflection.RuntimeCustomAttributeData");
        __atomic_store_n(&cached, ctor, __ATOMIC_RELEASE);
    }
    return ctor;
}

// One RuntimeCustomAttributeData record; false with the error set.
bool new_attribute_data(VornCustomAttrInfo *cinfo, int index, VornClass *data_class, VornArray *result,
                        VornError *error)
{
    VornCustomAttrEntry *entry = &cinfo->attrs[index];
    if (!entry->ctor) {
        vorn_error_set_type_load_name(error, nullptr, nullptr, "%s", kCtorNotFinished);
        return false;
    }
    VornCattrHandleFrame frame;
    VornObject **ctor_object = vorn_method_get_object_handle(entry->ctor, nullptr, error);
    if (!is_ok(error))
        return false;
    g_assert(cinfo->image->assembly);
    VornObject **assembly_object = vorn_assembly_get_object_handle(cinfo->image->assembly, error);
    if (!is_ok(error))
        return false;
    VornObject **data = vorn_handle_new(vorn_object_new_checked(data_class, error), nullptr);
    if (!is_ok(error))
        return false;
    intptr_t blob = reinterpret_cast<intptr_t>(entry->data);
    uint32_t size = entry->data_size;
    void *params[4] = {*ctor_object, *assembly_object, &blob, &size};
    vorn_runtime_try_invoke_handle(custom_attribute_data_ctor(data_class), data, params, error);
    if (!is_ok(error))
        return false;
    store_element(result, static_cast<uint32_t>(index), *data);
    return true;
}

// Whether a builder takes part in a list that respects visibility: its constructor is unknown,
// from the image's own assembly, or of a public or nested public class.
bool builder_is_visible(VornMethod *ctor, VornImage *image)
{
    if (!ctor)
        return true;
    VornClass *klass = ctor->klass;
    if (m_class_get_image(klass)->assembly == image->assembly)
        return true;
    uint32_t visibility = vorn_class_get_flags(klass) & kTypeVisibilityMask;
    return visibility == kTypePublic || visibility == kTypeNestedPublic;
}

// Copies an attribute builder's blob into the image's memory, pinning the managed bytes while
// they are read.
const uint8_t *copy_builder_blob(VornImage *image, VornObject **builder, uint32_t *size)
{
    VornCattrHandleFrame frame;
    VornArray **data = reinterpret_cast<VornArray **>(vorn_handle_new(
        reinterpret_cast<VornObject *>(vorn_reflection_emit_hooks()->cattr_builder_get_data(builder)), nullptr));
    uintptr_t length = *data ? vorn_array_length_internal(*data) : 0;
    g_assert(length <= UINT32_MAX);
    *size = static_cast<uint32_t>(length);
    auto *copy = static_cast<uint8_t *>(vorn_image_g_malloc0(image, *size ? *size : 1));
    if (length) {
        VornGCHandle gchandle = 0;
        void *bytes = vorn_array_handle_pin_with_size(data, 1, 0, &gchandle);
        memcpy(copy, bytes, length);
        vorn_gchandle_free_internal(gchandle);
    }
    return copy;
}

} // namespace

VornObject *create_custom_attr(VornImage *image, VornMethod *method, const uint8_t *data, uint32_t len,
                               VornError *error)
{
    VornCattrHandleFrame frame;
    error_init(error);
    if (!vorn_class_init_checked(method->klass, error))
        return nullptr;
    if (len == 0)
        return construct_without_arguments(method, error);
    if (len == 1 || data[0] != VORN_CATTR_PROLOG_0 || data[1] != VORN_CATTR_PROLOG_1)
        return nullptr;
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return nullptr;
    const char *start = reinterpret_cast<const char *>(data);
    Reader r{image, start + 2, start + len, error, 0};
    ArgumentSlots args(sig->param_count);
    if (!decode_arguments(&r, sig, &args))
        return nullptr;
    VornObject **attr = vorn_handle_new(vorn_object_new_checked(method->klass, error), nullptr);
    if (!is_ok(error))
        return nullptr;
    vorn_runtime_try_invoke_handle(method, attr, args.slots, error);
    if (!is_ok(error) || !set_named_arguments(&r, attr))
        return nullptr;
    return *attr;
}

VornArray *vorn_custom_attrs_construct_by_type(VornCustomAttrInfo *cinfo, VornClass *attr_klass, VornError *error)
{
    error_init(error);
    uint32_t count = 0;
    for (int i = 0; i < cinfo->num_attrs; ++i) {
        VornMethod *ctor = cinfo->attrs[i].ctor;
        if (!ctor) {
            vorn_error_set_type_load_name(error, nullptr, nullptr, "%s", kCtorNotFinished);
            return nullptr;
        }
        count += attribute_matches(attr_klass, ctor->klass);
    }
    VornArray *result = vorn_array_new_checked(vorn_defaults.attribute_class, count, error);
    if (!result)
        return nullptr;
    VornCattrHandleFrame frame;
    vorn_handle_new(reinterpret_cast<VornObject *>(result), nullptr);
    uint32_t index = 0;
    for (int i = 0; i < cinfo->num_attrs; ++i) {
        VornCustomAttrEntry *entry = &cinfo->attrs[i];
        if (!attribute_matches(attr_klass, entry->ctor->klass))
            continue;
        VornObject *attr = create_custom_attr(cinfo->image, entry->ctor, entry->data, entry->data_size, error);
        if (!is_ok(error))
            return result;
        store_element(result, index++, attr);
    }
    return result;
}

VornObject *vorn_custom_attrs_get_attr_checked(VornCustomAttrInfo *ainfo, VornClass *attr_klass, VornError *error)
{
    g_assert(attr_klass);
    error_init(error);
    for (int i = 0; ainfo && i < ainfo->num_attrs; ++i) {
        VornCustomAttrEntry *entry = &ainfo->attrs[i];
        if (!entry->ctor)
            continue;
        VornClass *klass = entry->ctor->klass;
        if (klass == attr_klass || vorn_class_is_assignable_from(attr_klass, klass))
            return create_custom_attr(ainfo->image, entry->ctor, entry->data, entry->data_size, error);
    }
    return nullptr;
}

VornCustomAttrInfo *vorn_reflection_get_custom_attrs_info_checked(VornObject **obj, VornError *error,
                                                                  bool respect_cattr_visibility)
{
    error_init(error);
    VornClass *klass = vorn_object_get_class(*obj);
    if (klass == vorn_defaults.runtimetype_class)
        return list_of_type_object(obj, error);
    bool handled;
    VornCustomAttrInfo *cinfo = list_of_member(obj, klass, error, &handled);
    if (handled)
        return cinfo;
    if (is_attribute_builder_owner(klass))
        return list_of_builder(obj, respect_cattr_visibility);
    if (vorn_is_sre_ctor_builder(klass)) {
        vorn_error_set_not_supported(error, "%s", "");
        return nullptr;
    }
    if (is_named(klass, "VornGenericClass"))
        return list_of_type_object(obj, error);
    g_error("get custom attrs not yet supported for %s", m_class_get_name(klass));
}

VornArray *vorn_reflection_get_custom_attrs_by_type_handle(VornObject **obj, VornClass *attr_klass,
                                                           VornError *error)
{
    VornCustomAttrInfo *cinfo = vorn_reflection_get_custom_attrs_info_checked(obj, error, true);
    if (!is_ok(error))
        return nullptr;
    if (!cinfo)
        return vorn_array_new_checked(vorn_defaults.attribute_class, 0, error);
    VornArray *result = vorn_custom_attrs_construct_by_type(cinfo, attr_klass, error);
    vorn_custom_attrs_free(cinfo);
    return is_ok(error) ? result : nullptr;
}

VornArray *vorn_reflection_get_custom_attrs_data_checked(VornObject **obj, VornError *error)
{
    VornCustomAttrInfo *cinfo = vorn_reflection_get_custom_attrs_info_checked(obj, error, false);
    if (!is_ok(error))
        return nullptr;
    VornClass *data_class = custom_attribute_data_class();
    VornArray *result = nullptr;
    if (!data_class) {
        vorn_error_set_execution_engine(
            error, "Class System.Reflection.RuntimeCustomAttributeData not found, probably removed by the linker");
    } else {
        result = vorn_array_new_checked(data_class, cinfo ? cinfo->num_attrs : 0, error);
    }
    if (result) {
        VornCattrHandleFrame frame;
        vorn_handle_new(reinterpret_cast<VornObject *>(result), nullptr);
        for (int i = 0; cinfo && i < cinfo->num_attrs; ++i) {
            if (!new_attribute_data(cinfo, i, data_class, result, error))
                break;
        }
    }
    vorn_custom_attrs_free(cinfo);
    return is_ok(error) ? result : nullptr;
}

namespace {
// Whether a builder is listed: it has a constructor (a null element, or one whose constructor's
// type is not created yet, names no attribute and is left out) and, when visibility counts, a
// visible one.
bool builder_listed(VornObject **builder, VornImage *image, bool respect_cattr_visibility)
{
    if (!*builder)
        return false;
    VornMethod *ctor = vorn_reflection_emit_hooks()->cattr_builder_get_ctor(builder);
    return ctor && (!respect_cattr_visibility || builder_is_visible(ctor, image));
}
} // namespace

VornCustomAttrInfo *vorn_custom_attrs_from_builders_handle(VornImage *alloc_img, VornImage *image,
                                                           VornArray **cattrs, bool respect_cattr_visibility)
{
    if (!cattrs || !*cattrs || !image)
        return nullptr;
    VornCattrHandleFrame frame;
    uintptr_t length = vorn_array_length_internal(*cattrs);
    uint32_t count = 0;
    for (uintptr_t i = 0; i < length; ++i) {
        VornObject **builder = vorn_handle_new(array_get(*cattrs, i), nullptr);
        if (builder_listed(builder, image, respect_cattr_visibility))
            ++count;
    }
    size_t size = offsetof(VornCustomAttrInfo, attrs) + sizeof(VornCustomAttrEntry) * count;
    auto *ainfo = static_cast<VornCustomAttrInfo *>(alloc_img ? vorn_image_g_malloc0(alloc_img, static_cast<uint32_t>(size))
                                                              : vorneg_malloc0(size));
    ainfo->image = image;
    ainfo->num_attrs = static_cast<int32_t>(count);
    ainfo->cached = alloc_img != nullptr;
    uint32_t index = 0;
    for (uintptr_t i = 0; i < length; ++i) {
        VornObject **builder = vorn_handle_new(array_get(*cattrs, i), nullptr);
        if (!builder_listed(builder, image, respect_cattr_visibility))
            continue;
        VornMethod *ctor = vorn_reflection_emit_hooks()->cattr_builder_get_ctor(builder);
        g_assert(index < count);
        if (image->dynamic)
            vorn_reflection_emit_hooks()->resolution_scope_from_image(reinterpret_cast<VornDynamicImage *>(image),
                                                        m_class_get_image(ctor->klass));
        VornCustomAttrEntry *entry = &ainfo->attrs[index++];
        entry->ctor = ctor;
        entry->data = copy_builder_blob(image, builder, &entry->data_size);
    }
    g_assert(index == count);
    return ainfo;
}

VornCustomAttrInfo *vorn_custom_attrs_from_builders(VornImage *alloc_img, VornImage *image, VornArray *cattrs,
                                                    bool respect_cattr_visibility)
{
    VornCattrHandleFrame frame;
    VornArray **handle =
        reinterpret_cast<VornArray **>(vorn_handle_new(reinterpret_cast<VornObject *>(cattrs), nullptr));
    return vorn_custom_attrs_from_builders_handle(alloc_img, image, handle, respect_cattr_visibility);
}
