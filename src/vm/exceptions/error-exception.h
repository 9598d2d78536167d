// Conversion of an error record into the managed exception it describes. The records live in
// the foundation layer (utils/diagnostics/vorn-error.h) and know nothing of objects; building exceptions
// needs the exception factories, strings and handle frames of the runtime core.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornObject;

// Builds the exception for error inside a handle frame and answers the object itself; null
// with error_out set when it could not be built (error_out is initialised here). Code 0 gives
// null with error_out clear.
VornObject *vorn_error_prepare_exception(VornError *error, VornError *error_out);

// Converts error into an exception and cleans error up (it then carries the sentinel). When
// the exception cannot be built, the result is the exception describing why (typically out
// of memory or an execution-engine failure). Null, with the record untouched, for code 0.
VornObject *vorn_error_convert_to_exception(VornError *target_error);
// The same in a new handle of the caller's frame; a handle holding null for code 0.
VornObject **vorn_error_convert_to_exception_handle(VornError *error);

// The exception that a failed class's stored failure describes (a TypeLoadException for a
// type-load failure); null when the class has not failed.
VornObject *vorn_class_get_exception_for_failure(VornClass *klass);
