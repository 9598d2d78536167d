// One call per engine callback slot. See runtime-callback-calls.h.
#include "vm/domain/runtime-callback-calls.h"
#include "vm/objects/reflection-object-hooks.h"

#include "eglib/glib.h"
#include "metadata/class/method-free.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "metadata/class/class-internals.h"

// Passes calls from the object model to the execution engine through the table that
// vorn_get_runtime_callbacks returns. The table is fetched anew on every call, and both the table
// and the slot are tested before use, so a wrapper can be reached before an engine has filled its
// slot. An empty slot gives a neutral answer where one exists; invoking and compiling have none
// and stop with an assertion instead. Freeing a method joins its slot with the reflection hooks
// and the metadata release, in a fixed order.
static VornRuntimeCallbacks *callbacks() { return vorn_get_runtime_callbacks(); }

void *vorn_runtime_callback_get_vtable_trampoline(VornVtable *vt, int slot_index)
{
    auto *cb = callbacks();
    return cb && cb->get_vtable_trampoline ? cb->get_vtable_trampoline(vt, slot_index) : nullptr;
}

void *vorn_runtime_callback_get_imt_trampoline(VornVtable *vt, int imt_slot_index)
{
    auto *cb = callbacks();
    return cb && cb->get_imt_trampoline ? cb->get_imt_trampoline(vt, imt_slot_index) : nullptr;
}

bool vorn_runtime_callback_imt_entry_inited(VornVtable *vt, int imt_slot_index)
{
    auto *cb = callbacks();
    return cb && cb->imt_entry_inited && cb->imt_entry_inited(vt, imt_slot_index);
}

bool vorn_runtime_callback_is_interpreter_enabled(void)
{
    auto *cb = callbacks();
    return cb && cb->is_interpreter_enabled && cb->is_interpreter_enabled();
}

// With the slot empty, null comes back and error is not written, so a null result does not by
// itself mean that error holds a failure.
void *vorn_runtime_callback_create_jit_trampoline(VornMethod *method, VornError *error)
{
    auto *cb = callbacks();
    return cb && cb->create_jit_trampoline ? cb->create_jit_trampoline(method, error) : nullptr;
}

bool vorn_runtime_callback_has_build_imt_trampoline(void)
{
    auto *cb = callbacks();
    return cb && cb->build_imt_trampoline;
}

void *vorn_runtime_callback_build_imt_trampoline(VornVtable *vt, VornImtCheckItem **items, int count, void *fail_tramp)
{
    auto *cb = callbacks();
    return cb && cb->build_imt_trampoline ? cb->build_imt_trampoline(vt, items, count, fail_tramp) : nullptr;
}

// Without the slot a function pointer is the code address itself: 0x1000 gives 0x1000 here, and
// the reverse call likewise returns its argument unchanged when its own slot is empty.
void *vorn_create_ftnptr(void *addr)
{
    auto *cb = callbacks();
    return cb && cb->create_ftnptr ? cb->create_ftnptr(addr) : addr;
}

void *vorn_get_addr_from_ftnptr(void *descr)
{
    auto *cb = callbacks();
    return cb && cb->get_addr_from_ftnptr ? cb->get_addr_from_ftnptr(descr) : descr;
}

VornObject *vorn_runtime_callback_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc,
                                                 VornError *error)
{
    auto *cb = callbacks();
    if (!cb || !cb->runtime_invoke)
        vorn_assertion_message(__FILE__, __LINE__, "callbacks.runtime_invoke");
    return cb->runtime_invoke(method, obj, params, exc, error);
}

void *vorn_compile_method_checked(VornMethod *method, VornError *error)
{
    // Reset before the slot is tested, unlike the invoke wrapper, which hands error on as the
    // caller left it.
    error_init(error);
    auto *cb = callbacks();
    if (!cb || !cb->compile_method)
        vorn_assertion_message(__FILE__, __LINE__, "callbacks.compile_method");
    return cb->compile_method(method, error);
}

void vorn_runtime_callback_free_method(VornMethod *method)
{
    auto *cb = callbacks();
    if (cb && cb->free_method)
        cb->free_method(method);
}

void vorn_runtime_free_method(VornMethod *method)
{
    if (method->dynamic)
        vorn_reflection_object_hooks()->method_clear_object(method);
    // The engine receives the method pointer, so this has to run while the record still exists;
    // after the next call method must not be used.
    vorn_runtime_callback_free_method(method);
    vorn_free_method(method);
}

void vorn_runtime_callback_init_delegate(VornObject **delegate, VornObject **target, void *addr, VornMethod *method,
                                         VornError *error)
{
    auto *cb = callbacks();
    if (cb && cb->init_delegate)
        cb->init_delegate(reinterpret_cast<VornDelegate **>(delegate), target, addr, method, error);
}
