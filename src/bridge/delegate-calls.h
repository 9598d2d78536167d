// The calling convention of the managed callbacks (see delegates.h) for the bridge's C++ files:
// object arguments as handles freed after the call, a local exception slot handed to the
// caller, object results taken from their handle.
#pragma once

#include <type_traits>

#include "bridge/gchandles.h"
#include "utils/threads/vorn-threads-coop.h"

// A GC-unsafe region for a sequence that holds a managed object's address across calls.
struct QuorvexUnsafeRegion {
    VornStackData stackdata;
    void *cookie;
    QuorvexUnsafeRegion()
        : stackdata{&stackdata, "quorvex bridge"}, cookie(vorn_threads_enter_gc_unsafe_region_internal(&stackdata))
    {
    }
    ~QuorvexUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
    QuorvexUnsafeRegion(const QuorvexUnsafeRegion &) = delete;
    QuorvexUnsafeRegion &operator=(const QuorvexUnsafeRegion &) = delete;
};

// A managed object handed to a callback: a new normal handle, freed once the call is done.
struct QuorvexObjectArgument {
    GCHandle handle;
    explicit QuorvexObjectArgument(VornObject *object) : handle(quorvex_gchandle_new(object, false)) {}
    ~QuorvexObjectArgument() { quorvex_gchandle_free(handle); }
    QuorvexObjectArgument(const QuorvexObjectArgument &) = delete;
    QuorvexObjectArgument &operator=(const QuorvexObjectArgument &) = delete;
};

// The target of a handle a callback answered, the handle freed (0 gives null).
inline VornObject *quorvex_take_object(GCHandle handle)
{
    VornObject *object = quorvex_gchandle_get_target(handle);
    quorvex_gchandle_free(handle);
    return object;
}

// Calls a slot with a zeroed local exception slot and hands that slot to the caller.
template <typename Slot, typename... Args>
auto quorvex_call_slot(Slot slot, GCHandle *exception_gchandle, Args... args)
{
    GCHandle local = 0;
    if constexpr (std::is_void_v<decltype(slot(args..., &local))>) {
        slot(args..., &local);
        *exception_gchandle = local;
    } else {
        auto result = slot(args..., &local);
        *exception_gchandle = local;
        return result;
    }
}
