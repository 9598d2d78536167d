// The gsharedvt adapters: one argument trampoline per (direction, indirect-call flag, vcall
// offset, target, ordinary signature, gsharedvt signature), cached for the process in the default
// memory manager, jumping to the shared gsharedvt trampoline that is the code of the gsharedvt-in
// or gsharedvt-out wrapper.
#pragma once

#include <cstdint>

struct VornError;
struct VornMethod;
struct VornMethodSignature;

// The adapter for calls from sig's side into gsharedvt code of gsig (gsharedvt_in) or from
// gsharedvt code of gsig out to sig's side. Null with the error set when the signatures have a
// shape no adapter can move; the caller raises it.
void *mini_get_gsharedvt_wrapper(bool gsharedvt_in, void *addr, VornMethodSignature *normal_sig,
                                 VornMethodSignature *gsharedvt_sig, int32_t vcall_offset, bool calli,
                                 VornError *error);

// The code of the gsharedvt-in or gsharedvt-out wrapper method (the gsharedvt trampoline, made
// once per direction); null for any other method.
void *mini_gsharedvt_wrapper_code(VornMethod *method);

// "GSHAREDVT num trampolines".
int32_t mini_gsharedvt_num_trampolines(void);
