// The method builder: collects the IL body of a generated method (code bytes, locals, data
// items addressed by token, exception clauses, parameter names) and turns it into a
// VornMethodWrapper. Every writer of generated IL goes through these functions. IL operands that
// name runtime objects are indices into the method's data array, never metadata tokens; item 1
// of that array is reserved for the wrapper information and is null until it is attached.
// A builder belongs to one thread; create_method consumes its locals, so it is freed afterwards.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"

struct GList;
struct VornBitSet;
struct VornMemManager;
struct VornError;

struct VornMethodBuilder {
    VornMethod *method; // heap VornMethodWrapper under construction; its data slot holds the item list
    char *name;
    int no_dup_name;
    VornMemManager *mem_manager;
    GList *locals_list;
    int locals;
    int dynamic;
    int skip_visibility;
    int init_locals;
    uint32_t code_size; // capacity of code
    uint32_t pos;
    unsigned char *code;
    int num_clauses;
    VornExceptionClause *clauses;
    const char **param_names;
    VornBitSet *volatile_args;
    VornBitSet *volatile_locals;
    uint32_t data_count; // items on the list, the reserved item 1 included
};

constexpr int VORN_METHOD_BUILDER_CALLBACKS_VERSION = 1;

struct VornMethodBuilderCallbacks {
    int version;
    VornMethodBuilder *(*new_base)(VornClass *klass, int wrapper_type, bool dynamic);
    void (*free)(VornMethodBuilder *mb);
    VornMethod *(*create_method)(VornMethodBuilder *mb, VornMethodSignature *signature, int max_stack);
};


// Installation of the life-cycle table; the IL implementation is installed on first use.
void vorn_install_method_builder_callbacks(VornMethodBuilderCallbacks *cb);
void vorn_method_builder_ilgen_init(void);

VornMethodBuilder *vorn_mb_new(VornClass *klass, const char *name, int wrapper_type);
VornMethodBuilder *vorn_mb_new_no_dup_name(VornClass *klass, const char *name, int wrapper_type);
VornMethodBuilder *vorn_mb_new_dynamic(VornClass *klass, const char *name, int wrapper_type);
void vorn_mb_free(VornMethodBuilder *mb);
VornMethod *vorn_mb_create_method(VornMethodBuilder *mb, VornMethodSignature *signature, int max_stack);

uint32_t vorn_mb_add_data(VornMethodBuilder *mb, void *data);
int vorn_mb_add_local(VornMethodBuilder *mb, VornType *type);
void vorn_mb_set_clauses(VornMethodBuilder *mb, int num_clauses, VornExceptionClause *clauses);
void vorn_mb_set_param_names(VornMethodBuilder *mb, const char **param_names);

void vorn_mb_emit_byte(VornMethodBuilder *mb, uint8_t op);
void vorn_mb_emit_i4(VornMethodBuilder *mb, int32_t data);
void vorn_mb_emit_i8(VornMethodBuilder *mb, int64_t data);
void vorn_mb_emit_op(VornMethodBuilder *mb, uint8_t op, void *data);
void vorn_mb_emit_ldstr(VornMethodBuilder *mb, const char *str);
void vorn_mb_emit_calli(VornMethodBuilder *mb, VornMethodSignature *sig);
void vorn_mb_emit_managed_call(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *opt_sig);
void vorn_mb_emit_native_call(VornMethodBuilder *mb, VornMethodSignature *sig, void *func);
void vorn_mb_emit_icall_id(VornMethodBuilder *mb, uint32_t jit_icall_id);
void vorn_mb_emit_icon(VornMethodBuilder *mb, int32_t value);
void vorn_mb_emit_icon8(VornMethodBuilder *mb, int64_t value);
void vorn_mb_emit_ldarg(VornMethodBuilder *mb, uint32_t argnum);
void vorn_mb_emit_ldarg_addr(VornMethodBuilder *mb, uint32_t argnum);
void vorn_mb_emit_ldloc(VornMethodBuilder *mb, uint32_t num);
void vorn_mb_emit_ldloc_addr(VornMethodBuilder *mb, uint32_t locnum);
void vorn_mb_emit_stloc(VornMethodBuilder *mb, uint32_t num);
void vorn_mb_emit_ldflda(VornMethodBuilder *mb, int32_t offset);
void vorn_mb_emit_add_to_local(VornMethodBuilder *mb, uint16_t local, int32_t incr);
void vorn_mb_emit_no_nullcheck(VornMethodBuilder *mb);
// An engine opcode (0xF0 and its code byte) without operand; op is its VORN_CEE_VORN_* number.
void vorn_mb_emit_engine_op(VornMethodBuilder *mb, int op);
// An opcode by its VORN_CEE_* number: one byte, or 0xFE and the second byte.
void vorn_mb_emit_opcode(VornMethodBuilder *mb, int op);
void vorn_mb_emit_exception_full(VornMethodBuilder *mb, const char *exc_nspace, const char *exc_name, const char *msg);
void vorn_mb_emit_exception(VornMethodBuilder *mb, const char *exc_name, const char *msg);
void vorn_mb_emit_exception_for_error(VornMethodBuilder *mb, VornError *error);

uint32_t vorn_mb_get_label(VornMethodBuilder *mb);
uint32_t vorn_mb_get_pos(VornMethodBuilder *mb);
uint32_t vorn_mb_emit_branch(VornMethodBuilder *mb, uint8_t op);
uint32_t vorn_mb_emit_short_branch(VornMethodBuilder *mb, uint8_t op);
void vorn_mb_emit_branch_label(VornMethodBuilder *mb, uint8_t op, uint32_t label);
void vorn_mb_patch_branch(VornMethodBuilder *mb, uint32_t pos);
void vorn_mb_patch_short_branch(VornMethodBuilder *mb, uint32_t pos);
void vorn_mb_patch_addr(VornMethodBuilder *mb, int pos, int value);

// Parameter names of a created wrapper (one per signature parameter), or null.
const char **vorn_marshal_get_wrapper_param_names(VornMethod *method);
