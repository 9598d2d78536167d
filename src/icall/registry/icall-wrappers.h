// The handle-style wrapper rule. A body takes its arguments (references as handles) and a
// VornError last; its wrapper records the thread's handle frame, calls the body with a cleared
// error record, turns a set error into the thread's pending exception, reads a reference
// result out of its handle while the slot is live, restores the frame (releasing every handle
// the body made) and returns. VornIcallRaw<body>::call is the `_raw` wrapper the static table
// holds; VornIcallHelper<body>::call, for the marshalling helper family, first puts each object
// argument into a new handle.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"

struct VornAssembly;
struct VornObject;
struct VornType;

// Type and assembly arguments: the slot of the managed object, then the native entity.
struct VornTypeHandleArg {
    VornObject **handle;
    VornType *type;
};
struct VornAssemblyHandleArg {
    VornObject **handle;
    VornAssembly *assembly;
};
static_assert(sizeof(VornTypeHandleArg) == 2 * sizeof(void *) && sizeof(VornAssemblyHandleArg) == 2 * sizeof(void *));

// What a wrapper returns for a body's result: the object of a returned handle, else the value.
template <typename R> struct VornIcallResult {
    using type = R;
    static R read(R value) { return value; }
};
template <> struct VornIcallResult<void> {
    using type = void;
};
template <> struct VornIcallResult<VornObject **> {
    using type = VornObject *;
    static VornObject *read(VornObject **handle) { return handle ? *handle : nullptr; }
};

// The wrapper's view of an argument: helper-family wrappers take objects where bodies take
// handles.
template <typename P, bool Helper> struct VornIcallArg {
    using type = P;
    static P pass(P value) { return value; }
};
template <> struct VornIcallArg<VornObject **, true> {
    using type = VornObject *;
    static VornObject **pass(VornObject *obj) { return vorn_handle_new(obj, nullptr); }
};

// Steps of the rule around the body call, shared by every wrapper.
struct VornIcallFrame {
    VornHandleStackMark mark;
    VornError error;
    VornIcallFrame()
    {
        vorn_stack_mark_record(nullptr, &mark);
        error_init(&error);
    }
    void raise_pending()
    {
        if (!is_ok(&error))
            vorn_error_set_pending_exception_slow(&error);
    }
    ~VornIcallFrame() { vorn_stack_mark_pop(nullptr, &mark); }
    VornIcallFrame(const VornIcallFrame &) = delete;
    VornIcallFrame &operator=(const VornIcallFrame &) = delete;
};

template <auto Body, bool Helper, typename R, typename Params, typename Index> struct VornIcallWrapperImpl;

template <auto Body, bool Helper, typename R, typename Params, size_t... I>
struct VornIcallWrapperImpl<Body, Helper, R, Params, std::index_sequence<I...>> {
    template <size_t N> using Param = std::tuple_element_t<N, Params>;

    static typename VornIcallResult<R>::type call(typename VornIcallArg<Param<I>, Helper>::type... args)
    {
        VornIcallFrame frame;
        if constexpr (std::is_void_v<R>) {
            Body(VornIcallArg<Param<I>, Helper>::pass(args)..., &frame.error);
            frame.raise_pending();
        } else {
            R result = Body(VornIcallArg<Param<I>, Helper>::pass(args)..., &frame.error);
            frame.raise_pending();
            return VornIcallResult<R>::read(result);
        }
    }
};

template <auto Body, bool Helper> struct VornIcallWrapper;
template <typename R, typename... P, R (*Body)(P...), bool Helper>
struct VornIcallWrapper<Body, Helper>
    : VornIcallWrapperImpl<Body, Helper, R, std::tuple<P...>, std::make_index_sequence<sizeof...(P) - 1>> {
    static_assert(std::is_same_v<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>, VornError *>,
                  "a handle-style body takes its error record last");
};

template <auto Body> using VornIcallRaw = VornIcallWrapper<Body, false>;
template <auto Body> using VornIcallHelper = VornIcallWrapper<Body, true>;
