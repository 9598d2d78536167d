// Cache keys of reflection objects and type normalisation. Normalisation recurses once per
// level of generic arguments, which type signatures and parsed names bound.
#include "reflection/reflection-cache.h"

#include <cstring>
#include <vector>

#include "reflection/reflection-type-lookup.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-update.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/tables/handle-stack.h"
#include "vm/tables/weak-hash-table.h"

#include "vm/objects/object.h"
// Keeps one reflection object per (item, refclass) pair in a memory manager and maps open generic
// instances to the type whose object they share. check_or_construct_handle probes the table with a
// key on its stack, runs the caller's construct callback without the lock on a miss, then probes
// again under the lock before it publishes. The helpers between them split by table kind, weak for
// collectible managers and concurrent for the others, and by whether an entry's generation
// matters. vorn_type_normalize works on types alone and never touches those tables.
int32_t vorn_class_ref_info_handle_count;

// Counter type word: a 32-bit integer counter of the runtime section.
constexpr int kRefInfoCounterType = 1024;

void vorn_reflection_init(void)
{
    vorn_counters_register("VornClass::ref_info_handle count", kRefInfoCounterType, &vorn_class_ref_info_handle_count);
}

uint32_t vorn_reflected_hash(const void *a)
{
    const auto *entry = static_cast<const VornReflectedEntry *>(a);
    uint32_t seed = vorn_aligned_addr_hash(entry->item) + 0x9E3779B9u;
    // The shifts mix the item's hash in unevenly, so swapping item and refclass normally gives a
    // different value.
    seed ^= vorn_aligned_addr_hash(entry->refclass) + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    return seed;
}

// Generation is left out here and in the hash, so a probe with generation 0 still finds an entry
// stored at generation 3.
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

// Position counts as well as owner: for a definition with parameters K, V, the instance over V, K
// fails at position 0, because V has num 1.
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
    if (!ginst->is_open)
        return type;
    VornClass *gtd = gclass->container_class;
    VornGenericContainer *container = vorn_class_get_generic_container(gtd);
    std::vector<VornType *> argv(ginst->type_argc);
    bool own_parameters = true, changed = false;
    for (uint32_t i = 0; i < ginst->type_argc; i++) {
        VornType *arg = ginst->type_argv[i];
        // Arguments go first, so nested instances collapse from the inside. With List's own T,
        // List<List<T>> turns its argument into the definition's type; changed becomes true,
        // own_parameters false, and the outer instance is rebound over the definition.
        argv[i] = vorn_type_normalize(arg);
        changed = changed || argv[i] != arg;
        own_parameters = own_parameters && is_own_parameter(arg, container, i);
    }
    // Must come before the changed test: own parameters are type variables, which normalise to
    // themselves, so changed is false here and the instance would be returned in place of its
    // definition.
    if (own_parameters)
        return type_of_class(gtd, type->byref);
    if (!changed)
        return type;
    VornClass *klass = vorn_class_bind_generic_parameters(gtd, static_cast<int>(argv.size()), argv.data(),
                                                          gclass->is_dynamic);
    // The rebound class knows nothing of the original by-reference flag, so it is applied again
    // here.
    return type_of_class(klass, type->byref);
}

bool vorn_reflection_is_usertype(VornObject **type_object)
{
    VornClass *klass = vorn_object_get_class(*type_object);
    return m_class_get_image(klass) != vorn_defaults.corlib || strcmp(m_class_get_name(klass), "TypeDelegator") == 0;
}

namespace {

bool updates_enabled()
{
    int modifiable = 0;
    return vorn_metadata_update_enabled(&modifiable);
}

// The cached object of key, or NULL; under the manager's lock. With check_generation, an entry
// older than the thread's generation is dropped (its key stays in the manager's arena).
VornObject *cached_object(VornMemManager *mm, VornReflectedEntry *key, bool check_generation)
{
    // The weak table is consulted without looking at generations.
    if (mm->collectible)
        return static_cast<VornObject *>(
            vorn_weak_hash_table_lookup(static_cast<VornWeakHashTable *>(mm->weak_refobject_hash), key));
    auto *table = static_cast<VornConcGHashTable *>(mm->refobject_hash);
    void *orig_key = nullptr, *value = nullptr;
    // The extended lookup also returns the stored key; the insertion generation is there, not in
    // the probe.
    if (!vorn_conc_g_hash_table_lookup_extended(table, key, &orig_key, &value))
        return nullptr;
    // An entry stored at generation 2 is dropped for a thread at generation 3, while one stored at
    // 3 is kept.
    if (check_generation &&
        static_cast<VornReflectedEntry *>(orig_key)->generation < vorn_metadata_update_get_thread_generation()) {
        vorn_conc_g_hash_table_remove(table, key);
        return nullptr;
    }
    return static_cast<VornObject *>(value);
}

// The cached object of key read without the manager's lock: the concurrent table takes readers
// beside its one writer (which holds the lock), and an entry, once published, stays until a
// metadata update drops it, which only the generation check under the lock does.
VornObject *cached_object_lock_free(VornMemManager *mm, VornReflectedEntry *key)
{
    // The weak table gets no lock-free read, so this path takes the lock itself and must not be
    // entered with it held.
    if (mm->collectible) {
        vorn_mem_manager_lock(mm);
        VornObject *found = cached_object(mm, key, false);
        vorn_mem_manager_unlock(mm);
        return found;
    }
    return static_cast<VornObject *>(vorn_conc_g_hash_table_lookup(static_cast<VornConcGHashTable *>(mm->refobject_hash), key));
}

// Call with the manager's lock held and a key that outlives the entry, since lookups hand that
// stored key back.
void publish_object(VornMemManager *mm, VornReflectedEntry *key, VornObject *obj)
{
    if (mm->collectible)
        vorn_weak_hash_table_insert(static_cast<VornWeakHashTable *>(mm->weak_refobject_hash), key, obj);
    else
        vorn_conc_g_hash_table_insert(static_cast<VornConcGHashTable *>(mm->refobject_hash), key, obj);
}

} // namespace

VornObject **check_or_construct_handle(VornMemManager *mem_manager, bool generation_exempt, VornClass *refclass,
                                       void *item, void *user_data, VornError *error,
                                       VornReflectionConstruct construct)
{
    error_init(error);
    // Comes before any probe, because the lookups use the table pointers without checking them.
    vorn_mem_manager_init_reflection_hashes(mem_manager);
    const bool check_generation = !generation_exempt && updates_enabled();
    VornReflectedEntry probe = {item, refclass, 0};
    // When generations matter the lock-free read is skipped, since a stale entry may have to be
    // removed, and that needs the lock.
    VornObject *found = check_generation ? nullptr : cached_object_lock_free(mem_manager, &probe);
    if (!found && check_generation) {
        vorn_mem_manager_lock(mem_manager);
        found = cached_object(mem_manager, &probe, true);
        vorn_mem_manager_unlock(mem_manager);
    }
    if (found)
        return vorn_handle_new(found, nullptr);
    // Runs outside the lock, so several threads can build an object for the same pair at once.
    VornObject **made = construct(refclass, item, user_data, error);
    if (!is_ok(error))
        return nullptr;
    // No object without an error gives an empty handle, distinct from the null returned on error;
    // neither result is cached, so the next request constructs again.
    if (!made || !*made)
        return vorn_handle_new(nullptr, nullptr);
    vorn_mem_manager_lock(mem_manager);
    // Another thread may have published during construction; its object then wins and this
    // thread's is dropped.
    found = cached_object(mem_manager, &probe, false);
    if (!found) {
        // The stack probe dies with this call, so the table gets a copy in the manager's memory.
        auto *key = static_cast<VornReflectedEntry *>(vorn_mem_manager_alloc0(mem_manager, sizeof(VornReflectedEntry)));
        *key = {item, refclass, check_generation ? vorn_metadata_update_get_thread_generation() : 0};
        publish_object(mem_manager, key, *made);
    }
    vorn_mem_manager_unlock(mem_manager);
    return found ? vorn_handle_new(found, nullptr) : made;
}
