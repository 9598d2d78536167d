// Thin internal calls of System.Environment and System.Diagnostics.Debugger: each forwards to the
// service that owns the fact (shutdown, exit code, clocks, processor limit, main arguments,
// debugger hooks). Texts from managed code are logged as plain text, never as a format.
#include <cstdlib>

#include "eglib/glib.h"
#include "metadata/debug/debug-info.h"
#include "utils/os/vorn-proclib.h"
#include "utils/os/vorn-time.h"
#include "vm/icalls/environment-icall-entries.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/object-layout.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

// The UTF-8 text of the string in the slot, or null for an empty slot (or a null slot).
char *utf8_of(VornObject **slot)
{
    if (!slot || !*slot)
        return nullptr;
    return vorn_string_to_utf8(reinterpret_cast<VornString *>(*slot));
}

VornString *string_in(VornObject **slot) { return slot ? reinterpret_cast<VornString *>(*slot) : nullptr; }

} // namespace

void ves_icall_System_Environment_Exit(int32_t result)
{
    vorn_environment_exitcode_set(result);
    if (!vorn_runtime_try_shutdown())
        vorn_thread_exit();
    vorn_runtime_quit_internal();
    exit(result);
}

void ves_icall_System_Environment_FailFast_raw(VornObject **message, VornObject **exception,
                                               VornObject **error_source)
{
    if (char *source = utf8_of(error_source)) {
        g_warning("Process terminated. %s", source);
        vorneg_g_free(source);
    } else {
        g_warning("Process terminated.");
    }
    if (char *text = utf8_of(message)) {
        g_warning("%s", text);
        vorneg_g_free(text);
    }
    if (exception && *exception)
        vorn_print_unhandled_exception_internal(*exception);
    abort();
}

VornObject *ves_icall_System_Environment_GetCommandLineArgs_raw(void)
{
    VornIcallEntryFrame frame;
    VornObject **args = vorn_runtime_get_main_args_handle(&frame.error);
    return args ? *args : nullptr;
}

int32_t ves_icall_System_Environment_get_ProcessorCount(void) { return vorn_cpu_limit(); }

int32_t ves_icall_System_Environment_get_TickCount(void)
{
    return static_cast<int32_t>(static_cast<uint32_t>(vorn_msec_boottime()));
}

int64_t ves_icall_System_Environment_get_TickCount64(void) { return vorn_msec_boottime(); }

int32_t ves_icall_System_Environment_get_ExitCode(void) { return vorn_environment_exitcode_get(); }

void ves_icall_System_Environment_set_ExitCode(int32_t value) { vorn_environment_exitcode_set(value); }

bool ves_icall_System_Diagnostics_Debugger_IsAttached_internal(void) { return vorn_is_debugger_attached(); }

bool ves_icall_System_Diagnostics_Debugger_IsLogging(void)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    return callbacks->debug_log_is_enabled && callbacks->debug_log_is_enabled();
}

void ves_icall_System_Diagnostics_Debugger_Log(int32_t level, VornObject **category, VornObject **message)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks->debug_log)
        callbacks->debug_log(level, string_in(category), string_in(message));
}
