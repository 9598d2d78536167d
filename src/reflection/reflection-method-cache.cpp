// Filling the per-class cache of method objects (see reflection-method-cache.h). The array of a
// class is made once, sized by the class's MethodDef rows, in the class's memory manager; two
// threads making it at once agree through the property bag, which keeps the first.
#include "reflection/reflection-method-cache.h"

#include "metadata/types/generic-inst.h"
#include "metadata/image/mem-manager.h"

namespace {

// The MethodDef rows of a class's own methods (0-based first row, count), those of its
// definition for a generic instance; false for a class whose methods have no rows.
bool own_method_rows(VornClass *klass, uint32_t *first, uint32_t *count)
{
    VornClass *rows_of = vorn_class_is_ginst(klass)
                             ? reinterpret_cast<VornClassGenericInst *>(klass)->generic_class->container_class
                             : klass;
    return vorn_class_has_static_metadata(rows_of) && vorn_class_method_rows(rows_of, first, count) && *count > 0;
}

VornClassMethodObjects *class_method_objects(VornClass *klass)
{
    auto *cache =
        static_cast<VornClassMethodObjects *>(vorn_property_bag_get(&klass->infrequent_data, PROP_METHOD_OBJECTS));
    if (cache)
        return cache;
    uint32_t first = 0, count = 0;
    if (!own_method_rows(klass, &first, &count))
        return nullptr;
    cache = static_cast<VornClassMethodObjects *>(
        m_class_alloc0(klass, sizeof(VornClassMethodObjects) + count * sizeof(VornObject *)));
    cache->head.tag = PROP_METHOD_OBJECTS;
    cache->first_row = first + 1;
    cache->count = count;
    return static_cast<VornClassMethodObjects *>(vorn_property_bag_add(&klass->infrequent_data, cache));
}

// The method's slot, or count when the method does not own one: its row lies outside the
// class's rows, or it is an instance of a generic method (which shares its definition's row).
// Each row gives one method record per class, so the first object entered stays its row's.
uint32_t own_position(VornMethod *method, const VornClassMethodObjects *cache)
{
    if (method->is_inflated && reinterpret_cast<VornMethodInflated *>(method)->context.method_inst)
        return cache->count;
    uint32_t position = vorn_metadata_token_index(method->token) - cache->first_row;
    return position < cache->count ? position : cache->count;
}

} // namespace

void vorn_method_object_cache_put(VornMethod *method, VornObject *obj)
{
    VornClass *klass = method->klass;
    if (method->dynamic || method->sre_method || (method->token >> 24) != VORN_TABLE_METHOD ||
        vorn_metadata_has_updates() || m_class_get_mem_manager(klass)->collectible)
        return;
    VornClassMethodObjects *cache = class_method_objects(klass);
    if (!cache)
        return;
    uint32_t position = own_position(method, cache);
    if (position == cache->count)
        return;
    VornObject *empty = nullptr;
    __atomic_compare_exchange_n(&cache->slots()[position], &empty, obj, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED);
}
