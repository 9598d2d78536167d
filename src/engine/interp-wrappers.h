// Wrappers the engine makes for the interpreter's transitions.
#pragma once

struct VornMethod;

// The wrapper "__interp_lmf_NAME" around target, which must be the start-up's interpreter entry
// from the native-to-interpreter trampoline or its interpreter-to-native trampoline (the helpers
// registered as vorn_interp_entry_from_trampoline and vorn_interp_to_native_trampoline): it takes
// two native ints, passes them on to target and returns, with a last-managed-frame record linked
// around the call so that walks go from the interpreter's frames into the compiled code that
// called the wrapper. One wrapper per target, made on first request.
VornMethod *mini_get_interp_lmf_wrapper(const char *name, void *target);
