// Services of the JIT front end that placement and frame layout use: the kind of a type as the
// back end sees it, generic-sharing tests, and the tail-call condition reporter. Declared here
// under the front end's names; the front end defines them.
#pragma once

struct VornMethodSignature;
struct VornType;

// The kind the back end uses: enums as their base type, references as OBJECT, by-reference as
// I, BOOLEAN and CHAR as U1 and U2, generic parameters resolved unless shared by value.
VornType *mini_get_underlying_type(VornType *type);
bool mini_is_gsharedvt_type(VornType *type);
bool mini_is_gsharedvt_variable_type(VornType *type);
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *sig);
// Returns `condition`; reports `text` when it is false and tail-call tracing is on.
bool vorn_is_supported_tailcall_helper(bool condition, const char *text);
