// Lookup of parsed type names and the metadata tokens of reflection objects. Recursion follows
// the parsed record (one level per generic-argument list), which the parser bounds. An
// assembly made by reflection emit is searched through its modules' images, where its types
// live; any other image is searched directly.
#include "reflection/reflection-type-lookup.h"

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/root-domain.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "reflection/reflection-emit-hooks.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/handle-stack.h"

#include "vm/objects/object.h"
#include "vm/objects/string.h"
namespace {

bool names_equal(const char *a, const char *b, bool ignorecase)
{
    // Both strings must be non-null. With ignorecase, two classes whose names differ only in case
    // count as equal, so the order of the search decides between them.
    return ignorecase ? vorneg_ascii_strcasecmp(a, b) == 0 : strcmp(a, b) == 0;
}

// A nested name "Ns.Name" matches a nested class of namespace Ns and name Name; a name
// without '.' matches by name alone.
bool nested_matches(VornClass *klass, const char *nested, bool ignorecase)
{
    // The split is at the last dot: "A.B.C" gives namespace "A.B" and name "C".
    const char *dot = strrchr(nested, '.');
    if (!dot)
        return names_equal(m_class_get_name(klass), nested, ignorecase);
    const char *ns = m_class_get_name_space(klass);
    const std::string want_ns(nested, dot - nested);
    // A class with a null or empty namespace cannot match a dotted name, and that test comes first
    // so that names_equal gets no null pointer.
    return ns && *ns && names_equal(ns, want_ns.c_str(), ignorecase) && names_equal(m_class_get_name(klass), dot + 1, ignorecase);
}

// Returns the first match in the order the class lists its nested types, or null with no error
// recorded, which callers take as "not found".
VornClass *find_nested(VornClass *klass, const char *nested, bool ignorecase)
{
    // The iterator must start as null; each call advances it, and a null candidate ends the walk.
    void *iter = nullptr;
    while (VornClass *candidate = vorn_class_get_nested_types(klass, &iter))
        if (nested_matches(candidate, nested, ignorecase))
            return candidate;
    return nullptr;
}

// A null result has two meanings that callers separate with is_ok(error): the image has no such
// class, or looking it up failed.
VornClass *class_from_name(VornImage *image, VornTypeNameParse *info, bool ignorecase, VornError *error)
{
    if (ignorecase)
        return vorn_class_from_name_case_checked(image, info->name_space, info->name, error);
    return vorn_class_from_name_checked(image, info->name_space, info->name, error);
}

// Resolves each argument, then binds them to klass; NULL on any failure.
VornClass *bind_type_arguments(VornAssemblyLoadContext *alc, VornImage *rootimage, VornClass *klass,
                               VornTypeNameParse *info, bool ignorecase, bool search_mscorlib, VornError *error)
{
    const uint32_t count = info->type_arguments->len;
    // At least one slot is allocated, so an empty argument list still has a real array to pass on
    // and free.
    auto **types = g_new0(VornType *, count ? count : 1);
    VornClass *result = nullptr;
    uint32_t i = 0;
    for (; i < count; i++) {
        auto *arg = static_cast<VornTypeNameParse *>(info->type_arguments->pdata[i]);
        // An argument is a full type name of its own, with its own assembly part, nested names and
        // resolve-event attempt. One without an assembly part is looked up in rootimage, or in the
        // core library when there is no root image.
        types[i] = _vorn_reflection_get_type_from_info(alc, arg, rootimage ? rootimage : vorn_defaults.corlib,
                                                       ignorecase, search_mscorlib, error);
        // Leaving the loop early keeps i below count, which is what stops the binding step from
        // running on a partly filled array.
        if (!types[i] || !is_ok(error))
            break;
    }
    // With count 0 this holds at once, and the bind call then checks the number against what the
    // definition declares.
    if (i == count) {
        VornObject *type_object = vorn_type_get_object_checked(m_class_get_byval_arg(klass), error);
        VornObject **handle = type_object ? vorn_handle_new(type_object, nullptr) : nullptr;
        VornType *bound = handle ? vorn_reflection_bind_generic_parameters(handle, static_cast<int>(count), types, error)
                                 : nullptr;
        if (bound)
            result = vorn_class_from_vorn_type_internal(bound);
    }
    // Success and every failure after the allocation come through here, so the array is released
    // in one place.
    vorneg_g_free(types);
    return result;
}

// Applies the modifiers in order: bounded flag, pointer, by-reference (final), array of rank n.
VornType *apply_modifiers(VornClass *klass, GList *modifiers)
{
    // The order of the list is the order of construction. For pointer, rank 2, by-reference on
    // class C, klass becomes C*, then C*[,], and the result is the by-reference record of that
    // array.
    bool bounded = false;
    for (GList *l = modifiers; l; l = l->next) {
        // The list's data pointer carries the number itself and is not an address. A value that is
        // none of the three markers is taken as an array rank. The bounded marker builds nothing;
        // it only changes how arrays after it are made. By-reference returns at once, so entries
        // behind it have no effect.
        const int modifier = static_cast<int>(reinterpret_cast<intptr_t>(l->data));
        if (modifier == VORN_TYPE_NAME_MOD_BOUNDED)
            bounded = true;
        else if (modifier == VORN_TYPE_NAME_MOD_POINTER)
            klass = vorn_class_create_ptr(m_class_get_byval_arg(klass));
        else if (modifier == VORN_TYPE_NAME_MOD_BYREF)
            return m_class_get_this_arg(klass);
        else
            klass = vorn_class_create_bounded_array(klass, static_cast<uint32_t>(modifier), bounded);
    }
    return m_class_get_byval_arg(klass);
}

// "Ns.Name+Nested+..." without arguments, modifiers or assembly: the text of the resolve event.
std::string resolve_event_name(const VornTypeNameParse *info)
{
    // Namespace "N", name "Outer" and nested name "Inner" give "N.Outer+Inner"; with an empty
    // namespace the leading dot is left out. name_space must not be null, since its first
    // character is read.
    std::string name = *info->name_space ? std::string(info->name_space) + "." + info->name : info->name;
    for (GList *l = info->nested; l; l = l->next)
        name += std::string("+") + static_cast<char *>(l->data);
    return name;
}

// A dynamic assembly's own image holds no types: they live in its modules' images.
VornType *search_image(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image, VornTypeNameParse *info,
                       bool ignorecase, bool search_mscorlib, VornError *error)
{
    // Only the assembly's own image is redirected. A module image of the same assembly fails the
    // last comparison and is searched directly, and so is a null image, which the direct search
    // replaces with the core library.
    if (image && image->dynamic && image->assembly && image->assembly->dynamic && image == image->assembly->image)
        return vorn_reflection_get_type_internal_dynamic(alc, rootimage, image->assembly, info, ignorecase,
                                                         search_mscorlib, error);
    return vorn_reflection_get_type_internal(alc, rootimage, image, info, ignorecase, search_mscorlib, error);
}

// Asks the managed type-resolve event for an assembly and searches it.
VornType *type_from_resolve_event(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image,
                                  VornTypeNameParse *info, bool ignorecase, bool search_mscorlib, VornError *error)
{
    const std::string name = resolve_event_name(info);
    // A name that is not valid text (it may come from an image) has no string to hand to the
    // event: no assembly can answer it, and the caller reports the type as not found.
    VornObject **name_handle = vorn_string_new_handle(name.c_str(), error);
    if (!name_handle || !*name_handle) {
        // The record is emptied and made ready again, so callers that test is_ok see a plain miss
        // and may go on to their fallback.
        vorn_error_cleanup(error);
        error_init(error);
        return nullptr;
    }
    // Without an image there is no requesting assembly, and the event is raised with null in its
    // place.
    VornAssembly *requesting = image ? image->assembly : nullptr;
    VornObject **assembly_object = vorn_domain_try_type_resolve_name(requesting, name_handle, error);
    if (!assembly_object || !*assembly_object || !is_ok(error))
        return nullptr;
    VornAssembly *assembly = vorn_reflection_assembly_get_assembly(assembly_object);
    if (!assembly)
        return nullptr;
    // The answer is searched without raising the event again for this name, so a handler that
    // returns an assembly lacking the type cannot cause a loop.
    return search_image(alc, rootimage, assembly->image, info, ignorecase, search_mscorlib, error);
}

// The assembly an assembly part names: loaded, the given image's own, or loaded now.
VornImage *image_of_assembly_part(VornAssemblyLoadContext *alc, VornTypeNameParse *info, VornImage *image)
{
    // The order goes from cheap to costly: an assembly already loaded in the context, then the one
    // that owns the given image if its name matches, and only then a load request.
    VornAssembly *assembly = vorn_assembly_loaded_internal(alc, &info->assembly);
    if (!assembly && image && image->assembly &&
        vorn_assembly_check_name_match(&info->assembly, &image->assembly->aname))
        assembly = image->assembly;
    if (!assembly) {
        VornAssemblyByNameRequest req;
        vorn_assembly_request_prepare_byname(&req, alc);
        VornImageOpenStatus status;
        // The open status is not passed on. A failed load shows up only as a null image, which the
        // caller turns into a null type.
        assembly = vorn_assembly_request_byname(&info->assembly, &req, &status);
    }
    return assembly ? assembly->image : nullptr;
}

} // namespace

// Searches exactly one image and raises no event for the name itself. Nested names are resolved
// before type arguments, because the arguments belong to the innermost class, and modifiers come
// last, because they wrap the finished type. The error record must be initialized by the caller;
// null with a clean record means "not found".
VornType *vorn_reflection_get_type_internal(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image,
                                            VornTypeNameParse *info, bool ignorecase, bool search_mscorlib,
                                            VornError *error)
{
    if (!image)
        image = vorn_defaults.corlib;
    // Still null when the core library itself has not been set yet.
    if (!image)
        return nullptr;
    VornClass *klass = class_from_name(image, info, ignorecase, error);
    if (!klass)
        return nullptr;
    for (GList *l = info->nested; l && klass; l = l->next) {
        // Each enclosing class is initialized before its nested types are listed. The innermost
        // class found is not initialized here.
        vorn_class_init_internal(klass);
        klass = find_nested(klass, static_cast<char *>(l->data), ignorecase);
    }
    if (!klass)
        return nullptr;
    // Without an argument list a generic name yields the generic type definition itself, not an
    // instance.
    if (info->type_arguments) {
        klass = bind_type_arguments(alc, rootimage, klass, info, ignorecase, search_mscorlib, error);
        if (!klass)
            return nullptr;
    }
    return apply_modifiers(klass, info->modifiers);
}

VornType *vorn_reflection_get_type_internal_dynamic(VornAssemblyLoadContext *alc, VornImage *rootimage,
                                                    VornAssembly *assembly, VornTypeNameParse *info, bool ignorecase,
                                                    bool search_mscorlib, VornError *error)
{
    g_assertf(assembly->dynamic, "%s", "assembly_is_dynamic (assembly)");
    // A copy of the list taken under the loader lock, under which modules are added; the images
    // live as long as the assembly.
    VornImage *manifest = assembly->image;
    vorn_loader_lock();
    // A module count of 0 gives an empty copy and the search ends in "not found".
    std::vector<VornImage *> modules(manifest->modules, manifest->modules + manifest->module_count);
    // The lock is released before the searches, which can load assemblies and raise managed events
    // while resolving type arguments.
    vorn_loader_unlock();
    for (VornImage *module : modules) {
        if (!module)
            continue;
        VornType *type = vorn_reflection_get_type_internal(alc, rootimage, module, info, ignorecase, search_mscorlib, error);
        // The first hit wins, and the first error also ends the search, so a later module cannot
        // overwrite the error or hide it behind a match.
        if (type || !is_ok(error))
            return type;
    }
    return nullptr;
}

VornType *vorn_reflection_get_type_with_rootimage(VornAssemblyLoadContext *alc, VornImage *rootimage,
                                                  VornImage *image, VornTypeNameParse *info, bool ignorecase,
                                                  bool search_mscorlib, bool *type_resolve, VornError *error)
{
    VornType *type = search_image(alc, rootimage, image, info, ignorecase, search_mscorlib, error);
    // The event is a last resort: it needs a clean miss and a domain with a type-resolve handler.
    // A real error is returned as it is.
    if (type || !is_ok(error) || !vorn_domain_has_type_resolve(vorn_get_root_domain()))
        return type;
    if (type_resolve) {
        // The flag is the caller's record that the event was already raised for this name. It is
        // set before the call, so a second search sharing the flag skips the event. A null pointer
        // means no such limit.
        if (*type_resolve)
            return nullptr;
        *type_resolve = true;
    }
    return type_from_resolve_event(alc, rootimage, image, info, ignorecase, search_mscorlib, error);
}

VornType *vorn_reflection_get_type_checked(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image,
                                           VornTypeNameParse *info, bool ignorecase, bool search_mscorlib,
                                           bool *type_resolve, VornError *error)
{
    // The difference from the function it calls is this reset: that one expects an initialized
    // record and keeps what is in it.
    error_init(error);
    return vorn_reflection_get_type_with_rootimage(alc, rootimage, image, info, ignorecase, search_mscorlib,
                                                   type_resolve, error);
}

// Resolves a name as written, choosing the image to search. It does not initialize the error
// record, so bind_type_arguments can pass its own through the recursion.
VornType *_vorn_reflection_get_type_from_info(VornAssemblyLoadContext *alc, VornTypeNameParse *info,
                                              VornImage *image, bool ignorecase, bool search_mscorlib,
                                              VornError *error)
{
    if (!alc)
        alc = vorn_alc_get_default();
    if (info->assembly.name) {
        // A named assembly replaces the given image and rules out the core-library fallback below.
        // If it cannot be found, the result is null and the resolve event is not raised for the
        // type.
        image = image_of_assembly_part(alc, info, image);
        if (!image)
            return nullptr;
    } else if (!image && search_mscorlib) {
        image = vorn_defaults.corlib;
    }
    // One flag serves both searches below, so the event is raised at most once for this name even
    // when the core library is tried as well.
    bool type_resolve = false;
    VornType *type = vorn_reflection_get_type_with_rootimage(alc, image, image, info, ignorecase, search_mscorlib,
                                                             &type_resolve, error);
    // The last test avoids searching the core library twice, as when it was chosen above for want
    // of an image.
    if (!type && !info->assembly.name && search_mscorlib && image != vorn_defaults.corlib) {
        // Whatever went wrong in the first search is dropped here, so the core-library search
        // alone decides the outcome and the error.
        vorn_error_cleanup(error);
        error_init(error);
        type = vorn_reflection_get_type_with_rootimage(alc, vorn_defaults.corlib, vorn_defaults.corlib, info,
                                                       ignorecase, search_mscorlib, &type_resolve, error);
    }
    return type;
}

VornType *vorn_reflection_type_from_name_checked(char *name, VornAssemblyLoadContext *alc, VornImage *image,
                                                 VornError *error)
{
    error_init(error);
    // The parser works on a copy, which leaves the caller's text unchanged and is freed only after
    // the parsed record.
    char *copy = vorneg_strdup(name);
    VornTypeNameParse info;
    VornType *type = nullptr;
    VornError parse_error;
    // A name that does not parse is reported like an unknown one: null, with the caller's error
    // record clean. The lookup is case-sensitive and may fall back to the core library.
    if (vorn_reflection_parse_type_checked(copy, &info, &parse_error))
        type = _vorn_reflection_get_type_from_info(alc, &info, image, false, true, error);
    else
        vorn_error_cleanup(&parse_error);
    // This runs after a failed parse too, so the parser has to leave the record in a state that
    // can be freed.
    vorn_reflection_free_type_info(&info);
    vorneg_g_free(copy);
    return type;
}

VornClass *vorn_class_bind_generic_parameters(VornClass *klass, int type_argc, VornType **types, bool is_dynamic)
{
    // Passing anything but a generic type definition is a caller's mistake and ends in an
    // assertion, not in an error record; vorn_reflection_bind_generic_parameters checks this
    // before calling.
    if (!vorn_class_is_gtd(klass))
        vorn_assertion_message(__FILE__, __LINE__, "vorn_class_is_gtd (klass)");
    VornGenericInst *inst = vorn_metadata_get_generic_inst(type_argc, types);
    // is_dynamic is handed on to the generic class, whose flag make_type_object_locked tests
    // before it refuses a type object for a builder type that is not completed.
    VornGenericClass *gclass = vorn_metadata_lookup_generic_class(klass, inst, is_dynamic);
    return vorn_class_create_generic_inst(gclass);
}

VornType *vorn_reflection_bind_generic_parameters(VornObject **reftype, int type_argc, VornType **types,
                                                  VornError *error)
{
    // Two tests can set this: the object passed in is a type builder, or, further down, its class
    // was made by one even though the object is now of another class.
    bool is_dynamic = false;
    vorn_loader_lock();
    if (vorn_is_sre_type_builder(vorn_object_get_class(*reftype)))
        is_dynamic = true;
    VornType *type = vorn_reflection_emit_hooks()->type_handle_vorn_type(reftype, error);
    VornClass *klass = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
    // Failures from here on clear klass instead of returning, so every path reaches the single
    // unlock below.
    if (klass && !vorn_class_is_gtd(klass)) {
        vorn_error_set_type_load_class(error, klass, "Cannot bind generic parameters of a non-generic type");
        klass = nullptr;
    } else if (klass && vorn_class_get_generic_container(klass)->type_argc != type_argc) {
        // A definition with two parameters given one argument stops here, with 2 and 1 in the
        // message, before any instance is created.
        vorn_error_set_argument_format(error, "types",
                                       "The generic type definition needs %d type arguments, but was instantiated "
                                       "with %d ",
                                       vorn_class_get_generic_container(klass)->type_argc, type_argc);
        klass = nullptr;
    }
    if (klass && klass->wastypebuilder)
        is_dynamic = true;
    vorn_loader_unlock();
    if (!klass)
        return nullptr;
    // The instance is created after the loader lock taken above is released; the result is its
    // by-value type record.
    return m_class_get_byval_arg(vorn_class_bind_generic_parameters(klass, type_argc, types, is_dynamic));
}

namespace {

// An int32 instance field of a reflection object, read at its offset in the object's class.
uint32_t int32_field(VornObject *obj, const char *name)
{
    // The offset is looked up on every call because the same field name is read from different
    // classes: "table_idx" from method, constructor and type builders. A class without the field
    // fails the assertion.
    VornClassField *field = vorn_class_get_field_from_name_full(vorn_object_get_class(obj), name, nullptr);
    g_assert(field);
    return *reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(obj) + field->offset);
}

// Compares the bare name only, without namespace or image, unlike the vorn_is_sre_ tests, which
// accept core-library classes alone.
bool class_named(VornClass *klass, const char *name) { return strcmp(m_class_get_name(klass), name) == 0; }

uint32_t runtime_type_token(VornObject **obj, VornError *error)
{
    VornType *type = vorn_reflection_emit_hooks()->type_handle_vorn_type(obj, error);
    if (!type)
        return 0;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // Initialization comes before the failure test so that a class that cannot be set up is
    // reported as an error with token 0.
    vorn_class_init_internal(klass);
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return 0;
    }
    return klass->type_token;
}

uint32_t method_token(VornObject **obj)
{
    VornMethod *method = vorn_reflection_method_get_method(obj);
    // An inflated method gives the token of the generic method it was made from, so all instances
    // of one definition share a token.
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    return method->token;
}

uint32_t parameter_token(VornObject **obj)
{
    VornObject *member = nullptr;
    int position = 0;
    vorn_reflection_get_param_info_member_and_pos(obj, &member, &position);
    VornClass *member_class = vorn_object_get_class(member);
    // The member is about to be read with the layout of a method object, so a parameter whose
    // member is of another class must not pass this point.
    if (!vorn_class_is_reflection_method_or_constructor(member_class))
        vorn_assertion_message(__FILE__, __LINE__, "vorn_class_is_reflection_method_or_constructor (member_class)");
    // The member was read as a raw pointer, while the accessor takes a handle.
    VornObject **member_handle = vorn_handle_new(member, nullptr);
    return vorn_method_get_param_token(vorn_reflection_method_get_method(member_handle), position);
}

// The token of a member object of the runtime's reflection classes; false for another class.
bool member_token(VornObject **obj, VornClass *klass, VornError *error, uint32_t *token)
{
    // Required by the accessors' signature but not used: the token depends on the member, not on
    // the class it was reflected through.
    VornClass *owner = nullptr;
    if (class_named(klass, "RuntimeType"))
        *token = runtime_type_token(obj, error);
    else if (class_named(klass, "RuntimeMethodInfo") || class_named(klass, "RuntimeConstructorInfo"))
        *token = method_token(obj);
    else if (class_named(klass, "RuntimeFieldInfo"))
        *token = vorn_class_get_field_token(vorn_reflection_field_get_field(obj, &owner));
    else if (class_named(klass, "RuntimePropertyInfo"))
        *token = vorn_class_get_property_token(vorn_reflection_property_get_property(obj, &owner));
    else if (class_named(klass, "RuntimeEventInfo"))
        *token = vorn_class_get_event_token(vorn_reflection_event_get_event(obj, &owner));
    else if (class_named(klass, "ParameterInfo") || class_named(klass, "RuntimeParameterInfo"))
        *token = parameter_token(obj);
    else if (class_named(klass, "RuntimeModule") || vorn_is_sre_module_builder(klass))
        *token = int32_field(*obj, "token");
    else if (class_named(klass, "RuntimeAssembly"))
        *token = 0x20000001;
    else
        return false;
    // True means the class was recognized, not that a token was found. A failed RuntimeType lookup
    // gives true with token 0 and the error set, which keeps the caller from replacing that error.
    return true;
}

} // namespace

uint32_t vorn_reflection_get_token_checked(VornObject **obj, VornError *error)
{
    error_init(error);
    VornClass *klass = vorn_object_get_class(*obj);
    // A builder keeps a row number, and the top byte names the metadata table: row 5 gives
    // 0x06000005 here, and row 3 of a type builder gives 0x02000003 below.
    if (vorn_is_sre_method_builder(klass) || vorn_is_sre_ctor_builder(klass))
        return int32_field(*obj, "table_idx") | 0x06000000;
    // Asking for the token of a field builder breaks a precondition and stops the process.
    if (vorn_is_sre_field_builder(klass))
        g_assert_not_reached();
    if (vorn_is_sre_type_builder(klass))
        return int32_field(*obj, "table_idx") | 0x02000000;
    uint32_t token = 0;
    if (member_token(obj, klass, error, &token))
        return token;
    // Reached only by classes that none of the tests above recognized; the caller gets 0 and an
    // error naming the class.
    vorn_error_set_not_implemented(error, "MetadataToken is not supported for type '%s.%s'",
                                   m_class_get_name_space(klass), m_class_get_name(klass));
    return 0;
}
