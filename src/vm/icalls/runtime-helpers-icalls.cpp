// The object and class-initialisation internal calls of RuntimeHelpers and System.Object:
// shallow clones, identity hash codes, running a type's class constructor, and whether the
// calling thread still has the stack a deep recursion needs. Type handles come from managed code
// (a RuntimeTypeHandle's value): null is refused with an argument error.
#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/threads/vorn-threads.h"
#include "vm/types/class-init.h"
#include "vm/icalls/icall-frame.h"
#include "vm/threads/monitor.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/types/vtable.h"

namespace {

// The stack a call must leave below it, and what the interpreter must have of its own.
constexpr uintptr_t kSufficientStack = 160 * 1024;
constexpr size_t kInterpreterStack = 0x20000;

VornObject *result_of(VornObject **handle) { return handle ? *handle : nullptr; }

void run_class_constructor(VornType *handle, VornError *error)
{
    if (!handle) {
        vorn_error_set_argument_null(error, "handle", "%s", "");
        return;
    }
    VornClass *klass = vorn_class_from_vorn_type(handle);
    if (!klass) {
        vorn_error_set_argument_format(error, "handle", "assertion `%s' failed", "klass");
        return;
    }
    if (vorn_class_is_gtd(klass))
        return;
    if (VornVtable *vtable = vorn_class_vtable_checked(klass, error))
        vorn_runtime_class_init_full(vtable, error);
}

uintptr_t round_to_pages(uintptr_t size)
{
    const auto page = static_cast<uintptr_t>(vorn_pagesize());
    return (size + page - 1) / page * page;
}

} // namespace

VornObject *ves_icall_System_Object_MemberwiseClone_raw(VornObject **self)
{
    VornIcallEntryFrame frame;
    return result_of(vorn_object_clone_handle(self, &frame.error));
}

VornObject *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetObjectValue_raw(VornObject **obj)
{
    if (!*obj || !m_class_is_valuetype((*obj)->vtable->klass))
        return *obj;
    VornIcallEntryFrame frame;
    return result_of(vorn_object_clone_handle(obj, &frame.error));
}

int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalGetHashCode_raw(VornObject **obj)
{
    return vorn_object_hash_internal(*obj);
}

int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalTryGetHashCode_raw(VornObject **obj)
{
    return vorn_object_try_get_hash_internal(*obj);
}

void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunClassConstructor_raw(VornType *handle)
{
    VornIcallEntryFrame frame;
    run_class_constructor(handle, &frame.error);
}

bool ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_SufficientExecutionStack(void)
{
    VornThreadInfo *info = vorn_thread_info_current();
    if (!info || !info->stack_start_limit || !info->stack_end)
        return true;
    const uintptr_t limit = reinterpret_cast<uintptr_t>(info->stack_start_limit) + round_to_pages(kSufficientStack);
    const int here = 0;
    if (reinterpret_cast<uintptr_t>(&here) < limit)
        return false;
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks->is_interpreter_enabled && callbacks->is_interpreter_enabled() &&
        callbacks->interp_sufficient_stack && !callbacks->interp_sufficient_stack(kInterpreterStack))
        return false;
    return true;
}
