// vorn_get_trace: an exception's recorded trace (three words per frame: address, generic-sharing
// context, JIT info) turned into the class library's stack-frame objects.
//
// Every object is held in a handle while the next one is allocated, so a collection in between
// finds them all. The recorded words are data the exception carries: a frame's JIT info comes
// from the table by address (or from the interpreter's own records), never from the recorded
// word, so a stale or forged word cannot be followed, and an unknown address leaves an empty frame.
#include "engine/exceptions/exception-trace.h"

#include "eglib/glib.h"
#include "engine/exceptions/exceptions.h"
#include "engine/unwind/stack-walk-generic.h"
#include "engine/debugger/seq-point-lookup.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/debug/debug-info.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/type-names.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/tables/jit-info.h"
#include "engine/interp-glue/interp-switch.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

VornClass *stack_frame_class(void)
{
    if (vorn_defaults.stack_frame_class)
        return vorn_defaults.stack_frame_class;
    return vorn_class_load_from_name(vorn_get_corlib(), "System.Diagnostics", "VornStackFrame");
}

bool shows_reflection_method(VornMethod *method)
{
    return method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD;
}

void store_ref(VornObject **slot, VornObject *value)
{
    vorn_gc_wbarrier_generic_store_internal(slot, value);
}

// The method a recorded frame ran: shared generic code is resolved through the generic context
// recorded with it (a word only code with a generic part records).
VornMethod *frame_method(VornJitInfo *ji, uintptr_t generic_info)
{
    if (ji->is_trampoline || !ji->has_generic_jit_info || !generic_info)
        return vorn_jit_info_get_method(ji);
    return get_method_from_stack_frame(ji, reinterpret_cast<void *>(generic_info));
}

// Fills one frame object from a frame of compiled code. False on an allocation error.
bool fill_frame(VornStackFrame **frame, VornJitInfo *ji, uintptr_t ip, uintptr_t generic_info, bool need_file_info,
                VornError *error)
{
    VornMethod *method = frame_method(ji, generic_info);
    auto *start = static_cast<uint8_t *>(ji->code_start);
    uint32_t native_offset = (uint32_t)(reinterpret_cast<uint8_t *>(ip) - start);
    (*frame)->native_offset = (int32_t)native_offset;
    (*frame)->method_address = (int64_t)(uintptr_t)start;
    (*frame)->method_index = VORN_STACK_FRAME_NO_METHOD_INDEX;
    (*frame)->il_offset = -1;
    if (!method)
        return true;
    if (shows_reflection_method(method)) {
        VornObject **object = vorn_method_get_object_handle(method, nullptr, error);
        if (!is_ok(error))
            return false;
        store_ref(&(*frame)->method, object ? *object : nullptr);
    } else {
        char *name = vorn_method_get_name_full(method, true, false, VORN_TYPE_NAME_FORMAT_IL);
        VornString *text = vorn_string_new_checked(name, error);
        vorneg_g_free(name);
        if (!is_ok(error))
            return false;
        store_ref(reinterpret_cast<VornObject **>(&(*frame)->internal_method_name),
                  &text->object);
    }
    VornDebugSourceLocation *location = vorn_debug_lookup_source_location(method, native_offset, vorn_domain_get());
    (*frame)->il_offset = location ? (int32_t)location->il_offset
                                   : vorn_get_seq_point_for_native_offset(method, (int32_t)native_offset);
    if (location && need_file_info) {
        VornString *file = location->source_file ? vorn_string_new_checked(location->source_file, error) : nullptr;
        if (!is_ok(error)) {
            vorn_debug_free_source_location(location);
            return false;
        }
        store_ref(reinterpret_cast<VornObject **>(&(*frame)->file_name),
                  file ? &file->object : nullptr);
        (*frame)->line_number = (int32_t)location->row;
        (*frame)->column_number = (int32_t)location->column;
    }
    vorn_debug_free_source_location(location);
    return true;
}

VornArray *build_trace(VornException *ex, int32_t skip, bool need_file_info, VornError *error)
{
    VornClass *klass = stack_frame_class();
    VornArray *recorded = ex ? ex->trace_ips : nullptr;
    uintptr_t frames = recorded ? recorded->max_length / 3 : 0;
    uintptr_t first = skip > 0 ? (uintptr_t)skip : 0;
    uintptr_t count = frames > first ? frames - first : 0;
    VornArray *array = vorn_array_new_checked(klass, count, error);
    if (!is_ok(error))
        return nullptr;
    VornObject **array_handle = vorn_handle_new(&array->object, nullptr);
    VornObject **trace_handle = vorn_handle_new(recorded ? &recorded->object : nullptr, nullptr);
    for (uintptr_t i = 0; i < count; i++) {
        auto *frame = reinterpret_cast<VornStackFrame *>(vorn_object_new_checked(klass, error));
        if (!is_ok(error))
            return nullptr;
        auto **frame_handle = reinterpret_cast<VornStackFrame **>(vorn_handle_new(&frame->object, nullptr));
        const auto *words = reinterpret_cast<const uintptr_t *>(reinterpret_cast<VornArray *>(*trace_handle)->vector);
        uintptr_t ip = words[3 * (first + i)];
        uintptr_t generic_info = words[3 * (first + i) + 1];
        if (VornJitInfo *ji = vorn_trace_frame_jit_info(words + 3 * (first + i))) {
            if (!fill_frame(frame_handle, ji, ip, generic_info, need_file_info, error))
                return nullptr;
        }
        auto *target = reinterpret_cast<VornArray *>(*array_handle);
        auto **slots = reinterpret_cast<VornObject **>(target->vector);
        vorn_gc_wbarrier_set_arrayref(target, &slots[i], &(*frame_handle)->object);
    }
    return reinterpret_cast<VornArray *>(*array_handle);
}

} // namespace

namespace {

// A recorded JIT info word names an interpreted method's JIT info only when the interpreter knows
// that record and its code holds the recorded address; the word itself is never followed.
struct InterpJitInfoMatch {
    uintptr_t ji;
    uintptr_t ip;
    VornJitInfo *found;
};

bool match_interp_jit_info(VornMethod *, void *code, void *user_data)
{
    auto *match = static_cast<InterpJitInfoMatch *>(user_data);
    auto *ji = static_cast<VornJitInfo *>(code);
    if (!ji || reinterpret_cast<uintptr_t>(ji) != match->ji)
        return false;
    auto start = reinterpret_cast<uintptr_t>(ji->code_start);
    if (match->ip >= start && match->ip < start + ji->code_size)
        match->found = ji;
    return false;
}

} // namespace

VornJitInfo *vorn_trace_frame_jit_info(const uintptr_t *triple)
{
    if (VornJitInfo *ji = vorn_jit_info_table_find_internal(reinterpret_cast<void *>(triple[0]), true, true))
        return ji;
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (!triple[2] || !vorn_use_interpreter || !callbacks || !callbacks->interp_jit_info_foreach)
        return nullptr;
    InterpJitInfoMatch match{triple[2], triple[0], nullptr};
    callbacks->interp_jit_info_foreach(match_interp_jit_info, &match);
    return match.found;
}

VornArray *vorn_get_trace(VornObject *exc, int32_t skip, bool need_file_info)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornException *ex = vorn_object_is_exception(exc) ? reinterpret_cast<VornException *>(exc) : nullptr;
    VornArray *result = build_trace(ex, skip, need_file_info, &error);
    if (!is_ok(&error)) {
        vorn_error_set_pending_exception(&error);
        return nullptr;
    }
    return result;
}
