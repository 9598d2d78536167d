// The stack-trace queries (see icall-stack-trace.h). The out slots are the managed caller's
// locals; objects are stored into them only after everything that can fail has succeeded.
#include "icall/runtime/icall-stack-trace.h"

#include "eglib/glib.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "vm/icalls/icall-frame.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/string.h"

// Answers managed stack queries by asking the runtime callbacks for a whole trace or for one
// frame, then turning native results into managed objects. A null exc slot is passed on as a null
// exception.
void ves_icall_System_Diagnostics_StackTrace_GetTrace(VornObject **exc, VornArray **res, int32_t skip,
                                                      bool need_file_info)
{
    *res = vorn_get_runtime_callbacks()->get_trace(exc ? *exc : nullptr, skip, need_file_info);
}

// The out slots are meaningful only after a true result, since offsets and line data are written
// before the method object is made.
bool ves_icall_System_Diagnostics_StackFrame_GetFrameInfo(int32_t skip, bool need_file_info, VornObject **method,
                                                          VornString **file, int32_t *il_offset, int32_t *native_offset,
                                                          int32_t *line, int32_t *column)
{
    VornIcallEntryFrame frame;
    VornMethod *found = nullptr;
    char *file_name = nullptr;
    int32_t location_il_offset = -1, location_line = 0, location_column = 0;
    if (skip < 0 || !vorn_get_runtime_callbacks()->get_frame_info(skip, &found, &location_il_offset, native_offset,
                                                                  &file_name, &location_line, &location_column))
        return false;
    // A negative IL offset means no known location: -1 is reported as offset, line and column 0.
    const bool located = location_il_offset >= 0;
    *il_offset = located ? location_il_offset : 0;
    bool ok = true;
    if (need_file_info) {
        *line = located ? location_line : 0;
        *column = located ? location_column : 0;
        // A frame without a file name is no failure; file is then left untouched.
        VornString *text = file_name ? vorn_string_new_checked(file_name, &frame.error) : nullptr;
        ok = is_ok(&frame.error);
        if (ok && text)
            *file = text;
    }
    // Freed before either error return, so neither one leaks the name.
    vorneg_g_free(file_name);
    if (!ok)
        return false;
    VornObject **object = vorn_method_get_object_handle(found, nullptr, &frame.error);
    if (!is_ok(&frame.error))
        return false;
    *method = object ? *object : nullptr;
    return true;
}
