// The functions the internal-call table holds for System.Environment (exit, fail-fast, tick
// counts, processor count, command line, exit code) and System.Diagnostics.Debugger (attachment
// and logging hooks). Each forwards to the service that owns the fact.
#pragma once

#include <cstdint>

struct VornObject;

void ves_icall_System_Environment_Exit(int32_t result);
// Logs the error source, the message (never as a format) and the exception, then aborts.
[[noreturn]] void ves_icall_System_Environment_FailFast_raw(VornObject **message,
                                                          VornObject **exception,
                                                          VornObject **error_source);
VornObject *ves_icall_System_Environment_GetCommandLineArgs_raw(void);
int32_t ves_icall_System_Environment_get_ProcessorCount(void);
int32_t ves_icall_System_Environment_get_TickCount(void);
int64_t ves_icall_System_Environment_get_TickCount64(void);
int32_t ves_icall_System_Environment_get_ExitCode(void);
void ves_icall_System_Environment_set_ExitCode(int32_t value);

bool ves_icall_System_Diagnostics_Debugger_IsAttached_internal(void);
bool ves_icall_System_Diagnostics_Debugger_IsLogging(void);
void ves_icall_System_Diagnostics_Debugger_Log(int32_t level, VornObject **category,
                                              VornObject **message);
