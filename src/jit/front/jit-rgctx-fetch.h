// Runtime generic context fetches of shared code. A shared method receives its method context in
// r10, kept in the unit's `rgctx_var`; every value that differs per instantiation is an entry of
// the unit's per-method info, filled into the context on entry by mini_init_method_rgctx, and a
// fetch is at most two loads from the context. context_used 0 means the value is the same in
// every instantiation and is emitted as a constant.
#pragma once

#include <cstdint>

#include "engine/generic-sharing/generic-sharing.h"
#include "jit/ir/jit-cfg.h"

struct VornClassField;
struct VornJumpInfo;
struct VornMethodSignature;

// One value shared code fetches: what it is derived from (data) and what is derived (info_type).
struct VornRgctxEntry {
    void *owner;  // the unit's method when in_mrgctx, else its class
    bool in_mrgctx;
    VornJumpInfo *data;
    int32_t info_type;
};

// The unit's context variable (native int, volatile), created on first use.
VornInst *vorn_create_rgctx_var(VornCfg *cfg);
// The register holding the context base (the method context, or a vtable).
VornInst *emit_get_rgctx(VornCfg *cfg, int context_used);
// The index of the entry in the unit's per-method info, appending it when new.
uint32_t mini_gshared_info_slot(VornCfg *cfg, VornRgctxEntry *entry);
// Appends an entry to an info table (the unit's shared info or its gsharedvt info), growing the
// entry array from the unit's pool; returns its index.
uint32_t mini_gshared_info_append(VornCfg *cfg, struct VornGSharedMethodInfo *info, uint32_t info_type, void *datum);
VornInst *emit_rgctx_fetch(VornCfg *cfg, int context_used, VornRgctxEntry *entry);

// Typed fetches; with context_used 0 the constant forms (null with the unit's error set when a
// vtable cannot be made).
VornInst *mini_emit_get_rgctx_klass(VornCfg *cfg, int context_used, VornClass *klass, int rgctx_type);
VornInst *vorn_jit_emit_rgctx_method_fetch(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type);
VornInst *emit_get_rgctx_field(VornCfg *cfg, int context_used, VornClassField *field, int rgctx_type);
VornInst *emit_get_rgctx_sig(VornCfg *cfg, int context_used, VornMethodSignature *sig, int rgctx_type);
VornInst *emit_get_rgctx_gsharedvt_call(VornCfg *cfg, int context_used, VornMethodSignature *sig,
                                        VornMethod *cmethod, int rgctx_type);
VornInst *emit_get_rgctx_virt_method(VornCfg *cfg, int context_used, VornClass *klass, VornMethod *virt_method,
                                     int rgctx_type);

// The entry set-up of a shared method (outermost method, method-context access): creates the
// per-method info and the context variable and emits the call filling the context.
void mini_emit_init_method_rgctx(VornCfg *cfg);
// The entry set-up of code shared over value types (outermost method, after the method context
// set-up): the gsharedvt info, its runtime form fetched into the info variable, and the area of
// variable-size locals allocated into the locals variable at the size the runtime info gives.
void mini_emit_init_gsharedvt_info(VornCfg *cfg);
// The index of (info_type, data) in the unit's gsharedvt info, appending it when new (a
// LOCAL_OFFSET entry is always new).
uint32_t get_gsharedvt_info_slot(VornCfg *cfg, void *data, int32_t info_type);
// A load of the runtime value of (info_type, data) from the runtime info the info variable holds.
VornInst *emit_get_gsharedvt_info(VornCfg *cfg, void *data, int32_t info_type);
// The same keyed by the class's type.
VornInst *mini_emit_get_gsharedvt_info_klass(VornCfg *cfg, VornClass *klass, int32_t info_type);
// Fails a compile shared over value types at a construct it cannot compile (the driver retries
// unshared); opcode names the IL instruction, file and line the reporting place.
void gsharedvt_failure(VornCfg *cfg, int opcode, const char *file, int line);
// Moves the per-method info's entries out of the unit's pool into the method's memory manager,
// where the code reads them for as long as it lives; called once the code is final.
void mini_gshared_info_finish(VornCfg *cfg);
// Whether a call to cmethod passes a method context in r10.
bool need_mrgctx_arg(VornCfg *cfg, VornMethod *cmethod);
// Fails the shared compile (the driver retries unshared); opcode names the IL instruction.
void gshared_failure(VornCfg *cfg, int opcode, int line);
