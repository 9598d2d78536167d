// What the internal calls and reflection use of the runtime core that no header of a lower
// layer declares yet: the root domain and its managed type-resolve event. The runtime core
// defines these; until it lands, tests/support's runtime-core double does.
#pragma once

#include "utils/vorn-error.h"

struct VornAssembly;
struct VornDomain;
struct VornObject;

VornDomain *vorn_get_root_domain(void);
// Whether a managed type-resolve handler is installed (managed code may be called then).
bool vorn_domain_has_type_resolve(VornDomain *domain);
// Raises the type-resolve event for the name (a string handle) on behalf of the requesting
// assembly; a handle to the assembly object it answers, or NULL.
VornObject **vorn_domain_try_type_resolve_name(VornAssembly *assembly, VornObject **name, VornError *error);

// Converts a set error into the calling thread's pending exception (the managed caller's
// wrapper raises it after the call) and clears the error; whether it did.
bool vorn_error_set_pending_exception_slow(VornError *error);
