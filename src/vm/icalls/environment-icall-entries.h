// The functions the internal-call table holds for System.Environment (exit, fail-fast, tick
// counts, processor count, command line, exit code) and System.Diagnostics.Debugger (attachment
// and logging hooks). Each forwards to the service that owns the fact.
//
// VORN_ENVIRONMENT_ICALL_ENTRY prefixes each declaration: the table declares them weak, so
// binaries that run on a stand-in of the runtime core see these entries empty.
#pragma once

#include <cstdint>

#ifndef VORN_ENVIRONMENT_ICALL_ENTRY
#define VORN_ENVIRONMENT_ICALL_ENTRY
#endif

struct VornObject;

VORN_ENVIRONMENT_ICALL_ENTRY void ves_icall_System_Environment_Exit(int32_t result);
// Logs the error source, the message (never as a format) and the exception, then aborts.
[[noreturn]] VORN_ENVIRONMENT_ICALL_ENTRY void ves_icall_System_Environment_FailFast_raw(VornObject **message,
                                                                                       VornObject **exception,
                                                                                       VornObject **error_source);
VORN_ENVIRONMENT_ICALL_ENTRY VornObject *ves_icall_System_Environment_GetCommandLineArgs_raw(void);
VORN_ENVIRONMENT_ICALL_ENTRY int32_t ves_icall_System_Environment_get_ProcessorCount(void);
VORN_ENVIRONMENT_ICALL_ENTRY int32_t ves_icall_System_Environment_get_TickCount(void);
VORN_ENVIRONMENT_ICALL_ENTRY int64_t ves_icall_System_Environment_get_TickCount64(void);
VORN_ENVIRONMENT_ICALL_ENTRY int32_t ves_icall_System_Environment_get_ExitCode(void);
VORN_ENVIRONMENT_ICALL_ENTRY void ves_icall_System_Environment_set_ExitCode(int32_t value);

VORN_ENVIRONMENT_ICALL_ENTRY bool ves_icall_System_Diagnostics_Debugger_IsAttached_internal(void);
VORN_ENVIRONMENT_ICALL_ENTRY bool ves_icall_System_Diagnostics_Debugger_IsLogging(void);
VORN_ENVIRONMENT_ICALL_ENTRY void ves_icall_System_Diagnostics_Debugger_Log(int32_t level, VornObject **category,
                                                                           VornObject **message);
