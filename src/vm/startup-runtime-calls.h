// The runtime-core calls start-up, the runtime properties and shutdown make: running managed
// methods through the engine's runtime-invoke callback (managed exceptions come back through
// the error record, or the exception out-parameter of the try form), running a module
// constructor, and setting up type initialisation.
#pragma once

#include "utils/vorn-error.h"

struct VornImage;
struct VornMethod;
struct VornObject;

VornObject *vorn_runtime_invoke_checked(VornMethod *method, void *obj, void **params, VornError *error);
VornObject *vorn_runtime_try_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
// True unless the image's module constructor failed (error set).
bool vorn_runtime_run_module_cctor(VornImage *image, VornError *error);
// Creates the type-initialisation state and registers its helper call.
void vorn_type_initialization_init(void);
// Raises a set error as a managed exception in the calling managed frame (nothing when clear).
void vorn_error_raise_exception_deprecated(VornError *error);
