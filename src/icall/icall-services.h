// What the internal calls and reflection use of the runtime core that no header of a lower
// layer declares yet: the root domain and its managed type-resolve event, which the runtime core
// defines.
#pragma once

#include "utils/vorn-error.h"

struct VornAssembly;
struct VornDomain;
struct VornObject;

// Converts a set error into the calling thread's pending exception (the managed caller's
// wrapper raises it after the call) and clears the error; whether it did.
bool vorn_error_set_pending_exception_slow(VornError *error);


// What this header's users also call, declared once beside the code that defines it.
#include "reflection/reflection-cache.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/root-domain.h"
