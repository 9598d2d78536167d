// Exception helpers of compiled code (see jit-helpers.h): core-library exceptions created by
// type token, the throw helpers that leave a managed exception pending for their wrapper to
// throw, and the helpers that do nothing or stop the process by design.
#include "engine/helpers/jit-helpers.h"

#include <cstdlib>

#include "eglib/glib.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-desc.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"

namespace {

// Builds the managed exceptions that compiled code raises, in two ways. The
// vorn_create_corlib_exception functions return an exception object for the caller to throw; with
// one or two arguments, a failed creation leaves its error pending and returns null. The throw
// helpers return normally with the exception pending, so control comes back to their caller, which
// has to look for it. Fixed messages pass through a "%s" format, so a percent sign in one would
// stay plain text.
void raise(const char *name_space, const char *name, const char *message)
{
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, name_space, name, "%s", message);
    vorn_error_set_pending_exception(&error);
}

// The exception created from two argument handles, or null with the creation's error pending.
VornObject *corlib_exception(uint32_t token, VornObject *a1, VornObject *a2)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    // Creating the exception allocates, so the raw references are held through handles meanwhile.
    // The one-argument form passes null as the second, which still gets a handle of its own.
    VornObject **first = vorn_handle_new(a1, nullptr);
    VornObject **second = vorn_handle_new(a2, nullptr);
    VornObject **exc = vorn_exception_from_token_two_strings_checked(vorn_get_corlib(), token, first, second, &error);
    if (!is_ok(&error)) {
        vorn_error_set_pending_exception(&error);
        return nullptr;
    }
    // Read while the frame is open, because the handle ends with it.
    return *exc;
}

} // namespace

VornObject *vorn_create_corlib_exception_0(uint32_t token)
{
    return vorn_exception_from_token(vorn_get_corlib(), token);
}

VornObject *vorn_create_corlib_exception_1(uint32_t token, VornObject *arg)
{
    return corlib_exception(token, arg, nullptr);
}

VornObject *vorn_create_corlib_exception_2(uint32_t token, VornObject *arg1, VornObject *arg2)
{
    return corlib_exception(token, arg1, arg2);
}

void vorn_throw_method_access(VornMethod *caller, VornMethod *callee)
{
    char *callee_name = vorn_method_get_reflection_name(callee);
    char *caller_name = vorn_method_get_reflection_name(caller);
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, "System", "MethodAccessException",
                                 "Method `%s' is inaccessible from method `%s'", callee_name, caller_name);
    // The names are read while the message is formatted, so they can be freed only after that
    // call.
    vorneg_g_free(callee_name);
    vorneg_g_free(caller_name);
    vorn_error_set_pending_exception(&error);
}

void vorn_throw_ambiguous_implementation(void)
{
    raise("System.Runtime", "AmbiguousImplementationException", "Ambiguous implementation found");
}

void vorn_throw_bad_image(void)
{
    raise("System", "BadImageFormatException", "Bad IL format.");
}

void vorn_throw_not_supported(void)
{
    raise("System", "NotSupportedException", "");
}

void vorn_throw_platform_not_supported(void)
{
    raise("System", "PlatformNotSupportedException", "");
}

void vorn_throw_invalid_program(const char *text)
{
    VornError error;
    error_init(&error);
    // A null pointer must not reach "%s", so a missing text becomes an empty one.
    vorn_error_set_invalid_program(&error, "Invalid IL due to: %s", text ? text : "");
    vorn_error_set_pending_exception(&error);
}

void vorn_break(void) {}

void vorn_dummy_jit_icall(void) {}

void vorn_dummy_runtime_init_callback(void)
{
    // A negated string literal is false, so the assertion fails on every call and its text appears
    // in the failure message.
    g_assert(!"Runtime incorrectly configured to support runtime init callback from native-to-managed wrapper.");
}

void *vorn_fill_class_rgctx(void *, int32_t)
{
    // Control does not come back from here, which is why no value is returned.
    g_assert_not_reached();
}

void *vorn_fill_method_rgctx(void *, int32_t)
{
    g_assert_not_reached();
}
