// The collector double of the runtime-core tests. See gc-double.h.
#include "vm/support/gc-double.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "metadata/class-internals.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/gc-services.h"
#include "vm/error-callbacks.h"
#include "vm/handle-stack.h"
#include "vm/object-layout.h"
#include "sgen/sgen-vorn-barriers.h"

// As the collector does when a thread record goes away, a runtime-started thread becomes
// joinable. The reference is weak so binaries without the managed-thread layer do not pull it in.
extern void vorn_threads_add_joinable_runtime_thread(VornThreadInfo *thread_info) __attribute__((weak));

namespace {

struct State {
    std::mutex mutex;
    std::vector<void *> blocks;
    std::map<const void *, std::pair<size_t, std::string>> roots;
    std::vector<VornObject *> handles{nullptr};
    size_t limit = 256u << 20;
    int fail_next = 0;
    gc_double::Counters counters{};
};

State &state()
{
    static State *s = new State;
    return *s;
}

std::recursive_mutex gc_lock;
thread_local int gc_lock_depth;


__attribute__((noinline)) bool thread_state_init(VornThreadUnwindState *tctx)
{
    memset(&tctx->ctx, 0, sizeof tctx->ctx);
    tctx->ctx.gregs[VORN_AMD64_RSP] = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    tctx->ctx.gregs[VORN_AMD64_RIP] = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    tctx->valid = 1;
    return true;
}
bool thread_state_from_sigctx(VornThreadUnwindState *, void *) { return false; }
bool thread_state_from_handle(VornThreadUnwindState *, VornThreadInfo *, void *) { return false; }
void setup_async_callback(VornContext *, void (*)(void *), void *) {}

VornThreadInfoRuntimeCallbacks runtime_callbacks = {setup_async_callback, thread_state_from_sigctx,
                                                    thread_state_from_handle, thread_state_init};

void *allocate(size_t size)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.counters.allocations++;
    if (s.fail_next > 0) {
        s.fail_next--;
        return nullptr;
    }
    if (size > s.limit)
        return nullptr;
    void *block = calloc(1, size);
    if (block)
        s.blocks.push_back(block);
    return block;
}

template <typename T> T *new_object(VornVtable *vtable, size_t size)
{
    auto *obj = static_cast<VornObject *>(allocate(size));
    if (obj)
        obj->vtable = vtable;
    return reinterpret_cast<T *>(obj);
}

} // namespace

// The collector's thread hooks, which the runtime core's thread-layer callbacks reach: a record
// gets its handle stack on attach and loses it on detach; no method is an allocator wrapper and
// no thread is ever inside an allocation.
void *vorn_gc_thread_attach(VornThreadInfo *info)
{
    info->handle_stack = vorn_handle_stack_alloc();
    return info;
}

void vorn_gc_thread_detach(VornThreadInfo *info)
{
    vorn_handle_stack_free(static_cast<VornHandleStack *>(info->handle_stack));
    info->handle_stack = nullptr;
    if (vorn_threads_add_joinable_runtime_thread)
        vorn_threads_add_joinable_runtime_thread(info);
}

void vorn_gc_thread_detach_with_lock(VornThreadInfo *) {}
bool vorn_gc_thread_in_critical_region(VornThreadInfo *) { return false; }
bool vorn_gc_is_critical_method(VornMethod *) { return false; }

// The start-up entries record themselves in the start-up tests' call log, when one is linked.
namespace pending_double {
void record_call(const std::string &name) __attribute__((weak));
}
static void record_startup(const std::string &name)
{
    if (pending_double::record_call)
        pending_double::record_call(name);
}
void vorn_gc_base_init(void) { record_startup("vorn_gc_base_init"); }

// The collector keeps its own copy of the callback table it is handed.
static VornGCCallbacks gc_callbacks;
void vorn_gc_set_gc_callbacks(const VornGCCallbacks *callbacks)
{
    record_startup("vorn_gc_set_gc_callbacks");
    gc_callbacks = *callbacks;
}
VornGCCallbacks *vorn_gc_get_gc_callbacks(void) { return &gc_callbacks; }
void vorn_gc_init(void) { record_startup("vorn_gc_init"); }
void vorn_gc_init_icalls(void) { record_startup("vorn_gc_init_icalls"); }
uintptr_t vorn_gc_make_root_descr_refs(int words)
{
    record_startup("vorn_gc_make_root_descr_refs(" + std::to_string(words) + ")");
    return words >= 64 ? ~uintptr_t(0) : (uintptr_t(1) << words) - 1;
}

void vorn_gc_skip_thread_changing(bool skip)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().counters.skip_changes += skip ? 1 : 0;
}

void vorn_gc_skip_thread_changed(bool) {}

namespace {

// What the runtime core's thread-layer callbacks do, for binaries without the managed-thread
// layer: the collector's hooks alone (the thread tests install the runtime core's own).
bool ip_in_critical_region(void *) { return false; }
bool no_gc(uint32_t flags) { return (flags & VORN_THREAD_INFO_FLAGS_NO_GC) != 0; }
void flags_changing(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changing(no_gc(new_flags)); }
void flags_changed(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changed(no_gc(new_flags)); }

} // namespace

namespace gc_double {

void attach_thread()
{
    static std::once_flag once;
    std::call_once(once, [] {
        VornThreadInfoCallbacks callbacks = {vorn_gc_thread_attach,  vorn_gc_thread_detach,
                                             vorn_gc_thread_detach_with_lock, ip_in_critical_region,
                                             vorn_gc_thread_in_critical_region, flags_changing, flags_changed};
        vorn_thread_info_callbacks_init(&callbacks);
        vorn_thread_info_init(sizeof(VornThreadInfo));
        vorn_thread_info_runtime_init(&runtime_callbacks);
        // The binaries on this double do not run start-up: the runtime core's registration
        // with the error records that start-up makes is made here, before any test runs code.
        vorn_runtime_install_error_callbacks();
    });
    if (!vorn_thread_info_current_unchecked())
        vorn_thread_info_attach();
}

void detach_thread() { vorn_thread_info_detach(); }

Counters counters()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().counters;
}

void reset_counters()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().counters = {};
}

void set_allocation_limit(size_t limit)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().limit = limit;
}

void fail_next_allocations(int n)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().fail_next = n;
}

size_t root_size(const void *start)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().roots.find(start);
    return it == state().roots.end() ? 0 : it->second.first;
}

std::string root_name(const void *start)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().roots.find(start);
    return it == state().roots.end() ? "" : it->second.second;
}

int live_roots()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return (int)state().roots.size();
}

bool holding_gc_lock() { return gc_lock_depth > 0; }

} // namespace gc_double

VornObject *vorn_gc_alloc_obj(VornVtable *vtable, size_t size) { return new_object<VornObject>(vtable, size); }
VornObject *vorn_gc_alloc_pinned_obj(VornVtable *vtable, size_t size) { return new_object<VornObject>(vtable, size); }
VornObject *vorn_gc_alloc_mature(VornVtable *vtable, size_t size) { return new_object<VornObject>(vtable, size); }

VornArray *vorn_gc_alloc_vector(VornVtable *vtable, size_t size, uintptr_t max_length)
{
    auto *array = new_object<VornArray>(vtable, size);
    if (array)
        array->max_length = (uint32_t)max_length;
    return array;
}

VornArray *vorn_gc_alloc_pinned_vector(VornVtable *vtable, size_t size, uintptr_t max_length)
{
    return vorn_gc_alloc_vector(vtable, size, max_length);
}

VornArray *vorn_gc_alloc_array(VornVtable *vtable, size_t size, uintptr_t max_length, uintptr_t bounds_size)
{
    auto *array = vorn_gc_alloc_vector(vtable, size, max_length);
    if (array)
        array->bounds = reinterpret_cast<VornArrayBounds *>(reinterpret_cast<char *>(array) + size - bounds_size);
    return array;
}

VornString *vorn_gc_alloc_string(VornVtable *vtable, size_t size, int32_t len)
{
    auto *str = new_object<VornString>(vtable, size);
    if (str)
        str->length = len;
    return str;
}

static void count_barrier()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().counters.barrier_stores++;
}

void vorn_gc_wbarrier_generic_store_internal(void volatile *ptr, VornObject *value)
{
    __atomic_store_n(static_cast<VornObject *volatile *>(ptr), value, __ATOMIC_RELEASE);
    count_barrier();
}

void vorn_gc_wbarrier_set_arrayref_internal(VornArray *, void *slot_ptr, VornObject *value)
{
    vorn_gc_wbarrier_generic_store_internal(slot_ptr, value);
}

void vorn_gc_wbarrier_set_field_internal(VornObject *, void *field_ptr, VornObject *value)
{
    vorn_gc_wbarrier_generic_store_internal(field_ptr, value);
}

void vorn_gc_wbarrier_arrayref_copy_internal(void *dest_ptr, const void *src_ptr, int count)
{
    memmove(dest_ptr, src_ptr, (size_t)count * sizeof(void *));
    count_barrier();
}

// Copies count values of the class (its instance size less the object header each), as the
// collector's barrier does, and counts one barrier.
void vorn_gc_wbarrier_value_copy_internal(void *dest, const void *src, int count, VornClass *klass)
{
    // The class's size field, read directly: binaries of this double may link no type system.
    const auto instance = static_cast<size_t>(klass->instance_size);
    const size_t size = instance > sizeof(VornObject) ? instance - sizeof(VornObject) : 0;
    memmove(dest, src, size * static_cast<size_t>(count));
    count_barrier();
}

// Copies the fields after the header, as the collector's barrier does, and counts one barrier.
void vorn_gc_wbarrier_object_copy_handle(VornObject **obj, VornObject **src)
{
    // The class's size field, read directly: binaries of this double may link no type system.
    const auto size = static_cast<size_t>((*src)->vtable->klass->instance_size);
    memmove(reinterpret_cast<char *>(*obj) + sizeof(VornObject), reinterpret_cast<char *>(*src) + sizeof(VornObject),
            size - sizeof(VornObject));
    count_barrier();
}

// Copies the range and counts one barrier per copy.
static void range_copy(void *dest, const void *src, int size)
{
    memmove(dest, src, (size_t)size);
    count_barrier();
}

void *vorn_gc_get_range_copy_func(void) { return reinterpret_cast<void *>(range_copy); }

bool vorn_gc_is_moving(void) { return true; }

SgenRootDescriptor vorn_gc_make_vector_descr(void) { return 0x7; }

int vorn_gc_register_root(char *start, size_t size, SgenRootDescriptor, VornGCRootSource, void *, const char *msg)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().roots[start] = {size, msg ? msg : ""};
    return 1;
}

int vorn_gc_register_root_wbarrier(char *start, size_t size, SgenRootDescriptor, VornGCRootSource, void *,
                                   const char *msg)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().roots[start] = {size, msg ? msg : ""};
    return 1;
}

void vorn_gc_deregister_root(char *addr)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().roots.erase(addr);
}

void *vorn_gc_invoke_with_gc_lock(VornGCLockedCallbackFunc func, void *data)
{
    std::lock_guard<std::recursive_mutex> lock(gc_lock);
    {
        std::lock_guard<std::mutex> counting(state().mutex);
        state().counters.gc_lock_calls++;
    }
    gc_lock_depth++;
    void *result = func(data);
    gc_lock_depth--;
    return result;
}

void vorn_object_register_finalizer(VornObject *)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().counters.finalizers_registered++;
}

static VornGCHandle new_handle(VornObject *obj)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().handles.empty())
        state().handles.push_back(nullptr); // 0 is no handle, as in the runtime
    state().handles.push_back(obj);
    return (VornGCHandle)(state().handles.size() - 1);
}

VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool) { return new_handle(obj); }
VornGCHandle vorn_gchandle_new_weakref_internal(VornObject *obj, bool) { return new_handle(obj); }

VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return gchandle < state().handles.size() ? state().handles[gchandle] : nullptr;
}

void vorn_gchandle_free_internal(VornGCHandle gchandle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (gchandle < state().handles.size())
        state().handles[gchandle] = nullptr;
}

void vorn_gchandle_set_target(VornGCHandle gchandle, VornObject *obj)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (gchandle < state().handles.size())
        state().handles[gchandle] = obj;
}

void *vorn_gc_alloc_fixed(size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key, const char *msg)
{
    void *block = calloc(1, size);
    vorn_gc_register_root_wbarrier(static_cast<char *>(block), size, descr, source, key, msg);
    return block;
}

void vorn_gc_free_fixed(void *addr)
{
    vorn_gc_deregister_root(static_cast<char *>(addr));
    free(addr);
}

// Descriptors: the double encodes the reference bitmap's first word and the bit count, so
// tests can read back what the runtime core computed.
SgenRootDescriptor vorn_gc_make_descr_from_bitmap(const uintptr_t *bitmap, int numbits)
{
    return numbits > 0 ? bitmap[0] : 0;
}

SgenRootDescriptor vorn_gc_make_root_descr_user(VornGCRootMarkFunc marker)
{
    return (SgenRootDescriptor) reinterpret_cast<uintptr_t>(marker);
}
SgenRootDescriptor vorn_gc_make_root_descr_all_refs(int numbits) { return ((uintptr_t)1 << numbits) - 1; }

uintptr_t vorn_gc_make_descr_for_string(uintptr_t *, int) { return gc_double::kStringDescriptor; }

uintptr_t vorn_gc_make_descr_for_object(const uintptr_t *bitmap, int numbits, size_t)
{
    return numbits > 0 ? bitmap[0] : 0;
}

uintptr_t vorn_gc_make_descr_for_array(int vector, const uintptr_t *elem_bitmap, int numbits, size_t elem_size)
{
    return gc_double::array_descriptor(vector != 0, numbits > 0 ? elem_bitmap[0] : 0, elem_size);
}

uint32_t vorn_gc_get_vtable_bits(VornClass *) { return 0; }
