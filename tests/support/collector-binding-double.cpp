// The collector binding's double for binaries without the collector. See
// collector-binding-double.h.
#include "support/collector-binding-double.h"

#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/custom-attrs-services.h"
#include "utils/vorn-error-services.h"
#include "sgen/sgen-vorn-barriers.h"

namespace {

// Replaces the collector with plain tables: handles index a growing vector of targets, fixed roots
// are ordinary heap blocks listed by address, and write barriers are bare stores. Handles and
// roots each have their own mutex. The counting functions at the end let tests check that what was
// made was also freed.
constexpr VornGCHandle NORMAL_TYPE = 2;
constexpr VornGCHandle PINNED_TYPE = 3;

std::mutex handle_mutex;
std::vector<VornObject *> handle_targets;
std::vector<bool> handle_live;

std::mutex root_mutex;
std::vector<std::string> root_log;
std::map<void *, std::string> live_roots;

// The slot a value names, or -1.
long slot_of(VornGCHandle gchandle)
{
    VornGCHandle half = gchandle >> 1;
    VornGCHandle type = (half & 7) - 1;
    if (type != NORMAL_TYPE && type != PINNED_TYPE)
        return -1;
    size_t index = half >> 3;
    return index < handle_targets.size() ? (long)index : -1;
}

} // namespace

VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool pinned)
{
    std::lock_guard<std::mutex> guard(handle_mutex);
    handle_targets.push_back(obj);
    handle_live.push_back(true);
    VornGCHandle index = handle_targets.size() - 1;
    // The added 1 keeps the type bits nonzero, so even slot 0 has a nonzero handle: 6 when normal,
    // 8 when pinned.
    return (index * 8 + (pinned ? PINNED_TYPE : NORMAL_TYPE) + 1) << 1;
}

void vorn_gchandle_free_internal(VornGCHandle gchandle)
{
    std::lock_guard<std::mutex> guard(handle_mutex);
    long slot = slot_of(gchandle);
    if (slot < 0)
        return;
    // The slot is emptied but never reused, so other handles keep their indexes and a stale handle
    // reads as null.
    handle_targets[(size_t)slot] = nullptr;
    handle_live[(size_t)slot] = false;
}

VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle)
{
    std::lock_guard<std::mutex> guard(handle_mutex);
    long slot = slot_of(gchandle);
    return slot < 0 ? nullptr : handle_targets[(size_t)slot];
}

void *vorn_gc_alloc_fixed(size_t size, SgenRootDescriptor, VornGCRootSource, void *, const char *msg)
{
    void *block = vorneg_malloc0(size);
    std::lock_guard<std::mutex> guard(root_mutex);
    root_log.push_back(msg ? msg : "");
    live_roots[block] = msg ? msg : "";
    return block;
}

void vorn_gc_free_fixed(void *addr)
{
    {
        // The entry goes before the memory does; otherwise another thread could be given the same
        // address and have its new entry erased.
        std::lock_guard<std::mutex> guard(root_mutex);
        live_roots.erase(addr);
    }
    vorneg_g_free(addr);
}

void vorn_gc_wbarrier_set_arrayref_internal(VornArray *, void *slot_ptr, VornObject *value)
{
    *static_cast<VornObject **>(slot_ptr) = value;
}

void vorn_gc_wbarrier_set_field_internal(VornObject *, void *field_ptr, VornObject *value)
{
    *static_cast<VornObject **>(field_ptr) = value;
}

namespace object_double {

std::vector<std::string> &fixed_root_log() { return root_log; }

int live_fixed_roots()
{
    std::lock_guard<std::mutex> guard(root_mutex);
    return static_cast<int>(live_roots.size());
}

} // namespace object_double

namespace runtime_double {

int live_gc_handles()
{
    std::lock_guard<std::mutex> guard(handle_mutex);
    int live = 0;
    for (bool slot : handle_live)
        live += slot;
    return live;
}

} // namespace runtime_double
