// Engine start-up: the host's calls that bring the engine up (vorn_jit_init_version runs
// mini_init's fixed sequence) and run the program (vorn_jit_exec), the interpreter forwarding
// table, the chaining switches, and the small runtime callbacks start-up fills itself. Start-up
// is single-shot and runs on the main thread before any other managed thread exists.
#pragma once

#include <cstdint>

#include "eglib/garray.h"
#include "eglib/gptrarray.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/compile/jit-exec.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/threads/threads.h"

struct VornAssembly;
struct VornDomain;
struct VornEECallbacks;
struct VornObject;

VornDomain *mini_init(const char *root_domain_name);
extern "C" VornDomain *vorn_jit_init_version(const char *root_domain_name, const char *runtime_version);

extern "C" void vorn_set_signal_chaining(bool chain_signals);
extern "C" void vorn_set_crash_chaining(bool chain_crashes);

// Whether precompiled code is being made; never on in this program. The run modes
// (vorn_aot_only, vorn_llvm_only) belong to the engine's options, engine/runtime/debug-options.h.
extern bool vorn_compile_aot;
// A host's request for LLVM code generation; this engine has only its own back end, which it
// uses whatever the value (hosts set it false).
extern "C" bool vorn_use_llvm;
// The interpreter's option list ("jit=", "interp-only=", optimisation words), or null.
extern const char *vorn_interp_opts_string;

void vorn_interp_entry_from_trampoline(void *a, void *b, void *c, void *d, void *e, void *f);
void vorn_interp_to_native_trampoline(void *a, void *b, void *c, void *d, void *e, void *f);
// Registers the two forwarders as the helpers the interpreter's LMF wrappers call.
void vorn_register_interp_transitions(void);

// Profile options: VORN_PROFILE's value is appended by mini_init.
extern GPtrArray *profile_options;

// The runtime callbacks as mini_init installs them.
void mini_fill_runtime_callbacks(VornRuntimeCallbacks *callbacks);

// Thread and runtime hooks installed by start-up.
void vorn_thread_start_cb(intptr_t tid, void *stack_start, void *func);
void vorn_thread_attach_cb(intptr_t tid, void *stack_start);
void vorn_thread_abort(VornObject *exc);
void vorn_thread_abort_dummy(VornObject *exc);
void mini_thread_cleanup(intptr_t tid);
void runtime_cleanup(VornDomain *domain, void *user_data);
void vorn_runtime_print_stats(void);
