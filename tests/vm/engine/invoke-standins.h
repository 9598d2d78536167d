// C++ stand-ins for chosen methods on the whole engine: install() puts a runtime invoke in front
// of the engine's own in its callback table; a registered method runs its stand-in (and is
// counted), every other method the engine's compiled code. Registrations are process-wide.
#pragma once

#include <functional>

#include "utils/diagnostics/vorn-error.h"

struct VornMethod;
struct VornObject;

namespace invoke_standins {

// A stand-in body: (this or null, arguments, exception out or null, error) -> result.
using MethodBody = std::function<VornObject *(void *self, void **params, VornObject **exc, VornError *error)>;

// Once, after the engine installed its callbacks.
void install();
void register_method(VornMethod *method, MethodBody body);
int invocations(VornMethod *method);

} // namespace invoke_standins
