// Running managed methods through the engine (callback slot 11): the checked form reports a
// managed exception through the error record, the trying form through its out-parameter; and
// running an object's parameterless constructor.
#pragma once

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornMethod;

VornObject *vorn_runtime_invoke_checked(VornMethod *method, void *obj, void **params, VornError *error);
VornObject *vorn_runtime_try_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
void vorn_runtime_invoke_handle_void(VornMethod *method, VornObject **obj, void **params, VornError *error);
// A managed exception the method throws goes into the error.
VornObject **vorn_runtime_try_invoke_handle(VornMethod *method, VornObject **obj, void **params, VornError *error);
// Runs the delegate's Invoke with the arguments; a managed exception goes into the error. A delegate
// class without an Invoke ends the process.
VornObject **vorn_runtime_delegate_try_invoke_handle(VornObject **delegate, void **params, VornError *error);
bool vorn_runtime_object_init_handle(VornObject **obj, VornError *error);
// The exception object of an exception-instance error; null for other errors.
VornObject *vorn_error_exception_instance(VornError *error);
