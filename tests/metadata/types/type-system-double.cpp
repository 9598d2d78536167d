// Test double of the type-system, runtime-core and load-context services of the signature
// layer. See type-system-double.h.
#include "type-system-double.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/image-storage.h"
#include "metadata/image.h"
#include "metadata/mem-manager.h"
#include "metadata/metadata-tables.h"
#include "metadata/method-signature.h"
#include "metadata/type-signature.h"
#include "metadata/type-system-services.h"
#include "utils/vorn-os-mutex.h"

namespace types_double {
namespace {

// What the double knows about a load context. The context handle itself is opaque, so this is kept
// beside it in alcs; the memory manager is created on first request.
struct FakeAlc {
    VornMemManager *mm = nullptr;
    bool collectible = false;
    GPtrArray *managers = nullptr;
    vorn_mutex_t managers_lock;
};

// Guards the tables below. It is recursive because a class lookup holds it while parsing a
// typespec or calling the token resolver, and both can come back into functions here that lock it
// again.
std::recursive_mutex table_mutex;
// Keyed by image as well as token, since token values repeat between images. Several keys may lead
// to one class, which is how alias_class works.
std::map<std::pair<VornImage *, uint32_t>, FakeClass *> by_token;
std::set<std::pair<VornImage *, uint32_t>> failing;
std::map<VornAssemblyLoadContext *, FakeAlc *> alcs;
std::map<std::pair<uint8_t, bool>, FakeClass *> derived_by_kind;
// Classes for types that have no token, keyed by the address of what they are built from plus a
// number that combines kind and rank.
std::map<std::pair<const void *, int>, FakeClass *> derived_by_key;
VornImage *corlib;
FakeClass *typed_reference;
int interface_ids_unloaded;
TokenResolver token_resolver;
vorn_mutex_t *loader_mutex()
{
    // Created on first use and never destroyed, so the lock works regardless of the order in which
    // static objects are set up or torn down.
    static vorn_mutex_t *mutex = [] {
        auto *m = new vorn_mutex_t;
        vorn_os_mutex_init_recursive(m);
        return m;
    }();
    return mutex;
}

FakeAlc *alc_data(VornAssemblyLoadContext *alc)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // The reference is to the map slot itself, so filling it below registers the record. A context
    // seen for the first time gets its record here, which lets handles not made by new_alc, such
    // as the default context, work too.
    FakeAlc *&data = alcs[alc];
    if (!data) {
        data = new FakeAlc;
        data->managers = vorneg_g_ptr_array_new();
        vorn_os_mutex_init_recursive(&data->managers_lock);
    }
    return data;
}

FakeClass *new_fake(VornImage *image, const std::string &ns, const std::string &name, uint8_t type_kind)
{
    auto *fake = new FakeClass;
    fake->image = image;
    fake->name_space = ns;
    fake->name = name;
    fake->byval_arg = {};
    fake->byval_arg.type = type_kind;
    fake->byval_arg.data.klass = as_class(fake);
    // this_arg is a copy, so it has to be taken after byval_arg is complete. Callers that change
    // the payload of byval_arg later must copy it again, as ginst_class does.
    fake->this_arg = fake->byval_arg;
    fake->this_arg.byref = 1;
    fake->element_class = as_class(fake);
    // Primitive kinds count as value types along with VALUETYPE itself; classes, strings, arrays
    // and generic instances start out false, and ginst_class then takes the flag from the
    // definition.
    fake->valuetype = type_kind == VORN_TYPE_VALUETYPE || (type_kind >= VORN_TYPE_BOOLEAN && type_kind <= VORN_TYPE_R8) ||
                      type_kind == VORN_TYPE_I || type_kind == VORN_TYPE_U;
    return fake;
}

// A class standing for a type that has no token: made once per key and kept.
FakeClass *derived(const void *key, VornImage *image, const char *name, uint8_t kind, const VornType *as_type,
                   int rank = 0)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // The rank goes in the low byte, so a rank 2 array, kind 0x14, gives 20 * 256 + 2 = 5122.
    // Arrays of different rank over one element thus get separate classes, and so do a pointer and
    // a vector.
    FakeClass *&fake = derived_by_key[{key, kind * 256 + rank}];
    if (!fake) {
        fake = new_fake(image, "", name, kind);
        // new_fake pointed the payload at the class itself. For these kinds the payload means
        // something else, so it is cleared, and a caller that passes no as_type must fill it in.
        fake->byval_arg.data.klass = nullptr;
        fake->this_arg.data.klass = nullptr;
        if (as_type) {
            // This is a shallow copy: whatever the type's payload points to must live as long as
            // the class, which is kept for good. Callers with a payload that may be temporary pass
            // null and store their own copy.
            fake->byval_arg = *as_type;
            // The class stands for the bare type, so what belonged to one use of it is removed.
            // The modifier flag must go because the struct copy does not bring the list with it.
            fake->byval_arg.byref = 0;
            fake->byval_arg.has_cmods = 0;
            fake->byval_arg.attrs = 0;
            fake->this_arg = fake->byval_arg;
            fake->this_arg.byref = 1;
        }
    }
    return fake;
}

// Made once per kind and kept across reset, so pointer comparison works between tests. The class
// keeps the corlib set at that moment, so set_corlib has to come before the first use.
FakeClass *builtin_class(uint8_t kind)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    FakeClass *&fake = derived_by_kind[{kind, false}];
    if (!fake) {
        fake = new_fake(corlib, "System", "Builtin" + std::to_string(kind), kind);
        // Sizes are coarse: the three 64-bit kinds get 8 and everything else 4, including one-byte
        // and two-byte kinds.
        fake->value_size = kind == VORN_TYPE_I8 || kind == VORN_TYPE_U8 || kind == VORN_TYPE_R8 ? 8 : 4;
    }
    return fake;
}

FakeClass *ginst_class(VornGenericClass *gclass)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // An instance whose class is already set is returned as it is. That covers both repeated calls
    // and a definition instantiated over its own parameters, whose cached class is the definition
    // itself.
    if (gclass->cached_class)
        return as_fake(gclass->cached_class);
    FakeClass *def = as_fake(gclass->container_class);
    auto *fake = new_fake(def->image, def->name_space, def->name, VORN_TYPE_GENERICINST);
    fake->byval_arg.data.generic_class = gclass;
    fake->this_arg = fake->byval_arg;
    fake->this_arg.byref = 1;
    fake->kind = GINST;
    fake->generic_class = gclass;
    // Copied once, when the instance is created, so the definition's flags and sizes must be set
    // before its first instance is asked for.
    fake->valuetype = def->valuetype;
    fake->enumtype = def->enumtype;
    fake->value_size = def->value_size;
    fake->min_align = def->min_align;
    gclass->cached_class = as_class(fake);
    return fake;
}

} // namespace

// VornClass is only a handle here: each class pointer the signature layer sees is really a
// FakeClass. The casts are valid only for pointers that came from this double.
VornClass *as_class(FakeClass *klass) { return reinterpret_cast<VornClass *>(klass); }
FakeClass *as_fake(VornClass *klass) { return reinterpret_cast<FakeClass *>(klass); }

FakeClass *add_class(VornImage *image, uint32_t token, const std::string &name_space, const std::string &name,
                     uint8_t type_kind)
{
    FakeClass *fake = new_fake(image, name_space, name, type_kind);
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // Registering a token again replaces the entry but does not free the earlier class, so
    // pointers already handed out stay usable.
    by_token[{image, token}] = fake;
    return fake;
}

FakeClass *add_struct(VornImage *image, uint32_t token, const std::string &name, int32_t size, uint32_t align)
{
    FakeClass *fake = add_class(image, token, "Tests", name, VORN_TYPE_VALUETYPE);
    fake->value_size = size;
    fake->min_align = align;
    return fake;
}

// The base kind is recorded both as enum_basetype and as the element class. value_size is not set
// here, so sizes have to be worked out through the base type.
FakeClass *add_enum(VornImage *image, uint32_t token, const std::string &name, uint8_t base_kind)
{
    FakeClass *fake = add_class(image, token, "Tests", name, VORN_TYPE_VALUETYPE);
    fake->enumtype = true;
    fake->enum_basetype = &builtin_class(base_kind)->byval_arg;
    fake->element_class = as_class(builtin_class(base_kind));
    return fake;
}

FakeClass *add_generic_definition(VornImage *image, uint32_t token, const std::string &name, int n, bool valuetype)
{
    FakeClass *fake = add_class(image, token, "Tests", name, valuetype ? VORN_TYPE_VALUETYPE : VORN_TYPE_CLASS);
    fake->kind = GTD;
    auto *container = new VornGenericContainer{};
    // The order matters from here on. Owner and parameters must be in place before the shared
    // argument list is built from the container, and that list is needed to look up the canonical
    // instance.
    container->owner.klass = as_class(fake);
    container->type_argc = n;
    // At least one element is allocated, so type_params is a real array even for a definition with
    // no parameters.
    container->type_params = new VornGenericParam[n > 0 ? n : 1]{};
    for (int i = 0; i < n; i++) {
        container->type_params[i].owner = container;
        container->type_params[i].num = static_cast<uint16_t>(i);
        // Rows count from 1, so the third parameter, i = 2, gets 0x2a000003. Numbering restarts
        // with each definition, so these tokens do not identify a parameter within an image.
        container->type_params[i].token = 0x2a000000u | static_cast<uint32_t>(i + 1);
    }
    fake->container = container;
    container->context.class_inst = vorn_get_shared_generic_inst(container);
    fake->canonical_inst = {};
    fake->canonical_inst.type = VORN_TYPE_GENERICINST;
    fake->canonical_inst.data.generic_class =
        vorn_metadata_lookup_generic_class(as_class(fake), container->context.class_inst, false);
    return fake;
}

// The resolver is the last resort of vorn_class_get_checked and runs with table_mutex held. reset
// leaves it installed.
void set_token_resolver(TokenResolver resolver) { token_resolver = resolver; }

// Makes another token, such as a TypeRef to a class already defined elsewhere, yield the same
// class object, so comparisons by pointer succeed.
void alias_class(VornImage *image, uint32_t token, FakeClass *klass)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    by_token[{image, token}] = klass;
}

void fail_token(VornImage *image, uint32_t token)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // Failing tokens are checked before registered ones, so this makes a lookup fail even for a
    // token that has a class.
    failing.insert({image, token});
}

VornImage *new_image(const char *name, VornAssemblyLoadContext *alc)
{
    auto *image = new VornImage{};
    vorn_image_init(image);
    image->name = vorneg_strdup(name);
    // Both names share one allocation, so it must not be freed through each of them.
    image->assembly_name = image->name;
    image->alc = alc;
    return image;
}

void set_corlib(VornImage *image) { corlib = image; }

VornAssemblyLoadContext *new_alc(bool collectible)
{
    // The 32 zeroed bytes serve only as a unique address; the context's state lives in alc_data.
    auto *alc = reinterpret_cast<VornAssemblyLoadContext *>(new uint64_t[4]{});
    alc_data(alc)->collectible = collectible;
    return alc;
}

VornAssemblyLoadContext *default_alc() { return vorn_alc_get_default(); }

int unloaded_interface_ids() { return interface_ids_unloaded; }

// Forgets tokens, failures and the counter. Builtin and derived classes, load contexts and the
// resolver stay, and no class is freed, so cached types that point at them remain valid.
void reset()
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    by_token.clear();
    failing.clear();
    interface_ids_unloaded = 0;
}

} // namespace types_double

using namespace types_double;

VornType *m_class_get_byval_arg(VornClass *klass) { return &as_fake(klass)->byval_arg; }
VornType *m_class_get_this_arg(VornClass *klass) { return &as_fake(klass)->this_arg; }
VornImage *m_class_get_image(VornClass *klass) { return as_fake(klass)->image; }
const char *m_class_get_name(VornClass *klass) { return as_fake(klass)->name.c_str(); }
const char *m_class_get_name_space(VornClass *klass) { return as_fake(klass)->name_space.c_str(); }
VornClass *m_class_get_element_class(VornClass *klass) { return as_fake(klass)->element_class; }
bool m_class_is_valuetype(VornClass *klass) { return as_fake(klass)->valuetype; }
bool m_class_is_enumtype(VornClass *klass) { return as_fake(klass)->enumtype; }
bool m_class_is_wastypebuilder(VornClass *klass) { return as_fake(klass)->wastypebuilder; }
uint32_t m_class_get_interface_id(VornClass *klass) { return as_fake(klass)->interface_id; }

VornMemManager *m_class_get_mem_manager(VornClass *klass)
{
    FakeClass *fake = as_fake(klass);
    // A generic instance belongs to the manager that owns its generic class, which may differ from
    // that of its definition's image. Other classes use their image's load context, or the default
    // one when there is no image or context.
    if (fake->kind == GINST)
        return fake->generic_class->owner;
    VornAssemblyLoadContext *alc = fake->image && fake->image->alc ? fake->image->alc : vorn_alc_get_default();
    return vorn_alc_get_memory_manager(alc);
}

bool vorn_class_is_gtd(VornClass *klass) { return as_fake(klass)->kind == GTD; }
bool vorn_class_is_ginst(VornClass *klass) { return as_fake(klass)->kind == GINST; }

VornGenericContainer *vorn_class_get_generic_container(VornClass *klass)
{
    // Calling this on a class that is not a generic definition stops the process, so test
    // vorn_class_is_gtd first.
    g_assert(vorn_class_is_gtd(klass));
    return as_fake(klass)->container;
}

VornGenericClass *vorn_class_try_get_generic_class(VornClass *klass) { return as_fake(klass)->generic_class; }
VornType *vorn_class_gtd_get_canonical_inst(VornClass *klass) { return &as_fake(klass)->canonical_inst; }

VornClass *vorn_class_get_checked(VornImage *image, uint32_t type_token, VornError *error)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // Sources are tried in a fixed order: forced failures, registered classes, typespecs parsed
    // from the image, then the resolver.
    if (failing.count({image, type_token})) {
        vorn_error_set_type_load_name(error, vorneg_strdup("Missing"), vorneg_strdup("tests"),
                                      "Could not load type of token 0x%08x", type_token);
        return nullptr;
    }
    auto it = by_token.find({image, type_token});
    if (it != by_token.end())
        return as_class(it->second);
    if (vorn_metadata_token_table(type_token) == VORN_TABLE_TYPESPEC) {
        VornType *type = vorn_type_create_from_typespec_checked(image, type_token, error);
        return type ? vorn_class_from_vorn_type_internal(type) : nullptr;
    }
    // With no resolver installed an unknown token gives null and leaves error as it was.
    if (!token_resolver)
        return nullptr;
    FakeClass *resolved = token_resolver(image, type_token);
    // Only a hit is remembered. After a null the resolver is asked again, so a token can begin to
    // resolve later.
    if (resolved)
        by_token[{image, type_token}] = resolved;
    return resolved ? as_class(resolved) : nullptr;
}

// The generic context is ignored: a typespec that mentions type parameters comes back open, not
// inflated.
VornClass *vorn_class_get_and_inflate_typespec_checked(VornImage *image, uint32_t type_token, VornGenericContext *,
                                                       VornError *error)
{
    return vorn_class_get_checked(image, type_token, error);
}

VornType *vorn_type_get_checked(VornImage *image, uint32_t type_token, VornGenericContext *, VornError *error)
{
    VornClass *klass = vorn_class_get_checked(image, type_token, error);
    return klass ? m_class_get_byval_arg(klass) : nullptr;
}

VornClass *vorn_class_from_vorn_type_internal(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return type->data.klass;
    case VORN_TYPE_SZARRAY: {
        // Keyed by element class, so every vector over one element gives the same class. Copying
        // the type is harmless because its payload is that long-lived class.
        FakeClass *fake = derived(type->data.klass, as_fake(type->data.klass)->image, "SzArray", VORN_TYPE_SZARRAY, type);
        fake->element_class = type->data.klass;
        return as_class(fake);
    }
    case VORN_TYPE_ARRAY: {
        // Arrays and pointers may be described by transient types: the class keeps copies of
        // what it needs, keyed by the element class (and rank), as the type system does.
        VornArrayType *shape = type->data.array;
        FakeClass *fake = derived(shape->eklass, as_fake(shape->eklass)->image, "Array", VORN_TYPE_ARRAY, nullptr, shape->rank);
        // derived has released the lock by now, so it is taken again to make sure that only one
        // thread stores the shape. Later arrays of the same element and rank keep the first shape,
        // whatever their bounds.
        std::lock_guard<std::recursive_mutex> guard(table_mutex);
        if (!fake->byval_arg.data.array) {
            VornArrayType *kept = vorn_dup_array_type(nullptr, shape);
            fake->byval_arg.data.array = kept;
            fake->this_arg.data.array = kept;
            fake->element_class = shape->eklass;
        }
        return as_class(fake);
    }
    case VORN_TYPE_PTR: {
        // Recursion goes from the inside out: for a pointer to a pointer to int32 it finds int32,
        // then its pointer class, then the pointer to that. The payload is the target class's own
        // record, so a transient target type can be freed afterwards.
        VornClass *target = vorn_class_from_vorn_type_internal(type->data.type);
        FakeClass *fake = derived(target, corlib, "Pointer", VORN_TYPE_PTR, nullptr);
        fake->byval_arg.data.type = m_class_get_byval_arg(target);
        fake->this_arg.data.type = m_class_get_byval_arg(target);
        fake->element_class = target;
        return as_class(fake);
    }
    case VORN_TYPE_FNPTR:
        // Keyed by the signature's address, so two equal signatures held in separate objects give
        // two classes.
        return as_class(derived(type->data.method, corlib, "FnPtr", VORN_TYPE_FNPTR, type));
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR: {
        // Keyed by the parameter object, which is why types that share a parameter also share its
        // class.
        FakeClass *fake = derived(type->data.generic_param, vorn_get_image_for_generic_param(type->data.generic_param),
                                  "GenericParam", type->type, type);
        fake->kind = GPARAM;
        return as_class(fake);
    }
    case VORN_TYPE_GENERICINST:
        return as_class(ginst_class(type->data.generic_class));
    default:
        // Primitives, string, object and the other kinds without a payload are identified by kind
        // alone.
        return as_class(builtin_class(type->type));
    }
}

// Follows pointer and array elements down to something that decides. A bare generic definition
// counts as open, since its own parameters are unbound, and an instance relies on the flag stored
// with its argument list. Function pointers fall to the default and count as closed, even if their
// signature uses type parameters.
bool vorn_class_is_open_constructed_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        return true;
    case VORN_TYPE_PTR:
        return vorn_class_is_open_constructed_type(type->data.type);
    case VORN_TYPE_SZARRAY:
        return vorn_class_is_open_constructed_type(m_class_get_byval_arg(type->data.klass));
    case VORN_TYPE_ARRAY:
        return vorn_class_is_open_constructed_type(m_class_get_byval_arg(type->data.array->eklass));
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return vorn_class_is_gtd(type->data.klass);
    case VORN_TYPE_GENERICINST:
        return type->data.generic_class->context.class_inst->is_open;
    default:
        return false;
    }
}

VornMethodSignature *vorn_method_signature(VornMethod *m) { return m->signature; }
VornClass *vorn_method_get_class(VornMethod *m) { return m->klass; }
VornImage *vorn_class_get_image(VornClass *klass) { return as_fake(klass)->image; }
const char *vorn_class_get_name(VornClass *klass) { return as_fake(klass)->name.c_str(); }

VornType *vorn_class_enum_basetype_internal(VornClass *klass) { return as_fake(klass)->enum_basetype; }

VornImage *vorn_get_image_for_generic_param(VornGenericParam *param)
{
    VornGenericContainer *container = param->owner;
    // The owner field has to be read according to this flag: an anonymous container stores its
    // image there directly, so reading it as a class would misinterpret the image.
    if (container->is_anonymous)
        return container->owner.image;
    return as_fake(container->owner.klass)->image;
}

// Dynamic tokens do not exist in the double, so each lookup finds nothing and sets no error.
void *vorn_lookup_dynamic_token(VornImage *, uint32_t, VornGenericContext *, VornError *) { return nullptr; }

// Only counts the calls; tests read the number through unloaded_interface_ids, and reset sets it
// back to zero.
void vorn_unload_interface_id(VornClass *) { interface_ids_unloaded++; }

// The lock is recursive, so a thread that holds it may call code that takes it again; each lock
// still needs its own unlock.
void vorn_loader_lock(void) { vorn_os_mutex_lock(loader_mutex()); }
void vorn_loader_unlock(void) { vorn_os_mutex_unlock(loader_mutex()); }

VornImage *vorn_get_corlib(void) { return corlib; }

int32_t vorn_class_value_size(VornClass *klass, uint32_t *align)
{
    // The alignment is optional for the caller, while the size is always returned as it was
    // recorded.
    if (align)
        *align = as_fake(klass)->min_align;
    return as_fake(klass)->value_size;
}

VornClass *vorn_get_typed_reference_class(void)
{
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // Made on demand because it needs corlib, which has to be set before the first call. It is
    // kept across reset.
    if (!typed_reference) {
        typed_reference = new_fake(corlib, "System", "TypedReference", VORN_TYPE_TYPEDBYREF);
        typed_reference->value_size = 16;
        typed_reference->min_align = 8;
    }
    return as_class(typed_reference);
}

bool vorn_runtime_get_no_exec(void) { return false; }

VornMemManager *vorn_alc_get_memory_manager(VornAssemblyLoadContext *alc)
{
    FakeAlc *data = alc_data(alc);
    std::lock_guard<std::recursive_mutex> guard(table_mutex);
    // The mutex is held through creation, so two threads asking at once still share one manager
    // per context.
    if (!data->mm)
        data->mm = vorn_mem_manager_new(&alc, 1, false);
    return data->mm;
}

bool vorn_alc_is_collectible(VornAssemblyLoadContext *alc) { return alc_data(alc)->collectible; }
GPtrArray *vorn_alc_get_generic_memory_managers(VornAssemblyLoadContext *alc) { return alc_data(alc)->managers; }
// This lock is separate for each context and guards its managers array. Callers take it around
// their use of that array, since vorn_alc_get_generic_memory_managers does no locking for the
// array's contents.
void vorn_alc_memory_managers_lock(VornAssemblyLoadContext *alc) { vorn_os_mutex_lock(&alc_data(alc)->managers_lock); }
void vorn_alc_memory_managers_unlock(VornAssemblyLoadContext *alc) { vorn_os_mutex_unlock(&alc_data(alc)->managers_lock); }
