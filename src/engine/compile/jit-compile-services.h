// Services of the execution engine that the JIT front end calls: class lookup for a token in the
// context of the method being compiled (jit-compile-on-demand-class.cpp), and the patch resolver
// that turns a patch request into the runtime value it stands for (patch-resolve-target.cpp).
#pragma once

#include <cstdint>

struct VornClass;
struct VornError;
struct VornGenericContext;
struct VornJumpInfo;
struct VornMemManager;
struct VornMethod;

// The class a type token of method's body names, inflated with context; null when it cannot be
// loaded (the class's failure, when it has one, tells why).
VornClass *mini_get_class(VornMethod *method, uint32_t token, VornGenericContext *context);

// The value a patch stands for; null with the error set when it cannot be resolved.
void *vorn_resolve_patch_target_ext(VornMemManager *mem_manager, VornMethod *method, uint8_t *code,
                                    VornJumpInfo *patch_info, bool run_cctors, VornError *error);
