// Cache keys of reflection objects and type normalisation. Normalisation recurses once per
// level of generic arguments, which type signatures and parsed names bound.
#include "icall/reflection-cache.h"

#include <cstring>
#include <vector>

#include "icall/reflection-type-lookup.h"
#include "metadata/class-internals.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/generic-inst.h"
#include "metadata/inflate.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"
#include "utils/vorn-error-services.h"

// Provides a hash and an equality test for entries keyed by an item and a refclass, and rewrites
// generic instance types into a normal form. Hash and equality read the same two pointers and
// compare addresses, never contents, so equal entries hash alike. Normalisation hands back its
// argument unchanged whenever there is nothing to rewrite, and it calls itself on each generic
// argument first. A last helper tests whether an object's class lies outside the core library or
// is named TypeDelegator.
uint32_t vorn_reflected_hash(const void *a)
{
    const auto *entry = static_cast<const VornReflectedEntry *>(a);
    uint32_t seed = vorn_aligned_addr_hash(entry->item) + 0x9E3779B9u;
    seed ^= vorn_aligned_addr_hash(entry->refclass) + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    return seed;
}

bool vorn_reflected_equal(const void *a, const void *b)
{
    const auto *ea = static_cast<const VornReflectedEntry *>(a);
    const auto *eb = static_cast<const VornReflectedEntry *>(b);
    return ea->item == eb->item && ea->refclass == eb->refclass;
}

static VornType *type_of_class(VornClass *klass, bool byref)
{
    return byref ? m_class_get_this_arg(klass) : m_class_get_byval_arg(klass);
}

// A byref argument such as T& does not count, because replacing it with the bare definition would
// lose the byref.
static bool is_own_parameter(VornType *arg, VornGenericContainer *container, uint32_t position)
{
    return arg->type == VORN_TYPE_VAR && !arg->byref && arg->data.generic_param &&
           arg->data.generic_param->owner == container && arg->data.generic_param->num == position;
}

VornType *vorn_type_normalize(VornType *type)
{
    if (type->type != VORN_TYPE_GENERICINST)
        return type;
    VornGenericClass *gclass = type->data.generic_class;
    VornGenericInst *ginst = gclass->context.class_inst;
    // A closed instance mentions no type parameters, so neither rewrite below could apply to it.
    if (!ginst->is_open)
        return type;
    VornClass *gtd = gclass->container_class;
    VornGenericContainer *container = vorn_class_get_generic_container(gtd);
    std::vector<VornType *> argv(ginst->type_argc);
    bool own_parameters = true, changed = false;
    for (uint32_t i = 0; i < ginst->type_argc; i++) {
        VornType *arg = ginst->type_argv[i];
        argv[i] = vorn_type_normalize(arg);
        changed = changed || argv[i] != arg;
        // Tests the argument as given, at its own position: for a definition with parameters T and
        // U, the arguments (T, U) collapse to the definition, while (U, T) fail at position 0 and
        // stay an instance.
        own_parameters = own_parameters && is_own_parameter(arg, container, i);
    }
    if (own_parameters)
        return type_of_class(gtd, type->byref);
    // Returning the same pointer is what lets the caller's argv[i] != arg test work one level up.
    if (!changed)
        return type;
    VornClass *klass = vorn_class_bind_generic_parameters(gtd, static_cast<int>(argv.size()), argv.data(),
                                                          gclass->is_dynamic);
    return type_of_class(klass, type->byref);
}

bool vorn_reflection_is_usertype(VornObject **type_object)
{
    VornClass *klass = vorn_object_get_class(*type_object);
    return m_class_get_image(klass) != vorn_defaults.corlib || strcmp(m_class_get_name(klass), "TypeDelegator") == 0;
}
