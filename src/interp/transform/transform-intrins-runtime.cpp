// The intrinsic rows of the core library's runtime-support classes: Unsafe, RuntimeHelpers,
// Interlocked and Thread's barrier, Object.GetType and Type's equality operators, the span
// indexer, JitHelpers' enum comparisons, RuntimeFeature, MemoryMarshal, Debugger.Break and
// CreateSpan over a field's image data.
// RuntimeMethodHandle.GetFunctionPointer stays a call: its internal call answers 0 for a null
// handle and wraps an UnmanagedCallersOnly method, neither of which a function-pointer load does.
// Each replacement computes exactly what the method's IL body (or internal call) computes,
// exceptions included; a shape a row cannot answer that way (an open type argument, a floating
// enum, a receiver of an unexpected kind) is left a call, so the body still gives the answer.
#include <cstring>

#include "engine/compile/jit-compile-on-demand.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "metadata/image/metadata-flags.h"
#include "sgen/core/sgen-object-layout.h"
#include "vm/objects/object-helpers.h"

namespace {

void finish(InterpTransformState *td) { td->ip = interp_il_operand(td) + 4; }

bool has_args(InterpTransformState *td, int count) { return td->sp - td->stack - td->body_stack_base >= count; }

// A receiver's address: a managed pointer, or a native one (a by-reference parameter may load as
// either).
bool is_address(const InterpStackSlot &entry) { return entry.type == STACK_TYPE_MP || entry.type == STACK_TYPE_I8; }

bool named(VornMethod *method, const char *name) { return !strcmp(method->name, name); }

bool param_type_is(VornMethodSignature *sig, int i, int type, bool byref)
{
    return i < sig->param_count && sig->params[i]->byref == byref && sig->params[i]->type == type;
}

// The single type argument of a generic method instance, or null when the method has another
// number of them or the argument is still open (the body then decides at run time).
VornType *single_type_argument(VornMethod *method)
{
    VornGenericContext *context = method->is_inflated ? vorn_method_get_context(method) : nullptr;
    VornGenericInst *inst = context ? context->method_inst : nullptr;
    if (!inst || inst->type_argc != 1 || vorn_class_is_open_constructed_type(inst->type_argv[0]))
        return nullptr;
    return inst->type_argv[0];
}

// A value type's class made ready for its layout and reference facts, or null.
VornClass *inited_value_class(VornType *type)
{
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!klass || !m_class_is_valuetype(klass))
        return nullptr;
    VornError error;
    error_init(&error);
    bool inited = vorn_class_init_checked(klass, &error);
    vorn_error_cleanup(&error);
    return inited ? klass : nullptr;
}

InterpInstr *emit_to_new(InterpTransformState *td, int opcode, int stack_type, int s1, int s2)
{
    push_simple_type(td, stack_type);
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = s1;
    ins->sregs[1] = s2;
    return ins;
}

void push_constant_answer(InterpTransformState *td, int32_t value)
{
    push_ldc_i4(td, value);
    finish(td);
}

// --- Unsafe ----------------------------------------------------------------------------------------

struct NamedOp {
    const char *name;
    int op;
};

// Rows that are one opcode over the converted arguments.
const NamedOp unsafe_opcodes[] = {
    {"AddByteOffset", MINT_ADD_I8},      {"SubtractByteOffset", MINT_SUB_I8}, {"As", MINT_MOV_8},
    {"AsRef", MINT_MOV_8},               {"AreSame", MINT_CEQ_I8},            {"IsAddressLessThan", MINT_CLT_UN_I8},
    {"IsAddressGreaterThan", MINT_CGT_UN_I8}, {"CopyBlock", MINT_CPBLK},      {"CopyBlockUnaligned", MINT_CPBLK},
    {"InitBlock", MINT_INITBLK},         {"InitBlockUnaligned", MINT_INITBLK}, {"SkipInit", MINT_NOP},
};

// origin and target on the stack; the answer is target - origin.
bool unsafe_byte_offset(InterpTransformState *td, VornMethodSignature *sig)
{
    if (sig->param_count != 2 || !has_args(td, 2))
        return false;
    int target = td->sp[-1].local, origin = td->sp[-2].local;
    td->sp -= 2;
    emit_to_new(td, MINT_SUB_I8, STACK_TYPE_I8, target, origin);
    finish(td);
    return true;
}

bool unsafe_unbox(InterpTransformState *td, VornType *type)
{
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    if (!klass || !m_class_is_valuetype(klass) || vorn_class_is_nullable(klass) || !has_args(td, 1) ||
        td->sp[-1].type != STACK_TYPE_O)
        return false;
    int obj = pop_var(td);
    emit_to_new(td, MINT_UNBOX, STACK_TYPE_MP, obj, -1)->data[0] = get_data_item_index(td, klass);
    finish(td);
    return true;
}

bool unsafe_copy(InterpTransformState *td, VornType *type)
{
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    if (!klass || !has_args(td, 2))
        return false;
    interp_emit_ldobj(td, klass);
    interp_emit_stobj(td, klass, false);
    finish(td);
    return true;
}

// The pointer is the same var read as an untyped managed pointer.
bool unsafe_as_pointer(InterpTransformState *td)
{
    if (!has_args(td, 1) || (td->sp[-1].type != STACK_TYPE_MP && td->sp[-1].type != STACK_TYPE_I8))
        return false;
    td->sp[-1].type = STACK_TYPE_MP;
    td->sp[-1].klass = nullptr;
    finish(td);
    return true;
}

bool unsafe_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op)
{
    for (const NamedOp &row : unsafe_opcodes)
        if (named(target, row.name)) {
            *op = row.op;
            return false;
        }
    VornType *type = single_type_argument(target);
    if (named(target, "ByteOffset"))
        return unsafe_byte_offset(td, sig);
    if (named(target, "AsPointer"))
        return unsafe_as_pointer(td);
    if (named(target, "Unbox"))
        return unsafe_unbox(td, type);
    if (named(target, "Copy"))
        return unsafe_copy(td, type);
    if (named(target, "SizeOf") && type && sig->param_count == 0) {
        int32_t align = 0;
        push_constant_answer(td, vorn_type_size(type, &align));
        return true;
    }
    return false;
}

// --- RuntimeHelpers --------------------------------------------------------------------------------

bool is_primitive_number(int type)
{
    return (type >= VORN_TYPE_BOOLEAN && type <= VORN_TYPE_R8) || type == VORN_TYPE_I || type == VORN_TYPE_U;
}

// 1 or 0, or -1 when the answer needs the body (a pointer, or a class that fails to load).
int reference_or_contains_references(VornType *type)
{
    if (type->byref || vorn_type_is_reference(type))
        return 1;
    if (is_primitive_number(type->type))
        return 0;
    if (type->type != VORN_TYPE_VALUETYPE && type->type != VORN_TYPE_GENERICINST)
        return -1;
    VornClass *klass = inited_value_class(type);
    return klass ? klass->has_references : -1;
}

// Values compare by their bits: Boolean, Char, the integers and native integers, or an enum over
// one of them.
int bitwise_equatable(VornType *type)
{
    if (type->byref)
        return 0;
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (klass && m_class_is_enumtype(klass)) {
        type = vorn_class_enum_basetype(klass);
        if (!type)
            return -1;
    }
    int t = type->type;
    return (t >= VORN_TYPE_BOOLEAN && t <= VORN_TYPE_U8) || t == VORN_TYPE_I || t == VORN_TYPE_U;
}

bool takes_one_object(VornMethodSignature *sig)
{
    return sig->param_count == 1 && param_type_is(sig, 0, VORN_TYPE_OBJECT, false);
}

// The raw data of an object: the address just past its header; a null object throws, as the
// body's field address does.
bool raw_data(InterpTransformState *td, VornMethodSignature *sig)
{
    if (!takes_one_object(sig) || !has_args(td, 1))
        return false;
    int obj = pop_var(td);
    emit_to_new(td, MINT_LDFLDA, STACK_TYPE_MP, obj, -1)->data[0] = static_cast<uint16_t>(sizeof(VornObject));
    finish(td);
    return true;
}

// The field of a field handle the last instruction loaded onto the top entry, or null.
VornClassField *loaded_field_handle(InterpTransformState *td, InterpInstr **load)
{
    InterpInstr *last = td->last_ins;
    if (!has_args(td, 1) || !last || last != td->cur_block->last_ins || last->opcode != MINT_VORN_LDPTR ||
        last->dreg != td->sp[-1].local || td->sp[-1].klass != vorn_defaults.fieldhandle_class)
        return nullptr;
    *load = last;
    return static_cast<VornClassField *>(td->data_slots[last->data[0]]);
}

// The image data of a field read as elements of a primitive type, with their count, as the
// body's internal call finds them; null where that call would refuse or answer an empty span.
const char *span_data(VornClassField *field, VornType *element, int32_t *count)
{
    VornError error;
    error_init(&error);
    VornType *field_type = vorn_field_get_type_checked(field, &error);
    vorn_error_cleanup(&error);
    VornType *underlying = vorn_type_get_underlying_type(element);
    if (!field_type || !(field_type->attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA) || !underlying ||
        vorn_type_is_reference(underlying) || vorn_type_is_struct(underlying))
        return nullptr;
    return vorn_get_span_data_from_field(field, field_type, underlying, count);
}

// CreateSpan of a field handle just loaded: the load becomes that of the field's data, and the
// span is made of it and the element count.
bool create_span(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig)
{
    InterpInstr *load = nullptr;
    VornClassField *field = sig->param_count == 1 ? loaded_field_handle(td, &load) : nullptr;
    VornType *element = single_type_argument(target);
    VornClass *span_class = vorn_class_from_vorn_type(sig->ret);
    int32_t count = 0;
    const char *data = field && element && span_class ? span_data(field, element, &count) : nullptr;
    if (!data)
        return false;
    load->data[0] = get_data_item_index(td, const_cast<char *>(data));
    td->sp--;
    push_simple_type(td, STACK_TYPE_I8);
    interp_ins_set_dreg(load, td->sp[-1].local);
    push_ldc_i4(td, count);
    int length = pop_var(td), address = pop_var(td);
    uint32_t align = 0;
    push_type_vt(td, span_class, vorn_class_value_size(span_class, &align));
    InterpInstr *ins = interp_add_ins(td, MINT_INTRINS_SPAN_CTOR);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = address;
    ins->sregs[1] = length;
    finish(td);
    return true;
}

bool runtime_helpers_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op)
{
    if (named(target, "CreateSpan"))
        return create_span(td, target, sig);
    if (named(target, "get_OffsetToStringData") && sig->param_count == 0) {
        push_constant_answer(td, static_cast<int32_t>(VORN_SIZEOF_VORN_STRING));
        return true;
    }
    if ((named(target, "GetHashCode") || named(target, "InternalGetHashCode")) && takes_one_object(sig))
        *op = MINT_INTRINS_GET_HASHCODE;
    else if ((named(target, "TryGetHashCode") || named(target, "InternalTryGetHashCode")) && takes_one_object(sig))
        *op = MINT_INTRINS_TRY_GET_HASHCODE;
    else if (named(target, "ObjectHasComponentSize") && takes_one_object(sig))
        *op = MINT_INTRINS_RUNTIMEHELPERS_OBJECT_HAS_COMPONENT_SIZE;
    else if (named(target, "GetRawData"))
        return raw_data(td, sig);
    if (*op >= 0 || sig->param_count != 0)
        return false;
    VornType *type = single_type_argument(target);
    int answer = -1;
    if (type && named(target, "IsReferenceOrContainsReferences"))
        answer = reference_or_contains_references(type);
    else if (type && named(target, "IsBitwiseEquatable"))
        answer = bitwise_equatable(type);
    if (answer < 0)
        return false;
    push_constant_answer(td, answer);
    return true;
}

// --- Interlocked and Thread ------------------------------------------------------------------------

bool is_integer_of_width(VornType *type, int bytes)
{
    int t = type->type;
    return bytes == 4 ? (t == VORN_TYPE_I4 || t == VORN_TYPE_U4) : (t == VORN_TYPE_I8 || t == VORN_TYPE_U8);
}

// The location and the value (and comparand) are integers of one width.
bool integer_location_call(VornMethodSignature *sig, int count, int bytes)
{
    if (sig->param_count != count || !sig->params[0]->byref)
        return false;
    for (int i = 0; i < count; ++i)
        if (!is_integer_of_width(sig->params[i], bytes))
            return false;
    return is_integer_of_width(sig->ret, bytes);
}

void interlocked_intrinsic(VornMethod *target, VornMethodSignature *sig, int *op)
{
    if (named(target, "MemoryBarrier") && sig->param_count == 0)
        *op = MINT_VORN_MEMORY_BARRIER;
    else if (named(target, "Exchange") && integer_location_call(sig, 2, 8))
        *op = MINT_VORN_INTERLOCKED_XCHG_I8;
    else if (named(target, "CompareExchange") && integer_location_call(sig, 3, 4))
        *op = MINT_VORN_INTERLOCKED_CMPXCHG_I4;
    else if (named(target, "CompareExchange") && integer_location_call(sig, 3, 8))
        *op = MINT_VORN_INTERLOCKED_CMPXCHG_I8;
}

// --- Object.GetType and Type equality --------------------------------------------------------------

// The type object of a value type's receiver is known: the receiver goes, the object is loaded.
bool constant_type_object(InterpTransformState *td, VornClass *constrained)
{
    VornError error;
    error_init(&error);
    VornObject *type_object = vorn_type_get_object_checked(m_class_get_byval_arg(constrained), &error);
    vorn_error_cleanup(&error);
    if (!type_object)
        return false;
    pop_var(td);
    push_type(td, STACK_TYPE_O, vorn_defaults.runtimetype_class);
    InterpInstr *ins = interp_add_ins(td, MINT_VORN_LDPTR);
    ins->dreg = td->sp[-1].local;
    ins->data[0] = get_data_item_index(td, type_object);
    finish(td);
    return true;
}

// A constrained receiver (a managed pointer) becomes the object: a Nullable is boxed (a null one
// to null, which throws below), a reference is read through the pointer.
void receiver_object(InterpTransformState *td, VornClass *constrained)
{
    int pointer = pop_var(td);
    bool nullable = vorn_class_is_nullable(constrained);
    InterpInstr *ins = emit_to_new(td, nullable ? MINT_BOX_NULLABLE_PTR : MINT_LDIND_I8, STACK_TYPE_O, pointer, -1);
    if (nullable)
        ins->data[0] = get_data_item_index(td, constrained);
}

bool object_get_type(InterpTransformState *td, VornMethodSignature *sig, VornClass *constrained)
{
    if (sig->param_count != 0 || !sig->hasthis || !has_args(td, 1))
        return false;
    if (constrained) {
        if (!is_address(td->sp[-1]))
            return false;
        bool nullable = vorn_class_is_nullable(constrained);
        if (m_class_is_valuetype(constrained) && !nullable)
            return constant_type_object(td, constrained);
        if (nullable && interp_mint_type(td, m_class_get_byval_arg(constrained)) != MINT_TYPE_VT)
            return false;
        receiver_object(td, constrained);
    } else if (td->sp[-1].type != STACK_TYPE_O) {
        return false;
    }
    int obj = pop_var(td);
    push_type(td, STACK_TYPE_O, vorn_defaults.runtimetype_class);
    InterpInstr *ins = interp_add_ins(td, MINT_INTRINS_GET_TYPE);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = obj;
    finish(td);
    return true;
}

// Two runtime type objects are equal exactly when they are the same object.
void type_equality(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op)
{
    bool equality = named(target, "op_Equality");
    if ((!equality && !named(target, "op_Inequality")) || sig->param_count != 2 || !has_args(td, 2))
        return;
    VornClass *runtime_type = vorn_defaults.runtimetype_class;
    if (td->sp[-1].klass == runtime_type && td->sp[-2].klass == runtime_type)
        *op = equality ? MINT_CEQ_I8 : MINT_CNE_I8;
}

// --- spans ---------------------------------------------------------------------------------------

int value_field_offset(VornClass *klass, const char *name)
{
    VornClassField *field = vorn_class_get_field_from_name_full(klass, name, nullptr);
    return field ? m_field_get_offset(field) - VORN_OBJECT_HEADER_SIZE : -1;
}

// The element's address, after the same unsigned bounds check as the body's.
bool span_get_item(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig)
{
    VornGenericClass *generic = vorn_class_try_get_generic_class(target->klass);
    VornGenericInst *inst = generic ? generic->context.class_inst : nullptr;
    if (!named(target, "get_Item") || !inst || inst->type_argc != 1 || sig->param_count != 1 ||
        !param_type_is(sig, 0, VORN_TYPE_I4, false) || !has_args(td, 2) || !is_address(td->sp[-2]) ||
        vorn_class_is_open_constructed_type(inst->type_argv[0]))
        return false;
    g_assert(value_field_offset(target->klass, "_length") == static_cast<int>(sizeof(void *)) &&
             "offset_length == TARGET_SIZEOF_VOID_P");
    g_assert(value_field_offset(target->klass, "_reference") == 0 && "offset_pointer == 0");
    int32_t align = 0;
    int32_t size = vorn_type_size(inst->type_argv[0], &align);
    if (size <= 0 || size > INT16_MAX)
        return false;
    emit_convert(td, td->sp - 1, sig->params[0]);
    int index = pop_var(td), span = pop_var(td);
    emit_to_new(td, MINT_GETITEM_SPAN, STACK_TYPE_MP, span, index)->data[0] = static_cast<uint16_t>(size);
    finish(td);
    return true;
}

// --- JitHelpers ----------------------------------------------------------------------------------

// The integer type under an enum type argument, or -1 (no enum, a floating one, or unknown).
int enum_base_kind(VornType *type)
{
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    VornType *base = klass && m_class_is_enumtype(klass) ? vorn_class_enum_basetype(klass) : nullptr;
    if (!base || base->byref)
        return -1;
    int t = base->type;
    return (t >= VORN_TYPE_BOOLEAN && t <= VORN_TYPE_U8) || t == VORN_TYPE_I || t == VORN_TYPE_U ? t : -1;
}

// (a > b) - (a < b), compared as the body compares the widened values: unsigned for the unsigned
// 32- and 64-bit and native bases, signed otherwise (narrower values widen exactly). Each value
// is read twice, so both go to new locals first (unoptimized code reuses a stack entry's var for
// the next push).
void enum_compare_to(InterpTransformState *td, VornType *type, int base)
{
    bool wide = base == VORN_TYPE_I8 || base == VORN_TYPE_U8 || base == VORN_TYPE_I || base == VORN_TYPE_U;
    bool is_unsigned = base == VORN_TYPE_U4 || base == VORN_TYPE_U8 || base == VORN_TYPE_U;
    int gt = wide ? (is_unsigned ? MINT_CGT_UN_I8 : MINT_CGT_I8) : (is_unsigned ? MINT_CGT_UN_I4 : MINT_CGT_I4);
    int lt = wide ? (is_unsigned ? MINT_CLT_UN_I8 : MINT_CLT_I8) : (is_unsigned ? MINT_CLT_UN_I4 : MINT_CLT_I4);
    int b = create_interp_local(td, type), a = create_interp_local(td, type);
    store_local(td, b);
    store_local(td, a);
    int greater = emit_to_new(td, gt, STACK_TYPE_I4, a, b)->dreg;
    int less = emit_to_new(td, lt, STACK_TYPE_I4, a, b)->dreg;
    td->sp -= 2;
    emit_to_new(td, MINT_SUB_I4, STACK_TYPE_I4, greater, less);
    finish(td);
}

bool jit_helpers_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op)
{
    bool equals = named(target, "EnumEquals");
    if ((!equals && !named(target, "EnumCompareTo")) || sig->param_count != 2 || !has_args(td, 2))
        return false;
    VornType *type = single_type_argument(target);
    int base = enum_base_kind(type);
    if (base < 0)
        return false;
    bool wide = base == VORN_TYPE_I8 || base == VORN_TYPE_U8 || base == VORN_TYPE_I || base == VORN_TYPE_U;
    if (equals) {
        *op = wide ? MINT_CEQ_I8 : MINT_CEQ_I4;
        return false;
    }
    enum_compare_to(td, type, base);
    return true;
}

bool class_is(VornClass *klass, const char *name_space, const char *name)
{
    return !strcmp(klass->name_space, name_space) && !strcmp(klass->name, name);
}

} // namespace

bool interp_runtime_intrinsic(InterpTransformState *td, VornMethod *target, VornClass *constrained,
                              VornMethodSignature *sig, int *op)
{
    VornClass *klass = target->klass;
    const char *compiler_services = "System.Runtime.CompilerServices";
    if (class_is(klass, compiler_services, "Unsafe"))
        return unsafe_intrinsic(td, target, sig, op);
    if (class_is(klass, compiler_services, "RuntimeHelpers"))
        return runtime_helpers_intrinsic(td, target, sig, op);
    if (class_is(klass, compiler_services, "JitHelpers"))
        return jit_helpers_intrinsic(td, target, sig, op);
    if (class_is(klass, compiler_services, "RuntimeFeature") && named(target, "get_IsDynamicCodeCompiled"))
        *op = MINT_LDC_I4_0;
    else if (class_is(klass, "System.Threading", "Interlocked"))
        interlocked_intrinsic(target, sig, op);
    else if (class_is(klass, "System.Threading", "Thread") && named(target, "MemoryBarrier") && sig->param_count == 0)
        *op = MINT_VORN_MEMORY_BARRIER;
    else if (class_is(klass, "System.Diagnostics", "Debugger") && named(target, "Break") && sig->param_count == 0 &&
             mini_should_insert_breakpoint(td->method))
        *op = MINT_BREAK;
    else if (class_is(klass, "System.Runtime.InteropServices", "MemoryMarshal") &&
             named(target, "GetArrayDataReference") && sig->param_count == 1)
        *op = MINT_INTRINS_MEMORYMARSHAL_GETARRAYDATAREF;
    else if (klass == vorn_defaults.systemtype_class)
        type_equality(td, target, sig, op);
    else if (klass == vorn_defaults.object_class && named(target, "GetType"))
        return object_get_type(td, sig, constrained);
    else if (class_is(klass, "System", "Span`1") || class_is(klass, "System", "ReadOnlySpan`1"))
        return span_get_item(td, target, sig);
    return false;
}
