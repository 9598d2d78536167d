// Emitters of the marshalling IL component for structures, SafeHandles, classes and custom
// marshalers. Native copies made before a call live in localloc buffers; structure conversion
// uses locals 0 and 1 as source and destination (marshal-shared.h), local 3 holds results.
#include <cstdio>

#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/ilgen/marshal-ilgen-emitters.h"
#include "marshal/core/marshal-layouts.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/opcodes.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Writes the IL of interop wrapper bodies: the C++ here runs while a wrapper is built, and helpers
// such as ldarg, stloc and branch append instructions that execute when the wrapper is called. A
// CONV_IN or MANAGED_CONV_IN phase may create a conversion local and return its index, which the
// caller must pass back to the later phases of the same parameter so that they can push it, copy
// it back and release it. State that passes between phases lives in that index, in the order of
// the locals, and in the context fields orig_conv_args, retobj_var and retobj_class. An
// unsupported case does not fail here; it emits code that throws, and a result already on the
// evaluation stack is popped first. Null tests are forward branches, and each position returned by
// branch must be patched once the skipped code has been emitted.
IlgenCallbacksToVorn *cb() { return marshal_ilgen_callbacks(); }
VornType *int_type() { return cb()->get_int_type(); }

bool marked_out(VornType *t) { return (t->attrs & PARAM_ATTRIBUTE_OUT) != 0; }
// A parameter with neither attribute is not out_only and not in_only, so it counts as travelling
// both ways: its value is converted before the call and, for a by-reference structure, copied back
// after it.
bool out_only(VornType *t) { return marked_out(t) && !(t->attrs & PARAM_ATTRIBUTE_IN); }
bool in_only(VornType *t) { return (t->attrs & PARAM_ATTRIBUTE_IN) && !marked_out(t); }

// Tolerates a null conv_arg_type, so emitters can report a changed parameter type without testing
// whether the caller asked for it.
void set_conv_type(VornType **conv_arg_type, VornType *type)
{
    if (conv_arg_type)
        *conv_arg_type = type;
}

void ldarg(VornMethodBuilder *mb, int argnum) { cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum)); }
void ldarga(VornMethodBuilder *mb, int argnum) { cb()->mb_emit_ldarg_addr(mb, static_cast<uint32_t>(argnum)); }
void ldloc(VornMethodBuilder *mb, int local) { cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(local)); }
void ldloca(VornMethodBuilder *mb, int local) { cb()->mb_emit_ldloc_addr(mb, static_cast<uint32_t>(local)); }
// The push step of a parameter held in a conversion local: its address when by reference.
void push_conv_arg(VornMethodBuilder *mb, VornType *t, int conv_arg)
{
    if (t->byref)
        ldloca(mb, conv_arg);
    else
        ldloc(mb, conv_arg);
}
void stloc(VornMethodBuilder *mb, int local) { cb()->mb_emit_stloc(mb, static_cast<uint32_t>(local)); }
void op(VornMethodBuilder *mb, uint8_t code) { cb()->mb_emit_byte(mb, code); }
uint32_t branch(VornMethodBuilder *mb, uint8_t code) { return cb()->mb_emit_branch(mb, code); }
void patch(VornMethodBuilder *mb, uint32_t pos) { cb()->mb_patch_branch(mb, pos); }

// The constants of this group are numbered from VORN_CEE_FE_FIRST, so the difference is the second
// byte of the encoding and the prefix has to be written just before it.
void fe_op(VornMethodBuilder *mb, int code)
{
    op(mb, VORN_CEE_PREFIX_FE);
    op(mb, static_cast<uint8_t>(code - VORN_CEE_FE_FIRST));
}

// An engine opcode with a data operand (class constant, new object, native object load).
void engine_op(VornMethodBuilder *mb, int code, void *data)
{
    op(mb, VORN_CEE_PREFIX_INTERNAL);
    cb()->mb_emit_op(mb, static_cast<uint8_t>(code - VORN_CEE_INTERNAL_FIRST), data);
}

// Emits code that throws when the wrapper runs; emission itself carries on, so the caller still
// has to leave the body consistent. The builder gets a heap copy of the literal, just as
// object_conv_in gives it a heap string made by printf.
void directive(VornMethodBuilder *mb, const char *msg)
{
    cb()->mb_emit_exception_marshal_directive(mb, vorneg_strdup(msg));
}

VornClass *class_of(VornType *t) { return vorn_class_from_vorn_type(t); }

int32_t native_size(VornClass *klass) { return cb()->class_native_size(klass, nullptr); }

// Native buffer of the class's native size on the stack into local.
void emit_localloc(VornMethodBuilder *mb, VornClass *klass, int local)
{
    cb()->mb_emit_icon(mb, native_size(klass));
    // The CLI permits localloc only when nothing but the size is on the evaluation stack, so every
    // pending value must have been stored or consumed before this point. The block disappears when
    // the wrapper returns and must not be passed to vorn_marshal_free.
    fe_op(mb, VORN_CEE_LOCALLOC);
    stloc(mb, local);
}

// Releases what the native structure at the address in local refers to, not the block that holds
// it. Callers whose block came from the heap follow this with vorn_marshal_free, while localloc
// buffers need nothing more.
void emit_struct_free(VornMethodBuilder *mb, VornClass *klass, int local)
{
    engine_op(mb, VORN_CEE_VORN_CLASSCONST, klass);
    ldloc(mb, local);
    cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_struct_delete_old);
}

// Leaves the address of the new block on the stack. It is used where native code keeps the copy
// after the wrapper has returned, which a localloc buffer could not survive. The size is widened
// to native int before the allocation call.
void emit_heap_alloc(VornMethodBuilder *mb, VornClass *klass)
{
    cb()->mb_emit_icon(mb, native_size(klass));
    op(mb, VORN_CEE_CONV_I);
    cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_ves_icall_marshal_alloc);
}

// Address of an object's fields (past the two-word header).
void emit_fields_of(VornMethodBuilder *mb)
{
    // Adds to whatever address is on the stack, so a null object would become address 16 and pass
    // later null tests. Callers that accept null branch around this step.
    cb()->mb_emit_icon(mb, 16);
    op(mb, VORN_CEE_ADD);
}

const char *managed_phase_name(MarshalAction action)
{
    switch (action) {
    case MARSHAL_ACTION_MANAGED_CONV_IN: return "MANAGED_CONV_IN";
    case MARSHAL_ACTION_MANAGED_CONV_OUT: return "MANAGED_CONV_OUT";
    default: return "MANAGED_CONV_RESULT";
    }
}

// ---- Structures ---------------------------------------------------------------------------

struct DateTimeMethods {
    VornClass *klass;
    VornMethod *to_oadate, *from_oadate;
};

// Looks up System.DateTime and its two conversion methods once and caches the outcome, including a
// failed lookup, which is remembered as a null klass and answered with null.
DateTimeMethods *date_time(void)
{
    static DateTimeMethods methods;
    static bool looked_up;
    // Pairs with the release store below: a thread that sees the flag set also sees the filled
    // methods structure.
    if (__atomic_load_n(&looked_up, __ATOMIC_ACQUIRE))
        return methods.klass ? &methods : nullptr;
    DateTimeMethods found{};
    found.klass = vorn_class_try_load_from_name(cb()->defaults->corlib, "System", "DateTime");
    if (found.klass) {
        found.to_oadate = cb()->get_method_nofail(found.klass, "ToOADate", 0, 0);
        found.from_oadate = cb()->get_method_nofail(found.klass, "FromOADate", 1, 0);
    }
    methods = found;
    cb()->memory_barrier();
    // The flag is set after the structure has been written. Set earlier, it would let another
    // thread take the fast path and read a null klass or null methods. Threads that arrive before
    // it is set repeat the lookup.
    __atomic_store_n(&looked_up, true, __ATOMIC_RELEASE);
    return methods.klass ? &methods : nullptr;
}

bool is_date_time(VornClass *klass)
{
    DateTimeMethods *dt = date_time();
    return dt && dt->klass == klass;
}

bool explicit_layout(VornClass *klass)
{
    return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT;
}

// Types for which no native copy is made: native code works on the managed bits directly. Most
// structure phases test this first, and they have to agree, because vtype_conv_in returns 0 as the
// conversion local for these types and a later phase must not load it.
bool plain_layout(VornClass *klass) { return explicit_layout(klass) || klass->blittable || m_class_is_enumtype(klass); }

VornType *double_type(void) { return m_class_get_byval_arg(cb()->defaults->double_class); }

// Makes the native form of a structure before the call. DateTime becomes a double made by
// ToOADate, a plain structure needs nothing, and other structures are converted field by field
// into a localloc buffer whose address is the conversion local.
int vtype_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    if (is_date_time(klass)) {
        int local = cb()->mb_add_local(mb, double_type());
        uint32_t is_null = 0;
        if (t->byref) {
            ldarg(mb, argnum);
            is_null = branch(mb, VORN_CEE_BRFALSE);
        }
        // A by-reference parameter marked out but not in has no incoming value worth converting;
        // native code fills the local, and vtype_conv_out turns it back into a DateTime.
        if (!(t->byref && out_only(t))) {
            // By value the parameter now crosses as a double. By reference the reported type is
            // left alone, and vtype_push passes the address of the double.
            if (!t->byref)
                set_conv_type(conv_arg_type, double_type());
            if (t->byref)
                ldarg(mb, argnum);
            else
                ldarga(mb, argnum);
            // ToOADate is an instance method of a value type, so its receiver is an address: the
            // argument itself by reference, the address of the argument by value.
            cb()->mb_emit_managed_call(mb, date_time()->to_oadate, nullptr);
            stloc(mb, local);
        }
        if (t->byref)
            patch(mb, is_null);
        return local;
    }
    if (plain_layout(klass))
        return 0;
    int local = cb()->mb_add_local(mb, int_type());
    // By value the reported type stays the structure, which matches vtype_push loading the
    // buffer's contents as a native object; by reference a pointer crosses.
    if (t->byref)
        set_conv_type(conv_arg_type, int_type());
    if (t->byref)
        ldarg(mb, argnum);
    else
        ldarga(mb, argnum);
    stloc(mb, 0);
    // The buffer is allocated before the null test, so the conversion local holds an address even
    // for a null reference; that case skips only the copying of fields.
    emit_localloc(mb, klass, local);
    uint32_t is_null = 0;
    if (t->byref) {
        ldloc(mb, 0);
        is_null = branch(mb, VORN_CEE_BRFALSE);
    }
    if (!(t->byref && out_only(t))) {
        ldloc(mb, local);
        stloc(mb, 1);
        // With false the conversion runs from managed to native, with true from native to managed.
        // In both directions local 0 must hold the source address and local 1 the destination, so
        // both are stored before the call.
        cb()->emit_struct_conv(mb, klass, false);
    }
    if (t->byref)
        patch(mb, is_null);
    return local;
}

// Loads what the native function receives, in the form vtype_conv_in prepared. A by-value
// parameter declared LPSTRUCT crosses as a pointer instead: the address of the argument for a
// plain layout, otherwise the address of the converted buffer.
void vtype_push(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, VornClass *klass,
                int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    if (spec && spec->native == VORN_NATIVE_LPSTRUCT && !t->byref) {
        if (plain_layout(klass))
            ldarga(mb, argnum);
        else
            ldloc(mb, conv_arg);
        return;
    }
    if (is_date_time(klass)) {
        if (t->byref)
            ldloca(mb, conv_arg);
        else
            ldloc(mb, conv_arg);
    } else if (plain_layout(klass)) {
        ldarg(mb, argnum);
    } else {
        ldloc(mb, conv_arg);
        // conv_arg holds the address of the buffer. By value the native function expects the
        // structure itself, so the address is replaced by the contents; by reference the address
        // is already the argument.
        if (!t->byref)
            engine_op(mb, VORN_CEE_VORN_LDNATIVEOBJ, klass);
    }
}

// Copies a by-reference structure back after the call and releases the native copy. A by-value
// structure is released but never copied back, and plain layouts need neither since no copy
// exists.
void vtype_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    if (is_date_time(klass)) {
        // The destination address goes on the stack before the double, because stobj takes the
        // address below the value that FromOADate returns.
        if (t->byref && !in_only(t)) {
            ldarg(mb, argnum);
            ldloc(mb, conv_arg);
            cb()->mb_emit_managed_call(mb, date_time()->from_oadate, nullptr);
            cb()->mb_emit_op(mb, VORN_CEE_STOBJ, klass);
        }
        return;
    }
    if (plain_layout(klass))
        return;
    uint32_t is_null = 0;
    if (t->byref) {
        ldarg(mb, argnum);
        stloc(mb, 1);
        ldloc(mb, 1);
        is_null = branch(mb, VORN_CEE_BRFALSE);
        // A reference marked in but not out keeps its managed value. Its native copy was still
        // filled before the call, so the release below applies to it as well.
        if (!in_only(t)) {
            ldloc(mb, conv_arg);
            stloc(mb, 0);
            cb()->emit_struct_conv(mb, klass, true);
        }
    }
    // Comes after the copy back, which still reads the members released here. For a null reference
    // the branch skips this too, as vtype_conv_in never filled that buffer.
    emit_struct_free(mb, klass, conv_arg);
    if (t->byref)
        patch(mb, is_null);
}

// Checks for the local that addresses the return buffer; index 0 means there is none. In that case
// the result is popped to keep the stack balanced and a throw is emitted, so callers must stop
// when this returns false.
bool need_vtaddr(VornEmitMarshalContext *m)
{
    if (m->vtaddr_var)
        return true;
    op(m->mb, VORN_CEE_POP);
    directive(m->mb, "Structure results need a return buffer.");
    return false;
}

void vtype_conv_result(VornEmitMarshalContext *m, VornClass *klass)
{
    VornMethodBuilder *mb = m->mb;
    if (explicit_layout(klass) || klass->blittable) {
        stloc(mb, 3);
        return;
    }
    if (!need_vtaddr(m))
        return;
    // The native result lies in the return buffer, which makes that buffer the source, and the
    // managed structure is built in place in local 3, whose address is the destination.
    ldloc(mb, m->vtaddr_var);
    stloc(mb, 0);
    ldloca(mb, 3);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, true);
}

// Prepares the managed structure for a call coming from native code. The conversion local has the
// managed type itself, not a pointer, so its address is taken wherever it is the source or
// destination of a conversion.
int vtype_managed_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass)
{
    VornMethodBuilder *mb = m->mb;
    if (plain_layout(klass))
        return 0;
    int local = cb()->mb_add_local(mb, m_class_get_byval_arg(klass));
    // The value of a parameter marked out is not read; the managed method writes the local and
    // vtype_managed_conv_out converts it for the caller.
    if (marked_out(t))
        return local;
    if (t->byref)
        ldarg(mb, argnum);
    else
        ldarga(mb, argnum);
    stloc(mb, 0);
    uint32_t is_null = 0;
    if (t->byref) {
        ldloc(mb, 0);
        is_null = branch(mb, VORN_CEE_BRFALSE);
    }
    ldloca(mb, local);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, true);
    if (t->byref)
        patch(mb, is_null);
    return local;
}

// Writes the managed structure back to the native caller. The argument is used as the destination
// address, and a null one skips the conversion. A conv_arg of 0 means that no local was made, so
// there is nothing to write.
void vtype_managed_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    if (plain_layout(klass) || (t->byref && in_only(t)) || !conv_arg)
        return;
    ldarg(mb, argnum);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    ldloca(mb, conv_arg);
    stloc(mb, 0);
    ldarg(mb, argnum);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, false);
    patch(mb, is_null);
}

// Plain results go to local 3 and clear retobj_var. Others are converted into a heap block, and
// the context records its address local and class so that the rest of the wrapper can find it;
// local 3 is not written in that case.
void vtype_managed_conv_result(VornEmitMarshalContext *m, VornClass *klass)
{
    VornMethodBuilder *mb = m->mb;
    if (plain_layout(klass)) {
        stloc(mb, 3);
        m->retobj_var = 0;
        return;
    }
    if (!need_vtaddr(m))
        return;
    ldloc(mb, m->vtaddr_var);
    stloc(mb, 0);
    m->retobj_var = cb()->mb_add_local(mb, int_type());
    m->retobj_class = klass;
    emit_heap_alloc(mb, klass);
    stloc(mb, 1);
    ldloc(mb, 1);
    stloc(mb, m->retobj_var);
    cb()->emit_struct_conv(mb, klass, false);
}

// ---- SafeHandle ---------------------------------------------------------------------------

int32_t safehandle_handle_offset(void)
{
    VornClass *sh = cb()->class_try_get_safehandle_class();
    VornClassField *field = sh ? vorn_class_get_field_from_name_full(sh, "handle", nullptr) : nullptr;
    return field ? field->offset : 16;
}

// A failed lookup is not reported: the error is cleaned up and null returned, and the callers then
// emit a MissingMethodException for the time the wrapper runs.
VornMethod *parameterless_ctor(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornMethod *ctor = vorn_class_get_method_from_name_checked(klass, ".ctor", 0, 0, &error);
    vorn_error_cleanup(&error);
    return ctor;
}

// Takes the getter rather than the method, so that the method slot is read after init_safe_handle
// has run and not while the caller is still evaluating its arguments.
void emit_sh_call(VornMethodBuilder *mb, VornMethod **(*getter)(void))
{
    cb()->init_safe_handle();
    cb()->mb_emit_managed_call(mb, *getter(), nullptr);
}

struct ShLocals {
    // old_handle is valid for by-reference parameters only, since safehandle_conv_in does not
    // create it for the others.
    int handle, release, old_handle;
};

// Takes a reference on the SafeHandle for the length of the call and puts its raw handle in the
// conversion local. The locals must be added in the order handle, release, old_handle with no
// other local between them, because safehandle_locals finds them again by counting up from the
// first.
int safehandle_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    int local = cb()->mb_add_local(mb, int_type());
    int release = cb()->mb_add_local(mb, m_class_get_byval_arg(cb()->defaults->boolean_class));
    set_conv_type(conv_arg_type, int_type());
    // By reference this tests the address of the variable, not the SafeHandle stored in it.
    ldarg(mb, argnum);
    uint32_t not_null = branch(mb, VORN_CEE_BRTRUE);
    cb()->mb_emit_exception(mb, "ArgumentNullException", nullptr);
    patch(mb, not_null);
    // DangerousAddRef sets this flag once the reference has been taken. Starting from zero lets
    // emit_release_if_added skip the release when none was added.
    op(mb, VORN_CEE_LDC_I4_0);
    stloc(mb, release);
    if (!t->byref) {
        // The reference is taken before the handle is read, so another thread's Dispose cannot
        // close the handle between the read and the native call.
        ldarg(mb, argnum);
        ldloca(mb, release);
        emit_sh_call(mb, cb()->get_sh_dangerous_add_ref);
        ldarg(mb, argnum);
        cb()->mb_emit_ldflda(mb, safehandle_handle_offset());
        op(mb, VORN_CEE_LDIND_I);
        stloc(mb, local);
        return local;
    }
    int old_handle = cb()->mb_add_local(mb, int_type());
    if (cb()->is_in(t)) {
        ldarg(mb, argnum);
        op(mb, VORN_CEE_LDIND_REF);
        ldloca(mb, release);
        emit_sh_call(mb, cb()->get_sh_dangerous_add_ref);
        ldarg(mb, argnum);
        op(mb, VORN_CEE_LDIND_REF);
        cb()->mb_emit_ldflda(mb, safehandle_handle_offset());
        op(mb, VORN_CEE_LDIND_I);
        // The incoming handle is stored twice: native code may overwrite the first local through
        // its address, while old_handle keeps the value that safehandle_conv_out compares with.
        op(mb, VORN_CEE_DUP);
        stloc(mb, local);
        stloc(mb, old_handle);
    } else {
        op(mb, VORN_CEE_LDC_I4_0);
        stloc(mb, local);
    }
    return local;
}

// The locals safehandle_conv_in made, in the order it made them.
ShLocals safehandle_locals(int conv_arg) { return {conv_arg, conv_arg + 1, conv_arg + 2}; }

// Emits a release guarded by the flag that DangerousAddRef set. With deref the argument is the
// address of a variable, and the SafeHandle is loaded from it.
void emit_release_if_added(VornMethodBuilder *mb, int argnum, int release, bool deref)
{
    ldloc(mb, release);
    uint32_t skip = branch(mb, VORN_CEE_BRFALSE);
    ldarg(mb, argnum);
    if (deref)
        op(mb, VORN_CEE_LDIND_I);
    emit_sh_call(mb, cb()->get_sh_dangerous_release);
    patch(mb, skip);
}

// Drops the reference taken before the call and, for a by-reference out parameter, wraps the
// handle native code left behind in a new SafeHandle.
void safehandle_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    ShLocals l = safehandle_locals(conv_arg);
    if (!t->byref) {
        emit_release_if_added(mb, argnum, l.release, false);
        return;
    }
    // Has to precede the store of a new object below: the release loads the SafeHandle from the
    // argument, and that must still be the one the reference was taken on.
    if (cb()->is_in(t))
        emit_release_if_added(mb, argnum, l.release, true);
    if (!cb()->is_out(t))
        return;
    uint32_t unchanged = 0;
    bool in_too = cb()->is_in(t);
    // If native code left the handle as it was, the caller keeps its object. With 5 going in and 5
    // coming out the branch is taken; with 9 coming out a new SafeHandle holding 9 replaces the
    // old one. A parameter that is out only has no old handle to compare, so a new object is made
    // in every case.
    if (in_too) {
        ldloc(mb, l.old_handle);
        ldloc(mb, l.handle);
        unchanged = branch(mb, VORN_CEE_BEQ);
    }
    VornMethod *ctor = parameterless_ctor(class_of(t));
    if (!ctor) {
        cb()->mb_emit_exception(mb, "MissingMethodException", "parameterless constructor required");
    } else {
        ldarg(mb, argnum);
        cb()->mb_emit_op(mb, VORN_CEE_NEWOBJ, ctor);
        op(mb, VORN_CEE_STIND_REF);
        ldarg(mb, argnum);
        op(mb, VORN_CEE_LDIND_REF);
        cb()->mb_emit_ldflda(mb, safehandle_handle_offset());
        ldloc(mb, l.handle);
        op(mb, VORN_CEE_STIND_I);
    }
    if (in_too)
        patch(mb, unchanged);
}

// Wraps the raw handle on the stack in a new SafeHandle in local 3. An abstract class or one
// without a parameterless constructor cannot be created, so in those cases the handle is popped
// and a throw emitted.
void safehandle_conv_result(VornEmitMarshalContext *m, VornType *t)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *klass = class_of(t);
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT) {
        op(mb, VORN_CEE_POP);
        directive(mb, "Returned SafeHandles should not be abstract");
        return;
    }
    VornMethod *ctor = parameterless_ctor(klass);
    if (!ctor) {
        op(mb, VORN_CEE_POP);
        cb()->mb_emit_exception(mb, "MissingMethodException", "parameterless constructor required");
        return;
    }
    int local = cb()->mb_add_local(mb, int_type());
    // The raw handle moves to a local first because the new object's field address must lie below
    // it on the stack for the final store.
    stloc(mb, local);
    cb()->mb_emit_op(mb, VORN_CEE_NEWOBJ, ctor);
    stloc(mb, 3);
    ldloc(mb, 3);
    cb()->mb_emit_ldflda(mb, safehandle_handle_offset());
    ldloc(mb, local);
    op(mb, VORN_CEE_STIND_I);
}

}  // namespace

// The two conversion-in phases return the local they made, or 0 when none was needed; the other
// phases hand conv_arg back unchanged so that the caller can keep passing it on.
int emit_marshal_vtype_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                             VornType **conv_arg_type, MarshalAction action)
{
    VornClass *klass = class_of(t);
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return vtype_conv_in(m, argnum, t, klass, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        vtype_push(m, argnum, t, spec, klass, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        vtype_conv_out(m, argnum, t, klass, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        vtype_conv_result(m, klass);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        return vtype_managed_conv_in(m, argnum, t, klass);
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        vtype_managed_conv_out(m, argnum, t, klass, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        vtype_managed_conv_result(m, klass);
        break;
    }
    return conv_arg;
}

int emit_marshal_safehandle_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *, int conv_arg,
                                  VornType **conv_arg_type, MarshalAction action)
{
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return safehandle_conv_in(m, argnum, t, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        push_conv_arg(m->mb, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        safehandle_conv_out(m, argnum, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        safehandle_conv_result(m, t);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        // SafeHandles are not converted for calls from native code into managed code: these phases
        // report to stderr and emit nothing.
        fprintf(stderr, "vorn/marshal: SafeHandles missing %s\n", managed_phase_name(action));
        break;
    default:
        printf("Unhandled case for MarshalAction: %d\n", static_cast<int>(action));
        break;
    }
    return conv_arg;
}

namespace {

// ---- Classes and objects ------------------------------------------------------------------

enum class ObjKind { Object, Delegate, StringBuilder, Other };

// The tests are ordered: System.Object first, then delegates, then StringBuilder, which is
// compared only if the class exists in the core library. Everything left is treated as a class
// whose fields are converted.
ObjKind object_kind(VornType *t)
{
    VornClass *klass = class_of(t);
    if (t->type == VORN_TYPE_OBJECT || klass == cb()->defaults->object_class)
        return ObjKind::Object;
    if (klass->delegate)
        return ObjKind::Delegate;
    VornClass *sb = cb()->class_try_get_stringbuilder_class();
    if (sb && klass == sb)
        return ObjKind::StringBuilder;
    return ObjKind::Other;
}

// Loads the value of the parameter itself: by reference the argument is the address of a variable,
// and one more load fetches what is stored there.
void load_arg(VornMethodBuilder *mb, int argnum, VornType *t)
{
    ldarg(mb, argnum);
    if (t->byref)
        op(mb, VORN_CEE_LDIND_I);
}

void conv_call(VornMethodBuilder *mb, int conv) { cb()->mb_emit_icall_id(mb, cb()->conv_to_icall(conv, nullptr)); }

bool auto_layout(VornClass *klass) { return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == 0; }

// Gives native code a pointer to the object's fields, or to a converted copy of them. The local
// starts as null and stays null for a null object.
void object_conv_in_other(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, int local)
{
    VornMethodBuilder *mb = m->mb;
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, local);
    // The object's own fields are passed without a copy, so native changes land in the object
    // directly and object_conv_out has nothing to do for these classes.
    if (klass->blittable) {
        ldarg(mb, argnum);
        uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
        ldarg(mb, argnum);
        emit_fields_of(mb);
        stloc(mb, local);
        patch(mb, is_null);
        return;
    }
    // Nothing goes in for a by-reference out parameter. Native code receives the address of the
    // null local and stores its own pointer there; object_conv_out_other then creates the object.
    if (t->byref && marked_out(t))
        return;
    ldarg(mb, argnum);
    if (t->byref) {
        op(mb, VORN_CEE_LDIND_I);
    } else {
        op(mb, VORN_CEE_PREFIX_INTERNAL);
        op(mb, static_cast<uint8_t>(VORN_CEE_VORN_OBJADDR - VORN_CEE_INTERNAL_FIRST));
    }
    stloc(mb, 0);
    ldloc(mb, 0);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    // Inside the null branch, unlike the buffer of a structure, so that a null object reaches
    // native code as a null pointer.
    emit_localloc(mb, klass, local);
    // Native code receives the address of the conversion local and may store another pointer in
    // it. The address of the original buffer is kept in a second local, recorded per argument, so
    // that object_conv_out_other can tell whether it was replaced.
    if (t->byref) {
        int kept = cb()->mb_add_local(mb, int_type());
        ldloc(mb, local);
        stloc(mb, kept);
        if (m->orig_conv_args)
            m->orig_conv_args[argnum] = kept;
    }
    ldloc(mb, 0);
    emit_fields_of(mb);
    stloc(mb, 0);
    ldloc(mb, local);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, false);
    patch(mb, is_null);
}

// Makes the native form of an object before the call. The local is a native pointer whatever the
// kind of object, and unsupported kinds emit a throw into the body.
int object_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    int local = cb()->mb_add_local(mb, int_type());
    set_conv_type(conv_arg_type, int_type());
    // Cleared for every kind, as only object_conv_in_other records a buffer. In
    // object_conv_out_other 0 then means that nothing was kept; it cannot be mistaken for a kept
    // local, because local 0 is reserved for conversion sources.
    if (m->orig_conv_args)
        m->orig_conv_args[argnum] = 0;
    switch (object_kind(t)) {
    case ObjKind::Object:
        directive(mb, "Marshalling of type object is not implemented");
        break;
    case ObjKind::Delegate:
        if (!t->byref) {
            ldarg(mb, argnum);
            conv_call(mb, 29);
            stloc(mb, local);
        } else {
            // By reference the native side starts from a null pointer. A parameter not marked out
            // would need its delegate converted on the way in, so its body throws.
            if (!marked_out(t))
                directive(mb, "Byref marshalling of delegates is not implemented.");
            op(mb, VORN_CEE_LDNULL);
            stloc(mb, local);
        }
        break;
    case ObjKind::StringBuilder: {
        int conv = cb()->get_stringbuilder_to_ptr_conv(m->piinfo, spec);
        if (conv == VORN_MARSHAL_CONV_INVALID) {
            char *msg = vorneg_g_strdup_printf("stringbuilder marshalling conversion %d not implemented",
                                               cb()->get_string_encoding(m->piinfo, spec));
            cb()->mb_emit_exception_marshal_directive(mb, msg);
            break;
        }
        // There is no incoming text to convert for a by-reference builder marked out but not in.
        if (t->byref && out_only(t))
            break;
        load_arg(mb, argnum, t);
        conv_call(mb, conv);
        stloc(mb, local);
        break;
    }
    case ObjKind::Other:
        object_conv_in_other(m, argnum, t, class_of(t), local);
        break;
    }
    return local;
}

// Takes the text back after the call. By reference a new builder is made from the native text and
// replaces the caller's; by value the text is copied into the existing builder, unless the
// parameter is in only.
void stringbuilder_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    int encoding = cb()->get_string_encoding(m->piinfo, spec);
    bool need_free = false;
    int conv = cb()->get_ptr_to_stringbuilder_conv(m->piinfo, spec, &need_free);
    if (conv == VORN_MARSHAL_CONV_INVALID)
        return;  // CONV_IN already made the body throw
    if (t->byref) {
        VornJitICallId id;
        if (encoding == VORN_NATIVE_LPWSTR) {
            id = VORN_JIT_ICALL_vorn_string_utf16_to_builder2;
        } else if (encoding == VORN_NATIVE_LPSTR || encoding == VORN_NATIVE_UTF8STR) {
            id = VORN_JIT_ICALL_vorn_string_utf8_to_builder2;
        } else {
            directive(mb, "Not implemented.");
            return;
        }
        ldarg(mb, argnum);
        ldloc(mb, conv_arg);
        cb()->mb_emit_icall_id(mb, id);
        op(mb, VORN_CEE_STIND_REF);
        // Overrides the answer of the conversion lookup: on the by-reference path the native text
        // is always freed once the new builder has been made from it.
        need_free = true;
    } else if (!in_only(t)) {
        ldarg(mb, argnum);
        ldloc(mb, conv_arg);
        conv_call(mb, conv);
    }
    if (need_free) {
        ldloc(mb, conv_arg);
        cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_free);
    }
}

void object_conv_out_other(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    // The new object is stored through the argument first, so that load_arg just below finds it
    // and the fields are converted into it.
    if (t->byref && marked_out(t)) {
        ldarg(mb, argnum);
        engine_op(mb, VORN_CEE_VORN_NEWOBJ, klass);
        op(mb, VORN_CEE_STIND_REF);
    }
    load_arg(mb, argnum, t);
    stloc(mb, 1);
    ldloc(mb, 1);
    // A null object has no fields to fill and had no native copy made from it, so everything up to
    // the end is skipped.
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    if (t->byref || marked_out(t)) {
        ldloc(mb, 1);
        emit_fields_of(mb);
        stloc(mb, 1);
        ldloc(mb, conv_arg);
        stloc(mb, 0);
        cb()->emit_struct_conv(mb, klass, true);
        emit_struct_free(mb, klass, conv_arg);
        int kept = m->orig_conv_args ? m->orig_conv_args[argnum] : 0;
        // Decides whether native code swapped the pointer. If buffer A went in and B came out, the
        // fields have been read from B and B's members released; A's members are then released too
        // and the block B is freed. If the pointers are equal, the block is the wrapper's own
        // localloc buffer and must not go to vorn_marshal_free.
        if (kept) {
            ldloc(mb, kept);
            ldloc(mb, conv_arg);
            uint32_t same = branch(mb, VORN_CEE_BEQ);
            if (!marked_out(t))
                emit_struct_free(mb, klass, kept);
            ldloc(mb, conv_arg);
            cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_free);
            patch(mb, same);
        }
    } else {
        // A by-value object not marked out is not copied back; only the members of the native copy
        // are released.
        emit_struct_free(mb, klass, conv_arg);
    }
    patch(mb, is_null);
}

void object_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    switch (object_kind(t)) {
    case ObjKind::StringBuilder:
        stringbuilder_conv_out(m, argnum, t, spec, conv_arg);
        break;
    case ObjKind::Delegate:
        if (t->byref) {
            // The store takes the destination address from below the value, so the argument is
            // loaded before the class constant and the native pointer that the conversion
            // consumes.
            ldarg(mb, argnum);
            engine_op(mb, VORN_CEE_VORN_CLASSCONST, class_of(t));
            ldloc(mb, conv_arg);
            conv_call(mb, 30);
            op(mb, VORN_CEE_STIND_REF);
        }
        break;
    case ObjKind::Object:
        break;
    case ObjKind::Other:
        if (!class_of(t)->blittable)
            object_conv_out_other(m, argnum, t, class_of(t), conv_arg);
        break;
    }
}

// Turns the native pointer on the stack into a managed object in local 3. For a class the wrapper
// takes over the returned block: it copies the fields, releases their native members and then
// frees the block.
void object_conv_result(VornEmitMarshalContext *m, VornType *t)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *klass = class_of(t);
    switch (object_kind(t)) {
    case ObjKind::Delegate:
        // The conversion takes the class constant below the pointer, so the pointer is parked in
        // local 0 while the constant is pushed.
        stloc(mb, 0);
        engine_op(mb, VORN_CEE_VORN_CLASSCONST, klass);
        ldloc(mb, 0);
        conv_call(mb, 30);
        stloc(mb, 3);
        return;
    case ObjKind::StringBuilder:
        op(mb, VORN_CEE_POP);
        directive(mb, "Return marshalling of stringbuilders is not implemented.");
        return;
    default:
        break;
    }
    stloc(mb, 0);
    // The pointer gets a local of its own because it is needed again after the field conversion,
    // for the two releases, while local 0 serves that conversion as its source.
    int native = cb()->mb_add_local(mb, int_type());
    ldloc(mb, 0);
    stloc(mb, native);
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, 3);
    ldloc(mb, 0);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    engine_op(mb, VORN_CEE_VORN_NEWOBJ, klass);
    stloc(mb, 3);
    ldloc(mb, 3);
    emit_fields_of(mb);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, true);
    emit_struct_free(mb, klass, native);
    ldloc(mb, native);
    cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_free);
    patch(mb, is_null);
}

// Builds a managed object from a native structure passed by pointer. A null pointer gives a null
// object, a by-reference argument whose address is null throws ArgumentNullException, and a class
// with automatic layout throws because its fields have no defined native order.
void object_managed_conv_in_other(VornEmitMarshalContext *m, int argnum, VornType *t, VornClass *klass, int local)
{
    VornMethodBuilder *mb = m->mb;
    if (auto_layout(klass)) {
        cb()->mb_emit_auto_layout_exception(mb, klass);
        return;
    }
    if (marked_out(t)) {
        op(mb, VORN_CEE_LDNULL);
        stloc(mb, local);
        return;
    }
    ldarg(mb, argnum);
    if (t->byref) {
        uint32_t not_null = branch(mb, VORN_CEE_BRTRUE);
        cb()->mb_emit_exception(mb, "ArgumentNullException", nullptr);
        patch(mb, not_null);
        ldarg(mb, argnum);
        op(mb, VORN_CEE_LDIND_I);
    }
    stloc(mb, 0);
    op(mb, VORN_CEE_LDC_I4_0);
    stloc(mb, local);
    ldloc(mb, 0);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    engine_op(mb, VORN_CEE_VORN_NEWOBJ, klass);
    stloc(mb, local);
    ldloc(mb, local);
    emit_fields_of(mb);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, true);
    patch(mb, is_null);
}

// The conversion local has the managed class as its type while the reported parameter type is a
// native pointer, since that is what the native caller passes.
int object_managed_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                           VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *klass = class_of(t);
    int local = cb()->mb_add_local(mb, m_class_get_byval_arg(klass));
    set_conv_type(conv_arg_type, int_type());
    switch (object_kind(t)) {
    case ObjKind::Delegate:
        engine_op(mb, VORN_CEE_VORN_CLASSCONST, klass);
        load_arg(mb, argnum, t);
        conv_call(mb, 30);
        stloc(mb, local);
        break;
    case ObjKind::StringBuilder: {
        int encoding = cb()->get_string_encoding(m->piinfo, spec);
        // Only by-value builders in the two 8-bit encodings are converted on the way in;
        // everything else makes the body throw.
        if (t->byref || (encoding != VORN_NATIVE_LPSTR && encoding != VORN_NATIVE_UTF8STR)) {
            directive(mb, "Not implemented.");
            break;
        }
        ldarg(mb, argnum);
        cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_string_utf8_to_builder2);
        stloc(mb, local);
        break;
    }
    default:
        object_managed_conv_in_other(m, argnum, t, klass, local);
        break;
    }
    return local;
}

// Returns the object to the native caller. Builders and classes with automatic layout are left
// alone: the first are not copied back, and the second already throw in
// object_managed_conv_in_other.
void object_managed_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *klass = class_of(t);
    ObjKind kind = object_kind(t);
    if (kind == ObjKind::Delegate) {
        if (t->byref) {
            ldarg(mb, argnum);
            ldloc(mb, conv_arg);
            conv_call(mb, 29);
            op(mb, VORN_CEE_STIND_I);
        }
        return;
    }
    if (kind == ObjKind::StringBuilder || auto_layout(klass))
        return;
    if (t->byref) {
        // A null object is reported by storing a null pointer through the argument, without
        // allocating a block.
        ldloc(mb, conv_arg);
        uint32_t not_null = branch(mb, VORN_CEE_BRTRUE);
        ldarg(mb, argnum);
        op(mb, VORN_CEE_LDC_I4_0);
        op(mb, VORN_CEE_STIND_I);
        uint32_t done = branch(mb, VORN_CEE_BR);
        patch(mb, not_null);
        ldloc(mb, conv_arg);
        emit_fields_of(mb);
        stloc(mb, 0);
        // The block comes from the heap because the native caller reads it after the wrapper has
        // ended. Its address is stored through the argument before the fields are converted, and
        // local 1 serves as the conversion's destination.
        emit_heap_alloc(mb, klass);
        stloc(mb, 1);
        ldarg(mb, argnum);
        ldloc(mb, 1);
        op(mb, VORN_CEE_STIND_I);
        cb()->emit_struct_conv(mb, klass, false);
        patch(mb, done);
        return;
    }
    // By value the fields go back into the structure the caller passed, at the address in the
    // argument, so no block is allocated.
    ldloc(mb, conv_arg);
    emit_fields_of(mb);
    stloc(mb, 0);
    ldarg(mb, argnum);
    stloc(mb, 1);
    cb()->emit_struct_conv(mb, klass, false);
}

// Turns the managed result on the stack into a native pointer in local 3: null for a null object,
// otherwise a heap block that outlives the wrapper.
void object_managed_conv_result(VornEmitMarshalContext *m, VornType *t)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *klass = class_of(t);
    if (object_kind(t) == ObjKind::Delegate) {
        conv_call(mb, 29);
        stloc(mb, 3);
        return;
    }
    if (auto_layout(klass)) {
        cb()->mb_emit_auto_layout_exception(mb, klass);
        return;
    }
    stloc(mb, 0);
    ldloc(mb, 0);
    uint32_t not_null = branch(mb, VORN_CEE_BRTRUE);
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, 3);
    uint32_t done = branch(mb, VORN_CEE_BR);
    patch(mb, not_null);
    ldloc(mb, 0);
    emit_fields_of(mb);
    stloc(mb, 0);
    emit_heap_alloc(mb, klass);
    // The address is needed twice: local 1 is the destination of the field conversion and local 3
    // the returned value.
    op(mb, VORN_CEE_DUP);
    stloc(mb, 1);
    stloc(mb, 3);
    cb()->emit_struct_conv(mb, klass, false);
    patch(mb, done);
}

}  // namespace

int emit_marshal_object_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                              VornType **conv_arg_type, MarshalAction action)
{
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return object_conv_in(m, argnum, t, spec, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        push_conv_arg(m->mb, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        object_conv_out(m, argnum, t, spec, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        object_conv_result(m, t);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        return object_managed_conv_in(m, argnum, t, spec, conv_arg_type);
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        object_managed_conv_out(m, argnum, t, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        object_managed_conv_result(m, t);
        break;
    }
    return conv_arg;
}

namespace {

// ---- Custom marshalers --------------------------------------------------------------------

struct CustomMarshaler {
    // Methods of the ICustomMarshaler interface, called virtually on an instance of the user's
    // marshaler class.
    VornMethod *cleanup_native, *cleanup_managed, *to_native, *to_managed;
};

// The ICustomMarshaler methods, looked up once; null when the core library has no interface.
CustomMarshaler *custom_methods(void)
{
    static CustomMarshaler methods;
    static VornClass *itf;
    static bool looked_up;
    if (__atomic_load_n(&looked_up, __ATOMIC_ACQUIRE))
        return itf ? &methods : nullptr;
    VornClass *found = vorn_class_try_load_from_name(cb()->defaults->corlib, "System.Runtime.InteropServices",
                                                     "ICustomMarshaler");
    if (found) {
        methods.cleanup_native = cb()->get_method_nofail(found, "CleanUpNativeData", 1, 0);
        methods.cleanup_managed = cb()->get_method_nofail(found, "CleanUpManagedData", 1, 0);
        methods.to_native = cb()->get_method_nofail(found, "MarshalManagedToNative", 1, 0);
        methods.to_managed = cb()->get_method_nofail(found, "MarshalNativeToManaged", 1, 0);
    }
    cb()->memory_barrier();
    // itf doubles as the mark of a successful lookup, so it is written before the flag; a reader
    // that sees the flag and a null itf knows that the interface is absent.
    itf = found;
    __atomic_store_n(&looked_up, true, __ATOMIC_RELEASE);
    return itf ? &methods : nullptr;
}

// Resolves the marshaler type named in the attribute, in the image recorded there or else in the
// image of the context. A missing name, a failed lookup and an unknown type all give null, which
// the caller turns into an ApplicationException in the body.
VornClass *custom_marshaler_class(VornEmitMarshalContext *m, VornMarshalSpec *spec)
{
    const char *name = spec->data.custom_data.custom_type_name;
    if (!name)
        return nullptr;
    VornImage *image = spec->data.custom_data.custom_image ? spec->data.custom_data.custom_image : m->image;
    char *copy = vorneg_strdup(name);
    VornError error;
    error_init(&error);
    VornType *type = cb()->type_from_name_checked(copy, vorn_alc_get_default(), image, &error);
    vorneg_g_free(copy);
    // The outcome is read before the cleanup, which ends the use of the error.
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok && type ? class_of(type) : nullptr;
}

// Keeps the body valid when no marshaler can be used. The throw is emitted in the conversion-in
// phases; a push still loads a null so that the call has its full number of arguments, and the
// result phases pop the value left on the stack.
int custom_unavailable(VornEmitMarshalContext *m, const char *msg, int conv_arg, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    switch (action) {
    case MARSHAL_ACTION_PUSH:
        op(mb, VORN_CEE_LDNULL);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        op(mb, VORN_CEE_POP);
        break;
    case MARSHAL_ACTION_CONV_IN:
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        cb()->mb_emit_exception(mb, "ApplicationException", msg);
        break;
    default:
        break;
    }
    return conv_arg;
}

// What the custom phases share for one parameter. instance() emits code that leaves the marshaler
// object on the stack, and callvirt() emits a call that consumes it with the arguments pushed
// above it.
struct Custom {
    VornEmitMarshalContext *m;
    VornMethodBuilder *mb;
    CustomMarshaler *methods;
    VornClass *mklass;
    VornMarshalSpec *spec;
    void instance() { cb()->emit_marshal_custom_get_instance(mb, mklass, spec); }
    void callvirt(VornMethod *method) { cb()->mb_emit_op(mb, VORN_CEE_CALLVIRT, method); }
};

int custom_conv_in(Custom &c, int argnum, VornType *t, VornType **conv_arg_type)
{
    VornMethodBuilder *mb = c.mb;
    int local = cb()->mb_add_local(mb, int_type());
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, local);
    // By reference the out attribute alone is enough to skip the conversion, even together with
    // in; by value it is skipped only if in is absent. The local stays null then, and
    // custom_conv_out repeats the condition to decide about the cleanup.
    if ((t->byref && marked_out(t)) || (!t->byref && out_only(t)))
        return local;
    // A value type passed by value cannot be null, so it gets no null test; testing it would mean
    // branching on a structure.
    bool value = t->type == VORN_TYPE_VALUETYPE && !t->byref;
    uint32_t is_null = 0;
    if (!value) {
        ldarg(mb, argnum);
        if (t->byref)
            op(mb, VORN_CEE_LDIND_REF);
        is_null = branch(mb, VORN_CEE_BRFALSE);
    }
    c.instance();
    ldarg(mb, argnum);
    if (t->byref)
        op(mb, VORN_CEE_LDIND_REF);
    if (t->type == VORN_TYPE_VALUETYPE) {
        // MarshalManagedToNative takes an object, so a value type is boxed, and the parameter is
        // reported as a native pointer instead of the structure.
        cb()->mb_emit_op(mb, VORN_CEE_BOX, class_of(t));
        set_conv_type(conv_arg_type, int_type());
    }
    c.callvirt(c.methods->to_native);
    stloc(mb, local);
    if (!value)
        patch(mb, is_null);
    return local;
}

// Hands native data back through the marshaler; a null native pointer skips everything, cleanup
// included.
void custom_conv_out(Custom &c, int argnum, VornType *t, int conv_arg)
{
    VornMethodBuilder *mb = c.mb;
    ldloc(mb, conv_arg);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    if (t->byref) {
        // The destination address stays at the bottom of the stack through the calls below, until
        // the final store uses it with the new object.
        ldarg(mb, argnum);
        c.instance();
        if (!marked_out(t)) {
            // The instance is duplicated because CleanUpManagedData consumes one copy and
            // MarshalNativeToManaged needs the other. The old object is cleaned up before it is
            // replaced; a parameter marked out has no old value to clean.
            op(mb, VORN_CEE_DUP);
            ldarg(mb, argnum);
            op(mb, VORN_CEE_LDIND_REF);
            c.callvirt(c.methods->cleanup_managed);
        }
        ldloc(mb, conv_arg);
        c.callvirt(c.methods->to_managed);
        op(mb, VORN_CEE_STIND_REF);
    } else if (marked_out(t)) {
        c.instance();
        ldloc(mb, conv_arg);
        c.callvirt(c.methods->to_managed);
        // By value the caller's reference cannot be replaced, so the object the marshaler returns
        // is dropped; the call still lets the marshaler update the object it was given earlier.
        op(mb, VORN_CEE_POP);
    }
    // The negation of the test in custom_conv_in: native data is cleaned up only where that phase
    // asked the marshaler to make it.
    if (!((t->byref && marked_out(t)) || (!t->byref && out_only(t)))) {
        c.instance();
        ldloc(mb, conv_arg);
        c.callvirt(c.methods->cleanup_native);
    }
    patch(mb, is_null);
}

// Local 3 holds first the native pointer and then the managed object. A null pointer skips the
// marshaler and so remains as the null result.
void custom_conv_result(Custom &c)
{
    VornMethodBuilder *mb = c.mb;
    stloc(mb, 3);
    ldloc(mb, 3);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    c.instance();
    ldloc(mb, 3);
    c.callvirt(c.methods->to_managed);
    stloc(mb, 3);
    patch(mb, is_null);
}

// The object local starts as null and stays so for a null native pointer and for a by-reference
// out parameter, for which the marshaler is not asked.
int custom_managed_conv_in(Custom &c, int argnum, VornType *t)
{
    VornMethodBuilder *mb = c.mb;
    int local = cb()->mb_add_local(mb, cb()->get_object_type());
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, local);
    if (t->byref && marked_out(t))
        return local;
    load_arg(mb, argnum, t);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    c.instance();
    load_arg(mb, argnum, t);
    c.callvirt(c.methods->to_managed);
    stloc(mb, local);
    patch(mb, is_null);
    return local;
}

// After the managed method: by reference the object is converted and its native form stored
// through the argument, then the managed data is cleaned up. A null object skips both, leaving the
// caller's variable as it was.
void custom_managed_conv_out(Custom &c, int argnum, VornType *t, int conv_arg)
{
    VornMethodBuilder *mb = c.mb;
    ldloc(mb, conv_arg);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    if (t->byref) {
        ldarg(mb, argnum);
        c.instance();
        ldloc(mb, conv_arg);
        c.callvirt(c.methods->to_native);
        op(mb, VORN_CEE_STIND_I);
    }
    if (!(t->byref && marked_out(t))) {
        c.instance();
        ldloc(mb, conv_arg);
        c.callvirt(c.methods->cleanup_managed);
    }
    patch(mb, is_null);
}

void custom_managed_conv_result(Custom &c)
{
    VornMethodBuilder *mb = c.mb;
    // Local 3 is overwritten with the native pointer, so the managed object is kept in a second
    // local for the cleanup that follows.
    int local = cb()->mb_add_local(mb, cb()->get_object_type());
    stloc(mb, 3);
    ldloc(mb, 3);
    stloc(mb, local);
    ldloc(mb, 3);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    c.instance();
    // One copy of the instance is consumed by MarshalManagedToNative; the other stays on the stack
    // below the result and is used for CleanUpManagedData.
    op(mb, VORN_CEE_DUP);
    ldloc(mb, 3);
    c.callvirt(c.methods->to_native);
    stloc(mb, 3);
    ldloc(mb, local);
    c.callvirt(c.methods->cleanup_managed);
    patch(mb, is_null);
}

// ---- Arrays -------------------------------------------------------------------------------

bool blittable_elements(VornType *t)
{
    VornClass *eclass = m_class_get_element_class(class_of(t));
    return eclass && m_class_is_valuetype(eclass) && eclass->blittable;
}

// ---- Arrays of elements that need converting ---------------------------------------------------

enum class ElementKind { String, StringBuilder, Structure, Unsupported };

// Sorts elements that are not blittable. Only value types with a declared layout count as
// structures; enumerations, char and bool are excluded and end up unsupported.
ElementKind element_kind(VornClass *eclass)
{
    if (!eclass)
        return ElementKind::Unsupported;
    if (eclass == cb()->defaults->string_class)
        return ElementKind::String;
    VornClass *sb = cb()->class_try_get_stringbuilder_class();
    if (sb && eclass == sb)
        return ElementKind::StringBuilder;
    bool layout = (vorn_class_get_flags(eclass) & TYPE_ATTRIBUTE_LAYOUT_MASK) != 0;
    if (m_class_is_valuetype(eclass) && layout && !eclass->enumtype && eclass != cb()->defaults->char_class &&
        eclass != cb()->defaults->boolean_class)
        return ElementKind::Structure;
    return ElementKind::Unsupported;
}

int32_t element_size(ElementKind kind, VornClass *eclass)
{
    // Structures lie inline in the native buffer at their native size, while strings and builders
    // take one 8-byte pointer slot each.
    return kind == ElementKind::Structure ? native_size(eclass) : 8;
}

// The walk over an array and its native buffer: locals for the array, the index and the
// native element pointer; the loop test branches out of the loop at the end.
struct ArrayWalk {
    int source, index, cursor;
    uint32_t loop_start, exit_branch;
};

// Emits the head of the loop and deliberately leaves the index on the stack for test_walk to
// compare. The caller must set source and call test_walk next, with nothing emitted between them;
// source and exit_branch have no value yet.
ArrayWalk begin_walk(VornMethodBuilder *mb, int native_local)
{
    ArrayWalk w;
    w.index = cb()->mb_add_local(mb, int_type());
    w.cursor = cb()->mb_add_local(mb, int_type());
    ldloc(mb, native_local);
    stloc(mb, w.cursor);
    cb()->mb_emit_icon(mb, 0);
    stloc(mb, w.index);
    // The label stands before the load of the index, so each jump back from end_walk pushes the
    // index again for the test.
    w.loop_start = cb()->mb_get_label(mb);
    ldloc(mb, w.index);
    return w;
}

// Leaves the loop when the index from begin_walk reaches the array length. The test comes before
// the body, so an empty array runs the body zero times.
void test_walk(VornMethodBuilder *mb, ArrayWalk *w)
{
    ldloc(mb, w->source);
    op(mb, VORN_CEE_LDLEN);
    op(mb, VORN_CEE_CONV_I4);
    w->exit_branch = branch(mb, VORN_CEE_BGE);
}

// Advances both locals, jumps back and makes the exit branch land here. After the loop the cursor
// points just past the last element: for 3 strings it is 24 bytes beyond the start, which is where
// the null slot goes.
void end_walk(VornMethodBuilder *mb, ArrayWalk *w, int32_t size)
{
    cb()->mb_emit_add_to_local(mb, static_cast<uint16_t>(w->index), 1);
    cb()->mb_emit_add_to_local(mb, static_cast<uint16_t>(w->cursor), size);
    cb()->mb_emit_branch_label(mb, VORN_CEE_BR, w->loop_start);
    patch(mb, w->exit_branch);
}

void load_element(VornMethodBuilder *mb, ArrayWalk *w)
{
    ldloc(mb, w->source);
    ldloc(mb, w->index);
    op(mb, VORN_CEE_LDELEM_REF);
}

void load_element_address(VornMethodBuilder *mb, ArrayWalk *w, VornClass *eclass)
{
    ldloc(mb, w->source);
    ldloc(mb, w->index);
    cb()->mb_emit_op(mb, VORN_CEE_LDELEMA, eclass);
}

// Native copies of the elements in a stack buffer (a string array gets one more, null slot).
void array_conv_in_elements(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int local)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *eclass = m_class_get_element_class(class_of(t));
    ElementKind kind = element_kind(eclass);
    int conv = kind == ElementKind::String          ? cb()->get_string_to_ptr_conv(m->piinfo, spec)
               : kind == ElementKind::StringBuilder ? cb()->get_stringbuilder_to_ptr_conv(m->piinfo, spec)
                                                    : 0;
    // Structures use 0 as a placeholder that passes this test; a negative value means that the
    // text encoding has no conversion.
    if (kind == ElementKind::Unsupported || conv < 0) {
        directive(mb, kind == ElementKind::Unsupported
                          ? "Marshalling of arrays of this element type is not implemented."
                          : "string/stringbuilder marshalling conversion -1 not implemented");
        return;
    }
    int32_t size = element_size(kind, eclass);
    int source = cb()->mb_add_local(mb, cb()->get_object_type());
    load_arg(mb, argnum, t);
    stloc(mb, source);
    // For a null array this puts null in the conversion local, and the branch below keeps it;
    // otherwise the buffer address replaces it.
    ldloc(mb, source);
    stloc(mb, local);
    ldloc(mb, source);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    // Computes element size times count, with one slot more for strings: 3 strings take 8 * (3 +
    // 1) = 32 bytes. All operands are consumed by the multiplication, which leaves the stack as
    // localloc requires it.
    cb()->mb_emit_icon(mb, size);
    ldloc(mb, source);
    op(mb, VORN_CEE_LDLEN);
    if (kind == ElementKind::String) {
        cb()->mb_emit_icon(mb, 1);
        op(mb, VORN_CEE_ADD);
    }
    op(mb, VORN_CEE_MUL);
    fe_op(mb, VORN_CEE_LOCALLOC);
    stloc(mb, local);
    ArrayWalk w = begin_walk(mb, local);
    w.source = source;
    test_walk(mb, &w);
    if (kind == ElementKind::Structure) {
        load_element_address(mb, &w, eclass);
        stloc(mb, 0);
        ldloc(mb, w.cursor);
        stloc(mb, 1);
        cb()->emit_struct_conv(mb, eclass, false);
    } else {
        // The slot address is pushed before the element is converted, since the store takes the
        // address from below the value.
        ldloc(mb, w.cursor);
        load_element(mb, &w);
        conv_call(mb, conv);
        op(mb, VORN_CEE_STIND_I);
    }
    end_walk(mb, &w, size);
    if (kind == ElementKind::String) {
        ldloc(mb, w.cursor);
        cb()->mb_emit_icon(mb, 0);
        op(mb, VORN_CEE_CONV_I);
        op(mb, VORN_CEE_STIND_I);
    }
    patch(mb, is_null);
}

// After the call: builders and out structures take the native contents back; native copies
// that must be freed are.
void array_conv_out_elements(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int local)
{
    VornMethodBuilder *mb = m->mb;
    VornClass *eclass = m_class_get_element_class(class_of(t));
    ElementKind kind = element_kind(eclass);
    if (kind == ElementKind::Unsupported)
        return;
    bool need_free = false;
    int back_conv = kind == ElementKind::StringBuilder ? cb()->get_ptr_to_stringbuilder_conv(m->piinfo, spec, &need_free) : 0;
    if (kind != ElementKind::StringBuilder)
        need_free = cb()->need_free(m_class_get_byval_arg(eclass), m->piinfo, spec);
    // Builders always take their text back, structures only when marked out, and strings never. If
    // nothing is copied or freed, no loop is emitted at all.
    bool copy_back = kind == ElementKind::StringBuilder || (kind == ElementKind::Structure && marked_out(t));
    if (!copy_back && !need_free)
        return;
    int source = cb()->mb_add_local(mb, cb()->get_object_type());
    load_arg(mb, argnum, t);
    stloc(mb, source);
    ldloc(mb, source);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    ArrayWalk w = begin_walk(mb, local);
    w.source = source;
    test_walk(mb, &w);
    if (kind == ElementKind::Structure) {
        if (copy_back) {
            ldloc(mb, w.cursor);
            stloc(mb, 0);
            load_element_address(mb, &w, eclass);
            stloc(mb, 1);
            cb()->emit_struct_conv(mb, eclass, true);
        }
        // A structure lies in the buffer itself, so its members are released through the cursor;
        // for strings and builders the pointer in the slot is loaded and freed. Both happen after
        // the copy back, which still reads that memory.
        if (need_free)
            emit_struct_free(mb, eclass, w.cursor);
    } else {
        if (kind == ElementKind::StringBuilder && back_conv >= 0) {
            load_element(mb, &w);
            ldloc(mb, w.cursor);
            op(mb, VORN_CEE_LDIND_I);
            conv_call(mb, back_conv);
        }
        if (need_free) {
            ldloc(mb, w.cursor);
            op(mb, VORN_CEE_LDIND_I);
            cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_free);
        }
    }
    end_walk(mb, &w, element_size(kind, eclass));
    patch(mb, is_null);
}

// ---- Arrays coming from native code -----------------------------------------------------------

// What a native caller's array can become: copied as a block, converted element by element
// (strings), or refused.
enum class ReverseElements { Blittable, String, Unsupported };

ReverseElements reverse_elements(VornType *t)
{
    if (blittable_elements(t))
        return ReverseElements::Blittable;
    VornClass *eclass = m_class_get_element_class(class_of(t));
    return eclass == cb()->defaults->string_class ? ReverseElements::String : ReverseElements::Unsupported;
}

int32_t reverse_element_size(VornEmitMarshalContext *m, VornClass *eclass)
{
    // A char takes 2 bytes when the call is declared Unicode and 1 otherwise, also when there is
    // no call information.
    if (eclass == cb()->defaults->char_class)
        return m->piinfo && cb()->pinvoke_is_unicode(m->piinfo) ? 2 : 1;
    return native_size(eclass);
}

// By-reference parameters are refused because emit_reverse_length loads the argument directly as
// the count and would take an address for a number.
bool integral_size_type(VornType *t)
{
    if (t->byref)
        return false;
    switch (t->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U:
        return true;
    default:
        return false;
    }
}

// Why the array cannot be made from what the native caller passes, or null when it can: the
// size must come from SizeConst or from an integral parameter of the call.
const char *reverse_array_refusal(VornEmitMarshalContext *m, VornType *t, VornMarshalSpec *spec)
{
    if (t->byref)
        return "Byref array marshalling to managed code is not implemented.";
    if (!spec)
        return "[MarshalAs] attribute required to marshal arrays to managed code.";
    if (spec->native != VORN_NATIVE_LPARRAY)
        return "Unsupported array type marshalling to managed code.";
    int32_t size_const = spec->data.array_data.num_elem;
    int16_t size_param = spec->data.array_data.param_num;
    // A SizeConst of 0 or less counts as not given, and -1 as the parameter index means that there
    // is none; at least one source of the length is required.
    if (size_const <= 0 && size_param == -1)
        return "Either SizeConst or SizeParamIndex should be specified when marshalling arrays to managed code.";
    // The bounds are checked before the signature's parameter list is indexed on the next test.
    // With 3 parameters the index may be 0 to 2.
    if (size_param != -1) {
        if (size_param < 0 || !m->sig || size_param >= m->sig->param_count)
            return "Array size control parameter index is out of range.";
        if (!integral_size_type(m->sig->params[size_param]))
            return "Array size control parameter must be an integral type.";
    }
    return nullptr;
}

// The element count: SizeConst, or the size parameter plus a positive SizeConst.
void emit_reverse_length(VornMethodBuilder *mb, VornMarshalSpec *spec)
{
    int32_t size_const = spec->data.array_data.num_elem;
    int16_t size_param = spec->data.array_data.param_num;
    if (size_param == -1) {
        cb()->mb_emit_icon(mb, size_const);
    } else {
        // With a SizeConst of 2 and a size argument of 5 the array gets 7 elements.
        ldarg(mb, size_param);
        if (size_const > 0) {
            cb()->mb_emit_icon(mb, size_const);
            op(mb, VORN_CEE_ADD);
        }
    }
    // Checked conversion: a count that does not fit a native int throws instead of being cut to a
    // smaller length.
    op(mb, VORN_CEE_CONV_OVF_I);
}

// Address of an array's first element.
void emit_array_data(VornMethodBuilder *mb, int array_local)
{
    ldloc(mb, array_local);
    cb()->mb_emit_ldflda(mb, VORN_LAYOUT_ARRAY_DATA);
}

// length x element size of the array in array_local, for a block copy.
void emit_block_length(VornMethodBuilder *mb, int array_local, int32_t elem_size)
{
    ldloc(mb, array_local);
    op(mb, VORN_CEE_LDLEN);
    op(mb, VORN_CEE_CONV_I4);
    cb()->mb_emit_icon(mb, elem_size);
    op(mb, VORN_CEE_MUL);
}

// A walk over the array in array_local and a native buffer of pointers starting at native.
ArrayWalk begin_pointer_walk(VornMethodBuilder *mb, int array_local, int native)
{
    // begin_walk copies the start address into a cursor of its own, so the local passed as native
    // still holds the start of the buffer after the loop.
    ArrayWalk w = begin_walk(mb, native);
    w.source = array_local;
    test_walk(mb, &w);
    return w;
}

// MANAGED_CONV_IN: a new array of the declared size filled from the native elements.
void array_managed_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int local)
{
    VornMethodBuilder *mb = m->mb;
    // The refusal goes into the body as a throw here; array_managed_conv_out makes the same test
    // and stays silent, since the body has already thrown.
    if (const char *refusal = reverse_array_refusal(m, t, spec)) {
        directive(mb, refusal);
        return;
    }
    VornClass *eclass = m_class_get_element_class(class_of(t));
    op(mb, VORN_CEE_LDNULL);
    stloc(mb, local);
    ldarg(mb, argnum);
    // A null native pointer leaves the array null, and the size argument is not looked at.
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    int native = cb()->mb_add_local(mb, int_type());
    ldarg(mb, argnum);
    stloc(mb, native);
    emit_reverse_length(mb, spec);
    cb()->mb_emit_op(mb, VORN_CEE_NEWARR, eclass);
    stloc(mb, local);
    switch (reverse_elements(t)) {
    case ReverseElements::Blittable:
        // cpblk takes destination, source and byte count in that order: here from the caller's
        // buffer into the array, in array_managed_conv_out the other way round.
        emit_array_data(mb, local);
        ldloc(mb, native);
        emit_block_length(mb, local, reverse_element_size(m, eclass));
        fe_op(mb, VORN_CEE_CPBLK);
        break;
    case ReverseElements::String: {
        bool need_free = false;
        int back_conv = cb()->get_ptr_to_string_conv(m->piinfo, spec, &need_free);
        if (back_conv < 0) {
            directive(mb, "string/stringbuilder marshalling conversion -1 not implemented");
            break;
        }
        ArrayWalk w = begin_pointer_walk(mb, local, native);
        // Array and index are pushed before the string is made, because stelem.ref expects them
        // below the value.
        ldloc(mb, local);
        ldloc(mb, w.index);
        ldloc(mb, w.cursor);
        op(mb, VORN_CEE_LDIND_I);
        conv_call(mb, back_conv);
        op(mb, VORN_CEE_STELEM_REF);
        end_walk(mb, &w, 8);
        break;
    }
    case ReverseElements::Unsupported:
        directive(mb, "Marshalling of non-string and non-blittable arrays to managed code is not implemented.");
        break;
    }
    patch(mb, is_null);
}

// MANAGED_CONV_OUT: an out array passed by value goes back into the caller's buffer.
void array_managed_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int local)
{
    VornMethodBuilder *mb = m->mb;
    // Without a conversion local, or with an array that the conversion-in phase refused, there is
    // nothing to copy back.
    if (!local || reverse_array_refusal(m, t, spec))
        return;
    VornClass *eclass = m_class_get_element_class(class_of(t));
    ldloc(mb, local);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    switch (reverse_elements(t)) {
    case ReverseElements::Blittable:
        ldarg(mb, argnum);
        emit_array_data(mb, local);
        emit_block_length(mb, local, reverse_element_size(m, eclass));
        fe_op(mb, VORN_CEE_CPBLK);
        break;
    case ReverseElements::String: {
        int conv = cb()->get_string_to_ptr_conv(m->piinfo, spec);
        if (conv < 0) {
            directive(mb, "string/stringbuilder marshalling conversion -1 not implemented");
            break;
        }
        int native = cb()->mb_add_local(mb, int_type());
        ldarg(mb, argnum);
        stloc(mb, native);
        // Walks the managed array's length, which is the declared size, and writes one new string
        // pointer into each slot. No null slot is added, as it would lie beyond the size the
        // caller declared.
        ArrayWalk w = begin_pointer_walk(mb, local, native);
        ldloc(mb, w.cursor);
        load_element(mb, &w);
        conv_call(mb, conv);
        op(mb, VORN_CEE_STIND_I);
        end_walk(mb, &w, 8);
        break;
    }
    case ReverseElements::Unsupported:
        directive(mb, "Marshalling of non-string and non-blittable arrays to managed code is not implemented.");
        break;
    }
    patch(mb, is_null);
}

// MANAGED_CONV_RESULT: a string array becomes a native buffer of string pointers ending in a
// null one, which the native caller owns.
void array_managed_conv_result(VornEmitMarshalContext *m, VornType *t, VornMarshalSpec *spec)
{
    VornMethodBuilder *mb = m->mb;
    int conv = cb()->get_string_to_ptr_conv(m->piinfo, spec);
    if (reverse_elements(t) != ReverseElements::String || conv < 0) {
        op(mb, VORN_CEE_POP);
        directive(mb, "Marshalling of arrays to managed code is not implemented.");
        return;
    }
    int array = cb()->mb_add_local(mb, cb()->get_object_type());
    stloc(mb, array);
    // Local 3 is set to null first, so that a null array returns a null pointer through the branch
    // below.
    cb()->mb_emit_icon(mb, 0);
    op(mb, VORN_CEE_CONV_I);
    stloc(mb, 3);
    ldloc(mb, array);
    uint32_t is_null = branch(mb, VORN_CEE_BRFALSE);
    // One slot more than there are strings: 2 strings take 8 * (2 + 1) = 24 bytes, with the null
    // pointer at offset 16.
    cb()->mb_emit_icon(mb, 8);
    ldloc(mb, array);
    op(mb, VORN_CEE_LDLEN);
    op(mb, VORN_CEE_CONV_I4);
    cb()->mb_emit_icon(mb, 1);
    op(mb, VORN_CEE_ADD);
    op(mb, VORN_CEE_MUL);
    op(mb, VORN_CEE_CONV_I);
    cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_ves_icall_marshal_alloc);
    stloc(mb, 3);
    ArrayWalk w = begin_pointer_walk(mb, array, 3);
    ldloc(mb, w.cursor);
    load_element(mb, &w);
    conv_call(mb, conv);
    op(mb, VORN_CEE_STIND_I);
    end_walk(mb, &w, 8);
    // The walk moved only its cursor, so local 3 still holds the start of the block to return
    // while the cursor addresses the last slot.
    ldloc(mb, w.cursor);
    cb()->mb_emit_icon(mb, 0);
    op(mb, VORN_CEE_CONV_I);
    op(mb, VORN_CEE_STIND_I);
    patch(mb, is_null);
}

}  // namespace

int emit_marshal_custom_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                              VornType **conv_arg_type, MarshalAction action)
{
    // Interface and marshaler class are resolved again in every phase, so an unavailable marshaler
    // takes the custom_unavailable path in all phases of the parameter and not in some of them.
    CustomMarshaler *methods = custom_methods();
    if (!methods)
        return custom_unavailable(m, "Current profile doesn't support ICustomMarshaler", conv_arg, action);
    VornClass *mklass = custom_marshaler_class(m, spec);
    if (!mklass)
        return custom_unavailable(m, "Failed to load ICustomMarshaler type", conv_arg, action);
    Custom c{m, m->mb, methods, mklass, spec};
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return custom_conv_in(c, argnum, t, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        push_conv_arg(m->mb, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        custom_conv_out(c, argnum, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        custom_conv_result(c);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        return custom_managed_conv_in(c, argnum, t);
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        custom_managed_conv_out(c, argnum, t, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        custom_managed_conv_result(c);
        break;
    }
    return conv_arg;
}

// Arrays of blittable elements cross as a pointer to their elements, arrays of strings, builders
// and structures element by element. From native code an array is made at the size its
// attribute gives, copied as a block or, for strings, element by element.
int emit_marshal_array_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                             VornType **conv_arg_type, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    bool blittable = blittable_elements(t);
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        conv_arg = cb()->mb_add_local(mb, int_type());
        set_conv_type(conv_arg_type, int_type());
        // Any array that is not blittable takes the element path, including the unsupported ones,
        // for which array_conv_in_elements emits the throw.
        if (!blittable) {
            array_conv_in_elements(m, argnum, t, spec, conv_arg);
            break;
        }
        load_arg(mb, argnum, t);
        conv_call(mb, 23);
        stloc(mb, conv_arg);
        break;
    case MARSHAL_ACTION_PUSH:
        push_conv_arg(mb, t, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        if (blittable) {
            // Undoes the conversion of the first phase and needs both the array and the pointer
            // made from it; blittable elements were never copied by this code, so no element walk
            // is needed.
            load_arg(mb, argnum, t);
            ldloc(mb, conv_arg);
            conv_call(mb, 24);
        } else {
            array_conv_out_elements(m, argnum, t, spec, conv_arg);
        }
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        // The native result is discarded before the throw because a bare pointer carries no length
        // from which an array could be made.
        op(mb, VORN_CEE_POP);
        directive(mb, "Cannot marshal 'return value': Invalid managed/unmanaged type combination.");
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        // A new local replaces the incoming conv_arg, and its index is returned for the later
        // phases even when the array was refused.
        conv_arg = cb()->mb_add_local(mb, cb()->get_object_type());
        set_conv_type(conv_arg_type, int_type());
        array_managed_conv_in(m, argnum, t, spec, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        array_managed_conv_out(m, argnum, t, spec, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        array_managed_conv_result(m, t, spec);
        break;
    default:
        break;
    }
    return conv_arg;
}
