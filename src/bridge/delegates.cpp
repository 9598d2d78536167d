// The callback table, the trampoline table, the initialisation options and the wrapper family:
// see delegates.h. A wrapper converts its object arguments to handles (ObjectArgument), calls
// the slot with a local exception slot (call_slot) and converts an object result back
// (take_object), as delegate-calls.h does; a checked wrapper first reports an empty slot
// (slot_missing).
#include "bridge/delegates.h"

#include <cstdlib>
#include "bridge/delegate-calls.h"
#include "bridge/output.h"
#include "bridge/peers.h"
#include "bridge/trampolines.h"
#include "platform/objc/objc-msgsend.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-members-query.h"
#include "vm/objects/object-layout.h"

// Holds the records shared with managed start-up and carries the host's calls into managed code
// through the slots of quorvex_delegates. The table has static storage, so a slot is null until it
// is filled, and that null is what the checked wrappers detect. A typical wrapper tests its slot,
// wraps object arguments in handles, calls through call_slot and turns a result handle back into
// an object. Direct wrappers skip the test, so start-up must have filled their slots before the
// first call. Native pointers, selectors and tokens pass through unchanged.
QuorvexDelegates quorvex_delegates;

template <typename Function> IMP as_imp(Function function) { return objc_function_cast<IMP>(function); }

// Entries are positional: release and retain must stay at 4 and 5, and the handle and flag methods
// at 15 to 18, to match QuorvexTrampolineSlot. The two nullptr entries occupy 8 and 12; dropping
// one would shift every later entry.
QuorvexTrampolines quorvex_trampolines = {{
    as_imp(quorvex_trampoline),
    as_imp(quorvex_stret_trampoline),
    as_imp(quorvex_fpret_single_trampoline),
    as_imp(quorvex_fpret_double_trampoline),
    as_imp(quorvex_release_trampoline),
    as_imp(quorvex_retain_trampoline),
    as_imp(quorvex_static_trampoline),
    as_imp(quorvex_ctor_trampoline),
    nullptr,
    as_imp(quorvex_static_fpret_single_trampoline),
    as_imp(quorvex_static_fpret_double_trampoline),
    as_imp(quorvex_static_stret_trampoline),
    nullptr,
    as_imp(quorvex_longret_trampoline),
    as_imp(quorvex_static_longret_trampoline),
    as_imp(quorvex_get_gchandle_trampoline),
    as_imp(quorvex_set_gchandle_trampoline),
    as_imp(quorvex_get_flags_trampoline),
    as_imp(quorvex_set_flags_trampoline),
}};

// Zero-filled until start-up sets it, so registration_map may still be null when
// quorvex_find_protocol_wrapper_type reads it.
QuorvexInitializationOptions quorvex_initialization_options;

namespace {

using ObjectArgument = QuorvexObjectArgument;

// Once the handle is freed it no longer keeps the object alive, so a caller holding the address
// across further calls must protect it itself.
VornObject *take_object(GCHandle handle) { return quorvex_take_object(handle); }

// Overwrites *exception_gchandle on every call, with 0 on success, so the pointer must not be null
// and an earlier unhandled exception stored there would be lost. The slot's result is returned
// even when the callback raised; callers look at the exception first.
template <typename Slot, typename... Args>
auto call_slot(Slot slot, GCHandle *exception_gchandle, Args... args)
{
    return quorvex_call_slot(slot, exception_gchandle, args...);
}

// True (with the product exception in *exception_gchandle) when the slot is empty.
bool slot_missing(const void *slot, const char *name, GCHandle *exception_gchandle)
{
    // A filled slot leaves *exception_gchandle untouched here; call_slot writes it afterwards.
    if (slot)
        return false;
    // Reporting goes through create_product_exception, itself a slot, so that one has to be filled
    // for any checked wrapper to report.
    char *message = quorvex_strdup_printf("The runtime function %s has been linked away.", name);
    *exception_gchandle = quorvex_create_product_exception(QUORVEX_ERROR_CALLBACK_LINKED_AWAY, message);
    // The text must outlive the call above, which receives the bare pointer.
    free(message);
    return true;
}

// Picks up exception_gchandle by name from the enclosing function, so it works only where a
// parameter is called that. The slot's name is also turned into text:
// CHECKED_SLOT(register_assembly) reports "The runtime function register_assembly has been linked
// away."
#define CHECKED_SLOT(name) (slot_missing(reinterpret_cast<const void *>(quorvex_delegates.name), #name, exception_gchandle))

}  // namespace

// Calls the slot directly because a failure is answered as the result, not through an
// out-parameter. The caller gets one handle either way and must free it; inner is only passed
// along and stays the caller's.
GCHandle quorvex_create_product_exception_with_inner_exception(int32_t code, GCHandle inner, const char *message)
{
    GCHandle raised = 0;
    GCHandle created = quorvex_delegates.create_product_exception(code, inner, message, &raised);
    if (!raised)
        return created;
    // Two handles could exist at this point; the unused one is freed so that only the raised
    // exception is handed out.
    quorvex_gchandle_free(created);
    return raised;
}

GCHandle quorvex_create_product_exception(int32_t code, const char *message)
{
    return quorvex_create_product_exception_with_inner_exception(code, 0, message);
}

void quorvex_register_assembly(VornObject *assembly, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(register_assembly))
        return;
    // Created after the slot test, so an empty slot costs no handle; the destructor frees it when
    // the function returns.
    ObjectArgument argument(assembly);
    call_slot(quorvex_delegates.register_assembly, exception_gchandle, argument.handle);
}

VornObject *quorvex_get_block_wrapper_creator(VornObject *method, int32_t parameter, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(get_block_wrapper_creator))
        return nullptr;
    ObjectArgument argument(method);
    // The result is taken before argument is destroyed, so the method's handle stays valid for the
    // whole call.
    return take_object(call_slot(quorvex_delegates.get_block_wrapper_creator, exception_gchandle, argument.handle, parameter));
}

void quorvex_register_entry_assembly(VornObject *assembly, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(register_entry_assembly))
        return;
    ObjectArgument argument(assembly);
    call_slot(quorvex_delegates.register_entry_assembly, exception_gchandle, argument.handle);
}

void quorvex_get_method_for_selector(Class klass, SEL selector, bool is_static, void *description,
                                     GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(get_method_for_selector))
        return;
    call_slot(quorvex_delegates.get_method_for_selector, exception_gchandle, klass, selector, is_static, description);
}

bool quorvex_is_parameter_transient(VornObject *method, int32_t parameter, GCHandle *exception_gchandle)
{
    // False here can also mean an empty slot, so callers must check *exception_gchandle before
    // trusting the answer.
    if (CHECKED_SLOT(is_parameter_transient))
        return false;
    ObjectArgument argument(method);
    return call_slot(quorvex_delegates.is_parameter_transient, exception_gchandle, argument.handle, parameter);
}

bool quorvex_is_parameter_out(VornObject *method, int32_t parameter, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(is_parameter_out))
        return false;
    ObjectArgument argument(method);
    return call_slot(quorvex_delegates.is_parameter_out, exception_gchandle, argument.handle, parameter);
}

void quorvex_get_method_and_object_for_selector(Class klass, SEL selector, bool is_static, id object,
                                                GCHandle *managed_receiver, void *description,
                                                GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(get_method_and_object_for_selector))
        return;
    // managed_receiver goes to the callback as is; a handle stored there is neither read nor freed
    // here and is left to the caller.
    call_slot(quorvex_delegates.get_method_and_object_for_selector, exception_gchandle, klass, selector, is_static,
              object, managed_receiver, description);
}

id quorvex_convert_smart_enum_to_nsstring(VornObject *value, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(convert_smart_enum_to_nsstring))
        return nil;
    ObjectArgument argument(value);
    return call_slot(quorvex_delegates.convert_smart_enum_to_nsstring, exception_gchandle, argument.handle);
}

VornObject *quorvex_convert_nsstring_to_smart_enum(id value, VornObject *enum_type, GCHandle *exception_gchandle)
{
    if (CHECKED_SLOT(convert_nsstring_to_smart_enum))
        return nullptr;
    // Only the managed type needs a handle; value is a native object and is passed directly.
    ObjectArgument argument(enum_type);
    return take_object(call_slot(quorvex_delegates.convert_nsstring_to_smart_enum, exception_gchandle, value, argument.handle));
}

void quorvex_gc_collect(GCHandle *exception_gchandle) { call_slot(quorvex_delegates.gc_collect, exception_gchandle); }

VornObject *quorvex_get_class(Class klass, GCHandle *exception_gchandle)
{
    return take_object(call_slot(quorvex_delegates.get_class, exception_gchandle, klass));
}

VornObject *quorvex_get_selector(SEL selector, GCHandle *exception_gchandle)
{
    return take_object(call_slot(quorvex_delegates.get_selector, exception_gchandle, selector));
}

bool quorvex_has_nsobject(id object, GCHandle *exception_gchandle)
{
    return call_slot(quorvex_delegates.has_nsobject, exception_gchandle, object);
}

id quorvex_get_handle_for_inativeobject(VornObject *object, GCHandle *exception_gchandle)
{
    ObjectArgument argument(object);
    return call_slot(quorvex_delegates.get_handle_for_inativeobject, exception_gchandle, argument.handle);
}

void quorvex_unregister_nsobject(id object, GCHandle peer, GCHandle *exception_gchandle)
{
    // peer already is a handle, so it is not wrapped again, and this function does not free it.
    call_slot(quorvex_delegates.unregister_nsobject, exception_gchandle, object, peer);
}

VornObject *quorvex_get_inative_object_dynamic(void *pointer, bool owns, VornObject *type, GCHandle *exception_gchandle)
{
    ObjectArgument argument(type);
    return take_object(call_slot(quorvex_delegates.get_inative_object_dynamic, exception_gchandle, pointer, owns, argument.handle));
}

void quorvex_dispose(VornObject *object, GCHandle *exception_gchandle)
{
    ObjectArgument argument(object);
    call_slot(quorvex_delegates.dispose, exception_gchandle, argument.handle);
}

GCHandle quorvex_create_runtime_exception(int32_t code, const char *message, GCHandle *exception_gchandle)
{
    // Returns the handle itself, not its target, so the caller frees it. Unlike
    // quorvex_create_product_exception, an exception raised by the callback arrives in
    // *exception_gchandle.
    return call_slot(quorvex_delegates.create_runtime_exception, exception_gchandle, code, message);
}

void quorvex_retain_nativeobject(VornObject *object, GCHandle *exception_gchandle)
{
    ObjectArgument argument(object);
    call_slot(quorvex_delegates.retain_nativeobject, exception_gchandle, argument.handle);
}

bool quorvex_attempt_retain_nsobject(VornObject *object, GCHandle *exception_gchandle)
{
    ObjectArgument argument(object);
    return call_slot(quorvex_delegates.attempt_retain_nsobject, exception_gchandle, argument.handle);
}

char *quorvex_type_get_full_name(VornType *type, GCHandle *exception_gchandle)
{
    // The callback expects an object, so the engine's type record is first turned into its
    // reflection object.
    ObjectArgument argument(vorn_type_get_object(type));
    return call_slot(quorvex_delegates.get_type_full_name, exception_gchandle, argument.handle);
}

char *quorvex_class_get_full_name(VornClass *klass, GCHandle *exception_gchandle)
{
    return quorvex_type_get_full_name(vorn_class_get_type(klass), exception_gchandle);
}

VornMethod *quorvex_get_managed_method_for_token(uint32_t token, GCHandle *exception_gchandle)
{
    GCHandle method = call_slot(quorvex_delegates.get_method_from_token, exception_gchandle, token);
    // With an exception pending the result is not interpreted, but its handle still has to be
    // freed.
    if (*exception_gchandle) {
        quorvex_gchandle_free(method);
        return nullptr;
    }
    VornObject *object = take_object(method);
    // A 0 handle gives a null object, which must not reach the field read in
    // quorvex_get_reflection_method_method.
    return object ? quorvex_get_reflection_method_method(object) : nullptr;
}

uint32_t quorvex_find_protocol_wrapper_type(uint32_t protocol_token)
{
    constexpr uint32_t NONE = 0xFFFFFFFFu;
    const QuorvexRegistrationMap *map = quorvex_initialization_options.registration_map;
    if (!map || !map->protocol_wrappers)
        return NONE;
    // Binary search over the half-open range from low to high, which relies on the list being in
    // ascending protocol_token order. With tokens 10, 20, 30 and a search for 30, middle is 1, 20
    // is too small, low becomes 2, and middle 2 matches.
    uint32_t low = 0, high = map->protocol_wrapper_count;
    while (low < high) {
        // Written this way because low + high could overflow 32 bits.
        uint32_t middle = low + (high - low) / 2;
        uint32_t token = map->protocol_wrappers[middle].protocol_token;
        if (token == protocol_token)
            return map->protocol_wrappers[middle].wrapper_token;
        if (token < protocol_token)
            low = middle + 1;
        else
            high = middle;
    }
    // Reached when the range is empty, which includes a list with a count of 0.
    return NONE;
}

VornMethod *quorvex_get_reflection_method_method(VornObject *method)
{
    // The reflection object's first field, right after the object header.
    return *reinterpret_cast<VornMethod **>(reinterpret_cast<uint8_t *>(method) + sizeof(VornObject));
}

VornMethod *quorvex_bridge_get_vorn_method(VornObject *method) { return quorvex_get_reflection_method_method(method); }
