// Compile-on-demand, runtime-invoke and per-thread entries the runtime callbacks and the thread
// callbacks of start-up refer to.
#pragma once

#include <cstdint>

#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "utils/diagnostics/vorn-error.h"

struct VornDelegate;
struct VornMemManager;
struct VornMethod;
struct VornObject;

void mini_init_delegate(VornDelegate **delegate, VornObject **target, void *addr, VornMethod *method,
                        VornError *error);
VornObject *vorn_jit_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc,
                                    VornError *error);
void *vorn_jit_compile_method(VornMethod *method, VornError *error);
void vorn_jit_free_method(VornMethod *method);
void init_jit_mem_manager(VornMemManager *manager);
void free_jit_mem_manager(VornMemManager *manager);
void *get_ftnptr_for_method(VornMethod *method, VornError *error);

// Statistics of compilation for the class library.
struct VornJitStats {
    int64_t methods_compiled;
    int64_t cil_code_size;
    int64_t native_code_size;
    int64_t jit_time;
};
extern VornJitStats vorn_jit_stats;
