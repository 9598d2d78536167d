// The two stack-trace queries of the class library: the frames of an exception's recorded trace
// as System.Diagnostics.VornStackFrame objects, and the frame a given number of counted frames
// above the caller. Both forward to the engine's runtime callbacks (slots 26 and 27).
#pragma once

#include <cstdint>

struct VornArray;
struct VornObject;
struct VornString;

// exc: the address of the exception reference; res: the out slot of the frame array (null
// after an allocation error, which is then pending).
void ves_icall_System_Diagnostics_StackTrace_GetTrace(VornObject **exc, VornArray **res, int32_t skip,
                                                      bool need_file_info);
// False when no such frame exists (a negative skip counts as none). Without a source location
// the IL offset is 0 and, with file information asked for, line and column are 0 and no file
// name is stored.
bool ves_icall_System_Diagnostics_StackFrame_GetFrameInfo(int32_t skip, bool need_file_info, VornObject **method,
                                                          VornString **file, int32_t *il_offset, int32_t *native_offset,
                                                          int32_t *line, int32_t *column);
