// Dynamic methods (see emit-dynamic-method.h). The references a dynamic method's IL uses live
// in its managed references array (which keeps them reachable) and, resolved, in the runtime
// method's data array. A reference to a dynamic method not created yet is an empty slot until
// that method is created; the JIT refuses an empty slot, so calling too early is an
// InvalidProgramException, never a read of a managed object as a method. Referrers waiting for
// a method are kept as weak handles in its referenced_by list, not as raw object pointers,
// because the collector moves objects. The list's first node is handed to a reference queue
// with the waited-for object, so a list left when that object dies uncreated is freed with it;
// creating the method frees the handles and empties the nodes, which stay the queue's.
// A method whose object died may still be running: a thread can be inside it (or hold an
// address of its code) after the last reference to the object went. Such a method is retired
// rather than freed, and each pass of the finalizer thread over the queue frees, in one world
// stop, the retired methods no stopped thread holds an address of the code of (compiled code or
// the interpreter's record and code of the method; a method never run has none and goes at
// once).
#include "icall/emit/emit-dynamic-method.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/emit/emit-method-builder.h"
#include "icall/emit/emit-tokens.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/types/method-signature.h"
#include "sgen/binding/sgen-vorn-refqueue.h"
#include "utils/locks/vorn-coop-sync.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-callback-calls.h"
#include "icall/emit/emit-type-builder.h"
#include "interp/core/interp-records.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/runtime-invoke.h"
#include "sgen/collection/sgen-stw.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/threads/vorn-threads.h"
#include "vm/tables/jit-info.h"

namespace {

VornReferenceQueue *dynamic_method_queue;
VornReferenceQueue *waiting_referrers_queue;
VornCoopMutex method_to_dyn_method_lock;
GHashTable *method_to_dyn_method;

VornReflectionDynamicMethod *dyn(VornObject **handle)
{
    return reinterpret_cast<VornReflectionDynamicMethod *>(*handle);
}

// Cells of methods whose object died, waiting until no thread runs them. Touched by the
// queue's callbacks (the finalizer thread), under retired_lock.
VornCoopMutex retired_lock;
GPtrArray *retired_methods;

VornMethod *method_of_cell(void *cell) { return *static_cast<VornMethod **>(cell); }

// The method leaves the map just before it is freed, so a method made later at its address
// never finds the dead one's entry.
void free_now(void *cell)
{
    VornMethod *method = method_of_cell(cell);
    {
        VornCoopMutexHold lock(&method_to_dyn_method_lock);
        auto handle = reinterpret_cast<VornGCHandle>(vorneg_g_hash_table_lookup(method_to_dyn_method, method));
        g_assert(handle && "dis_link");
        vorneg_g_hash_table_remove(method_to_dyn_method, method);
        vorn_gchandle_free(handle);
    }
    vorn_runtime_free_method(method);
    vorneg_g_free(cell);
}

void free_dynamic_method(void *cell)
{
    VornCoopMutexHold lock(&retired_lock);
    if (!retired_methods)
        retired_methods = vorneg_g_ptr_array_new();
    vorneg_g_ptr_array_add(retired_methods, cell);
}

struct RangeSet {
    std::vector<VornAddressRange> ranges;
    std::vector<size_t> owners;  // index of the retired cell each range belongs to
    size_t owner;
};

int add_chunk(void *data, int csize, int, void *user_data)
{
    auto *set = static_cast<RangeSet *>(user_data);
    auto start = reinterpret_cast<uintptr_t>(data);
    set->ranges.push_back({start, start + static_cast<uintptr_t>(csize)});
    set->owners.push_back(set->owner);
    return 0;
}

void add_interp_chunk(void *start, size_t size, void *user_data)
{
    auto *set = static_cast<RangeSet *>(user_data);
    auto begin = reinterpret_cast<uintptr_t>(start);
    set->ranges.push_back({begin, begin + size});
    set->owners.push_back(set->owner);
}

// The addresses by which a thread can be inside a method's code or about to jump into it: every
// chunk of its code manager, else the code its JIT info covers; and for the interpreter, the
// chunks of the method's arena (its record and transformed code, which the loop and the frames
// of a thread running it point into: frames on the native stack, and those of calls nested too
// deep for it in the blocks the thread's interpreter context lists; a frame slot kept for reuse
// may hold a finished call's record until the next call, and the method then waits for a later
// pass). (The runtime method
// record is not among them: with the object dead, nothing but a code address leads a thread into
// the method, and stale copies of the record's address would keep it forever.)
void add_method_ranges(VornMethod *method, RangeSet *set)
{
    interp_dynamic_method_chunks(method, add_interp_chunk, set);
    VornJitDynamicMethodInfo *info = vorn_dynamic_code_hash_lookup(method);
    if (info && info->code_mp) {
        vorn_code_manager_foreach(info->code_mp, add_chunk, set);
    } else if (info && info->ji) {
        auto start = reinterpret_cast<uintptr_t>(info->ji->code_start);
        set->ranges.push_back({start, start + static_cast<uintptr_t>(info->ji->code_size)});
        set->owners.push_back(set->owner);
    }
}

// Which of the cells' methods some stopped thread still holds an address of.
std::vector<bool> methods_in_use(GPtrArray *cells)
{
    RangeSet set;
    for (set.owner = 0; set.owner < cells->len; set.owner++)
        add_method_ranges(method_of_cell(g_ptr_array_index(cells, set.owner)), &set);
    std::vector<size_t> order(set.ranges.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return set.ranges[a].start < set.ranges[b].start; });
    std::vector<VornAddressRange> sorted(order.size());
    for (size_t i = 0; i < order.size(); i++)
        sorted[i] = set.ranges[order[i]];
    std::unique_ptr<bool[]> held(new bool[sorted.size() + 1]);
    if (!sorted.empty())
        vorn_threads_find_held_ranges(VORN_THREAD_INFO_FLAGS_NO_GC, sorted.data(), sorted.size(), held.get(),
                                      interp_thread_frame_blocks);
    std::vector<bool> in_use(cells->len, false);
    for (size_t i = 0; i < sorted.size(); i++)
        if (held[i])
            in_use[set.owners[order[i]]] = true;
    return in_use;
}

// After each pass over the queue: frees the retired methods no thread runs; the others wait
// for a later pass.
void free_retired_methods()
{
    GPtrArray *cells;
    {
        VornCoopMutexHold lock(&retired_lock);
        cells = retired_methods;
        retired_methods = nullptr;
    }
    if (!cells)
        return;
    std::vector<bool> in_use = methods_in_use(cells);
    GPtrArray *kept = nullptr;
    for (unsigned i = 0; i < cells->len; i++) {
        void *cell = g_ptr_array_index(cells, i);
        if (!in_use[i]) {
            free_now(cell);
            continue;
        }
        if (!kept)
            kept = vorneg_g_ptr_array_new();
        vorneg_g_ptr_array_add(kept, cell);
    }
    vorneg_g_ptr_array_free(cells, true);
    if (!kept)
        return;
    VornCoopMutexHold lock(&retired_lock);
    for (unsigned i = 0; retired_methods && i < retired_methods->len; i++)
        vorneg_g_ptr_array_add(kept, g_ptr_array_index(retired_methods, i));
    if (retired_methods)
        vorneg_g_ptr_array_free(retired_methods, true);
    retired_methods = kept;
}

// The queue's callback for a waited-for method's object that died: its list of waiting
// referrers, with the handles creation has not freed.
void free_waiting_referrers(void *first_node)
{
    auto *waiting = static_cast<GSList *>(first_node);
    for (GSList *link = waiting; link; link = link->next)
        if (link->data)
            vorn_gchandle_free(reinterpret_cast<VornGCHandle>(link->data));
    vorneg_g_slist_free(waiting);
}

// Records a referrer waiting for the dynamic method of waited_for; the list's first node goes to
// the queue with the object.
void add_waiting_referrer(VornObject **waited_for, VornObject *referrer)
{
    auto waiting = reinterpret_cast<void *>(vorn_gchandle_new_weakref(referrer, false));
    GSList *before = dyn(waited_for)->referenced_by;
    dyn(waited_for)->referenced_by = vorneg_g_slist_append(before, waiting);
    if (!before)
        vorn_gc_reference_queue_add_internal(waiting_referrers_queue, reinterpret_cast<GCObject *>(*waited_for),
                                             dyn(waited_for)->referenced_by);
}

void ensure_queue()
{
    if (__atomic_load_n(&dynamic_method_queue, __ATOMIC_ACQUIRE))
        return;
    vorn_loader_lock();
    if (!dynamic_method_queue) {
        waiting_referrers_queue = vorn_gc_reference_queue_new_internal(free_waiting_referrers);
        __atomic_store_n(&dynamic_method_queue,
                         vorn_gc_reference_queue_new_drained(free_dynamic_method, free_retired_methods),
                         __ATOMIC_RELEASE);
    }
    vorn_loader_unlock();
}

VornType *converted(VornObject *type_object, VornError *error)
{
    return vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error);
}

// The heap signature over the parameter types; the return type is void without one.
VornMethodSignature *dynamic_signature(VornReflectionDynamicMethod *dm, int32_t attrs, VornError *error)
{
    VornArray *params = dm->parameters;
    uint32_t count = params ? static_cast<uint32_t>(params->max_length) : 0;
    if (count > UINT16_MAX) {
        vorn_error_set_argument(error, "parameterTypes", "Too many parameters");
        return nullptr;
    }
    auto *sig = static_cast<VornMethodSignature *>(
        vorneg_g_calloc(1, offsetof(VornMethodSignature, params) + (count ? count : 1) * sizeof(VornType *)));
    sig->param_count = static_cast<uint16_t>(count);
    sig->sentinelpos = -1;
    sig->hasthis = (attrs & VORN_EMIT_METHOD_STATIC) ? 0 : 1;
    sig->ret = dm->rtype ? converted(dm->rtype, error) : m_class_get_byval_arg(vorn_defaults.void_class);
    for (uint32_t i = 0; sig->ret && i < count; i++) {
        VornObject *param = vorn_array_elements<VornObject *>(params)[i];
        sig->params[i] = param ? converted(param, error) : nullptr;
        if (!sig->params[i]) {
            if (is_ok(error))
                vorn_error_set_argument(error, "parameterTypes", "A parameter type is null");
            break;
        }
    }
    if (!is_ok(error) || !sig->ret) {
        vorneg_g_free(sig);
        return nullptr;
    }
    return sig;
}

VornImage *module_image(VornReflectionDynamicMethod *dm)
{
    return dm->module ? reinterpret_cast<VornReflectionModule *>(dm->module)->image : nullptr;
}

// Resolves each pair of the references array into refs (item, handle class). A dynamic method
// not created yet leaves an empty item and records this method among its referrers.
bool resolve_references(VornObject **method_object, void **refs, VornError *error)
{
    VornReflectionDynamicMethod *dm = dyn(method_object);
    uint32_t nrefs = static_cast<uint32_t>(dm->nrefs);
    for (uint32_t i = 0; i + 1 < nrefs; i += 2) {
        VornObject **ref = vorn_handle_new(vorn_array_elements<VornObject *>(dyn(method_object)->refs)[i], nullptr);
        if (*ref && vorn_is_sre_dynamic_method(vorn_object_get_class(*ref))) {
            refs[i] = dyn(ref)->mhandle;
            if (!refs[i])
                add_waiting_referrer(ref, *method_object);
            refs[i + 1] = vorn_defaults.methodhandle_class;
            continue;
        }
        VornClass *handle_class = nullptr;
        refs[i] = vorn_reflection_resolve_object(module_image(dyn(method_object)), *ref, &handle_class, nullptr, error);
        if (!refs[i])
            return false;
        refs[i + 1] = handle_class;
    }
    return true;
}

bool references_are_consistent(VornReflectionDynamicMethod *dm, VornError *error)
{
    uint32_t slots = dm->refs ? static_cast<uint32_t>(dm->refs->max_length) : 0;
    if (dm->nrefs < 0 || static_cast<uint32_t>(dm->nrefs) > slots || (dm->nrefs & 1)) {
        vorn_error_set_argument(error, "refs", "The references of the dynamic method are inconsistent");
        return false;
    }
    return true;
}

VornClass *declaring_class(VornReflectionDynamicMethod *dm, VornError *error)
{
    if (!dm->owner)
        return vorn_defaults.object_class;
    VornType *owner = converted(dm->owner, error);
    return owner ? vorn_class_from_vorn_type_internal(owner) : nullptr;
}

VornAssembly *owning_assembly(VornReflectionDynamicMethod *dm, VornClass *klass)
{
    if (dm->owner)
        return klass->image ? klass->image->assembly : nullptr;
    VornImage *image = module_image(dm);
    return image ? image->assembly : nullptr;
}

// Every referrer waiting for this method gets it in the slots that name this method; the list's
// nodes stay the queue's, emptied.
void patch_referrers(VornObject **method_object)
{
    GSList *waiting = dyn(method_object)->referenced_by;
    for (GSList *link = waiting; link; link = link->next) {
        auto handle = reinterpret_cast<VornGCHandle>(link->data);
        auto *referrer = reinterpret_cast<VornReflectionDynamicMethod *>(vorn_gchandle_get_target(handle));
        if (referrer && referrer->mhandle && referrer->refs) {
            void **data = reinterpret_cast<VornMethodWrapper *>(referrer->mhandle)->method_data;
            uint32_t count = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data[0]));
            for (uint32_t i = 0; i + 1 < count; i += 2) {
                if (vorn_array_elements<VornObject *>(referrer->refs)[i] == *method_object &&
                    data[i + 2] == vorn_defaults.methodhandle_class)
                    __atomic_store_n(&data[i + 1], dyn(method_object)->mhandle, __ATOMIC_RELEASE);
            }
        }
        vorn_gchandle_free(handle);
        link->data = nullptr;
    }
    dyn(method_object)->referenced_by = nullptr;
}

void register_method(VornObject **method_object, VornMethod *method)
{
    auto *cell = static_cast<VornMethod **>(vorneg_g_calloc(1, sizeof(VornMethod *)));
    *cell = method;
    if (!vorn_gc_reference_queue_add_internal(dynamic_method_queue, reinterpret_cast<GCObject *>(*method_object), cell))
        vorneg_g_free(cell);
    patch_referrers(method_object);
    VornCoopMutexHold lock(&method_to_dyn_method_lock);
    if (!method_to_dyn_method)
        __atomic_store_n(&method_to_dyn_method, vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal),
                         __ATOMIC_RELEASE);
    g_hash_table_insert(method_to_dyn_method, method,
                        reinterpret_cast<void *>(vorn_gchandle_new_weakref(*method_object, true)));
}

VornMethod *build(VornObject **method_object, VornObject **name, int32_t attrs, int32_t call_conv,
                  VornMethodSignature *sig, VornError *error)
{
    VornReflectionDynamicMethod *dm = dyn(method_object);
    VornEmitMethodBuilder rmb{};
    rmb.ilgen = dm->ilgen;
    rmb.rtype = dm->rtype;
    rmb.parameters = dm->parameters;
    rmb.attrs = static_cast<uint32_t>(attrs);
    rmb.call_conv = static_cast<uint32_t>(call_conv);
    rmb.type = dm->owner;
    rmb.name = reinterpret_cast<VornString *>(*name);
    rmb.init_locals = dm->init_locals;
    rmb.skip_visibility = dm->skip_visibility || dm->restricted_skip_visibility;
    rmb.nrefs = static_cast<uint32_t>(dm->nrefs);
    rmb.refs = static_cast<void **>(vorneg_g_calloc(rmb.nrefs + 1, sizeof(void *)));
    VornMethod *method = nullptr;
    VornClass *klass = nullptr;
    if (resolve_references(method_object, rmb.refs, error) && (klass = declaring_class(dyn(method_object), error))) {
        method = reflection_methodbuilder_to_vorn_method(klass, &rmb, sig, error);
        if (method)
            reinterpret_cast<VornEmittedMethod *>(method)->owner = owning_assembly(dyn(method_object), klass);
    }
    vorneg_g_free(rmb.refs);
    return method;
}

} // namespace

void vorn_reflection_emit_init(void)
{
    vorn_dynamic_images_init();
    vorn_coop_mutex_init_recursive(&method_to_dyn_method_lock);
    vorn_coop_mutex_init(&retired_lock);
}

void ves_icall_DynamicMethod_create_dynamic_method(VornObject **method_object, VornObject **name, int32_t attrs,
                                                   int32_t call_conv, VornError *error)
{
    if (!method_object || !*method_object || !name || !*name) {
        vorn_error_set_argument_null(error, "name", "%s", "The dynamic method or its name is null");
        return;
    }
    if (dyn(method_object)->mhandle) {
        vorn_error_set_invalid_operation(error, "%s", "The dynamic method has been created already");
        return;
    }
    ensure_queue();
    if (!references_are_consistent(dyn(method_object), error))
        return;
    VornMethodSignature *sig = dynamic_signature(dyn(method_object), attrs, error);
    if (!sig)
        return;
    VornMethod *method = build(method_object, name, attrs, call_conv, sig, error);
    if (!method) {
        vorneg_g_free(sig);
        return;
    }
    dyn(method_object)->mhandle = method;
    register_method(method_object, method);
}

void ves_icall_DynamicMethod_create_dynamic_method_raw(VornObject **method_object, VornObject **name, int32_t attrs,
                                                       int32_t call_conv)
{
    VornIcallRaw<ves_icall_DynamicMethod_create_dynamic_method>::call(method_object, name, attrs, call_conv);
}

VornGCHandle vorn_method_to_dyn_method(VornMethod *method)
{
    if (!__atomic_load_n(&method_to_dyn_method, __ATOMIC_ACQUIRE))
        return 0;
    VornCoopMutexHold lock(&method_to_dyn_method_lock);
    return reinterpret_cast<VornGCHandle>(vorneg_g_hash_table_lookup(method_to_dyn_method, method));
}
