// The helper-call registry the JIT calls runtime helpers through: one entry per helper id, each
// with its function, signature and name. Declared here under the registry's names; the internal
// call layer defines it.
#pragma once

#include <cstdint>

struct VornMethodSignature;

struct VornJitICallInfo {
    const char *name;
    void *func;
    void *wrapper;
    VornMethodSignature *sig;
    const char *c_symbol;
};

constexpr int VORN_JIT_ICALL_count = 303;
// The id of the x86-64 exception-throw helper.
extern const int VORN_JIT_ICALL_vorn_amd64_throw_exception;

VornJitICallInfo *vorn_find_jit_icall_info(int id);
// Fills a registry entry; with avoid_wrapper the wrapper is the function itself.
void vorn_register_jit_icall_info(VornJitICallInfo *info, void *func, const char *name, VornMethodSignature *sig,
                                  bool avoid_wrapper, const char *c_symbol);
// The helper signature with no arguments and no result.
extern VornMethodSignature *vorn_icall_sig_void;
