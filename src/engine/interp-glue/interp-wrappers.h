// Wrappers the engine makes for the interpreter's transitions.
#pragma once

struct VornMethod;
struct VornMethodSignature;

// Interpreter entry thunks take at most this many argument addresses as parameters of their own;
// a signature with more is entered through an array of addresses.
constexpr int INTERP_ENTRY_THUNK_MAX_PARAMS = 8;

// The wrapper through which compiled code enters an interpreted method of signature sig: called
// with the method's own arguments and, in the generic-context register, a two-word record {entry
// function, interpreter method}, it calls the entry function with 'this' (instance signatures),
// the address of the return value (non-void ones), the address of every argument (by-reference
// arguments as they are) and the interpreter method; beyond INTERP_ENTRY_THUNK_MAX_PARAMS
// parameters with 'this' or null, the return address or null, an array of argument addresses and
// the method. Signatures that differ only in which integer-like or reference types they carry
// share one wrapper (those travel as native ints); the first wrapper published for a signature
// is kept.
VornMethod *mini_get_interp_in_wrapper(VornMethodSignature *sig);

// The wrapper "__interp_lmf_NAME" around target, which must be the start-up's interpreter entry
// from the native-to-interpreter trampoline or its interpreter-to-native trampoline (the helpers
// registered as vorn_interp_entry_from_trampoline and vorn_interp_to_native_trampoline): it takes
// two native ints, passes them on to target and returns, with a last-managed-frame record linked
// around the call so that walks go from the interpreter's frames into the compiled code that
// called the wrapper. One wrapper per target, made on first request.
VornMethod *mini_get_interp_lmf_wrapper(const char *name, void *target);
