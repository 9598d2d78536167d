// Trampoline handlers and the trampolines that carry an argument word: the generic trampoline
// and handler of each kind, the JIT, jump, delegate, static generic-context and vtable
// trampolines, the per-memory-manager tables that remember them, and the common resolution that
// compiles a callee and patches the one place (call site, slot or waiting cells) its caller
// reached it through. A handler returns where to continue, or null with the thread's pending
// exception set; the generic trampoline then throws it at the call site.
//
// Generic sharing is off: compiled code is never shared over a generic context, so no call
// needs the exact instantiation recovered from a context register and no method needs a static
// generic-context trampoline (vorn_method_needs_static_rgctx_invoke answers false).
#pragma once

#include <cstdint>

#include "engine/trampolines/trampolines.h"
#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornMemManager;
struct VornMethod;
struct VornMethodSignature;
struct VornVtable;

// MethodImplAttributes.Synchronized: the call goes through the method's synchronized wrapper.
constexpr uint16_t VORN_METHOD_IMPL_SYNCHRONIZED = 0x0020;

// One per delegate class, target method and virtual flag.
struct VornDelegateTrampInfo {
    VornClass *klass;
    VornMethod *invoke;
    VornMethod *method;
    VornMethodSignature *invoke_sig;
    VornMethodSignature *sig;
    void *method_ptr;
    void *invoke_impl;
    void *impl_this;
    void *impl_nothis;
    int32_t need_rgctx_tramp;
    int32_t is_virtual;
};

uint8_t *vorn_get_trampoline_code(VornTrampolineType tramp_type);
VornTrampolineHandler vorn_get_trampoline_func(VornTrampolineType tramp_type);
// A specific trampoline of the kind carrying arg, in the memory manager's code memory;
// *code_len (when given) receives the bytes reserved.
void *vorn_create_specific_trampoline(VornMemManager *mem_manager, void *arg, VornTrampolineType tramp_type,
                                      uint32_t *code_len);
void *vorn_create_jump_trampoline(VornMethod *method, bool add_sync_wrapper, VornError *error);
void *vorn_create_jit_trampoline_from_token(struct VornImage *image, uint32_t token);
VornDelegateTrampInfo *vorn_create_delegate_trampoline_info(VornClass *klass, VornMethod *method, bool is_virtual);
void *vorn_create_static_rgctx_trampoline(VornMethod *method, void *addr);
void *vorn_create_ftnptr_arg_trampoline(void *arg, void *addr);
// The slot to patch for an interface call of imt_method on vt through imt_slot (an address among
// the interface slots before the vtable). *impl_method receives the implementation; a class
// that lacks the interface gets an InvalidCastException in error and null.
void **mini_resolve_imt_method(VornVtable *vt, void **imt_slot, VornMethod *imt_method, VornMethod **impl_method,
                               void **out_aot_addr, bool *need_rgctx_tramp, VornMethod **variant_iface,
                               VornError *error);
void *mini_get_single_step_trampoline(void);

// The handlers, called only by the generic trampolines.
void *vorn_magic_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);
void *vorn_vcall_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);
void *vorn_delegate_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);
void *vorn_rgctx_lazy_fetch_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);
void *vorn_aot_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);
void *vorn_aot_plt_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);

// Waiting indirect-jump cells: code jumps through cell until method's address is known; the jump
// handler writes the address into every cell waiting for the method.
void mini_add_waiting_jump_cell(VornMethod *method, void **cell);

// The start-up counters (plain increments).
struct VornTrampolineCounters {
    int32_t trampoline_calls;
    int32_t jit_trampolines;
    int32_t unbox_trampolines;
    int32_t static_rgctx_trampolines;
    int32_t rgctx_unmanaged_lookups;
    int32_t rgctx_num_lazy_fetch_trampolines;
};
extern VornTrampolineCounters vorn_trampoline_counters;
// Entries of the vtable-trampoline array (its growth is observable by tests).
int vorn_vtable_trampolines_size(void);
