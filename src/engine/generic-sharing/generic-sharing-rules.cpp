// Generic sharing rules: the switches, context-used bits, which instantiations and methods may be
// shared, which shared methods take a method context, the shared form of a method built from
// interned shared type variables, and the value-type sharing tests. Type arguments are untrusted:
// an instantiation whose arity does not match its definition is simply not sharable.
#include "engine/generic-sharing/generic-sharing.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"

namespace {

// These are plain flags, not atomics, and the setters take no lock, so they must be set before
// other threads start asking about sharing. All three begin as false.
bool gshared_supported;
bool gsharedvt_supported;
bool partial_supported;

}  // namespace

void vorn_set_generic_sharing_supported(bool supported) { gshared_supported = supported; }
void vorn_set_generic_sharing_vt_supported(bool supported)
{
    // A false argument leaves the flag as it is: once value-type sharing is on, it stays on for
    // the process.
    if (supported)
        gsharedvt_supported = true;
}
void vorn_set_partial_sharing_supported(bool supported) { partial_supported = supported; }
// AOT-only mode turns partial sharing on whatever the setter last stored, so callers must ask here
// and not read the flag.
bool vorn_partial_sharing_enabled(void) { return partial_supported || vorn_aot_only; }
bool vorn_class_generic_sharing_enabled(VornClass *) { return gshared_supported; }

// --- context-used bits ------------------------------------------------------------------------------

namespace {

int inst_check_context_used(VornGenericInst *inst, int depth);

int class_context_used(VornClass *klass, int depth);

// Returns a mask of CLASS and METHOD bits. With recursive false, class and generic-instance types
// give 0, because class_context_used has just come from that class and inspects its instantiation
// itself; following the type again would return to the same class. Arrays are followed in both
// modes: for T[] the element class is T, whose own type is a VAR, so the result is the CLASS bit.
int type_check_context_used(VornType *type, bool recursive, int depth)
{
    switch (type->type) {
    case VORN_TYPE_VAR:
        return VORN_GENERIC_CONTEXT_USED_CLASS;
    case VORN_TYPE_MVAR:
        return VORN_GENERIC_CONTEXT_USED_METHOD;
    case VORN_TYPE_SZARRAY:
        return class_context_used(type->data.klass, depth);
    case VORN_TYPE_ARRAY:
        return class_context_used(type->data.array->eklass, depth);
    case VORN_TYPE_CLASS:
        return recursive ? class_context_used(type->data.klass, depth) : 0;
    case VORN_TYPE_GENERICINST: {
        if (!recursive)
            return 0;
        VornGenericContext *ctx = &type->data.generic_class->context;
        return inst_check_context_used(ctx->class_inst, depth) | inst_check_context_used(ctx->method_inst, depth);
    }
    default:
        return 0;
    }
}

// Types nest only as deep as their signatures, which the metadata reader bounds; the depth guard
// keeps a cyclic or hostile structure from recursing without end.
constexpr int kMaxDepth = 64;

int inst_check_context_used(VornGenericInst *inst, int depth)
{
    if (!inst || depth > kMaxDepth)
        return 0;
    int used = 0;
    for (uint32_t i = 0; i < inst->type_argc; ++i)
        used |= type_check_context_used(inst->type_argv[i], true, depth + 1);
    return used;
}

int class_context_used(VornClass *klass, int depth)
{
    if (!klass || depth > kMaxDepth)
        return 0;
    int used = type_check_context_used(m_class_get_byval_arg(klass), false, depth + 1);
    // A definition is judged by its container's own context, an instance by its actual arguments.
    // A class that is neither keeps the bits found through its type, which is how array element
    // classes are covered.
    if (vorn_class_is_gtd(klass)) {
        VornGenericContainer *c = vorn_class_get_generic_container(klass);
        used |= inst_check_context_used(c->context.class_inst, depth + 1) |
                inst_check_context_used(c->context.method_inst, depth + 1);
    } else if (vorn_class_is_ginst(klass)) {
        VornGenericContext *ctx = &vorn_class_get_generic_class(klass)->context;
        used |= inst_check_context_used(ctx->class_inst, depth + 1) |
                inst_check_context_used(ctx->method_inst, depth + 1);
    }
    return used;
}

}  // namespace

int vorn_class_check_context_used(VornClass *klass) { return class_context_used(klass, 0); }

int vorn_method_check_context_used(VornMethod *method)
{
    VornGenericContext *ctx = vorn_method_get_context_general(method, true);
    if (!ctx) {
        // Without a generic context only array classes can still mention a type variable, through
        // their element type, so every other class answers 0 at once.
        uint8_t t = m_class_get_byval_arg(method->klass)->type;
        return (t == VORN_TYPE_ARRAY || t == VORN_TYPE_SZARRAY) ? vorn_class_check_context_used(method->klass) : 0;
    }
    // The class is checked as well as the method context, and the masks are combined: a method
    // using both a class variable and a method variable reports both bits.
    return inst_check_context_used(ctx->class_inst, 0) | inst_check_context_used(ctx->method_inst, 0) |
           vorn_class_check_context_used(method->klass);
}

// --- sharability ------------------------------------------------------------------------------------

namespace {

bool is_type_var(const VornType *t) { return t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR; }

// The generic_param member of the type's union is only valid for VAR and MVAR, hence the test
// first. Null means either that the type is no variable or that it is a variable without a
// constraint.
VornType *shared_constraint(const VornType *t) { return is_type_var(t) ? t->data.generic_param->shared_constraint : nullptr; }

bool is_primitive_kind(uint8_t kind)
{
    // The range test relies on the type codes from BOOLEAN to R8 being contiguous, with CHAR and
    // the integer kinds between them. Native ints lie outside that range and are named separately.
    return (kind >= VORN_TYPE_BOOLEAN && kind <= VORN_TYPE_R8) || kind == VORN_TYPE_I || kind == VORN_TYPE_U;
}

bool is_enum_type(VornType *t)
{
    return t->type == VORN_TYPE_VALUETYPE && m_class_is_enumtype(t->data.klass);
}

bool is_generic_struct(VornType *t)
{
    return t->type == VORN_TYPE_GENERICINST && m_class_is_valuetype(t->data.generic_class->container_class);
}

bool is_nullable_definition(VornClass *klass) { return klass && klass == vorn_defaults.generic_nullable_class; }

bool arg_is_sharable(VornType *t, bool allow_type_vars, bool allow_partial, int depth);

bool inst_is_sharable(VornGenericInst *inst, bool allow_type_vars, bool allow_partial, int depth)
{
    // A missing instantiation restricts nothing, so a non-generic method of a generic class is
    // judged by its class arguments alone.
    if (!inst)
        return true;
    if (depth > kMaxDepth)
        return false;
    for (uint32_t i = 0; i < inst->type_argc; ++i)
        if (!arg_is_sharable(inst->type_argv[i], allow_type_vars, allow_partial, depth + 1))
            return false;
    return true;
}

// Decides whether one argument may be replaced by a shared type variable. Without partial sharing
// only non-byref references qualify. With it, primitives, enums and generic structs with sharable
// arguments do too: int passes, KeyValuePair<int, string> passes because both of its arguments do,
// and a plain struct such as DateTime fails.
bool arg_is_sharable(VornType *t, bool allow_type_vars, bool allow_partial, int depth)
{
    if (allow_type_vars && is_type_var(t)) {
        if (!shared_constraint(t))
            return true;
        // A variable that already has a constraint is judged by it: one constrained to object
        // counts as a reference, while one constrained to int is sharable only when partial
        // sharing is allowed.
        t = shared_constraint(t);
    }
    if (!allow_partial)
        return !t->byref && vorn_type_is_reference(t);
    if (t->byref)
        return false;
    if (vorn_type_is_reference(t) || is_primitive_kind(t->type) || is_enum_type(t))
        return true;
    if (is_generic_struct(t)) {
        VornGenericClass *g = t->data.generic_class;
        // Nullable is refused before its arguments are looked at, so Nullable<int> is not sharable
        // here even though int is.
        return !is_nullable_definition(g->container_class) &&
               inst_is_sharable(g->context.class_inst, allow_type_vars, allow_partial, depth + 1) &&
               inst_is_sharable(g->context.method_inst, allow_type_vars, allow_partial, depth + 1);
    }
    return false;
}

// Whether every argument is a primitive type or native int (none by reference).
bool inst_all_primitive(VornGenericInst *inst)
{
    if (!inst)
        return true;
    for (uint32_t i = 0; i < inst->type_argc; ++i) {
        VornType *t = inst->type_argv[i];
        if (t->byref || !is_primitive_kind(t->type))
            return false;
    }
    return true;
}

// Walks from Enum up through its parents and compares interfaces by class pointer, so an
// instantiated interface matches only if it is the very same class object.
bool enum_implements(VornClass *iface)
{
    VornClass *e = vorn_defaults.enum_class;
    for (VornClass *k = e; k; k = m_class_get_parent(k))
        for (uint16_t i = 0; i < k->interface_count; ++i)
            if (k->interfaces && k->interfaces[i] == iface)
                return true;
    return false;
}

// A primitive argument cannot stand for a parameter constrained to an interface Enum lacks (or to
// another parameter): shared code would call through a constraint the primitive's own type meets
// but the shared representation does not.
bool constraints_allow_primitives(VornGenericContainer *container)
{
    if (!container || !container->type_params)
        return true;
    for (int i = 0; i < container->type_argc; ++i) {
        // The constraint list ends with a null entry. Only interfaces and type variables can cause
        // a refusal; class constraints are passed over. For example, IComparable is accepted
        // because Enum implements it, but a constraint to another parameter U is refused.
        VornClass **c = container->type_params[i].constraints;
        for (; c && *c; ++c) {
            VornType *ct = m_class_get_byval_arg(*c);
            if ((m_class_is_interface(*c) || is_type_var(ct)) && !enum_implements(*c))
                return false;
        }
    }
    return true;
}

// An absent instantiation counts as all primitive, so M<int> on a non-generic class qualifies,
// while M<int, string> does not. Enums do not count as primitive here.
bool both_all_primitive(VornGenericContext *ctx)
{
    return inst_all_primitive(ctx->class_inst) && inst_all_primitive(ctx->method_inst);
}

bool mem_manager_collectible(VornMethod *m)
{
    // An inflated method is asked through its own memory manager and any other through its class.
    // A null manager counts as not collectible.
    VornMemManager *mm = m->is_inflated ? vorn_metadata_get_mem_manager_for_method(m) : m_class_get_mem_manager(m->klass);
    return mm && mm->collectible;
}

// True for a concrete value type, and for a variable already marked for value-type sharing. Other
// variables do not count, whatever their constraint.
bool is_value_arg(VornType *t)
{
    if (mini_is_gsharedvt_gparam(t))
        return true;
    return !vorn_type_is_reference(t) && !is_type_var(t);
}

bool inst_has_value_arg(VornGenericInst *inst)
{
    if (!inst)
        return false;
    for (uint32_t i = 0; i < inst->type_argc; ++i)
        if (is_value_arg(inst->type_argv[i]))
            return true;
    return false;
}

// A constrained variable is replaced by its constraint before the test. One constrained to object
// therefore passes as a reference, while one constrained to int fails, since it already stands for
// a particular value type.
bool inst_refs_or_free_vars(VornGenericInst *inst)
{
    if (!inst)
        return true;
    for (uint32_t i = 0; i < inst->type_argc; ++i) {
        VornType *t = inst->type_argv[i];
        VornType *c = shared_constraint(t);
        if (c)
            t = c;
        if (!(vorn_type_is_reference(t) || (is_type_var(t) && !shared_constraint(t))))
            return false;
    }
    return true;
}

}  // namespace

bool mini_generic_inst_is_sharable(VornGenericInst *inst, bool allow_type_vars, bool allow_partial)
{
    return inst_is_sharable(inst, allow_type_vars, allow_partial, 0);
}

// The method's own is_generic flag is not consulted: an uninflated generic method on a non-generic
// class answers false. Wrappers count only when they are inflated.
bool vorn_method_is_generic_impl(VornMethod *method)
{
    if (method->is_inflated)
        return true;
    return method->wrapper_type == 0 && vorn_class_is_gtd(method->klass);
}

// At least one instantiation must hold a value argument; one that holds none must consist of
// references or free variables. Foo<string>.Bar<int> passes: the class side has only a reference
// and the method side supplies the value. Foo<string>.Bar<string> fails, as it has nothing to
// share by value.
bool mini_is_gsharedvt_sharable_method(VornMethod *method)
{
    if (!gsharedvt_supported || !method->is_inflated)
        return false;
    VornGenericContext *ctx = &reinterpret_cast<VornMethodInflated *>(method)->context;
    bool class_vals = inst_has_value_arg(ctx->class_inst);
    bool method_vals = inst_has_value_arg(ctx->method_inst);
    if (!class_vals && !method_vals)
        return false;
    if (!class_vals && !inst_refs_or_free_vars(ctx->class_inst))
        return false;
    if (!method_vals && !inst_refs_or_free_vars(ctx->method_inst))
        return false;
    VornMethod *decl = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    // The declaring method's signature field is only read here, not loaded, so a method whose
    // signature has not been set up yet is answered with false.
    return decl && decl->signature;
}

// The order of the tests matters. Methods that are not generic, or whose memory is collectible,
// are refused first; then partial sharing is narrowed; then value-type sharing may accept at once.
// Only after that are the method's context and its class's context tested argument by argument.
bool vorn_method_is_generic_sharable_full(VornMethod *method, bool allow_type_vars, bool allow_partial,
                                          bool allow_gsharedvt)
{
    if (!vorn_method_is_generic_impl(method) || mem_manager_collectible(method))
        return false;
    VornClass *klass = method->klass;
    // Partial sharing is withdrawn, not the whole request: methods of Nullable and of dynamic
    // images can still be shared over references, or by value where the caller allows it.
    if (!vorn_partial_sharing_enabled() || is_nullable_definition(klass) ||
        (vorn_class_is_ginst(klass) && is_nullable_definition(vorn_class_get_generic_class(klass)->container_class)) ||
        vorn_image_is_dynamic(m_class_get_image(klass)))
        allow_partial = false;
    // This accepts before the argument tests below, so with allow_gsharedvt set a method can be
    // sharable although its arguments fail them. Callers that need to know which kind of sharing
    // applies must pass false.
    if (allow_gsharedvt && mini_is_gsharedvt_sharable_method(method))
        return true;
    if (method->is_inflated) {
        auto *inflated = reinterpret_cast<VornMethodInflated *>(method);
        VornGenericContext *ctx = &inflated->context;
        if (!ctx->class_inst && !ctx->method_inst)
            return false;
        if (!mini_generic_inst_is_sharable(ctx->class_inst, allow_type_vars, allow_partial) ||
            !mini_generic_inst_is_sharable(ctx->method_inst, allow_type_vars, allow_partial))
            return false;
        if (!inflated->declaring)
            return false;
        // The constraints come from the declaring method's container, as the open parameters carry
        // them. The check is needed only when every argument is primitive; the class parameters
        // get the same check further down.
        if (allow_partial && both_all_primitive(ctx) &&
            !constraints_allow_primitives(vorn_method_get_generic_container(inflated->declaring)))
            return false;
    }
    if (vorn_class_is_ginst(klass)) {
        VornGenericClass *g = vorn_class_get_generic_class(klass);
        VornGenericContext *ctx = &g->context;
        if (!mini_generic_inst_is_sharable(ctx->class_inst, allow_type_vars, allow_partial) ||
            !mini_generic_inst_is_sharable(ctx->method_inst, allow_type_vars, allow_partial))
            return false;
        if (!vorn_class_is_gtd(g->container_class))
            return false;
        VornGenericContainer *container = vorn_class_get_generic_container(g->container_class);
        // The argument count must equal the parameter count before anything pairs the two arrays
        // by index. A two-argument instantiation of a one-parameter definition is refused here.
        if (!container || container->type_argc <= 0 || !container->type_params || !ctx->class_inst ||
            static_cast<int>(ctx->class_inst->type_argc) != container->type_argc)
            return false;
        if (allow_partial && both_all_primitive(ctx) && !constraints_allow_primitives(container))
            return false;
    }
    // A method on the open definition has the definition's own variables as arguments, so it is
    // sharable only for callers that accept type variables.
    if (vorn_class_is_gtd(klass) && !allow_type_vars)
        return false;
    return true;
}

bool vorn_method_is_generic_sharable(VornMethod *method, bool allow_type_vars)
{
    return vorn_method_is_generic_sharable_full(method, allow_type_vars, vorn_partial_sharing_enabled(), true);
}

bool vorn_method_needs_static_rgctx_invoke(VornMethod *method, bool allow_type_vars)
{
    if (!gshared_supported)
        return false;
    if (!vorn_method_is_generic_sharable_full(method, allow_type_vars, vorn_partial_sharing_enabled(), true))
        return false;
    return method->is_inflated;
}

// Any non-abstract method of an interface counts, static ones included. A class that is itself a
// type variable is treated like an interface.
bool mini_method_is_default_method(VornMethod *method)
{
    VornClass *k = method->klass;
    bool iface = m_class_is_interface(k) || is_type_var(m_class_get_byval_arg(k));
    return iface && !(method->flags & METHOD_ATTRIBUTE_ABSTRACT);
}

// Shared code normally finds its class arguments through the receiver's vtable. Static methods
// have no receiver, value-type receivers are unboxed, and a default interface method's receiver
// has the implementing class's vtable, so these need the context passed in. The test does not ask
// whether the method is generic: a plain static method also answers true.
bool mini_method_needs_mrgctx(VornMethod *method)
{
    if (vorn_class_is_ginst(method->klass) && mini_method_is_default_method(method))
        return true;
    if ((method->flags & METHOD_ATTRIBUTE_STATIC) || m_class_is_valuetype(method->klass))
        return true;
    return vorn_method_get_context_general(method, true) != nullptr;
}

VornGenericContext *mini_method_get_context(VornMethod *method) { return vorn_method_get_context_general(method, true); }

// The class must be a generic instance or a definition; anything else stops at the assert. The
// pointer leads into the class's own data, so writing through it changes the class for everyone.
VornGenericContext *mini_class_get_context(VornClass *klass)
{
    if (vorn_class_is_ginst(klass))
        return &vorn_class_get_generic_class(klass)->context;
    g_assert(vorn_class_is_gtd(klass));
    return &vorn_class_get_generic_container(klass)->context;
}

VornMethod *vorn_method_get_declaring_generic_method(VornMethod *method)
{
    g_assert(method->is_inflated);
    return reinterpret_cast<VornMethodInflated *>(method)->declaring;
}

// --- shared type variables --------------------------------------------------------------------------

namespace {

// A shared generic parameter: the copy carries the constraint; `parent` is the parameter it was
// made from. The copy's type is what shared code sees.
struct SharedParam {
    VornGenericParam param;
    VornGenericParam *parent;
    // Callers receive the address of this member, and its generic_param points back into the same
    // record. A record must therefore never move or be freed once it is in the table, which is why
    // the map stores pointers.
    VornType type;
};

struct SharedKey {
    VornGenericParam *parent;
    VornType *constraint;
    bool operator==(const SharedKey &o) const
    {
        // The parameter is compared by identity but the constraint by structure, so two separately
        // built types for int find the same record. The hash must follow the same rule, which is
        // why it hashes the constraint's content and not its address.
        return parent == o.parent && vorn_metadata_type_equal(constraint, o.constraint);
    }
};
struct SharedKeyHash {
    size_t operator()(const SharedKey &k) const
    {
        // The shift drops low bits that alignment tends to leave zero. A parent at 0x1000 gives
        // 512, times 31 is 15872, and the constraint's hash is then mixed in by xor.
        return (reinterpret_cast<uintptr_t>(k.parent) >> 3) * 31 ^ vorn_metadata_type_hash(k.constraint);
    }
};

// No load context is collectible here, so one process-wide table serves every memory manager;
// its records live as long as the process, like the memory managers themselves.
std::mutex shared_params_lock;
std::unordered_map<SharedKey, SharedParam *, SharedKeyHash> *shared_params;

// Builds a readable name that the caller must free. A parameter T gives T_REF for object, T_INST
// for a generic instance and T_GSHAREDVT for value-type sharing; otherwise the constraint's name
// is appended in capitals, so System.Int32 would give T_SYSTEM.INT32. Only ASCII letters change,
// which leaves multibyte characters intact.
char *shared_param_name(VornGenericParam *par, VornType *constraint)
{
    const char *base = par->name ? par->name : "T";
    if (constraint->type == VORN_TYPE_OBJECT)
        return vorneg_g_strdup_printf("%s_REF", base);
    if (constraint->type == VORN_TYPE_GENERICINST)
        return vorneg_g_strdup_printf("%s_INST", base);
    if (constraint->type == VORN_TYPE_VALUETYPE && constraint->data.klass == vorn_defaults.typehandle_class)
        return vorneg_g_strdup_printf("%s_GSHAREDVT", base);
    char *full = vorn_type_get_full_name(vorn_class_from_vorn_type_internal(constraint));
    for (char *c = full; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
    char *name = vorneg_g_strdup_printf("%s_%s", base, full);
    vorneg_g_free(full);
    return name;
}

}  // namespace

// Returns the one shared variable for this parameter and constraint, so equal requests get the
// same pointer. The type passed in must be a type variable, since its generic_param is read
// unchecked. The constraint pointer is stored in both the key and the record, so it must live as
// long as the table.
VornType *mini_get_shared_gparam(VornType *t, VornType *constraint)
{
    VornGenericParam *par = t->data.generic_param;
    SharedKey key{par, constraint};
    {
        std::lock_guard<std::mutex> lock(shared_params_lock);
        if (!shared_params)
            shared_params = new std::unordered_map<SharedKey, SharedParam *, SharedKeyHash>();
        auto it = shared_params->find(key);
        if (it != shared_params->end())
            return &it->second->type;
    }
    g_assert(!par->owner || !par->owner->is_anonymous);
    // The record is built with the lock released, so naming the constraint through the metadata
    // code never runs under it. The price is that two threads may both miss, hence the second
    // lookup before inserting.
    auto *copy = g_new0(SharedParam, 1);
    copy->param.owner = par->owner;
    copy->param.num = par->num;
    copy->param.flags = par->flags;
    copy->param.token = par->token;
    copy->param.name = shared_param_name(par, constraint);
    copy->param.shared_constraint = constraint;
    copy->parent = par;
    copy->type = *t;
    copy->type.has_cmods = 0;
    // The struct copy still points at the original parameter. Without this redirection shared code
    // would see a variable with no shared constraint.
    copy->type.data.generic_param = &copy->param;
    std::lock_guard<std::mutex> lock(shared_params_lock);
    auto it = shared_params->find(SharedKey{par, constraint});
    if (it != shared_params->end()) {
        // Another thread made one first; ours was never handed out.
        vorneg_g_free(const_cast<char *>(copy->param.name));
        vorneg_g_free(copy);
        return &it->second->type;
    }
    (*shared_params)[SharedKey{par, constraint}] = copy;
    return &copy->type;
}

// --- shared forms -----------------------------------------------------------------------------------

namespace {

// Picks the type that stands for a whole group of arguments. Enums are reduced to their base type
// first, so an int-based enum shares with int. References collapse to object, so string and
// List<int> share one form, and a variable keeps the constraint it already has, or gets object.
VornType *shared_constraint_of(VornType *arg)
{
    VornType *t = arg;
    if (is_enum_type(t))
        t = vorn_class_enum_basetype_internal(t->data.klass);
    else if (t->type == VORN_TYPE_GENERICINST && m_class_is_enumtype(t->data.generic_class->container_class))
        t = vorn_class_enum_basetype_internal(t->data.generic_class->container_class);
    if (is_type_var(t))
        return shared_constraint(t) ? shared_constraint(t) : m_class_get_byval_arg(vorn_defaults.object_class);
    if (!t->byref && vorn_type_is_reference(t))
        return m_class_get_byval_arg(vorn_defaults.object_class);
    return m_class_get_byval_arg(vorn_class_from_vorn_type_internal(t));
}

VornGenericInst *get_shared_inst(VornGenericInst *inst, VornGenericContainer *container, bool all_vt, int depth);

VornType *get_shared_type(VornType *arg, VornType *param_type, bool all_vt, int depth)
{
    // In this mode the argument is ignored altogether: for Foo<string, int> both parameters become
    // value-type shared variables, the reference one included.
    if (all_vt)
        return mini_get_shared_gparam(param_type, m_class_get_byval_arg(vorn_defaults.typehandle_class));
    // A generic struct's layout depends on its arguments, so it is rebuilt over shared arguments
    // and that instance becomes the constraint. KeyValuePair<string, int> becomes a pair of a
    // T_REF-style key and an int-constrained value. If the inflation fails, g_error ends the
    // process.
    if (is_generic_struct(arg)) {
        VornGenericClass *g = arg->data.generic_class;
        VornGenericContainer *c = vorn_class_get_generic_container(g->container_class);
        VornGenericContext ctx{get_shared_inst(g->context.class_inst, c, false, depth + 1), nullptr};
        VornError error;
        error_init(&error);
        VornClass *k = vorn_class_inflate_generic_class_checked(g->container_class, &ctx, &error);
        if (!is_ok(&error))
            g_error("get_shared_type: %s", vorn_error_get_message(&error));
        return mini_get_shared_gparam(param_type, m_class_get_byval_arg(k));
    }
    // A plain struct stays concrete, so the resulting instantiation is shared only among uses of
    // that same struct.
    if (arg->type == VORN_TYPE_VALUETYPE && !is_enum_type(arg))
        return arg;
    return mini_get_shared_gparam(param_type, shared_constraint_of(arg));
}

VornGenericInst *get_shared_inst(VornGenericInst *inst, VornGenericContainer *container, bool all_vt, int depth)
{
    if (!inst || !container || depth > kMaxDepth)
        return inst;
    int n = inst->type_argc;
    // The parameters are indexed by argument position below: three arguments against two
    // parameters would read past the end of type_params. A mismatch returns the instantiation
    // unchanged instead.
    if (n != container->type_argc)
        return inst;
    VornType **argv = g_new0(VornType *, n);
    for (int i = 0; i < n; ++i) {
        VornGenericParam *p = &container->type_params[i];
        VornType *param_type = m_class_get_byval_arg(vorn_class_create_generic_parameter(p));
        argv[i] = get_shared_type(inst->type_argv[i], param_type, all_vt, depth);
    }
    VornGenericInst *res = vorn_metadata_get_generic_inst(n, argv);
    vorneg_g_free(argv);
    return res;
}

}  // namespace

// Reduces the method to its open declaration, replaces each argument by its shared form and
// inflates the declaration again. Wrappers set a not-supported error and give null, so callers
// must check the error before using the result.
VornMethod *mini_get_shared_method_full(VornMethod *method, int mode, VornError *error)
{
    error_init(error);
    if (method->wrapper_type) {
        vorn_error_set_not_supported(error, "shared form of a wrapper");
        return nullptr;
    }
    VornMethod *decl;
    if (method->is_generic || (!method->is_inflated && vorn_class_is_gtd(method->klass)))
        decl = method;
    else
        decl = vorn_method_get_declaring_generic_method(method);
    VornGenericContainer *container =
        decl->is_generic ? vorn_method_get_generic_container(decl) : vorn_class_get_generic_container(decl->klass);
    bool all_vt = (mode & VORN_SHARE_MODE_GSHAREDVT) != 0;
    // Even without the mode flag, value-type sharing is chosen when the arguments cannot be shared
    // by reference or partially. List<int> uses an int-constrained variable if partial sharing is
    // on, but the value-type form if it is off and value-type sharing is supported.
    if (!all_vt)
        all_vt = !vorn_method_is_generic_sharable_full(method, false, true, false) &&
                 mini_is_gsharedvt_sharable_method(method);
    VornGenericContext *ctx = vorn_method_get_context_general(method, true);
    // An open definition may have no context of its own; its container's context then supplies its
    // own parameters as arguments, and unconstrained ones end up constrained to object.
    if (!ctx && container)
        ctx = &container->context;
    VornGenericContext shared{};
    // For a generic method the container describes the method's parameters and its parent those of
    // the class. Each instantiation must be paired with the matching container, or the arity test
    // in get_shared_inst would compare unrelated counts.
    if (ctx) {
        VornGenericContainer *class_container =
            container && container->is_method ? container->parent : container;
        if (!class_container && vorn_class_is_gtd(decl->klass))
            class_container = vorn_class_get_generic_container(decl->klass);
        shared.class_inst = get_shared_inst(ctx->class_inst, class_container, all_vt, 0);
        shared.method_inst =
            container && container->is_method ? get_shared_inst(ctx->method_inst, container, all_vt, 0) : nullptr;
    }
    return vorn_class_inflate_generic_method_checked(decl, &shared, error);
}

VornMethod *mini_method_to_shared(VornMethod *method)
{
    if (!vorn_method_is_generic_impl(method))
        return nullptr;
    int mode;
    // The first attempt disallows value-type sharing, so a method that can only be shared that way
    // falls through to the second test and gets the matching mode. Null means not sharable; a
    // failure while building the form is fatal.
    if (vorn_method_is_generic_sharable_full(method, true, true, false))
        mode = 0;
    else if (vorn_method_is_generic_sharable_full(method, false, false, true))
        mode = VORN_SHARE_MODE_GSHAREDVT;
    else
        return nullptr;
    VornError error;
    VornMethod *res = mini_get_shared_method_full(method, mode, &error);
    if (!is_ok(&error))
        g_error("%s", vorn_error_get_message(&error));
    return res;
}

// --- value-type sharing tests -----------------------------------------------------------------------

namespace {

// Primitives are caught by the last clause. Generic instances count as value types because
// get_shared_type creates such constraints only from generic structs; generic reference types have
// already been reduced to object.
bool constraint_is_vt(VornType *c)
{
    return c && (c->type == VORN_TYPE_VALUETYPE || c->type == VORN_TYPE_GENERICINST ||
                 (c->type != VORN_TYPE_OBJECT && !vorn_type_is_reference(c) && !is_type_var(c)));
}

bool inst_has_gsharedvt(VornGenericInst *inst, int depth);

// Asks whether a value-type shared variable occurs anywhere in the arguments, also inside
// reference types: List<T_GSHAREDVT> is true although the list itself is just a pointer. Byrefs
// are false, whatever they point to.
bool type_is_gsharedvt(VornType *t, int depth)
{
    if (t->byref || depth > kMaxDepth)
        return false;
    if (is_type_var(t))
        return mini_is_gsharedvt_gparam(t);
    if (t->type == VORN_TYPE_GENERICINST) {
        VornGenericContext *ctx = &t->data.generic_class->context;
        return inst_has_gsharedvt(ctx->class_inst, depth + 1) || inst_has_gsharedvt(ctx->method_inst, depth + 1);
    }
    return false;
}

bool inst_has_gsharedvt(VornGenericInst *inst, int depth)
{
    if (!inst)
        return false;
    for (uint32_t i = 0; i < inst->type_argc; ++i)
        if (type_is_gsharedvt(inst->type_argv[i], depth))
            return true;
    return false;
}

// Asks whether the size of a value is unknown to shared code. List<T_GSHAREDVT> is false, since a
// reference has a fixed size, but KeyValuePair<T_GSHAREDVT, int> is true. A variable without any
// constraint counts as variable, and one constrained to a generic struct is judged by that struct.
bool type_is_variable(VornType *t, int depth)
{
    if (t->byref || depth > kMaxDepth)
        return false;
    if (is_type_var(t)) {
        VornType *c = shared_constraint(t);
        if (!c || mini_is_gsharedvt_gparam(t))
            return true;
        return c->type == VORN_TYPE_GENERICINST && type_is_variable(c, depth + 1);
    }
    if (t->type == VORN_TYPE_GENERICINST) {
        VornGenericClass *g = t->data.generic_class;
        if (!m_class_is_valuetype(g->container_class) || m_class_is_enumtype(g->container_class))
            return false;
        VornGenericInst *inst = g->context.class_inst;
        for (uint32_t i = 0; inst && i < inst->type_argc; ++i)
            if (type_is_variable(inst->type_argv[i], depth + 1))
                return true;
    }
    return false;
}

}  // namespace

bool mini_type_var_is_vt(VornType *type)
{
    g_assert(is_type_var(type));
    return constraint_is_vt(shared_constraint(type));
}

// The typehandle class as constraint is the marker that get_shared_type sets for value-type
// sharing, so the two must keep using the same class.
bool mini_is_gsharedvt_gparam(VornType *type)
{
    if (!is_type_var(type))
        return false;
    VornType *c = shared_constraint(type);
    return c && c->type == VORN_TYPE_VALUETYPE && c->data.klass == vorn_defaults.typehandle_class;
}

bool mini_is_gsharedvt_type(VornType *type) { return type_is_gsharedvt(type, 0); }
bool mini_is_gsharedvt_klass(VornClass *klass) { return mini_is_gsharedvt_type(m_class_get_byval_arg(klass)); }

bool mini_is_gsharedvt_signature(VornMethodSignature *sig)
{
    if (sig->ret && mini_is_gsharedvt_type(sig->ret))
        return true;
    for (int i = 0; i < sig->param_count; ++i)
        if (mini_is_gsharedvt_type(sig->params[i]))
            return true;
    return false;
}

bool mini_is_gsharedvt_inst(VornGenericInst *inst) { return inst_has_gsharedvt(inst, 0); }

// Narrower than the signature test below for bare variables: an unconstrained T is false here,
// while type_is_variable, which the signature test calls directly, reports it as true.
bool mini_is_gsharedvt_variable_type(VornType *type)
{
    if (type->byref)
        return false;
    if (mini_is_gsharedvt_gparam(type))
        return true;
    return type->type == VORN_TYPE_GENERICINST && type_is_variable(type, 0);
}

bool mini_is_gsharedvt_variable_signature(VornMethodSignature *sig)
{
    if (sig->ret && type_is_variable(sig->ret, 0))
        return true;
    for (int i = 0; i < sig->param_count; ++i)
        if (type_is_variable(sig->params[i], 0))
            return true;
    return false;
}
