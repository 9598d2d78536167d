// Construction of reflection objects (see reflection-objects.h). Type objects are found first in
// the class's vtable (no lock), then in the memory manager's type table under the loader lock and
// the manager's lock, in that order; the other objects go through check_or_construct_handle,
// a method reflected through its own class first through the per-class cache of
// reflection-method-cache.h, which is why method objects are pinned.
// Construction always runs outside the manager's lock and the second look-up decides the winner.
#include "reflection/reflection-objects.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "eglib/glib.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-method-cache.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/type-names.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
#include "vm/tables/handle-stack.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/domain/runtime-callback-calls.h"

#include "sgen/api/sgen-vorn-barriers.h"
namespace {

// ---- the owning memory manager of each kind of entity ----

VornMemManager *image_mem_manager(VornImage *image)
{
    VornAssemblyLoadContext *alc = image->alc ? image->alc : vorn_alc_get_default();
    return vorn_alc_get_memory_manager(alc);
}

// An inflated method's owner, else the manager a generated method names, else its class's.
VornMemManager *method_mem_manager(VornMethod *method)
{
    if (method->is_inflated)
        return vorn_metadata_get_mem_manager_for_method(method);
    if (VornMemManager *mm = vorn_method_wrapper_mem_manager(method))
        return mm;
    return m_class_get_mem_manager(method->klass);
}

// ---- core-library classes, looked up once ----

// A core-library class found on first use (load, full fence, store); a missing class ends the
// process, since the runtime cannot work without its own library's reflection classes.
VornClass *corlib_class(std::atomic<VornClass *> &cache, const char *name_space, const char *name)
{
    VornClass *klass = cache.load(std::memory_order_acquire);
    if (!klass) {
        klass = vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
        cache.store(klass, std::memory_order_release);
    }
    return klass;
}

// A class test of the core library's reflection classes: the cache is set on the first match
// only, so a non-matching class never fills it.
struct ClassTest {
    const char *name_space;
    const char *name;
    std::atomic<VornClass *> cache;
};

bool class_is(ClassTest &test, VornClass *klass)
{
    VornClass *known = test.cache.load(std::memory_order_acquire);
    if (known)
        return klass == known;
    if (!klass || m_class_get_image(klass) != vorn_defaults.corlib || strcmp(m_class_get_name(klass), test.name) ||
        strcmp(m_class_get_name_space(klass), test.name_space))
        return false;
    test.cache.store(klass, std::memory_order_release);
    return true;
}

constexpr const char *kReflection = "System.Reflection";
constexpr const char *kEmit = "System.Reflection.Emit";

ClassTest method_info_test{kReflection, "RuntimeMethodInfo", {}};
ClassTest ctor_info_test{kReflection, "RuntimeConstructorInfo", {}};
ClassTest property_info_test{kReflection, "RuntimePropertyInfo", {}};
ClassTest method_builder_test{kEmit, "RuntimeMethodBuilder", {}};
ClassTest ctor_builder_test{kEmit, "RuntimeConstructorBuilder", {}};
ClassTest field_builder_test{kEmit, "RuntimeFieldBuilder", {}};
ClassTest assembly_builder_test{kEmit, "RuntimeAssemblyBuilder", {}};
ClassTest module_builder_test{kEmit, "RuntimeModuleBuilder", {}};
ClassTest type_builder_test{kEmit, "RuntimeTypeBuilder", {}};
ClassTest field_info_test{kReflection, "RuntimeFieldInfo", {}};
ClassTest dynamic_method_test{kEmit, "DynamicMethod", {}};

// ---- type objects ----

VornObject *type_table_lookup(VornMemManager *mm, VornType *type)
{
    vorn_mem_manager_lock(mm);
    auto *found = static_cast<VornObject *>(vorn_g_hash_table_lookup(static_cast<VornGHashTable *>(mm->type_hash), type));
    vorn_mem_manager_unlock(mm);
    return found;
}

// Enters obj for type unless another thread got there first; the object that stays.
VornObject *type_table_publish(VornMemManager *mm, VornType *type, VornObject *obj)
{
    vorn_mem_manager_lock(mm);
    auto *table = static_cast<VornGHashTable *>(mm->type_hash);
    auto *found = static_cast<VornObject *>(vorn_g_hash_table_lookup(table, type));
    if (!found) {
        vorn_g_hash_table_insert_internal(table, type, obj);
        if (type->type == VORN_TYPE_VOID && !type->byref)
            vorn_get_root_domain()->typeof_void = obj;
        found = obj;
    }
    vorn_mem_manager_unlock(mm);
    return found;
}

// The object in the vtable of a class of a static image, when type is the class's own by-value
// record and the vtable exists; null otherwise.
inline VornObject *vtable_slot_type_object(VornClass *klass, VornType *type)
{
    if (type != &klass->byval_arg || klass->image->dynamic)
        return nullptr;
    VornVtable *vtable = vorn_class_try_get_vtable(klass);
    return vtable ? vtable->type : nullptr;
}

// Whether a class made by reflection emit has not been completed with CreateType yet.
bool is_unfinished_builder_class(VornClass *klass)
{
    return vorn_image_is_dynamic(m_class_get_image(klass)) && !m_class_is_wastypebuilder(klass);
}

// The answer when the vtable or the root domain already holds the object; NULL otherwise.
VornObject *type_object_fast_path(VornClass *klass, VornType *type)
{
    if (type->type == VORN_TYPE_VOID && !type->byref && vorn_get_root_domain()->typeof_void)
        return vorn_get_root_domain()->typeof_void;
    return vtable_slot_type_object(klass, type);
}

// Steps after the table missed, with the loader lock held.
VornObject *make_type_object_locked(VornClass *klass, VornType *type, VornMemManager *mm, VornError *error)
{
    VornType *normalized = vorn_type_normalize(type);
    if (normalized != type) {
        VornObject *obj = vorn_type_get_object_checked(normalized, error);
        return obj ? type_table_publish(mm, type, obj) : nullptr;
    }
    if (type->type == VORN_TYPE_GENERICINST && type->data.generic_class->is_dynamic &&
        is_unfinished_builder_class(type->data.generic_class->container_class)) {
        char *name = vorn_type_get_full_name(klass);
        vorn_error_set_type_load_class(error, klass, "TypeBuilder.CreateType() not called for generic class %s", name);
        vorneg_g_free(name);
        return nullptr;
    }
    uint32_t ref_info = vorn_class_get_ref_info_handle(klass);
    if (ref_info && !m_class_is_wastypebuilder(klass) && !type->byref)
        return vorn_gchandle_get_target_internal(ref_info);
    auto *obj = reinterpret_cast<VornReflectionType *>(vorn_object_new_pinned(vorn_defaults.runtimetype_class, error));
    if (!obj)
        return nullptr;
    obj->type = type;
    return type_table_publish(mm, type, &obj->object);
}

// ---- member objects ----

VornObject **new_object_handle(VornClass *klass, VornError *error)
{
    VornObject *obj = vorn_object_new_checked(klass, error);
    return obj ? vorn_handle_new(obj, nullptr) : nullptr;
}

void set_ref(VornObject *obj, VornObject **field, VornObject *value)
{
    vorn_gc_wbarrier_set_field_internal(obj, field, value);
}

// Stores a new string of text into the reference field at offset of the handle's object; false
// with the error set when allocation failed. The field's address is taken after the allocation,
// which may move the object.
bool set_string(VornObject **handle, size_t offset, const char *text, VornError *error)
{
    VornString *str = vorn_string_new_checked(text ? text : "", error);
    if (!str)
        return false;
    set_ref(*handle, reinterpret_cast<VornObject **>(reinterpret_cast<char *>(*handle) + offset), &str->object);
    return true;
}

VornObject **assembly_object_construct(VornClass *, void *item, void *, VornError *error)
{
    static std::atomic<VornClass *> klass;
    VornObject **handle = new_object_handle(corlib_class(klass, kReflection, "RuntimeAssembly"), error);
    if (handle)
        reinterpret_cast<VornReflectionAssembly *>(*handle)->assembly = static_cast<VornAssembly *>(item);
    return handle;
}

// The image loaded for ModuleRef row index (0-based) of main: the module array's entry, else
// the file opened through the File row of the same name (files of a static image are opened
// through their File rows, the module array holds the modules of emitted assemblies). Null when
// neither is loaded.
VornImage *loaded_module(VornImage *main, uint32_t index)
{
    if (main->modules && index < main->module_count && main->modules[index])
        return main->modules[index];
    const VornTableInfo *modulerefs = &main->tables[VORN_TABLE_MODULEREF];
    const VornTableInfo *files = &main->tables[VORN_TABLE_FILE];
    if (index >= table_info_get_rows(modulerefs))
        return nullptr;
    const char *name = vorn_metadata_string_heap(
        main, vorn_metadata_decode_row_col(modulerefs, static_cast<int>(index), VORN_MODULEREF_NAME));
    VornImage *found = nullptr;
    vorn_image_lock(main);
    for (uint32_t i = 0; !found && main->files && i < main->file_count && i < table_info_get_rows(files); i++) {
        const char *file = vorn_metadata_string_heap(
            main, vorn_metadata_decode_row_col(files, static_cast<int>(i), VORN_FILE_NAME));
        if (main->files[i] && !strcmp(file, name))
            found = main->files[i];
    }
    vorn_image_unlock(main);
    return found;
}

// 1 for the main image; the ModuleRef token of the row that names the image otherwise; 0 when
// none does (the image is untrusted, so this is no fault).
int32_t module_token(VornImage *image)
{
    VornImage *main = image->assembly ? image->assembly->image : image;
    if (main == image)
        return 1;
    const uint32_t count = std::max(main->module_count, table_info_get_rows(&main->tables[VORN_TABLE_MODULEREF]));
    for (uint32_t i = 0; i < count; i++)
        if (loaded_module(main, i) == image)
            return static_cast<int32_t>((i + 1) | 0x1A000000u);
    return 0;
}

const char *base_name(const char *path)
{
    const char *slash = path ? strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : path;
}

// A new RuntimeModule of image holding the object of the image's assembly; null with the error set.
VornObject **new_module_object(VornImage *image, VornError *error)
{
    static std::atomic<VornClass *> klass;
    VornObject **handle = new_object_handle(corlib_class(klass, kReflection, "RuntimeModule"), error);
    if (!handle)
        return nullptr;
    if (image->assembly) {
        VornObject **assembly = vorn_assembly_get_object_handle(image->assembly, error);
        if (!assembly)
            return nullptr;
        auto *module = reinterpret_cast<VornReflectionModule *>(*handle);
        set_ref(*handle, &module->assembly, *assembly);
    }
    return handle;
}

VornObject **module_object_construct(VornClass *, void *item, void *, VornError *error)
{
    auto *image = static_cast<VornImage *>(item);
    VornObject **handle = new_module_object(image, error);
    if (!handle)
        return nullptr;
    reinterpret_cast<VornReflectionModule *>(*handle)->image = image;
    if (!set_string(handle, offsetof(VornReflectionModule, fqname), image->filename, error) ||
        !set_string(handle, offsetof(VornReflectionModule, name), base_name(image->filename), error) ||
        !set_string(handle, offsetof(VornReflectionModule, scopename), image->module_name, error))
        return nullptr;
    reinterpret_cast<VornReflectionModule *>(*handle)->token = module_token(image);
    return handle;
}

VornObject **method_object_construct(VornClass *refclass, void *item, void *, VornError *error)
{
    static std::atomic<VornClass *> method_class, ctor_class;
    g_assertf(refclass != nullptr, "%s", "refclass != NULL");
    auto *method = static_cast<VornMethod *>(item);
    const char *name = method->name;
    bool is_ctor = !strcmp(name, ".ctor") || !strcmp(name, ".cctor");
    VornClass *klass = is_ctor ? corlib_class(ctor_class, kReflection, "RuntimeConstructorInfo")
                               : corlib_class(method_class, kReflection, "RuntimeMethodInfo");
    VornObject *reftype = vorn_type_get_object_checked(m_class_get_byval_arg(refclass), error);
    if (!reftype)
        return nullptr;
    VornObject **type_handle = vorn_handle_new(reftype, nullptr);
    // Pinned: the per-class cache holds method objects by raw pointer.
    VornObject *pinned = vorn_object_new_pinned(klass, error);
    if (!pinned)
        return nullptr;
    VornObject **handle = vorn_handle_new(pinned, nullptr);
    auto *obj = reinterpret_cast<VornReflectionMethod *>(*handle);
    obj->method = method;
    set_ref(*handle, &obj->reftype, *type_handle);
    return handle;
}

VornObject **field_object_construct(VornClass *refclass, void *item, void *, VornError *error)
{
    static std::atomic<VornClass *> klass;
    auto *field = static_cast<VornClassField *>(item);
    VornObject **type_handle = nullptr;
    if (field->type) {
        VornObject *type = vorn_type_get_object_checked(field->type, error);
        if (!type)
            return nullptr;
        type_handle = vorn_handle_new(type, nullptr);
    }
    VornObject **handle = new_object_handle(corlib_class(klass, kReflection, "RuntimeFieldInfo"), error);
    if (!handle)
        return nullptr;
    if (!set_string(handle, offsetof(VornReflectionField, name), field->name, error))
        return nullptr;
    auto *obj = reinterpret_cast<VornReflectionField *>(*handle);
    obj->klass = refclass;
    obj->field = field;
    if (type_handle)
        set_ref(*handle, &obj->type, *type_handle);
    obj->attrs = static_cast<int32_t>(vorn_field_get_flags(field));
    return handle;
}

VornObject **property_object_construct(VornClass *refclass, void *item, void *, VornError *error)
{
    static std::atomic<VornClass *> klass;
    VornObject **handle = new_object_handle(corlib_class(klass, kReflection, "RuntimePropertyInfo"), error);
    if (handle) {
        auto *obj = reinterpret_cast<VornReflectionProperty *>(*handle);
        obj->klass = refclass;
        obj->property = static_cast<VornProperty *>(item);
    }
    return handle;
}

VornObject **event_object_construct(VornClass *refclass, void *item, void *, VornError *error)
{
    static std::atomic<VornClass *> klass;
    VornObject **handle = new_object_handle(corlib_class(klass, kReflection, "RuntimeEventInfo"), error);
    if (handle) {
        auto *obj = reinterpret_cast<VornReflectionEvent *>(*handle);
        obj->klass = refclass;
        obj->event = static_cast<VornEvent *>(item);
    }
    return handle;
}

VornObject *raw(VornObject **handle) { return handle ? *handle : nullptr; }

// The field offset of a named field of a core-library class, looked up once.
int32_t corlib_field_offset(std::atomic<int32_t> &cache, const char *name_space, const char *class_name,
                            const char *field_name)
{
    int32_t offset = cache.load(std::memory_order_acquire);
    if (offset)
        return offset;
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, name_space, class_name);
    VornClassField *field = vorn_class_get_field_from_name_full(klass, field_name, nullptr);
    if (!field)
        g_error("%s.%s has no field %s", name_space, class_name, field_name);
    cache.store(field->offset, std::memory_order_release);
    return field->offset;
}

} // namespace

VornMemManager *vorn_reflection_method_mem_manager(VornMethod *method)
{
    return method_mem_manager(method);
}

// ---- type objects ----

// Whether the type record's class pointer is its class (when set): class and value types and
// the core types; an array, pointer or generic instance record points elsewhere.
static inline bool type_names_its_class(const VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_CLASS: case VORN_TYPE_VALUETYPE: case VORN_TYPE_OBJECT: case VORN_TYPE_STRING:
    case VORN_TYPE_VOID: case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR: case VORN_TYPE_I1: case VORN_TYPE_U1:
    case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_I8:
    case VORN_TYPE_U8: case VORN_TYPE_R4: case VORN_TYPE_R8: case VORN_TYPE_I: case VORN_TYPE_U:
    case VORN_TYPE_TYPEDBYREF:
        return true;
    default:
        return false;
    }
}

// The object held by the vtable of a class's own by-value type, read without a lock or an error
// record: the common case of every type-object request. Null sends the caller the long way.
// Classes named by the type record itself (class, value type and the core types) are read
// inline; the other kinds ask the type system for their class.
static inline VornObject *vtable_type_object(VornType *type)
{
    if (type->byref)
        return nullptr;
    VornClass *klass = type_names_its_class(type) ? type->data.klass : nullptr;
    if (!klass)
        klass = vorn_class_from_vorn_type_internal(type);
    return vtable_slot_type_object(klass, type);
}

VornObject *vorn_type_get_object_checked(VornType *type, VornError *error)
{
    g_assertf(type != nullptr, "%s", "type != NULL");
    if (VornObject *known = vtable_type_object(type)) {
        error_init(error);
        return known;
    }
    error_init(error);
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    VornMemManager *mm = m_class_get_mem_manager(klass);
    type = type->byref ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
    g_assert(!type->has_cmods);
    if (VornObject *known = type_object_fast_path(klass, type))
        return known;
    vorn_loader_lock();
    vorn_mem_manager_init_reflection_hashes(mm);
    VornObject *obj = type_table_lookup(mm, type);
    if (!obj)
        obj = make_type_object_locked(klass, type, mm, error);
    vorn_loader_unlock();
    return obj;
}

VornObject **vorn_type_get_object_handle(VornType *type, VornError *error)
{
    VornObject *obj = vorn_type_get_object_checked(type, error);
    return obj ? vorn_handle_new(obj, nullptr) : nullptr;
}

VornObject *vorn_type_get_object(VornType *type)
{
    if (VornObject *known = vtable_type_object(type))
        return known;
    VornError error;
    VornObject *obj = vorn_type_get_object_checked(type, &error);
    vorn_error_cleanup(&error);
    return obj;
}

// ---- assemblies and modules ----

VornObject **vorn_assembly_get_object_handle(VornAssembly *assembly, VornError *error)
{
    return check_or_construct_handle(image_mem_manager(assembly->image), true, nullptr, assembly, nullptr, error,
                                     assembly_object_construct);
}

VornObject *vorn_assembly_get_object(VornAssembly *assembly)
{
    VornError error;
    VornObject *obj = raw(vorn_assembly_get_object_handle(assembly, &error));
    vorn_error_cleanup(&error);
    return obj;
}

VornObject **vorn_module_get_object_handle(VornImage *image, VornError *error)
{
    return check_or_construct_handle(image_mem_manager(image), true, nullptr, image, nullptr, error,
                                     module_object_construct);
}

constexpr uint32_t kFileNoMetadata = 1;
constexpr uint32_t kFileTokenTable = 0x26000000;

VornObject **vorn_module_file_get_object_handle(VornImage *image, int table_index, VornError *error)
{
    const VornTableInfo *table = &image->tables[VORN_TABLE_FILE];
    g_assertf(static_cast<uint32_t>(table_index) < table_info_get_rows(table), "%s",
              "GINT_TO_UINT32(table_index) < table_info_get_rows (table)");
    uint32_t cols[VORN_FILE_SIZE];
    vorn_metadata_decode_row(table, table_index, cols, VORN_FILE_SIZE);
    const char *name = vorn_metadata_string_heap(image, cols[VORN_FILE_NAME]);
    VornObject **handle = new_module_object(image, error);
    if (!handle)
        return nullptr;
    auto *module = reinterpret_cast<VornReflectionModule *>(*handle);
    const VornTableInfo *modulerefs = &image->tables[VORN_TABLE_MODULEREF];
    for (uint32_t i = 0; i < table_info_get_rows(modulerefs); i++) {
        const char *ref = vorn_metadata_string_heap(
            image, vorn_metadata_decode_row_col(modulerefs, static_cast<int>(i), VORN_MODULEREF_NAME));
        if (!strcmp(ref, name))
            module->image = loaded_module(image, i);
    }
    if (!set_string(handle, offsetof(VornReflectionModule, fqname), name, error) ||
        !set_string(handle, offsetof(VornReflectionModule, name), name, error) ||
        !set_string(handle, offsetof(VornReflectionModule, scopename), name, error))
        return nullptr;
    module = reinterpret_cast<VornReflectionModule *>(*handle);
    module->is_resource = (cols[VORN_FILE_FLAGS] & kFileNoMetadata) != 0;
    module->token = static_cast<int32_t>((static_cast<uint32_t>(table_index) + 1) | kFileTokenTable);
    return handle;
}

// ---- members ----

// A method object from the memory manager's table, entered in the per-class cache when it is
// the method's own class that reflects it.
static VornObject **method_object_from_table(VornMethod *method, VornClass *refclass, VornError *error)
{
    VornMemManager *mm = method_mem_manager(method);
    VornObject **handle =
        check_or_construct_handle(mm, false, refclass, method, nullptr, error, method_object_construct);
    if (handle && *handle && refclass == method->klass && !mm->collectible)
        vorn_method_object_cache_put(method, *handle);
    return handle;
}

VornObject **vorn_method_get_object_handle(VornMethod *method, VornClass *refclass, VornError *error)
{
    if (!refclass)
        refclass = method->klass;
    if (VornObject *known = vorn_method_object_cache_get(method, refclass)) {
        error_init(error);
        return vorn_handle_new(known, nullptr);
    }
    return method_object_from_table(method, refclass, error);
}

VornObject *vorn_method_get_object_checked(VornMethod *method, VornClass *refclass, VornError *error)
{
    return raw(vorn_method_get_object_handle(method, refclass, error));
}

VornObject *vorn_method_get_object(VornMethod *method, VornClass *refclass)
{
    if (VornObject *known = vorn_method_object_cache_get(method, refclass ? refclass : method->klass))
        return known;
    VornError error;
    VornObject *obj = vorn_method_get_object_checked(method, refclass, &error);
    vorn_error_cleanup(&error);
    return obj;
}

VornObject **vorn_field_get_object_handle(VornClass *klass, VornClassField *field, VornError *error)
{
    return check_or_construct_handle(m_class_get_mem_manager(vorn_field_get_parent(field)), false, klass, field,
                                     nullptr, error, field_object_construct);
}

VornObject *vorn_field_get_object_checked(VornClass *klass, VornClassField *field, VornError *error)
{
    return raw(vorn_field_get_object_handle(klass, field, error));
}

VornObject **vorn_property_get_object_handle(VornClass *klass, VornProperty *property, VornError *error)
{
    return check_or_construct_handle(m_class_get_mem_manager(property->parent), false, klass, property, nullptr,
                                     error, property_object_construct);
}

VornObject *vorn_property_get_object_checked(VornClass *klass, VornProperty *property, VornError *error)
{
    return raw(vorn_property_get_object_handle(klass, property, error));
}

VornObject **vorn_event_get_object_handle(VornClass *klass, VornEvent *event, VornError *error)
{
    return check_or_construct_handle(m_class_get_mem_manager(event->parent), false, klass, event, nullptr, error,
                                     event_object_construct);
}

// ---- the native entities behind objects ----

VornAssembly *vorn_reflection_assembly_get_assembly(VornObject **assembly_object)
{
    return reinterpret_cast<VornReflectionAssembly *>(*assembly_object)->assembly;
}

VornImage *vorn_reflection_module_get_image(VornObject **module_object)
{
    return reinterpret_cast<VornReflectionModule *>(*module_object)->image;
}

VornMethod *vorn_reflection_method_get_method(VornObject **method_object)
{
    return reinterpret_cast<VornReflectionMethod *>(*method_object)->method;
}

VornClassField *vorn_reflection_field_get_field(VornObject **field_object, VornClass **klass)
{
    auto *obj = reinterpret_cast<VornReflectionField *>(*field_object);
    if (klass)
        *klass = obj->klass;
    return obj->field;
}

VornProperty *vorn_reflection_property_get_property(VornObject **property_object, VornClass **klass)
{
    auto *obj = reinterpret_cast<VornReflectionProperty *>(*property_object);
    if (klass)
        *klass = obj->klass;
    return obj->property;
}

VornEvent *vorn_reflection_event_get_event(VornObject **event_object, VornClass **klass)
{
    auto *obj = reinterpret_cast<VornReflectionEvent *>(*event_object);
    if (klass)
        *klass = obj->klass;
    return obj->event;
}

void vorn_reflection_get_param_info_member_and_pos(VornObject **param, VornObject **member_out, int *position_out)
{
    static std::atomic<int32_t> member_offset, position_offset;
    auto *base = reinterpret_cast<char *>(*param);
    *member_out = *reinterpret_cast<VornObject **>(
        base + corlib_field_offset(member_offset, kReflection, "RuntimeParameterInfo", "MemberImpl"));
    *position_out = *reinterpret_cast<int32_t *>(
        base + corlib_field_offset(position_offset, kReflection, "RuntimeParameterInfo", "PositionImpl"));
}

// ---- class tests ----

bool vorn_class_is_reflection_method_or_constructor(VornClass *klass)
{
    return class_is(method_info_test, klass) || class_is(ctor_info_test, klass);
}
bool vorn_is_sr_vorn_property(VornClass *klass) { return class_is(property_info_test, klass); }
bool vorn_is_sre_method_builder(VornClass *klass) { return class_is(method_builder_test, klass); }
bool vorn_is_sre_ctor_builder(VornClass *klass) { return class_is(ctor_builder_test, klass); }
bool vorn_is_sre_field_builder(VornClass *klass) { return class_is(field_builder_test, klass); }
bool vorn_is_sre_assembly_builder(VornClass *klass) { return class_is(assembly_builder_test, klass); }
bool vorn_is_sre_module_builder(VornClass *klass) { return class_is(module_builder_test, klass); }
bool vorn_is_sre_type_builder(VornClass *klass) { return class_is(type_builder_test, klass); }
bool vorn_is_sr_vorn_field(VornClass *klass) { return class_is(field_info_test, klass); }
bool vorn_is_sre_dynamic_method(VornClass *klass) { return class_is(dynamic_method_test, klass); }

// ---- dynamic methods ----

// Only the concurrent table holds a dynamic method's objects (the per-class cache refuses
// them); keys stay in the manager's arena because the collector moves objects.
void vorn_method_clear_object(VornMethod *method)
{
    g_assertf(method->dynamic, "%s", "method_is_dynamic (method)");
    VornMemManager *mm = method_mem_manager(method);
    if (mm->collectible || !mm->refobject_hash)
        return;
    auto *table = static_cast<VornConcGHashTable *>(mm->refobject_hash);
    vorn_mem_manager_lock(mm);
    VornReflectedEntry params{&method->signature, nullptr, 0};
    vorn_conc_g_hash_table_remove(table, &params);
    for (VornClass *klass = method->klass; klass; klass = klass->parent) {
        VornReflectedEntry entry{method, klass, 0};
        vorn_conc_g_hash_table_remove(table, &entry);
        params.refclass = klass;
        vorn_conc_g_hash_table_remove(table, &params);
    }
    vorn_mem_manager_unlock(mm);
}
