// Services of the JIT front end that placement and frame layout use: the kind of a type as the
// back end sees it, generic-sharing tests, and the tail-call condition reporter. Declared here
// under the front end's names; the front end defines them.
#pragma once

struct VornMethodSignature;
struct VornType;

// Returns `condition`; reports `text` when it is false and tail-call tracing is on.
bool vorn_is_supported_tailcall_helper(bool condition, const char *text);

// What this header's users also call, declared once beside the code that defines it.
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
