// The hand-built class world and the type-system services around it. See class-world-double.h.
#include "class-world-double.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "eglib/glib.h"
#include "metadata/assembly.h"
#include "metadata/class-create.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-members.h"
#include "metadata/class-services.h"
#include "metadata/image.h"
#include "metadata/inflate.h"
#include "metadata/loader.h"
#include "metadata/mempool.h"
#include "metadata/method-sig-body.h"
#include "metadata/method-signature.h"
#include "metadata/type-names.h"
#include "metadata/type-relations-services.h"
#include "utils/vorn-os-mutex.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace world {

// Every record of the world comes from here, zeroed and never freed. The builders rely on the
// zeroes: a field they do not set reads as null, 0 or false.
void *alloc0(size_t size)
{
    void *p = vorneg_malloc0(size);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(p); // world records live for the whole process on purpose
#endif
    return p;
}

// Copies the text with its terminator, so callers may pass temporaries such as the c_str of a
// local string. The text must not be null.
char *keep_string(const char *text)
{
    auto *copy = static_cast<char *>(alloc0(strlen(text) + 1));
    memcpy(copy, text, strlen(text) + 1);
    return copy;
}

namespace {

// Recursive because the builders call each other while they hold it: inst inflates a parent, which
// may call inst again.
std::recursive_mutex world_mutex;
// Caches by definition and arguments. Classes are compared by pointer throughout, so asking twice
// for the same instance must return the same class; the maps for arrays and pointers below exist
// for the same reason.
std::map<std::pair<VornClass *, std::vector<VornClass *>>, VornClass *> instances;
std::map<VornClass *, VornClass *> szarrays;
std::map<std::pair<VornClass *, int>, VornClass *> md_arrays;
std::map<VornClass *, VornClass *> pointers;
std::map<std::pair<VornMethod *, VornClass *>, VornMethod *> inflated_methods;
std::map<VornClass *, VornMethod *> stelemrefs;
// Keyed by namespace, a dot and the name, without the image. A later class with the same full name
// replaces the earlier one here.
std::map<std::string, VornClass *> by_name;
// Keyed by image and type token. Each list is flat and alternates between declaration and
// implementation.
std::map<std::pair<VornImage *, uint32_t>, std::vector<VornMethod *>> method_impls;
// Null until build_core starts and then set at once, so it may point at a core whose later classes
// are still null.
Core *the_core;

// The parameter types lie directly behind the struct, so the allocation grows by one pointer for
// each: two parameters add two pointers. A null return type is replaced by the first entry of
// builtin_types.
VornMethodSignature *make_signature(VornType *ret, const std::vector<VornType *> &params, bool hasthis)
{
    size_t size = sizeof(VornMethodSignature) + sizeof(VornType *) * (params.empty() ? 0 : params.size());
    auto *sig = static_cast<VornMethodSignature *>(alloc0(size));
    sig->ret = ret ? ret : const_cast<VornType *>(&builtin_types[0]);
    sig->param_count = static_cast<uint16_t>(params.size());
    sig->hasthis = hasthis;
    for (size_t i = 0; i < params.size(); ++i)
        sig->params[i] = params[i];
    return sig;
}

// The size must be that of the struct that matches the kind, since code elsewhere casts the class
// to that struct and reads the extra fields.
VornClass *alloc_class(size_t size, VornClassKind kind)
{
    auto *klass = static_cast<VornClass *>(alloc0(size));
    klass->class_kind = kind;
    klass->min_align = 1;
    return klass;
}

// Sets the by-value type and then copies it into the by-reference one, so the two differ only in
// byref. The order matters, because a copy taken earlier would miss the new type code.
void set_own_types(VornClass *klass, uint8_t type)
{
    klass->byval_arg.type = type;
    klass->byval_arg.data.klass = klass;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
}

// Gives the class its method table and makes it the owner of each method, so a method record can
// serve one class only. With number_slots, only virtual methods are counted: for virtual, static,
// virtual the slots become 0, untouched and 1. The count is written through VornClassDef, so this
// suits plain and generic definitions but not arrays.
void attach_methods(VornClass *klass, const std::vector<VornMethod *> &methods, bool number_slots)
{
    auto **array = static_cast<VornMethod **>(alloc0(sizeof(VornMethod *) * (methods.size() + 1)));
    int16_t slot = 0;
    for (size_t i = 0; i < methods.size(); ++i) {
        array[i] = methods[i];
        methods[i]->klass = klass;
        if (number_slots && (methods[i]->flags & M_VIRTUAL))
            methods[i]->slot = slot++;
    }
    reinterpret_cast<VornClassDef *>(klass)->method_count = static_cast<uint32_t>(methods.size());
    klass->methods = array;
}

// Replaces the whole interface list. The extra element keeps the array non-null even for an empty
// list, and the flag marks the list as final.
void attach_interfaces(VornClass *klass, const std::vector<VornClass *> &interfaces)
{
    auto **array = static_cast<VornClass **>(alloc0(sizeof(VornClass *) * (interfaces.size() + 1)));
    for (size_t i = 0; i < interfaces.size(); ++i)
        array[i] = interfaces[i];
    klass->interfaces = array;
    klass->interface_count = static_cast<uint16_t>(interfaces.size());
    klass->interfaces_inited = 1;
}

// Common base of the definition builders. The class starts as its own element and cast class, and
// enum_of later points both elsewhere. A direct child of ValueType or Enum gets the value type
// code, while the valuetype flag is left to the caller.
VornClass *make_def(VornImage *image, const char *name_space, const char *name, VornClass *parent, uint32_t flags,
                    size_t size = sizeof(VornClassDef), VornClassKind kind = VORN_CLASS_DEF)
{
    // While the core itself is being built the_core is already set, so this does not recurse.
    if (!the_core)
        core(); // the core classes first, whichever test runs alone
    VornClass *klass = alloc_class(size, kind);
    klass->image = image;
    klass->name_space = keep_string(name_space);
    klass->name = keep_string(name);
    klass->parent = parent;
    klass->element_class = klass;
    klass->cast_class = klass;
    reinterpret_cast<VornClassDef *>(klass)->flags = flags;
    set_own_types(klass, parent && (parent == the_core->valuetype || parent == the_core->enum_class)
                             ? VORN_TYPE_VALUETYPE
                             : VORN_TYPE_CLASS);
    if (parent)
        klass->delegate = parent->delegate;
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    by_name[std::string(name_space) + "." + name] = klass;
    return klass;
}

VornType *inflate_type(VornType *type, VornGenericContext *context);

// Replaces generic parameters by the arguments of the context. A parameter is looked up by its
// number, a vector is rebuilt over its inflated element, and an instance is rebuilt over its
// inflated arguments. With String as argument 0, IEnumerable over parameter 0 becomes IEnumerable
// of String. Other classes come back unchanged, as does a parameter whose number is beyond the
// argument list.
VornClass *inflate_class(VornClass *klass, VornGenericContext *context)
{
    if (!klass)
        return nullptr;
    if (klass->byval_arg.type == VORN_TYPE_VAR && context && context->class_inst) {
        int num = klass->byval_arg.data.generic_param->num;
        if (num < static_cast<int>(context->class_inst->type_argc))
            return vorn_class_from_vorn_type_internal(context->class_inst->type_argv[num]);
        return klass;
    }
    if (klass->rank == 1 && klass->byval_arg.type == VORN_TYPE_SZARRAY)
        return szarray(inflate_class(klass->element_class, context));
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (!gclass)
        return klass;
    std::vector<VornClass *> args;
    for (uint32_t i = 0; i < gclass->context.class_inst->type_argc; ++i)
        args.push_back(inflate_class(vorn_class_from_vorn_type_internal(gclass->context.class_inst->type_argv[i]),
                                     context));
    return inst(gclass->container_class, args);
}

// Returns the very same type pointer when nothing was replaced, so callers can tell by identity.
// Otherwise the by-reference or by-value form of the new class is chosen to match the original. A
// type code that maps to no class is passed through.
VornType *inflate_type(VornType *type, VornGenericContext *context)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass)
        return type;
    VornClass *inflated = inflate_class(klass, context);
    if (inflated == klass)
        return type;
    return type->byref ? &inflated->this_arg : &inflated->byval_arg;
}

// Makes one copy of a method for each generic instance and caches it. The class must be a generic
// instance, since its context is read without a check.
VornMethod *inflate_method(VornMethod *method, VornClass *klass)
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    VornMethod *&slot = inflated_methods[{method, klass}];
    if (slot)
        return slot;
    auto *im = static_cast<VornMethodInflated *>(alloc0(sizeof(VornMethodInflated)));
    // Name, flags and slot are copied as they stand at the first request, so a slot given to the
    // definition later does not reach this copy.
    im->method.method = *method;
    im->method.method.klass = klass;
    im->method.method.is_inflated = 1;
    im->declaring = method;
    // Set before the signature is built, because the parameter and return types are inflated with
    // this context.
    im->context = vorn_class_get_generic_class(klass)->context;
    VornMethodSignature *sig = method->signature;
    std::vector<VornType *> params;
    for (int i = 0; i < sig->param_count; ++i)
        params.push_back(inflate_type(sig->params[i], &im->context));
    im->method.method.signature = make_signature(inflate_type(sig->ret, &im->context), params, sig->hasthis);
    slot = &im->method.method;
    return slot;
}

Core *build_core()
{
    auto *c = new Core();
    // Must come before the first make_def, which would otherwise call core and start the build
    // again.
    the_core = c;
    c->image = new_image("System.Private.CoreLib", "7cec85d7bea7798e");
    VornImage *img = c->image;
    c->object = make_def(img, "System", "Object", nullptr, T_PUBLIC);
    VornType *object_type = &c->object->byval_arg;
    // Object has a type code of its own, so both of its types are redone after make_def gave it
    // the general class code.
    c->object->byval_arg.type = VORN_TYPE_OBJECT;
    c->object->this_arg = c->object->byval_arg;
    c->object->this_arg.byref = 1;
    attach_methods(c->object, {method("Finalize", M_FAMILY | M_VIRTUAL), method("ToString", M_PUBLIC | M_VIRTUAL, object_type),
                               method("GetHashCode", M_PUBLIC | M_VIRTUAL), method(".ctor", M_PUBLIC | M_SPECIAL | M_RTSPECIAL)},
                   false);
    c->valuetype = make_def(img, "System", "ValueType", c->object, T_PUBLIC | T_ABSTRACT);
    c->enum_class = make_def(img, "System", "Enum", c->valuetype, T_PUBLIC | T_ABSTRACT);
    c->valuetype->byval_arg.type = VORN_TYPE_CLASS;
    c->enum_class->byval_arg.type = VORN_TYPE_CLASS;
    // Builds a sealed child of ValueType and then swaps the general value type code for the
    // primitive's own. vorn_class_from_vorn_type_internal relies on that code to find the class
    // again.
    auto primitive = [&](const char *name, uint8_t type) {
        VornClass *k = make_def(img, "System", name, c->valuetype, T_PUBLIC | T_SEALED);
        k->valuetype = 1;
        set_own_types(k, type);
        return k;
    };
    c->int32 = primitive("Int32", VORN_TYPE_I4);
    c->uint32 = primitive("UInt32", VORN_TYPE_U4);
    c->int64 = primitive("Int64", VORN_TYPE_I8);
    c->intptr = primitive("IntPtr", VORN_TYPE_I);
    c->boolean = primitive("Boolean", VORN_TYPE_BOOLEAN);
    c->byte = primitive("Byte", VORN_TYPE_U1);
    c->string = make_def(img, "System", "String", c->object, T_PUBLIC | T_SEALED);
    set_own_types(c->string, VORN_TYPE_STRING);
    c->array = make_def(img, "System", "Array", c->object, T_PUBLIC | T_ABSTRACT);
    c->delegate = make_def(img, "System", "Delegate", c->object, T_PUBLIC | T_ABSTRACT);
    c->delegate->delegate = 1;
    // The type system reads the core classes from vorn_defaults, so they are copied there as soon
    // as they exist.
    vorn_defaults.corlib = img;
    vorn_defaults.object_class = c->object;
    vorn_defaults.int32_class = c->int32;
    vorn_defaults.uint32_class = c->uint32;
    vorn_defaults.int64_class = c->int64;
    vorn_defaults.int_class = c->intptr;
    vorn_defaults.boolean_class = c->boolean;
    vorn_defaults.byte_class = c->byte;
    vorn_defaults.string_class = c->string;
    vorn_defaults.enum_class = c->enum_class;
    vorn_defaults.array_class = c->array;
    c->nullable = gtd(img, "System", "Nullable`1", {0x8}, c->valuetype, T_PUBLIC | T_SEALED);
    c->nullable->valuetype = 1;
    set_own_types(c->nullable, VORN_TYPE_VALUETYPE);
    const char *scg = "System.Collections.Generic";
    c->ienumerator = gtd(img, scg, "IEnumerator`1", {0x1}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT,
                         {method("get_Current", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    c->ienumerable = gtd(img, scg, "IEnumerable`1", {0x1}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT,
                         {method("GetEnumerator", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    // A second name for the same class, not a copy.
    c->ienumerable_covariant = c->ienumerable;
    c->icollection = gtd(img, scg, "ICollection`1", {0}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT,
                         {method("get_Count", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)},
                         {inst(c->ienumerable, {var(c->ienumerable, 0)})});
    // ICollection`1's interface names its own parameter: rebuild it over var 0 of ICollection`1.
    c->icollection->interfaces[0] = inst(c->ienumerable, {var(c->icollection, 0)});
    c->ilist = gtd(img, scg, "IList`1", {0}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT,
                   {method("get_Item", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT, nullptr, {&c->int32->byval_arg})});
    // The interface names IList`1's own parameter, which exists only once gtd has returned, so it
    // is attached afterwards. An instance made from here on follows the chain: IList of String
    // lists ICollection of String, which lists IEnumerable of String.
    attach_interfaces(c->ilist, {inst(c->icollection, {var(c->ilist, 0)})});
    c->ireadonlylist = gtd(img, scg, "IReadOnlyList`1", {0x1}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT);
    c->icomparer = gtd(img, scg, "IComparer`1", {0x2}, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT,
                       {method("Compare", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    return c;
}

// Created on first use, which the language makes thread-safe for a static local, and never
// destroyed, so it outlives all users. It is recursive, so a thread that holds the loader lock may
// take it again.
vorn_mutex_t *loader_mutex()
{
    static vorn_mutex_t *mutex = [] {
        auto *m = new vorn_mutex_t;
        vorn_os_mutex_init_recursive(m);
        return m;
    }();
    return mutex;
}

} // namespace

// Builds the world on the first call and returns the same object from then on. A helper that calls
// it during the build gets the unfinished core and may use only the classes made so far.
Core &core()
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    if (!the_core)
        build_core(); // publishes the_core first, so helpers it calls see the classes built so far
    return *the_core;
}

// Image and assembly point at each other and share one name string. The friend list is marked as
// loaded while it is empty, and a public key token too long for its field is cut off.
VornImage *new_image(const char *assembly_name, const char *public_key_token)
{
    auto *image = static_cast<VornImage *>(alloc0(sizeof(VornImage)));
    image->name = keep_string(assembly_name);
    image->assembly_name = image->name;
    image->mempool = vorn_mempool_new();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(image->mempool);
#endif
    vorn_os_mutex_init_recursive(&image->lock);
    auto *assembly = static_cast<VornAssembly *>(alloc0(sizeof(VornAssembly)));
    assembly->aname.name = image->name;
    snprintf(assembly->aname.public_key_token, sizeof(assembly->aname.public_key_token), "%s", public_key_token);
    assembly->image = image;
    assembly->friend_assembly_names_inited = 1;
    image->assembly = assembly;
    return image;
}

VornAssembly *assembly_of(VornImage *image)
{
    return image->assembly;
}

// The method has no owner until attach_methods gives it one, and slot -1 means that none has been
// assigned yet. Whether it takes an instance follows from the absence of the static flag.
VornMethod *method(const char *name, uint16_t flags, VornType *ret, std::vector<VornType *> params)
{
    auto *m = static_cast<VornMethod *>(alloc0(sizeof(VornMethod)));
    m->name = keep_string(name);
    m->flags = flags;
    m->slot = -1;
    m->signature = make_signature(ret, params, !(flags & M_STATIC));
    return m;
}

// A null parent means Object. Slots stay at -1 here, unlike for interfaces, whose virtual methods
// are numbered when they are attached.
VornClass *def(VornImage *image, const char *name_space, const char *name, VornClass *parent, uint32_t flags,
               std::vector<VornMethod *> methods, std::vector<VornClass *> interfaces)
{
    VornClass *klass = make_def(image, name_space, name, parent ? parent : core().object, flags);
    attach_methods(klass, methods, false);
    attach_interfaces(klass, interfaces);
    return klass;
}

// Interfaces have no parent at all, and their slots are their positions relative to the start of
// the interface: the second virtual method has slot 1.
VornClass *iface(VornImage *image, const char *name_space, const char *name, std::vector<VornMethod *> methods,
                 std::vector<VornClass *> interfaces)
{
    VornClass *klass = make_def(image, name_space, name, nullptr, T_PUBLIC | T_INTERFACE | T_ABSTRACT);
    attach_methods(klass, methods, true);
    attach_interfaces(klass, interfaces);
    return klass;
}

// The parent alone only yields the type code, so the valuetype flag is set by hand.
VornClass *value_type(VornImage *image, const char *name_space, const char *name, std::vector<VornMethod *> methods,
                      std::vector<VornClass *> interfaces)
{
    VornClass *klass = def(image, name_space, name, core().valuetype, T_PUBLIC | T_SEALED, methods, interfaces);
    klass->valuetype = 1;
    set_own_types(klass, VORN_TYPE_VALUETYPE);
    return klass;
}

// The cast class of an enum is its underlying type. vorn_class_enum_basetype_internal reads it,
// and szarray passes it on, so a vector of an enum over Int32 has the same cast class as a vector
// of Int32.
VornClass *enum_of(VornImage *image, const char *name, VornClass *underlying)
{
    VornClass *klass = def(image, "Test", name, core().enum_class, T_PUBLIC | T_SEALED);
    klass->valuetype = 1;
    klass->enumtype = 1;
    klass->cast_class = underlying;
    klass->element_class = underlying;
    set_own_types(klass, VORN_TYPE_VALUETYPE);
    return klass;
}

void nest(VornClass *inner, VornClass *outer)
{
    inner->nested_in = outer;
}

// Builds a generic definition with one parameter class for each entry of param_flags. A parent
// given for an interface is ignored, and for other classes a null parent means Object.
VornClass *gtd(VornImage *image, const char *name_space, const char *name, std::vector<uint16_t> param_flags,
               VornClass *parent, uint32_t flags, std::vector<VornMethod *> methods, std::vector<VornClass *> interfaces)
{
    if (!the_core)
        core();
    bool interface = flags & T_INTERFACE;
    VornClass *klass = make_def(image, name_space, name, interface ? nullptr : (parent ? parent : the_core->object),
                                flags, sizeof(VornClassGtd), VORN_CLASS_GTD);
    auto *container = static_cast<VornGenericContainer *>(alloc0(sizeof(VornGenericContainer)));
    container->type_argc = static_cast<int32_t>(param_flags.size());
    container->owner.klass = klass;
    container->type_params =
        static_cast<VornGenericParam *>(alloc0(sizeof(VornGenericParam) * (param_flags.size() + 1)));
    for (size_t i = 0; i < param_flags.size(); ++i) {
        VornGenericParam *param = &container->type_params[i];
        param->owner = container;
        param->num = static_cast<uint16_t>(i);
        param->flags = param_flags[i];
        param->name = "T";
        // All parameters are named T and are told apart by their number and container. The VAR
        // type code together with the link to the parameter record is what inflate_class
        // recognises.
        VornClass *pc = alloc_class(sizeof(VornClassGenericParam), VORN_CLASS_GPARAM);
        pc->name = "T";
        pc->name_space = "";
        pc->image = image;
        pc->parent = the_core ? the_core->object : nullptr;
        pc->element_class = pc;
        pc->cast_class = pc;
        pc->byval_arg.type = VORN_TYPE_VAR;
        pc->byval_arg.data.generic_param = param;
        pc->this_arg = pc->byval_arg;
        pc->this_arg.byref = 1;
        param->param_class = pc;
    }
    reinterpret_cast<VornClassGtd *>(klass)->generic_container = container;
    attach_methods(klass, methods, interface);
    attach_interfaces(klass, interfaces);
    std::vector<VornClass *> own;
    for (size_t i = 0; i < param_flags.size(); ++i)
        own.push_back(container->type_params[i].param_class);
    // The canonical instance is the definition applied to its own parameters. It comes last
    // because inst reads the parent and interfaces of the definition, and it stores a copy of the
    // type and not a pointer to it.
    VornClass *canonical = inst(klass, own);
    auto *ci = &reinterpret_cast<VornClassGtd *>(klass)->canonical_inst;
    *ci = canonical->byval_arg;
    return klass;
}

// The definition must come from gtd, and k must lie below its number of parameters; neither is
// checked.
VornClass *var(VornClass *definition, int k)
{
    return reinterpret_cast<VornClassGtd *>(definition)->generic_container->type_params[k].param_class;
}

// Takes a parameter class as returned by var. The spare zeroed element ends the list, so readers
// need no count, and a second call replaces the earlier constraints.
void constrain(VornClass *param, std::vector<VornClass *> constraints)
{
    auto **array = static_cast<VornClass **>(alloc0(sizeof(VornClass *) * (constraints.size() + 1)));
    for (size_t i = 0; i < constraints.size(); ++i)
        array[i] = constraints[i];
    param->byval_arg.data.generic_param->constraints = array;
}

// Applies a generic definition to its arguments: a cached class if there is one, otherwise a new
// record whose parent and interfaces are those of the definition with the arguments filled in.
VornClass *inst(VornClass *definition, std::vector<VornClass *> args)
{
    if (!the_core)
        core();
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    VornClass *&slot = instances[{definition, args}];
    if (slot)
        return slot;
    VornClass *klass = alloc_class(sizeof(VornClassGenericInst), VORN_CLASS_GINST);
    // Entered in the cache before the parent and interfaces are inflated, so a type that mentions
    // itself there finds this record instead of recursing for ever. The reference stays valid
    // because inserting into a std::map does not move its other elements.
    slot = klass;
    auto *ginst = static_cast<VornGenericInst *>(alloc0(sizeof(VornGenericInst) + sizeof(VornType *) * args.size()));
    static uint32_t next_id = 1;
    ginst->id = next_id++;
    ginst->type_argc = static_cast<uint32_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        ginst->type_argv[i] = &args[i]->byval_arg;
        // An instance over a generic parameter counts as open, which
        // vorn_class_is_open_constructed_type reports later.
        if (args[i]->byval_arg.type == VORN_TYPE_VAR)
            ginst->is_open = 1;
    }
    auto *gclass = static_cast<VornGenericClass *>(alloc0(sizeof(VornGenericClass)));
    gclass->container_class = definition;
    gclass->context.class_inst = ginst;
    gclass->cached_class = klass;
    reinterpret_cast<VornClassGenericInst *>(klass)->generic_class = gclass;
    klass->image = definition->image;
    klass->name = definition->name;
    klass->name_space = definition->name_space;
    klass->valuetype = definition->valuetype;
    klass->delegate = definition->delegate;
    klass->element_class = klass;
    klass->cast_class = klass;
    klass->byval_arg.type = VORN_TYPE_GENERICINST;
    klass->byval_arg.data.generic_class = gclass;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    // For Nullable the cast and element class are the wrapped type: Nullable of Int32 casts as
    // Int32. vorn_class_get_nullable_param_internal depends on this.
    if (the_core && definition == the_core->nullable && !args.empty()) {
        klass->cast_class = args[0];
        klass->element_class = args[0];
    }
    // Needs the argument list and the container set above, since the context supplies the
    // replacements.
    klass->parent = inflate_class(definition->parent, &gclass->context);
    std::vector<VornClass *> interfaces;
    for (int i = 0; i < definition->interface_count; ++i)
        interfaces.push_back(inflate_class(definition->interfaces[i], &gclass->context));
    attach_interfaces(klass, interfaces);
    return klass;
}

// The one-dimensional, zero-based array of an element, one class for each element. Its type refers
// to the element and not to the array itself, and vorn_class_from_vorn_type_internal gets back
// here through it.
VornClass *szarray(VornClass *element)
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    VornClass *&slot = szarrays[element];
    if (slot)
        return slot;
    VornClass *klass = alloc_class(sizeof(VornClassArray), VORN_CLASS_ARRAY);
    slot = klass;
    klass->image = element->image;
    klass->name = "[]";
    klass->name_space = element->name_space;
    klass->rank = 1;
    klass->element_class = element;
    // An enum element contributes its underlying type, so an enum over Int32 gives Int32 as the
    // cast class, while any other element stands for itself.
    klass->cast_class = element->enumtype ? element->cast_class : element;
    klass->parent = core().array;
    klass->byval_arg.type = VORN_TYPE_SZARRAY;
    klass->byval_arg.data.klass = element;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    // A vector lists the single interface IList of its element, which brings in the inherited
    // ones. A vector over a bare generic parameter gets an empty list.
    if (element->byval_arg.type != VORN_TYPE_VAR)
        attach_interfaces(klass, {inst(core().ilist, {element})});
    else
        attach_interfaces(klass, {});
    return klass;
}

// The rank is part of the cache key, so two and three dimensions over one element are different
// classes. The type points at a shape record with element and rank, as the element alone could not
// lead back to this class.
VornClass *md_array(VornClass *element, int rank)
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    VornClass *&slot = md_arrays[{element, rank}];
    if (slot)
        return slot;
    VornClass *klass = alloc_class(sizeof(VornClassArray), VORN_CLASS_ARRAY);
    slot = klass;
    klass->image = element->image;
    klass->name = "[,]";
    klass->name_space = element->name_space;
    klass->rank = static_cast<uint8_t>(rank);
    klass->element_class = element;
    klass->cast_class = element;
    klass->parent = core().array;
    auto *shape = static_cast<VornArrayType *>(alloc0(sizeof(VornArrayType)));
    shape->eklass = element;
    shape->rank = static_cast<uint8_t>(rank);
    klass->byval_arg.type = VORN_TYPE_ARRAY;
    klass->byval_arg.data.array = shape;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    // Unlike vectors, these arrays have no generic interfaces and therefore no helper methods.
    attach_interfaces(klass, {});
    return klass;
}

// The parent stays null, so a pointer class has no path up to Object. The type refers to the
// element's by-value type, from which the class can be found again.
VornClass *pointer_to(VornClass *element)
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    VornClass *&slot = pointers[element];
    if (slot)
        return slot;
    VornClass *klass = alloc_class(sizeof(VornClassPointer), VORN_CLASS_POINTER);
    slot = klass;
    klass->image = element->image;
    klass->name = "*";
    klass->name_space = element->name_space;
    klass->element_class = element;
    klass->cast_class = element;
    klass->byval_arg.type = VORN_TYPE_PTR;
    klass->byval_arg.data.type = &element->byval_arg;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    return klass;
}

// Records explicit overrides as pairs of declaration and implementation. The class receives a
// fresh token from a running number, and vorn_class_get_overrides_full finds the pairs by it, so
// the token must not change afterwards.
void set_method_impls(VornClass *klass, std::vector<std::pair<VornMethod *, VornMethod *>> pairs)
{
    std::lock_guard<std::recursive_mutex> guard(world_mutex);
    static uint32_t next_row = 1;
    klass->type_token = 0x02000000 | next_row++;
    std::vector<VornMethod *> flat;
    for (auto &[decl, impl] : pairs) {
        flat.push_back(decl);
        flat.push_back(impl);
    }
    method_impls[{klass->image, klass->type_token}] = flat;
}

// Renders the table as Class::Method, with a dash for an empty slot so that positions stay right.
// A class without a vtable gives an empty list.
std::vector<std::string> vtable_names(VornClass *klass)
{
    std::vector<std::string> names;
    for (int i = 0; klass->vtable && i < klass->vtable_size; ++i) {
        VornMethod *m = klass->vtable[i];
        names.push_back(m ? std::string(m->klass->name) + "::" + m->name : "-");
    }
    return names;
}

// Gives an empty string for an intact class. The message is copied out first because the cleanup
// releases the error's own text.
std::string failure_message(VornClass *klass)
{
    if (!klass->has_failure)
        return "";
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    std::string message = vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "";
    vorn_error_cleanup(&error);
    return message;
}

} // namespace world

// ---- services of the type system and its neighbours, as the world answers them ----

// vorn_defaults itself comes from the shared runtime-core double; core() fills it.

void vorn_loader_lock(void) { vorn_os_mutex_lock(world::loader_mutex()); }
void vorn_loader_unlock(void) { vorn_os_mutex_unlock(world::loader_mutex()); }

void *m_class_alloc0(VornClass *, size_t size) { return world::alloc0(size); }
// Zeroes the memory as well, although this variant's name does not promise it.
void *m_class_alloc(VornClass *, size_t size) { return world::alloc0(size); }
void *vorn_class_alloc(VornClass *, size_t size) { return world::alloc0(size); }
void *vorn_class_alloc0(VornClass *, size_t size) { return world::alloc0(size); }

void *vorn_property_bag_get(VornPropertyBag *bag, uint32_t tag)
{
    for (VornPropertyBagItem *item = bag->head; item; item = item->next)
        if (item->tag == tag)
            return item;
    return nullptr;
}

// Keeps the list sorted by ascending tag: adding 2 to a bag with 1 and 3 places it between them.
// If the tag is already present the old item wins and is returned, so callers must go on with the
// result and not with their own value.
void *vorn_property_bag_add(VornPropertyBag *bag, void *value)
{
    std::lock_guard<std::recursive_mutex> guard(world::world_mutex);
    auto *item = static_cast<VornPropertyBagItem *>(value);
    VornPropertyBagItem **link = &bag->head;
    while (*link && (*link)->tag < item->tag)
        link = &(*link)->next;
    if (*link && (*link)->tag == item->tag)
        return *link;
    // The new item takes over the rest of the chain before it is linked in, otherwise that rest
    // would be lost.
    item->next = *link;
    *link = item;
    return item;
}

// Lists the ancestors from the root down to the class itself. For Int32 the depth is 3 and the
// array holds Object, ValueType, Int32, so each class stands at its own depth minus one. The
// result is kept, so the parent must be final before the first call.
void vorn_class_setup_supertypes(VornClass *klass)
{
    if (klass->supertypes)
        return;
    int depth = 0;
    for (VornClass *k = klass; k; k = k->parent)
        ++depth;
    auto **supertypes = static_cast<VornClass **>(world::alloc0(sizeof(VornClass *) * depth));
    int i = depth - 1;
    for (VornClass *k = klass; k; k = k->parent)
        supertypes[i--] = k;
    klass->idepth = static_cast<uint16_t>(depth);
    klass->supertypes = supertypes;
}

bool vorn_class_is_corlib_type(VornClass *klass, const char *name_space, const char *name)
{
    return klass->image == world::core().image && strcmp(klass->name_space, name_space) == 0 &&
           strcmp(klass->name, name) == 0;
}

// Computes nothing and only marks the sizes as done.
void vorn_class_init_sizes(VornClass *klass) { klass->size_inited = 1; }

namespace {

// The interface methods an array implements through helpers: those of its declared interfaces
// and, depth first, of the interfaces they extend.
void collect_helper_targets(VornClass *iface, std::vector<VornMethod *> &targets)
{
    // The methods of a generic interface instance are inflated on demand, so this must run before
    // they are counted and read.
    vorn_class_setup_methods(iface);
    for (uint32_t i = 0; iface->methods && i < vorn_class_get_method_count(iface); ++i)
        targets.push_back(iface->methods[i]);
    // For IList of String the order is get_Item, then get_Count from ICollection, then
    // GetEnumerator from IEnumerable: three targets.
    for (int i = 0; i < iface->interface_count; ++i)
        collect_helper_targets(iface->interfaces[i], targets);
}

// Arrays: four runtime methods (five for jagged and multi-dimensional ones), then one helper
// per interface method, named as the array helper methods are.
void setup_array_methods(VornClass *klass)
{
    std::vector<VornMethod *> methods;
    // With the three helper targets of IList, an Int32 vector gets 4 + 3 = 7 methods and a vector
    // of vectors 5 + 3 = 8. A two-dimensional array has no interfaces and stays at 5.
    bool five = klass->byval_arg.type == VORN_TYPE_ARRAY || (klass->element_class && klass->element_class->rank);
    const char *runtime_names[] = {".ctor", "Get", "Set", "Address", ".ctor"};
    for (int i = 0; i < (five ? 5 : 4); ++i)
        methods.push_back(world::method(runtime_names[i], world::M_PUBLIC));
    std::vector<VornMethod *> targets;
    for (int i = 0; i < klass->interface_count; ++i)
        collect_helper_targets(klass->interfaces[i], targets);
    for (VornMethod *target : targets) {
        // The name uses the generic definition, as in System.Collections.Generic.IList`1.get_Item.
        // The target must therefore belong to a generic instance.
        VornClass *gtd = vorn_class_get_generic_class(target->klass)->container_class;
        std::string name = std::string("System.Collections.Generic.") + gtd->name + "." + target->name;
        VornMethod *helper = world::method(name.c_str(), world::M_PUBLIC | world::M_VIRTUAL | world::M_FINAL |
                                                             world::M_NEWSLOT);
        // The helper shares the signature record of the interface method, so parameters already
        // have the element type filled in.
        helper->signature = target->signature;
        methods.push_back(helper);
    }
    auto **array = static_cast<VornMethod **>(world::alloc0(sizeof(VornMethod *) * (methods.size() + 1)));
    for (size_t i = 0; i < methods.size(); ++i) {
        array[i] = methods[i];
        methods[i]->klass = klass;
    }
    // Arrays keep their count in VornClassArray, which is why attach_methods cannot be used for
    // them.
    reinterpret_cast<VornClassArray *>(klass)->method_count = static_cast<uint32_t>(methods.size());
    klass->methods = array;
}

} // namespace

// The number of helpers for one interface of the array: 3 targets over 1 interface give 3 for a
// vector. Without interfaces it returns 0 and avoids a division by zero.
int generic_array_methods(VornClass *klass)
{
    std::vector<VornMethod *> targets;
    for (int i = 0; i < klass->interface_count; ++i)
        collect_helper_targets(klass->interfaces[i], targets);
    return klass->interface_count ? static_cast<int>(targets.size()) / klass->interface_count : 0;
}

// Definitions have had their methods since they were built, so they leave at once. Arrays generate
// theirs, and generic instances inflate those of the definition in the same order, so an index
// means the same method in both. Other kinds keep a null table.
void vorn_class_setup_methods(VornClass *klass)
{
    if (klass->methods)
        return;
    if (klass->rank) {
        setup_array_methods(klass);
        return;
    }
    if (!vorn_class_is_ginst(klass))
        return;
    VornClass *definition = vorn_class_get_generic_class(klass)->container_class;
    uint32_t count = vorn_class_get_method_count(definition);
    auto **array = static_cast<VornMethod **>(world::alloc0(sizeof(VornMethod *) * (count + 1)));
    for (uint32_t i = 0; i < count; ++i)
        array[i] = world::inflate_method(definition->methods[i], klass);
    klass->methods = array;
}

// Interfaces are attached when a class is built, so only the flag is left to set.
void vorn_class_setup_interfaces(VornClass *klass, VornError *) { klass->interfaces_inited = 1; }

// The iterator is the next index stored in a pointer. It must start as null, which is index 0, and
// the call returns null once the table is used up or missing.
VornMethod *vorn_class_get_methods(VornClass *klass, void **iter)
{
    vorn_class_setup_methods(klass);
    auto index = reinterpret_cast<uintptr_t>(*iter);
    if (!klass->methods || index >= vorn_class_get_method_count(klass))
        return nullptr;
    *iter = reinterpret_cast<void *>(index + 1);
    return klass->methods[index];
}

VornMethodSignature *vorn_method_signature_checked_slow(VornMethod *m, VornError *) { return m->signature; }

// Answers null for every token and leaves the error untouched.
VornMethod *vorn_get_method_checked(VornImage *, uint32_t, VornClass *, VornGenericContext *, VornError *)
{
    return nullptr;
}

VornClass *vorn_class_inflate_generic_class_checked(VornClass *gklass, VornGenericContext *context, VornError *)
{
    return world::inflate_class(gklass, context);
}

VornType *vorn_class_inflate_generic_type_checked(VornType *type, VornGenericContext *context, VornError *)
{
    return world::inflate_type(type, context);
}

// The arguments come from klass_hint and the context parameter is ignored, so the hint must be the
// generic instance itself.
VornMethod *vorn_class_inflate_generic_method_full_checked(VornMethod *method, VornClass *klass_hint,
                                                           VornGenericContext *, VornError *)
{
    return world::inflate_method(method, klass_hint);
}

// Both outputs are written first, so a class without recorded pairs gives null and 0. The caller
// receives its own flat array, while the count is in pairs: four entries are reported as 2.
void vorn_class_get_overrides_full(VornImage *image, uint32_t type_token, VornMethod ***overrides,
                                   int32_t *num_overrides, VornGenericContext *, VornError *)
{
    std::lock_guard<std::recursive_mutex> guard(world::world_mutex);
    *overrides = nullptr;
    *num_overrides = 0;
    auto it = world::method_impls.find({image, type_token});
    if (it == world::method_impls.end() || it->second.empty())
        return;
    *overrides = static_cast<VornMethod **>(world::alloc0(sizeof(VornMethod *) * it->second.size()));
    for (size_t i = 0; i < it->second.size(); ++i)
        (*overrides)[i] = it->second[i];
    *num_overrides = static_cast<int32_t>(it->second.size() / 2);
}

VornGenericContext *vorn_generic_class_get_context(VornGenericClass *gclass) { return &gclass->context; }

VornGenericContext *vorn_class_get_context(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass ? &gclass->context : nullptr;
}

// The flag is what proves that the record is the larger inflated struct; the cast would read
// beyond a plain method.
VornGenericContext *vorn_method_get_context(VornMethod *method)
{
    return method->is_inflated ? &reinterpret_cast<VornMethodInflated *>(method)->context : nullptr;
}

// No method has type parameters of its own here.
VornGenericContainer *vorn_method_get_generic_container(VornMethod *) { return nullptr; }

bool vorn_class_is_open_constructed_type(VornType *t)
{
    if (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR)
        return true;
    return t->type == VORN_TYPE_GENERICINST && t->data.generic_class->context.class_inst->is_open;
}

namespace {
std::map<VornMethod *, unsigned> method_bits; // 1 re-abstracted, 2 covariant override
}

// Asking about a method that was never marked enters it with 0, so the answer is false for both
// questions.
bool vorn_method_get_is_reabstracted(VornMethod *method) { return method_bits[method] & 1; }
bool vorn_method_get_is_covariant_override_impl(VornMethod *method) { return method_bits[method] & 2; }
// The bits are combined and not assigned, so a method can carry both marks at once: 1 and 2 give
// 3.
void vorn_method_set_is_reabstracted(VornMethod *method) { method_bits[method] |= 1; }
void vorn_method_set_is_covariant_override_impl(VornMethod *method) { method_bits[method] |= 2; }

// Finds the class of a type. Primitives are recognised by their code, and arrays and pointers go
// through the cached builders, so the same pointer comes back every time. The byref bit is not
// looked at, so both types of a class lead to it. An unknown code gives null, which inflate_type
// expects.
VornClass *vorn_class_from_vorn_type_internal(VornType *type)
{
    world::Core &c = world::core();
    switch (type->type) {
    case VORN_TYPE_OBJECT:
        return c.object;
    case VORN_TYPE_STRING:
        return c.string;
    case VORN_TYPE_I4:
        return c.int32;
    case VORN_TYPE_U4:
        return c.uint32;
    case VORN_TYPE_I8:
        return c.int64;
    case VORN_TYPE_I:
        return c.intptr;
    case VORN_TYPE_BOOLEAN:
        return c.boolean;
    case VORN_TYPE_U1:
        return c.byte;
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return type->data.klass;
    case VORN_TYPE_SZARRAY:
        return world::szarray(type->data.klass);
    case VORN_TYPE_ARRAY:
        return world::md_array(type->data.array->eklass, type->data.array->rank);
    case VORN_TYPE_PTR:
        return world::pointer_to(vorn_class_from_vorn_type_internal(type->data.type));
    case VORN_TYPE_GENERICINST:
        return type->data.generic_class->cached_class;
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        return type->data.generic_param->param_class;
    default:
        return nullptr;
    }
}

// Null tells the caller that the class is no enum.
VornType *vorn_class_enum_basetype_internal(VornClass *klass)
{
    return klass->enumtype && klass->cast_class ? &klass->cast_class->byval_arg : nullptr;
}

// Compares the generic definition, so every instance of Nullable qualifies whatever its argument.
bool vorn_class_is_nullable(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass && gclass->container_class == world::core().nullable;
}

// Meaningful only after vorn_class_is_nullable has said yes, because for other classes the cast
// class is something else.
VornClass *vorn_class_get_nullable_param_internal(VornClass *klass) { return klass->cast_class; }

bool vorn_is_corlib_image(VornImage *image) { return image == world::core().image; }
VornImage *vorn_get_corlib(void) { return world::core().image; }

// The image is ignored. The core is built first, so its classes can be found even if nothing has
// asked for them yet.
VornClass *vorn_class_try_load_from_name(VornImage *, const char *name_space, const char *name)
{
    world::core();
    std::lock_guard<std::recursive_mutex> guard(world::world_mutex);
    auto it = world::by_name.find(std::string(name_space) + "." + name);
    return it == world::by_name.end() ? nullptr : it->second;
}

// Leaves out the dot when there is no namespace. Both branches return a fresh copy, so the result
// never shares memory with the class's own name.
char *vorn_type_get_full_name(VornClass *klass)
{
    if (klass->name_space && klass->name_space[0])
        return vorneg_g_strdup_printf("%s.%s", klass->name_space, klass->name);
    return world::keep_string(klass->name);
}

// Gives only Class:Method, without namespace or arguments, whatever the flag says. A method
// without an owner starts with the colon.
char *vorn_method_full_name(VornMethod *method, bool)
{
    return vorneg_g_strdup_printf("%s:%s", method->klass ? method->klass->name : "", method->name);
}

VornType *vorn_field_get_type_checked(VornClassField *field, VornError *) { return field->type; }

// Nothing to load, since new_image already marks the friend list as complete.
void vorn_assembly_load_friends(VornAssembly *) {}

// One store helper for each array class, so repeated requests get the same method. It names the
// array as its owner but is not entered in the array's method table.
VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *array_class)
{
    std::lock_guard<std::recursive_mutex> guard(world::world_mutex);
    VornMethod *&m = world::stelemrefs[array_class];
    if (!m) {
        m = world::method("virt_stelemref", world::M_PUBLIC | world::M_VIRTUAL);
        m->klass = array_class;
        m->wrapper_type = 1;
    }
    return m;
}

// Writes both outputs although there is nothing to report, so the caller does not read
// uninitialised values.
void vorn_reflection_get_dynamic_overrides(VornClass *, VornMethod ***overrides, int32_t *num_overrides, VornError *)
{
    *overrides = nullptr;
    *num_overrides = 0;
}

void vorn_reflection_call_is_assignable_to(VornClass *, VornClass *, bool *result, VornError *) { *result = false; }

// Accepts every instantiation, so constraints are not enforced at this point.
bool vorn_verifier_class_is_valid_generic_instantiation(VornClass *) { return true; }
