// Builder fields for the attribute code, and resolution scopes of emitted images (see
// emit-builder-access.h). A scope row is made once per referenced image and remembered in the
// dynamic image's handle_to_token map under the loader lock.
#include "icall/emit/emit-builder-access.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "metadata/assembly/assembly.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-schema.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/type-relations-services.h"
#include "reflection/reflection-objects.h"
#include "utils/data/vorn-digest.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"

namespace {

constexpr uint32_t TABLE_MODULEREF = 0x1A;
constexpr uint32_t TABLE_ASSEMBLYREF = 0x23;
constexpr uint32_t SCOPE_MODULEREF = 1;
constexpr uint32_t SCOPE_ASSEMBLYREF = 2;
constexpr uint8_t PUBLIC_KEY_TOKEN_LENGTH = 8;

// The object field of that name in the object's class, or null when the class has none.
VornObject *object_field(VornObject *obj, const char *name)
{
    if (!obj)
        return nullptr;
    VornClassField *field = vorn_class_get_field_from_name_full(vorn_object_get_class(obj), name, nullptr);
    if (!field || !vorn_type_is_reference(field->type))
        return nullptr;
    return *reinterpret_cast<VornObject **>(reinterpret_cast<uint8_t *>(obj) + field->offset);
}

uint32_t string_offset(VornDynamicImage *image, const char *text)
{
    return text && *text ? vorn_dynstream_insert_string(&image->streams[VORN_DYN_STREAM_STRINGS], text) : 0;
}

uint32_t public_key_token_blob(VornDynamicImage *image, VornImage *referenced)
{
    const VornTableInfo *table = &referenced->tables[VORN_TABLE_ASSEMBLY];
    if (table_info_get_rows(table) == 0)
        return 0;
    uint32_t cols[VORN_ASSEMBLY_SIZE];
    vorn_metadata_decode_row(table, 0, cols, VORN_ASSEMBLY_SIZE);
    const char *key = nullptr;
    uint32_t length = 0;
    if (!cols[VORN_ASSEMBLY_PUBLIC_KEY] || !vorn_metadata_blob_get(referenced, cols[VORN_ASSEMBLY_PUBLIC_KEY], &key, &length) ||
        length == 0)
        return 0;
    uint8_t blob[1 + PUBLIC_KEY_TOKEN_LENGTH] = {PUBLIC_KEY_TOKEN_LENGTH};
    vorn_digest_get_public_token(blob + 1, reinterpret_cast<const unsigned char *>(key), length);
    return vorn_dynstream_add_data(&image->streams[VORN_DYN_STREAM_BLOB], blob, sizeof blob);
}

uint32_t module_ref(VornDynamicImage *image, VornImage *referenced)
{
    uint32_t index = vorn_dynimage_take_row(&image->tables[TABLE_MODULEREF]);
    vorn_dynimage_row(&image->tables[TABLE_MODULEREF], index)[0] = string_offset(image, referenced->module_name);
    return (index << 2) | SCOPE_MODULEREF;
}

uint32_t assembly_ref(VornDynamicImage *image, VornImage *referenced)
{
    VornAssembly *assembly = referenced->assembly;
    bool versioned = assembly && !assembly->dynamic;
    uint32_t values[] = {
        versioned ? static_cast<uint32_t>(assembly->aname.major) : 0,
        versioned ? static_cast<uint32_t>(assembly->aname.minor) : 0,
        versioned ? static_cast<uint32_t>(assembly->aname.build) : 0,
        versioned ? static_cast<uint32_t>(assembly->aname.revision) : 0,
        0,
        versioned ? public_key_token_blob(image, referenced) : 0,
        string_offset(image, assembly ? assembly->aname.name : referenced->assembly_name),
        string_offset(image, assembly ? assembly->aname.culture : nullptr),
        0,
    };
    VornDynamicTable *table = &image->tables[TABLE_ASSEMBLYREF];
    uint32_t index = vorn_dynimage_take_row(table);
    memcpy(vorn_dynimage_row(table, index), values, sizeof values);
    return (index << 2) | SCOPE_ASSEMBLYREF;
}

} // namespace

VornArray *vorn_reflection_builder_get_cattrs(VornObject **builder)
{
    return reinterpret_cast<VornArray *>(object_field(*builder, "cattrs"));
}

// A module builder emits into its own image; an assembly builder into its first module's, or
// without listed modules into its assembly's own image; any other builder into its module's,
// reached through the type builder that declares it.
VornImage *vorn_reflection_builder_get_image(VornObject **builder)
{
    VornObject *obj = *builder;
    if (!obj)
        return nullptr;
    VornClass *klass = vorn_object_get_class(obj);
    if (vorn_is_sre_assembly_builder(klass)) {
        VornArray *modules = reinterpret_cast<VornArray *>(object_field(obj, "modules"));
        if (!modules || !modules->max_length) {
            VornAssembly *assembly = reinterpret_cast<VornReflectionAssemblyBuilder *>(obj)->dynamic_assembly;
            return assembly ? assembly->image : nullptr;
        }
        obj = vorn_array_elements<VornObject *>(modules)[0];
    } else if (!vorn_is_sre_module_builder(klass)) {
        VornObject *type_builder = vorn_is_sre_type_builder(klass) ? obj : object_field(obj, "typeb");
        if (!type_builder)
            type_builder = object_field(obj, "type");
        obj = object_field(type_builder, "pmodule");
    }
    return obj ? reinterpret_cast<VornReflectionModule *>(obj)->image : nullptr;
}

// A constructor builder stands for its runtime method once its type's creation made it; before
// that (and for any object that is no constructor) there is none.
VornMethod *vorn_reflection_cattr_builder_get_ctor(VornObject **cattr_builder)
{
    VornObject *ctor = object_field(*cattr_builder, "ctor_info");
    if (!ctor)
        return nullptr;
    VornClass *klass = vorn_object_get_class(ctor);
    if (vorn_is_sre_ctor_builder(klass))
        return reinterpret_cast<VornReflectionMethodBuilder *>(ctor)->mhandle;
    if (!vorn_class_is_reflection_method_or_constructor(klass))
        return nullptr;
    return reinterpret_cast<VornReflectionMethod *>(ctor)->method;
}

VornArray *vorn_reflection_cattr_builder_get_data(VornObject **cattr_builder)
{
    return reinterpret_cast<VornArray *>(object_field(*cattr_builder, "data"));
}

uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *assembly, VornImage *image)
{
    vorn_loader_lock();
    auto scope = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(assembly->handle_to_token, image)));
    if (!scope) {
        scope = image->assembly && image->assembly == assembly->image.assembly ? module_ref(assembly, image)
                                                                                 : assembly_ref(assembly, image);
        g_hash_table_insert(assembly->handle_to_token, image, reinterpret_cast<void *>(static_cast<uintptr_t>(scope)));
    }
    vorn_loader_unlock();
    return scope;
}

// Asks the type builder of a class under construction; a managed exception answers false.
void vorn_reflection_call_is_assignable_to(VornClass *klass, VornClass *oklass, bool *result, VornError *error)
{
    error_init(error);
    static VornMethod *method;
    if (!__atomic_load_n(&method, __ATOMIC_ACQUIRE)) {
        VornClass *builder_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection.Emit", "RuntimeTypeBuilder");
        VornMethod *found = builder_class ? vorn_class_get_method_from_name_checked(builder_class, "IsAssignableToInternal", 1, 0, error)
                                          : nullptr;
        if (!found) {
            if (is_ok(error))
                vorn_error_set_type_load_class(error, builder_class, "%s", "RuntimeTypeBuilder has no IsAssignableToInternal");
            return;
        }
        __atomic_store_n(&method, found, __ATOMIC_RELEASE);
    }
    VornHandleFrame frame;
    uint32_t handle = vorn_class_get_ref_info_handle(klass);
    VornObject **builder = vorn_handle_new(handle ? vorn_gchandle_get_target(handle) : nullptr, nullptr);
    // Generic-parameter classes keep their parameter builder here: only a type builder has the
    // method, and calling it on another object would read that object as a type builder.
    if (!*builder || !vorn_is_sre_type_builder(vorn_object_get_class(*builder))) {
        vorn_error_set_type_load_class(error, klass, "%s", "The class has no type builder to ask");
        return;
    }
    VornObject *target = vorn_type_get_object_checked(m_class_get_byval_arg(oklass), error);
    if (!target)
        return;
    void *params[] = {target};
    VornObject *exc = nullptr;
    VornObject *answer = vorn_runtime_try_invoke(method, *builder, params, &exc, error);
    if (exc || !answer) {
        vorn_error_cleanup(error);
        error_init(error);
        *result = false;
        return;
    }
    *result = *static_cast<uint8_t *>(vorn_object_unbox_internal(answer)) != 0;
}
