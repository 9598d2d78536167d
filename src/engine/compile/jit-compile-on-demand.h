// Compile on demand: turns a method into callable machine code. A request looks first in the
// method's memory manager's table of compiled code, then (when the optimisation set allows it)
// for precompiled code, then handles the special methods (internal calls, platform invokes,
// runtime-implemented delegate methods), and only then compiles with the JIT. A process-wide
// table of methods in flight makes one thread compile a method while others wait, each at most
// once and for at most 1000 ms; a thread that is already compiling never waits, so two threads
// may compile the same method and either result is good.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContext;
struct VornJitInfo;
struct VornMethod;
struct VornVtable;

// The JIT front end's compile entry, installed at start-up (the engine library sits below the JIT).
using VornCompileMethodInnerFunc = void *(*)(VornMethod *method, uint32_t opt, VornError *error);
void vorn_jit_install_compile_method_inner(VornCompileMethodInnerFunc func);

void *vorn_jit_compile_method_with_opt(VornMethod *method, uint32_t opt, bool jit_only, VornError *error);
void *vorn_jit_compile_method_jit_only(VornMethod *method, VornError *error);
uint32_t vorn_get_optimizations_for_method(VornMethod *method, uint32_t default_opt);

VornJitInfo *lookup_method(VornMethod *method);
VornJitInfo *mini_lookup_method(VornMethod *method, VornMethod *shared);
void *vorn_jit_find_compiled_method(VornMethod *method);
void *vorn_jit_find_compiled_method_with_jit_info(VornMethod *method, VornJitInfo **ji);

bool mini_should_insert_breakpoint(VornMethod *method);
void *mini_alloc_generic_virtual_trampoline(VornVtable *vtable, int size);
void vorn_emit_jit_dump(void);

// Created by mini_init before the first compilation.
void vorn_jit_compilation_data_init(void);

// The arbitration counters ("JIT compile ..."), and "Method cache lookups".
struct VornJitCompileCounters {
    int32_t waited_others;
    int32_t one_plus_jobs;
    int32_t overload_wait;
    int32_t spurious_or_timeouts;
    int32_t method_cache_lookups;
};
VornJitCompileCounters vorn_jit_compile_counters(void);

// The helper-call registry as compile on demand uses it (jit-compile-on-demand-icall.cpp): the
// entry of a helper id (fatal for an id out of range), setting an entry's wrapper address unless
// it has one (the caller holds the loader lock and jit_mutex), and the function pointer of the
// delegate-constructor helper's wrapper.
void *vorn_jit_icall_registry_entry(int32_t jit_icall_id);
void vorn_jit_icall_registry_set_wrapper(void *entry, void *wrapper);
void *vorn_jit_delegate_ctor_wrapper(void);

// Services of the trampoline layer this file calls.
void *vorn_create_delegate_trampoline(VornClass *klass);
void *mini_add_method_trampoline(VornMethod *method, void *compiled_method, bool add_static_rgctx_tramp,
                                 bool add_unbox_tramp);

// What this header's users also call, declared once beside the code that defines it.
#include "engine/generic-sharing/generic-sharing.h"
