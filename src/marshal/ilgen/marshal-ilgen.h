// The marshalling IL component ("marshal_ilgen"): the per-parameter emitters of platform-invoke
// and reverse platform-invoke bodies, and the table of runtime services the runtime hands it at
// start-up (IlgenCallbacksToVorn, 51 entries in a fixed order). The component calls the runtime
// only through that table, apart from class loading and class information by name.
#pragma once

#include <cstdint>

#include "icall/registry/jit-icall-reg.h"

// Only pointers to these types appear below, so incomplete declarations are enough. VornJitICallId
// is returned by value and needs its real definition, which is why the registry header is
// included.
struct VornAssemblyLoadContext;
struct VornClass;
struct VornComponent;
struct VornDefaults;
struct VornEmitMarshalContext;
struct VornError;
struct VornImage;
struct VornMarshalLightweightCallbacks;
struct VornMarshalSpec;
struct VornMarshalType;
struct VornMethod;
struct VornMethodBuilder;
struct VornMethodPInvoke;
struct VornMethodSignature;
struct VornType;

// Entries are found by position, so both sides must agree on the order. Fifty are functions and
// one, defaults, is a data pointer. A new entry changes the size and has to be matched by the
// assertion below the structure.
struct IlgenCallbacksToVorn {
    VornType *(*get_object_type)(void);
    int (*get_ptr_to_string_conv)(VornMethodPInvoke *piinfo, VornMarshalSpec *spec, bool *need_free);
    bool (*class_is_subclass_of_internal)(VornClass *klass, VornClass *klassc, bool check_interfaces);
    int32_t (*class_native_size)(VornClass *klass, uint32_t *align);
    VornClass *(*class_try_get_handleref_class)(void);
    VornClass *(*class_try_get_safehandle_class)(void);
    VornClass *(*class_try_get_stringbuilder_class)(void);
    VornDefaults *defaults;
    VornType *(*boolean_conv_in_get_local_type)(VornMarshalSpec *spec, uint8_t *ldc_op);
    VornClass *(*boolean_managed_conv_in_get_conv_arg_class)(VornMarshalSpec *spec, uint8_t *ldop);
    int (*get_ptr_to_stringbuilder_conv)(VornMethodPInvoke *piinfo, VornMarshalSpec *spec, bool *need_free);
    int (*get_string_encoding)(VornMethodPInvoke *piinfo, VornMarshalSpec *spec);
    int (*get_string_to_ptr_conv)(VornMethodPInvoke *piinfo, VornMarshalSpec *spec);
    int (*get_stringbuilder_to_ptr_conv)(VornMethodPInvoke *piinfo, VornMarshalSpec *spec);
    VornMarshalType *(*load_type_info)(VornClass *klass);
    // The function of this shape in marshal-shared.cpp accepts a null ind_store_type; otherwise it
    // writes the store opcode that suits the icall's result, a reference store or a native-int
    // store.
    VornJitICallId (*conv_to_icall)(int conv, int *ind_store_type);
    void (*emit_marshal_custom_get_instance)(VornMethodBuilder *mb, VornClass *klass, VornMarshalSpec *spec);
    void (*emit_struct_conv)(VornMethodBuilder *mb, VornClass *klass, bool to_object);
    // The full form adds what a parent class needs: the distance the managed pointer must move to
    // reach the child's first field. In marshal-shared.cpp the short form passes 0 for it and -1
    // for the string encoding.
    void (*emit_struct_conv_full)(VornMethodBuilder *mb, VornClass *klass, bool to_object,
                                  int offset_of_first_child_field, int native_string_encoding);
    VornMethod *(*get_method_nofail)(VornClass *klass, const char *method_name, int num_params, int flags);
    // Both getters answer the address of a slot, not the method. In marshal-shared.cpp the slots
    // stay null until init_safe_handle has filled them, so call that first and read through the
    // pointer afterwards.
    VornMethod **(*get_sh_dangerous_add_ref)(void);
    VornMethod **(*get_sh_dangerous_release)(void);
    void (*init_safe_handle)(void);
    // In marshal-shared.cpp a parameter with neither direction attribute, or with both, counts as
    // in and as out; a single attribute excludes the other direction.
    bool (*is_in)(const VornType *t);
    bool (*is_out)(const VornType *t);
    bool (*pinvoke_is_unicode)(VornMethodPInvoke *piinfo);
    VornType *(*type_from_name_checked)(char *name, VornAssemblyLoadContext *alc, VornImage *image, VornError *error);
    void (*memory_barrier)(void);
    bool (*need_free)(VornType *t, VornMethodPInvoke *piinfo, VornMarshalSpec *spec);
    VornType *(*get_int_type)(void);
    // The message is not const because ownership passes with it: the implementation in
    // marshal-shared.cpp frees it. Pass a heap copy, never a literal.
    void (*mb_emit_exception_marshal_directive)(VornMethodBuilder *mb, char *msg);
    int (*mb_add_local)(VornMethodBuilder *mb, VornType *type);
    void (*mb_emit_add_to_local)(VornMethodBuilder *mb, uint16_t local, int32_t incr);
    void (*mb_emit_auto_layout_exception)(VornMethodBuilder *mb, VornClass *klass);
    // Forward branches use this entry: it answers a position that mb_patch_branch later points at
    // the then current end of the code. Backward branches take a label from mb_get_label first and
    // hand it to mb_emit_branch_label, as a loop does.
    uint32_t (*mb_emit_branch)(VornMethodBuilder *mb, uint8_t op);
    void (*mb_emit_branch_label)(VornMethodBuilder *mb, uint8_t op, uint32_t label);
    void (*mb_emit_byte)(VornMethodBuilder *mb, uint8_t op);
    void (*mb_emit_exception)(VornMethodBuilder *mb, const char *exc_name, const char *msg);
    void (*mb_emit_exception_full)(VornMethodBuilder *mb, const char *exc_nspace, const char *exc_name,
                                   const char *msg);
    void (*mb_emit_icall_id)(VornMethodBuilder *mb, uint32_t jit_icall_id);
    void (*mb_emit_icon)(VornMethodBuilder *mb, int32_t value);
    void (*mb_emit_ldarg)(VornMethodBuilder *mb, uint32_t argnum);
    void (*mb_emit_ldarg_addr)(VornMethodBuilder *mb, uint32_t argnum);
    void (*mb_emit_ldflda)(VornMethodBuilder *mb, int32_t offset);
    void (*mb_emit_ldloc)(VornMethodBuilder *mb, uint32_t num);
    void (*mb_emit_ldloc_addr)(VornMethodBuilder *mb, uint32_t locnum);
    void (*mb_emit_managed_call)(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *opt_sig);
    void (*mb_emit_op)(VornMethodBuilder *mb, uint8_t op, void *data);
    void (*mb_emit_stloc)(VornMethodBuilder *mb, uint32_t num);
    uint32_t (*mb_get_label)(VornMethodBuilder *mb);
    void (*mb_patch_branch)(VornMethodBuilder *mb, uint32_t pos);
};
// Catches an entry added or removed without updating the count, but not two entries swapped, since
// each is one pointer wide.
static_assert(sizeof(IlgenCallbacksToVorn) == 51 * sizeof(void *));

// The runtime's table, handed to the component at start-up.
VornComponent *vorn_component_marshal_ilgen_init(void);

// The component's entry: emits one phase (a MarshalAction) of one parameter and answers its
// conversion local. Needs the installed callback table.
int emit_marshal_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                       VornType **conv_arg_type, int action, VornMarshalLightweightCallbacks *lightweight_cb);

// What this header's users also call, declared once beside the code that defines it.
#include "marshal/core/marshal-init.h"
