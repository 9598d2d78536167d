// Methods the transform replaces instead of calling. The vector transform is consulted first
// when the SIMD bit is set; then String's length, indexer and allocation, the Array class's
// rank, length and element size (single opcodes), the element accessors of array classes (Get,
// Set, Address, which have no IL body; element-address sequences) and Array.UnsafeStore (its
// body's element store); then, of the core library only, the runtime-support classes
// (transform-intrins-runtime.cpp), the string and hashing helpers (transform-intrins-text.cpp),
// Math and MathF, BitOperations, Enum.HasFlag and the platform-intrinsic classes.
// A row applies only when the operands have the kinds its opcode reads (a Math opcode of doubles
// is never given a single); any other shape, and every other method, is called normally, so the
// managed body gives the answer the opcode would.
#include <cstring>

#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "interp/transform/transform-simd.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"

namespace {

bool is_array_class(VornClass *klass)
{
    for (int depth = 0; klass && depth < 64; ++depth, klass = klass->parent)
        if (klass == vorn_defaults.array_class)
            return true;
    return false;
}

void finish(InterpTransformState *td) { td->ip = interp_il_operand(td) + 4; }

bool array_get(InterpTransformState *td, VornClass *klass)
{
    interp_emit_ldelema(td, klass, nullptr);
    interp_emit_ldobj(td, m_class_get_element_class(klass));
    finish(td);
    return true;
}

bool array_address(InterpTransformState *td, VornClass *klass, bool readonly)
{
    interp_emit_ldelema(td, klass, readonly ? nullptr : m_class_get_element_class(klass));
    finish(td);
    return true;
}

bool array_set(InterpTransformState *td, VornClass *klass)
{
    int rank = m_class_get_rank(klass);
    VornClass *element = m_class_get_element_class(klass);
    if (!check_stack(td, rank + 2)) {
        finish(td);
        return true;
    }
    VornClass *value_class = td->sp[-1].klass;
    int value = create_interp_local(td, m_class_get_byval_arg(element));
    store_local(td, value);
    interp_emit_ldelema(td, klass, value_class);
    load_local(td, value);
    interp_emit_stobj(td, element, false);
    finish(td);
    return true;
}

// UnsafeStore<T> (T[] array, int index, T value): the element store of its body, stelem of T,
// made in place of the call. That store keeps the body's checks (bounds, and the array's element
// type for a reference), so no caller's promise is trusted. An open T leaves the call.
bool array_unsafe_store(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig)
{
    VornGenericContext *context = target->is_inflated ? vorn_method_get_context(target) : nullptr;
    VornGenericInst *inst = context ? context->method_inst : nullptr;
    if (!inst || inst->type_argc != 1 || vorn_class_is_open_constructed_type(inst->type_argv[0]) || sig->hasthis ||
        sig->param_count != 3 || sig->params[1]->byref || sig->params[1]->type != VORN_TYPE_I4 ||
        td->sp - td->stack - td->body_stack_base < 3 || td->sp[-3].type != STACK_TYPE_O)
        return false;
    VornClass *element = vorn_class_from_vorn_type(inst->type_argv[0]);
    if (!element)
        return false;
    emit_convert(td, td->sp - 2, sig->params[1]);
    interp_emit_stelem(td, element);
    finish(td);
    return true;
}

// The Array rows: an opcode in *op, or the sequence emitted here (true).
bool array_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, bool readonly,
                     int *op)
{
    VornClass *klass = target->klass;
    const char *name = target->name;
    if (!strcmp(name, "UnsafeStore"))
        return array_unsafe_store(td, target, sig);
    if (!strcmp(name, "get_Rank"))
        *op = MINT_ARRAY_RANK;
    else if (!strcmp(name, "get_Length"))
        *op = MINT_LDLEN;
    else if (!strcmp(name, "GetElementSize"))
        *op = MINT_ARRAY_ELEMENT_SIZE;
    if (*op >= 0 || !m_class_get_rank(klass))
        return false;
    if (!strcmp(name, "Address"))
        return array_address(td, klass, readonly);
    if (!strcmp(name, "Get"))
        return array_get(td, klass);
    if (!strcmp(name, "Set"))
        return array_set(td, klass);
    return false;
}

// --- String ----------------------------------------------------------------------------------------

int string_intrinsic(VornMethod *target)
{
    const char *name = target->name;
    if (!strcmp(name, "FastAllocateString"))
        return MINT_NEWSTR;
    if (!strcmp(name, "get_Chars"))
        return MINT_GETCHR;
    if (!strcmp(name, "get_Length"))
        return MINT_STRLEN;
    return -1;
}

// --- Math and MathF ---------------------------------------------------------------------------------

bool param_is(VornMethodSignature *sig, int i, int type)
{
    return i < sig->param_count && !sig->params[i]->byref && sig->params[i]->type == type;
}

struct NamedOp {
    const char *name;
    int op;
};

// The double opcodes; the single twin of each lies MINT_MATHF_DISTANCE later.
const NamedOp math_one_operand[] = {
    {"Asin", MINT_ASIN},   {"Asinh", MINT_ASINH}, {"Acos", MINT_ACOS},       {"Acosh", MINT_ACOSH},
    {"Atan", MINT_ATAN},   {"Atanh", MINT_ATANH}, {"Abs", MINT_ABS_D},       {"Ceiling", MINT_CEILING},
    {"Cos", MINT_COS},     {"Cbrt", MINT_CBRT},   {"Cosh", MINT_COSH},       {"Exp", MINT_EXP},
    {"Floor", MINT_FLOOR}, {"Log", MINT_LOG},     {"Log2", MINT_LOG2},       {"Log10", MINT_LOG10},
    {"Sin", MINT_SIN},     {"Sqrt", MINT_SQRT},   {"Sinh", MINT_SINH},       {"Tan", MINT_TAN},
    {"Tanh", MINT_TANH},
};
const NamedOp math_two_operands[] = {{"Atan2", MINT_ATAN2}, {"Pow", MINT_POW}, {"Min", MINT_MIN_D}, {"Max", MINT_MAX_D}};

template <size_t N>
int find_op(const NamedOp (&rows)[N], const char *name)
{
    for (const NamedOp &row : rows)
        if (!strcmp(row.name, name))
            return row.op;
    return -1;
}

int math_double_op(VornMethodSignature *sig, const char *name, int fp)
{
    int count = sig->param_count;
    if (count == 3 && param_is(sig, 0, fp) && param_is(sig, 1, fp) && param_is(sig, 2, fp))
        return !strcmp(name, "FusedMultiplyAdd") ? MINT_FMA : -1;
    if (count == 2 && param_is(sig, 0, fp) && param_is(sig, 1, fp))
        return find_op(math_two_operands, name);
    if (count == 2 && param_is(sig, 0, fp) && param_is(sig, 1, VORN_TYPE_I4))
        return !strcmp(name, "ScaleB") ? MINT_SCALEB : -1;
    if (count == 1 && param_is(sig, 0, fp))
        return find_op(math_one_operand, name);
    return -1;
}

// The math opcode of a Math (doubles) or MathF (singles) method, or -1. The call's conversion
// of the arguments to the parameter types still runs before the opcode is emitted.
int math_intrinsic(VornMethodSignature *sig, const char *name, bool single)
{
    int op = sig->hasthis ? -1 : math_double_op(sig, name, single ? VORN_TYPE_R4 : VORN_TYPE_R8);
    return op >= 0 && single ? op + MINT_MATHF_DISTANCE : op;
}

// --- BitOperations ---------------------------------------------------------------------------------

// 0 when the first parameter is a 32-bit integer (signed only where allowed), 1 when a 64-bit or
// native one, -1 otherwise.
int bit_width_class(VornMethodSignature *sig, bool signed_too)
{
    if (sig->param_count < 1 || sig->params[0]->byref)
        return -1;
    int type = sig->params[0]->type;
    if (type == VORN_TYPE_U4 || (signed_too && type == VORN_TYPE_I4))
        return 0;
    bool wide = type == VORN_TYPE_U8 || type == VORN_TYPE_U || (signed_too && (type == VORN_TYPE_I8 || type == VORN_TYPE_I));
    return wide ? 1 : -1;
}

// A rotation by a constant count just loaded: the load goes, the count (masked to the width)
// becomes the instruction's immediate.
bool rotate_by_constant(InterpTransformState *td, VornMethodSignature *sig, bool left)
{
    InterpInstr *count = td->last_ins;
    int wide = bit_width_class(sig, false);
    if (wide < 0 || sig->param_count != 2 || !param_is(sig, 1, VORN_TYPE_I4) ||
        td->sp - td->stack - td->body_stack_base < 2 || !count || count != td->cur_block->last_ins ||
        !interp_ins_is_ldc_i4(count) || count->dreg != td->sp[-1].local)
        return false;
    int32_t amount = interp_get_const_from_ldc_i4(count) & (wide ? 63 : 31);
    interp_clear_ins(count);
    td->sp--;
    emit_convert(td, td->sp - 1, sig->params[0]);
    int value = pop_var(td);
    push_simple_type(td, wide ? STACK_TYPE_I8 : STACK_TYPE_I4);
    int op = left ? (wide ? MINT_ROL_I8_IMM : MINT_ROL_I4_IMM) : (wide ? MINT_ROR_I8_IMM : MINT_ROR_I4_IMM);
    InterpInstr *ins = interp_add_ins(td, op);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = value;
    ins->data[0] = static_cast<uint16_t>(amount);
    finish(td);
    return true;
}

// The rotations' sequence (true), or the count opcode in *op.
bool bit_operations_intrinsic(InterpTransformState *td, VornMethodSignature *sig, const char *name, int *op)
{
    bool left = !strcmp(name, "RotateLeft");
    if (left || !strcmp(name, "RotateRight"))
        return rotate_by_constant(td, sig, left);
    if (sig->param_count != 1)
        return false;
    struct Row {
        const char *name;
        int op32, op64;
        bool signed_too;
    };
    static const Row rows[] = {
        {"LeadingZeroCount", MINT_CLZ_I4, MINT_CLZ_I8, false},
        {"TrailingZeroCount", MINT_CTZ_I4, MINT_CTZ_I8, true},
        {"PopCount", MINT_POPCNT_I4, MINT_POPCNT_I8, false},
        {"Log2", MINT_LOG2_I4, MINT_LOG2_I8, false},
    };
    for (const Row &row : rows) {
        if (strcmp(row.name, name) != 0)
            continue;
        int wide = bit_width_class(sig, row.signed_too);
        if (wide >= 0)
            *op = wide ? row.op64 : row.op32;
    }
    return false;
}

// --- Enum.HasFlag ----------------------------------------------------------------------------------

// The call's IL offset begins a block other than the one being filled.
bool call_starts_other_block(InterpTransformState *td)
{
    InterpBlock *bb = td->il_to_block ? td->il_to_block[td->ip - td->il_start] : nullptr;
    return bb && bb != td->cur_block;
}

bool is_constant_load(const InterpInstr *ins) { return ins && ins->opcode >= MINT_LDC_I4_M1 && ins->opcode <= MINT_LDC_I8; }

// The integer mint type under an enum class, or -1 for a class that is no enum (or an enum of
// another kind): such a call stays a call.
int enum_value_type(VornClass *klass, VornType **basetype)
{
    if (!klass || !m_class_is_enumtype(klass))
        return -1;
    *basetype = vorn_class_enum_basetype(klass);
    if (!*basetype)
        return -1;
    int mt = vorn_mint_type(*basetype);
    return mt >= MINT_TYPE_I1 && mt <= MINT_TYPE_I8 ? mt : -1;
}

// The receiver's value for the test: a boxed receiver's unboxed source (its box goes), or the
// value read through a constrained receiver's managed pointer into a new variable.
int receiver_value(InterpTransformState *td, InterpInstr *receiver_box, VornType *basetype, int mt)
{
    if (receiver_box) {
        interp_clear_ins(receiver_box);
        return receiver_box->sregs[0];
    }
    int value = create_interp_local(td, basetype);
    InterpInstr *load = interp_add_ins(td, interp_get_ldind_for_mt(mt));
    load->dreg = value;
    load->sregs[0] = td->sp[-2].local;
    return value;
}

// HasFlag of a boxed constant flag, on a receiver boxed just before it from a value of the same
// enum, or on a managed pointer to one under `constrained.` of that enum: one flag test on the
// two values, no box left. Other shapes stay calls (the method throws for mismatched enums).
bool enum_has_flag(InterpTransformState *td, VornMethodSignature *sig, VornClass *constrained)
{
    if (sig->param_count != 1 || td->sp - td->stack - td->body_stack_base < 2)
        return false;
    InterpInstr *flag_box = interp_last_ins(td->cur_block);
    if (!flag_box || flag_box->opcode != MINT_BOX || flag_box->dreg != td->sp[-1].local)
        return false;
    InterpInstr *constant = interp_prev_ins(flag_box);
    if (!is_constant_load(constant) || constant->dreg != flag_box->sregs[0] || call_starts_other_block(td))
        return false;
    InterpInstr *before = interp_prev_ins(constant);
    VornClass *klass = td->sp[-1].klass;
    InterpInstr *receiver_box = nullptr;
    if (before && before->opcode == MINT_BOX && before->dreg == td->sp[-2].local && td->sp[-2].klass == klass)
        receiver_box = before;
    else if (!before || !constrained || constrained != klass || td->sp[-2].type != STACK_TYPE_MP)
        return false;
    VornType *basetype = nullptr;
    int mt = enum_value_type(klass, &basetype);
    if (mt < 0)
        return false;
    interp_clear_ins(flag_box);
    int flag = flag_box->sregs[0];
    int value = receiver_value(td, receiver_box, basetype, mt);
    td->sp -= 2;
    push_simple_type(td, STACK_TYPE_I4);
    InterpInstr *ins = interp_add_ins(td, MINT_INTRINS_ENUM_HASFLAG);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = value;
    ins->sregs[1] = flag;
    ins->data[0] = get_data_item_index(td, vorn_class_from_vorn_type(basetype));
    finish(td);
    return true;
}

// --- the platform-intrinsic classes -----------------------------------------------------------------

bool starts_with(const char *text, const char *prefix) { return !strncmp(text, prefix, strlen(prefix)); }

// A nested class (X86Base.X64) has the namespace of the class it is nested in.
const char *outer_namespace(VornClass *klass)
{
    for (int depth = 0; klass->nested_in && depth < 64; ++depth)
        klass = klass->nested_in;
    return klass->name_space;
}

// Instruction-set classes this engine never reports: IsSupported is false (true when the row
// applied). Our core library gives their other members bodies that compute the answer without
// the instruction, and a call of one runs that body, as compiled code does; only a member's call
// of itself (a body standing for the instruction, which would recurse without end) becomes a
// throw of PlatformNotSupportedException before the call.
bool platform_intrinsic(InterpTransformState *td, VornMethod *target, int *op)
{
    const char *ns = outer_namespace(target->klass);
    bool arm = starts_with(ns, "System.Runtime.Intrinsics.Arm");
    bool x86 = starts_with(ns, "System.Runtime.Intrinsics.X86");
    bool other = starts_with(ns, "System.Runtime.Intrinsics.PackedSimd") || starts_with(ns, "System.Runtime.Intrinsics.Wasm");
    if (!arm && !x86 && !other)
        return false;
    if (!strcmp(target->name, "get_IsSupported"))
        *op = MINT_LDC_I4_0;
    else if ((arm || x86) && target == (td->import_method ? td->import_method : td->method))
        interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_platform_not_supported),
                                    nullptr, nullptr);
    return true;
}

// IsHardwareAccelerated of a vector class the vector transform did not answer.
bool vector_acceleration(VornMethod *target, int *op)
{
    const char *ns = target->klass->name_space;
    bool intrinsics = starts_with(ns, "System.Runtime.Intrinsics") && starts_with(target->klass->name, "Vector");
    bool numerics = starts_with(ns, "System.Numerics") && !strcmp(target->klass->name, "Vector");
    if ((!intrinsics && !numerics) || strcmp(target->name, "get_IsHardwareAccelerated") != 0)
        return false;
    *op = MINT_LDC_I4_0;
    return true;
}

// The core library's rows, by namespace and class: the opcode in *op, or the sequence emitted
// here (true).
bool corelib_intrinsic(InterpTransformState *td, VornMethod *target, VornClass *constrained,
                       VornMethodSignature *sig, int *op)
{
    bool emitted = interp_runtime_intrinsic(td, target, constrained, sig, op);
    if (!emitted && *op < 0)
        emitted = interp_text_intrinsic(td, target, sig, op);
    if (emitted || *op >= 0)
        return emitted;
    VornClass *klass = target->klass;
    const char *ns = klass->name_space, *name = target->name;
    if (!strcmp(ns, "System") && (!strcmp(klass->name, "Math") || !strcmp(klass->name, "MathF"))) {
        *op = math_intrinsic(sig, name, klass->name[4] == 'F');
        return false;
    }
    if (!strcmp(ns, "System") && !strcmp(klass->name, "Enum") && !strcmp(name, "HasFlag"))
        return enum_has_flag(td, sig, constrained);
    if (platform_intrinsic(td, target, op) || vector_acceleration(target, op))
        return false;
    if (starts_with(ns, "System.Numerics") && !strcmp(klass->name, "BitOperations"))
        return bit_operations_intrinsic(td, sig, name, op);
    return false;
}

} // namespace

bool interp_handle_intrinsics(InterpTransformState *td, VornMethod *target_method, VornClass *constrained_class,
                              VornMethodSignature *csignature, bool readonly, int *op)
{
    *op = -1;
    if ((vorn_interp_opt & INTERP_OPT_SIMD) && interp_emit_simd_intrinsics(td, target_method, csignature, false))
        return true;
    VornClass *klass = target_method->klass;
    if (klass == vorn_defaults.string_class) {
        *op = string_intrinsic(target_method);
        return false;
    }
    if (is_array_class(klass))
        return array_intrinsic(td, target_method, csignature, readonly, op);
    if (klass->image != vorn_defaults.corlib)
        return false;
    return corelib_intrinsic(td, target_method, constrained_class, csignature, op);
}
