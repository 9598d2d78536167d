// The lightweight emitter table: the IL bodies of wrappers, reached by the front ends through
// a versioned table of 31 slots installed once at start-up (vorn_marshal_lightweight_init).
// Every emitter appends to a method builder; none creates the method. Every slot is filled.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"

// Separates the code that needs a wrapper body from the code that writes its IL: a caller holds a
// builder, fetches the table and calls through a slot. The struct types are only passed by
// pointer, so forward declarations are enough here. The init function has to run before the first
// fetch, because the getter is fatal until then. Installation keeps its own copy, so the table
// handed over need not outlive the call.
struct VornMethodBuilder;
struct VornError;
struct VornEmitMarshalContext;
struct VornMarshalSpec;
struct VornJitICallInfo;

// Both sides read the table by layout, so a change to the order, number or signature of the slots
// needs a new number here. A mismatch then stops at installation instead of calling through the
// wrong slot.
constexpr int VORN_MARSHAL_CALLBACKS_VERSION = 7;

struct VornMarshalLightweightCallbacks {
    // Stays the first member, so that it can be read at the same offset even from a table with
    // another set of slots.
    int version;
    void (*emit_castclass)(VornMethodBuilder *mb);
    void (*emit_struct_to_ptr)(VornMethodBuilder *mb, VornClass *klass);
    void (*emit_ptr_to_struct)(VornMethodBuilder *mb, VornClass *klass);
    void (*emit_isinst)(VornMethodBuilder *mb);
    // vorn_mb_set_param_names keeps only the pointer it gets, so an array passed on to it has to
    // stay alive until the method is created.
    void (*emit_virtual_stelemref)(VornMethodBuilder *mb, const char **param_names, int kind);
    void (*emit_stelemref)(VornMethodBuilder *mb);
    void (*emit_array_address)(VornMethodBuilder *mb, int rank, int elem_size);
    void (*emit_native_wrapper)(VornImage *image, VornMethodBuilder *mb, VornMethodSignature *sig,
                                VornMethodPInvoke *piinfo, VornMarshalSpec **mspecs, void *func, uint32_t flags);
    // The slot returns void, so a failure can only come back through error; check it before
    // turning mb into a method.
    void (*emit_managed_wrapper)(VornMethodBuilder *mb, VornMethodSignature *invoke_sig, VornMarshalSpec **mspecs,
                                 VornEmitMarshalContext *m, VornMethod *method, uintptr_t target_handle,
                                 bool runtime_init_callback, VornError *error);
    // The trailing underscore of virtual_ is needed because the bare word is a C++ keyword.
    void (*emit_runtime_invoke_body)(VornMethodBuilder *mb, const char **param_names, VornImage *image,
                                     VornMethod *method, VornMethodSignature *sig, VornMethodSignature *callsig,
                                     bool virtual_, bool need_direct_wrapper);
    void (*emit_runtime_invoke_dynamic)(VornMethodBuilder *mb);
    void (*emit_delegate_begin_invoke)(VornMethodBuilder *mb, VornMethodSignature *sig);
    void (*emit_delegate_end_invoke)(VornMethodBuilder *mb, VornMethodSignature *sig);
    void (*emit_delegate_invoke_internal)(VornMethodBuilder *mb, VornMethodSignature *sig,
                                          VornMethodSignature *invoke_sig, VornMethodSignature *target_method_sig,
                                          bool static_method_with_first_arg_bound, bool callvirt,
                                          bool closed_over_null, VornMethod *method, VornMethod *target_method,
                                          VornGenericContext *ctx, VornGenericContainer *container);
    void (*emit_synchronized_wrapper)(VornMethodBuilder *mb, VornMethod *method, VornGenericContext *ctx,
                                      VornGenericContainer *container, VornMethod *enter_method,
                                      VornMethod *exit_method, VornMethod *gettypefromhandle_method);
    void (*emit_unbox_wrapper)(VornMethodBuilder *mb, VornMethod *method);
    void (*emit_array_accessor_wrapper)(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *sig,
                                        VornGenericContext *ctx);
    void (*emit_unsafe_accessor_wrapper)(VornMethodBuilder *mb, VornMethod *accessor_method,
                                         VornMethodSignature *sig, VornGenericContext *ctx, int kind,
                                         const char *member_name);
    void (*emit_generic_array_helper)(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig);
    void (*emit_thunk_invoke_wrapper)(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig);
    void (*emit_create_string_hack)(VornMethodBuilder *mb, VornMethodSignature *csig, VornMethod *res);
    void (*emit_native_icall_wrapper)(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig,
                                      bool check_exceptions, bool aot, VornMethodPInvoke *pinfo);
    void (*emit_icall_wrapper)(VornMethodBuilder *mb, VornJitICallInfo *callinfo, VornMethodSignature *csig2,
                               bool check_exceptions);
    void (*emit_return)(VornMethodBuilder *mb);
    void (*emit_vtfixup_ftnptr)(VornMethodBuilder *mb, VornMethod *method, int param_count, uint16_t type);
    // Creation copies the builder's skip_visibility into the method, so a call made after
    // vorn_mb_create_method would come too late to change it.
    void (*mb_skip_visibility)(VornMethodBuilder *mb);
    // The parameters match vorn_mb_emit_exception_full, which stores msg as a pointer without
    // copying it; text passed on to it must live as long as the method.
    void (*mb_emit_exception)(VornMethodBuilder *mb, const char *exc_nspace, const char *exc_name, const char *msg);
    void (*mb_emit_exception_for_error)(VornMethodBuilder *mb, VornError *error);
    void (*mb_emit_byte)(VornMethodBuilder *mb, uint8_t op);
    // This slot and the next take no builder, so the one they write to has to be reached through
    // m.
    void (*emit_marshal_directive_exception)(VornEmitMarshalContext *m, int argnum, const char *msg);
    // Besides its int result, the double pointer conv_arg_type gives the emitter a way to hand
    // back a type.
    int (*emit_marshal_scalar)(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                               int conv_arg, VornType **conv_arg_type, int action);
};

// Fills the table with the IL emitters and installs it (once).
void vorn_marshal_lightweight_init(void);

// The receiving side: keeps one copy of the table; a second installation or another version is
// fatal.
void vorn_install_marshal_callbacks(VornMarshalLightweightCallbacks *cb);
// The installed table; fatal "lightweight_cb_inited" before installation.
VornMarshalLightweightCallbacks *vorn_marshal_get_lightweight_callbacks(void);

// The thread-interruption checkpoint calling the given helper.
void vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(VornMethodBuilder *mb, uint32_t checkpoint_icall_id);
