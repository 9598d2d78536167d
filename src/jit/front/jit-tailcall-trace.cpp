// The "tailcall" trace (see jit-tailcall.h): written to standard output through the foundation's
// print, only at debug level with the "tailcall" category on; the level and mask are read
// without a lock. Kept apart from the tail-call test so the back end's condition reporter links
// on its own.
#include <cstdarg>
#include <cstring>

#include "eglib/glib.h"
#include "eglib/gstr.h"
#include "jit/front/jit-tailcall.h"
#include "jit/ir/mini-type-services.h"
#include "metadata/types/method-full-name.h"
#include "utils/diagnostics/vorn-logger.h"

bool vorn_tailcall_tracing(void) { return vorn_trace_is_traced(G_LOG_LEVEL_DEBUG, VORN_TRACE_TAILCALL); }

void vorn_tailcall_print(const char *format, ...)
{
    if (!vorn_tailcall_tracing())
        return;
    va_list args;
    va_start(args, format);
    char *text = vorneg_g_strdup_vprintf(format, args);
    va_end(args);
    vorneg_g_print("%s", text);
    vorneg_g_free(text);
}

char *vorn_tailcall_method_name(VornMethod *m) { return m ? vorn_method_full_name(m, true) : vorneg_strdup("calli"); }

int vorn_is_not_supported_tailcall_helper(int value, const char *text, VornMethod *method, VornMethod *cmethod)
{
    if (!value || !vorn_tailcall_tracing())
        return value;
    char *caller = vorn_tailcall_method_name(method), *callee = vorn_tailcall_method_name(cmethod);
    bool blank = strchr(text, ' ') != nullptr;
    vorneg_g_print("%s %s -> %s %s%s%s:%d\n", "vorn_is_not_supported_tailcall_helper", caller, callee,
                   blank ? "(" : "", text, blank ? ")" : "", value);
    vorneg_g_free(caller);
    vorneg_g_free(callee);
    return value;
}

bool vorn_is_supported_tailcall_helper(bool value, const char *text)
{
    if (!value && vorn_tailcall_tracing())
        vorneg_g_print("%s %s\n", "vorn_is_supported_tailcall_helper", text);
    return value;
}

void vorn_tailcall_missed(const char *form, VornMethod *method, VornMethod *cmethod)
{
    if (!vorn_tailcall_tracing())
        return;
    char *caller = vorn_tailcall_method_name(method), *callee = vorn_tailcall_method_name(cmethod);
    vorn_tailcall_print("missed tailcall %s %s -> %s\n", form, caller, callee);
    vorneg_g_free(caller);
    vorneg_g_free(callee);
}
