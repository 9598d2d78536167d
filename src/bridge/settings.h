// The process-wide settings the bridge reads. The host's settings function fixes them before the
// bridge starts (the exception mode to 2, the rest as initialised here); nothing changes them
// afterwards.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// Diagnostics printed only when the log level is above 0 stay silent at 0.
extern int32_t quorvex_log_level;
// QuorvexObjCExceptionMode for the process; mode 4 also keeps the catching sends from being
// handed to managed code.
extern int32_t quorvex_marshal_objectivec_exception_mode;
// QuorvexManagedExceptionMode handed to managed start-up.
extern int32_t quorvex_marshal_managed_exception_mode;
// Assemblies are registered with the managed registrar as they are opened.
extern bool quorvex_supports_dynamic_registration;
// Selects the behaviour for a cooperatively suspended collector (never set in this system).
extern bool quorvex_is_gc_coop;

QUORVEX_END_DECLS
