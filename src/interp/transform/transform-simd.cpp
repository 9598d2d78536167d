// The vector expansion (see the header). A member is found by its class, then by its name in the
// class's sorted name table; the expansion is decided completely (operation, table index and the
// operands' kinds) before anything is emitted, so a refusal leaves the import untouched. The
// operands are checked against the member's parameters because the IL that pushed them is
// untrusted: a vector operand must be a value of the parameter's own vector class, a scalar one a
// value of the parameter's kind, else the call stays a call.
#include "interp/transform/transform-simd.h"

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "interp/exec/interp-simd.h"
#include "interp/opcodes/mintops.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

// Replaces calls to corlib's 16-byte vector types with direct interpreter instructions.
// interp_emit_simd_intrinsics selects a name table by namespace and class, and
// get_common_simd_info or emit_vector4 supplies the lane type and sizes. From these a SimdOp is
// chosen, which emit_simd_op checks and emits, while constants and lane-by-lane creation have
// their own paths. The paths share td's stack: operands are popped as sources and the result is
// pushed. On success td->ip moves past the call, except for a constructor reached through newobj,
// where it stays.
constexpr int SIZEOF_V128 = 16;

// The tables below map member names to these identifiers, whose numeric order carries no meaning.
// SN_NONE is the answer for a name that is not found.
enum SimdName : uint8_t {
    SN_NONE,
    SN_CTOR,
    SN_AND_NOT,
    SN_CONDITIONAL_SELECT,
    SN_CREATE,
    SN_CREATE_SCALAR,
    SN_CREATE_SCALAR_UNSAFE,
    SN_EQUALS,
    SN_EQUALS_FLOATING_POINT,
    SN_EXTRACT_MOST_SIGNIFICANT_BITS,
    SN_GET_ALL_BITS_SET,
    SN_GET_COUNT,
    SN_GET_IS_HARDWARE_ACCELERATED,
    SN_GET_IS_SUPPORTED,
    SN_GET_ONE,
    SN_GET_ZERO,
    SN_GREATER_THAN,
    SN_LESS_THAN,
    SN_LESS_THAN_OR_EQUAL,
    SN_NARROW,
    SN_OP_ADDITION,
    SN_OP_BITWISE_AND,
    SN_OP_BITWISE_OR,
    SN_OP_DIVISION,
    SN_OP_EQUALITY,
    SN_OP_EXCLUSIVE_OR,
    SN_OP_INEQUALITY,
    SN_OP_LEFT_SHIFT,
    SN_OP_MULTIPLY,
    SN_OP_ONES_COMPLEMENT,
    SN_OP_RIGHT_SHIFT,
    SN_OP_SUBTRACTION,
    SN_OP_UNARY_NEGATION,
    SN_OP_UNSIGNED_RIGHT_SHIFT,
    SN_SHIFT_LEFT,
    SN_SHIFT_RIGHT_ARITHMETIC,
    SN_SHIFT_RIGHT_LOGICAL,
    SN_SHUFFLE,
    SN_WIDEN_LOWER,
    SN_WIDEN_UPPER,
};

struct SimdMethodName {
    const char *name;
    SimdName id;
};

// Each table is in byte-wise order of the names (checked below), for the binary search.
constexpr SimdMethodName sri_vector128_methods[] = {
    {"AndNot", SN_AND_NOT},
    {"ConditionalSelect", SN_CONDITIONAL_SELECT},
    {"Create", SN_CREATE},
    {"CreateScalar", SN_CREATE_SCALAR},
    {"CreateScalarUnsafe", SN_CREATE_SCALAR_UNSAFE},
    {"Equals", SN_EQUALS},
    {"ExtractMostSignificantBits", SN_EXTRACT_MOST_SIGNIFICANT_BITS},
    {"GreaterThan", SN_GREATER_THAN},
    {"LessThan", SN_LESS_THAN},
    {"LessThanOrEqual", SN_LESS_THAN_OR_EQUAL},
    {"Narrow", SN_NARROW},
    {"ShiftLeft", SN_SHIFT_LEFT},
    {"ShiftRightArithmetic", SN_SHIFT_RIGHT_ARITHMETIC},
    {"ShiftRightLogical", SN_SHIFT_RIGHT_LOGICAL},
    {"Shuffle", SN_SHUFFLE},
    {"WidenLower", SN_WIDEN_LOWER},
    {"WidenUpper", SN_WIDEN_UPPER},
    {"get_IsHardwareAccelerated", SN_GET_IS_HARDWARE_ACCELERATED},
};

// These names sort after capital letters and after a dot, so a table that uses the list puts its
// own entry in front of it. A name added here has to keep the order, or the assertion below stops
// the build.
#define SIMD_COMMON_MEMBER_NAMES                                                                                   \
    {"get_AllBitsSet", SN_GET_ALL_BITS_SET}, {"get_Count", SN_GET_COUNT}, {"get_One", SN_GET_ONE},                 \
        {"get_Zero", SN_GET_ZERO}, {"op_Addition", SN_OP_ADDITION}, {"op_BitwiseAnd", SN_OP_BITWISE_AND},          \
        {"op_BitwiseOr", SN_OP_BITWISE_OR}, {"op_Division", SN_OP_DIVISION}, {"op_Equality", SN_OP_EQUALITY},      \
        {"op_ExclusiveOr", SN_OP_EXCLUSIVE_OR}, {"op_Inequality", SN_OP_INEQUALITY},                               \
        {"op_LeftShift", SN_OP_LEFT_SHIFT}, {"op_Multiply", SN_OP_MULTIPLY},                                       \
        {"op_OnesComplement", SN_OP_ONES_COMPLEMENT}, {"op_RightShift", SN_OP_RIGHT_SHIFT},                        \
        {"op_Subtraction", SN_OP_SUBTRACTION}, {"op_UnaryNegation", SN_OP_UNARY_NEGATION},                         \
        {"op_UnsignedRightShift", SN_OP_UNSIGNED_RIGHT_SHIFT}

constexpr SimdMethodName sri_vector128_t_methods[] = {
    {"EqualsFloatingPoint", SN_EQUALS_FLOATING_POINT}, SIMD_COMMON_MEMBER_NAMES};

// Serves both Vector`1 and Vector4. A name found here may still be refused later because of its
// element type or signature.
constexpr SimdMethodName sn_vector_t_methods[] = {{".ctor", SN_CTOR}, SIMD_COMMON_MEMBER_NAMES};

constexpr SimdMethodName sri_packedsimd_methods[] = {
    {"get_IsHardwareAccelerated", SN_GET_IS_HARDWARE_ACCELERATED},
    {"get_IsSupported", SN_GET_IS_SUPPORTED},
};

// Orders strings like strcmp, but can run at compile time. names_sorted and the run-time search
// share it, so the order that is checked is the order that is searched. The unsigned casts place
// bytes above 127 after the ASCII ones.
constexpr int name_order(const char *a, const char *b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

template <size_t N>
constexpr bool names_sorted(const SimdMethodName (&table)[N])
{
    // Equal neighbours fail too, since with a duplicate the binary search could stop at either
    // row.
    for (size_t i = 1; i < N; ++i)
        if (name_order(table[i - 1].name, table[i].name) >= 0)
            return false;
    return true;
}
static_assert(names_sorted(sri_vector128_methods) && names_sorted(sri_vector128_t_methods) &&
              names_sorted(sn_vector_t_methods) && names_sorted(sri_packedsimd_methods));

template <size_t N>
SimdName lookup_name(const SimdMethodName (&table)[N], const char *name)
{
    // bsearch passes the key first and a table row second, which is what the comparison function
    // expects.
    const void *found = bsearch(name, table, N, sizeof(SimdMethodName), simd_intrinsic_compare_by_name);
    return found ? static_cast<const SimdMethodName *>(found)->id : SN_NONE;
}

// What a member becomes: an instruction with its table index, or nothing.
struct SimdOp {
    // A negative opcode means that there is no expansion; emit_simd_op turns it into a refusal.
    int opcode = -1;
    int index = 0;
};

// One operand here and two in p_pp; the index selects the operation within that instruction's
// table.
SimdOp p_p(int index) { return {MINT_SIMD_INTRINS_P_P, index}; }
SimdOp p_pp(int index) { return {MINT_SIMD_INTRINS_P_PP, index}; }

// The position of an element size in the families ordered by width (1, 2, 4, 8), or -1.
int size_rank(int element_size)
{
    switch (element_size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

// The width in bytes of an 8-, 16-, 32- or 64-bit integer element (signed or unsigned; native
// integers are not among them), else 0.
int integer_width(const VornType *etype)
{
    switch (etype->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: return 1;
    case VORN_TYPE_I2: case VORN_TYPE_U2: return 2;
    case VORN_TYPE_I4: case VORN_TYPE_U4: return 4;
    case VORN_TYPE_I8: case VORN_TYPE_U8: return 8;
    default: return 0;
    }
}

bool is_floating(const VornType *etype) { return etype->type == VORN_TYPE_R4 || etype->type == VORN_TYPE_R8; }

// A family of three integer operations (8, 16, 32 bits) and one single-precision one.
SimdOp int_or_float_op(const VornType *etype, int first_int, int float_index, bool unary)
{
    // The three integer operations must have consecutive indexes: a short has width 2 and gets
    // first_int + 1. 64-bit and native integers give -1 and end in the empty operation, as a
    // double does.
    int width = integer_width(etype);
    int index = width == 1 ? first_int : width == 2 ? first_int + 1 : width == 4 ? first_int + 2 : -1;
    if (index >= 0)
        return unary ? p_p(index) : p_pp(index);
    // unary applies to the integer operations alone; a caller without a single-precision form
    // passes -1.
    if (etype->type == VORN_TYPE_R4 && float_index >= 0)
        return p_pp(float_index);
    return {};
}

// The arithmetic right shift of the element type (logical for the unsigned ones).
SimdOp right_shift_op(const VornType *etype)
{
    // 64-bit and native elements have no entry, so their signed right shift stays a call.
    switch (etype->type) {
    case VORN_TYPE_I1: return p_pp(INTERP_SIMD_I1_OP_RIGHT_SHIFT);
    case VORN_TYPE_U1: return p_pp(INTERP_SIMD_I1_OP_URIGHT_SHIFT);
    case VORN_TYPE_I2: return p_pp(INTERP_SIMD_I2_OP_RIGHT_SHIFT);
    case VORN_TYPE_U2: return p_pp(INTERP_SIMD_I2_OP_URIGHT_SHIFT);
    case VORN_TYPE_I4: return p_pp(INTERP_SIMD_I4_OP_RIGHT_SHIFT);
    case VORN_TYPE_U4: return p_pp(INTERP_SIMD_I4_OP_URIGHT_SHIFT);
    default: return {};
    }
}

// Needs the operations of a family to be numbered by width: an element of 4 bytes has rank 2 and
// gives first + 2. Signedness and floating point play no part, so it fits operations that the lane
// width alone decides.
SimdOp by_size(int opcode, int first, int element_size)
{
    int rank = size_rank(element_size);
    return rank < 0 ? SimdOp{} : SimdOp{opcode, first + rank};
}

// --- operands and result ----------------------------------------------------------------------------

bool is_integer_param(int type) { return type >= 0 && vorn_element_is_integer(static_cast<unsigned>(type)); }

// Whether the stack entry can be passed for the parameter by the expansion: a vector of the
// parameter's own class, an integer (either width) for an integer, a float for a float.
bool operand_fits(const InterpStackSlot *entry, VornType *param)
{
    // A by-reference parameter wants an address, not a lane or vector value.
    if (param->byref)
        return false;
    // Comparing the class and not just the size keeps a Vector128 of int from passing for one of
    // float.
    if (param->type == VORN_TYPE_GENERICINST || param->type == VORN_TYPE_VALUETYPE)
        return entry->type == STACK_TYPE_VT && entry->klass == vorn_class_from_vorn_type_internal(param);
    if (is_integer_param(param->type))
        return entry->type == STACK_TYPE_I4 || entry->type == STACK_TYPE_I8;
    if (param->type == VORN_TYPE_R4 || param->type == VORN_TYPE_R8)
        return entry->type == STACK_TYPE_R4 || entry->type == STACK_TYPE_R8;
    return false;
}

// Checks the operands on the stack (with the `this` address below them for a constructor called
// as a method) and widens or narrows the scalar ones to their parameters' kinds.
bool prepare_operands(InterpTransformState *td, VornMethodSignature *sig, bool with_this)
{
    int n = sig->param_count;
    // The depth comes first, because the pointers computed below would otherwise reach under the
    // bottom of the stack.
    if (td->sp - td->stack < n + (with_this ? 1 : 0))
        return false;
    InterpStackSlot *first = td->sp - n;
    // The address of the vector may be a managed pointer or a native one, which the stack holds as
    // I8.
    if (with_this && first[-1].type != STACK_TYPE_MP && first[-1].type != STACK_TYPE_I8)
        return false;
    for (int i = 0; i < n; ++i)
        if (!operand_fits(first + i, sig->params[i]))
            return false;
    // A separate loop, because emit_convert may emit code: the operands must all have passed
    // before the first is converted, or a refusal would leave conversions behind.
    for (int i = 0; i < n; ++i)
        emit_convert(td, first + i, sig->params[i]);
    return true;
}

// A by-reference void is a pointer result and so does not count.
bool is_void(const VornType *type) { return type->type == VORN_TYPE_VOID && !type->byref; }

// The destination of an instruction whose result nobody reads.
int simd_discard_var(InterpTransformState *td)
{
    // Shares td->discard_var with the helper calls in transform-records.cpp, so whichever needs it
    // first creates it. It holds 8 bytes, too few for a vector result.
    if (td->discard_var < 0) {
        td->discard_var = create_interp_local_explicit(td, m_class_get_byval_arg(vorn_defaults.void_class), 8);
        td->locals[td->discard_var].flags = INTERP_LOCAL_FLAG_FIXED_SLOT;
        td->locals[td->discard_var].offset = 0;
    }
    return td->discard_var;
}

// Pops the parameters as the last instruction's sources, pushes its result as its destination and
// moves past the call. The caller checked the operands and the result kind.
void emit_common_simd_epilogue(InterpTransformState *td, VornMethodSignature *sig, int vector_size, bool allow_void)
{
    // Completes the instruction emitted last, so nothing may be emitted between the operation and
    // this call. An instruction has three source registers, so the member must not have more
    // parameters than that.
    InterpInstr *ins = td->last_ins;
    int n = sig->param_count;
    td->sp -= n;
    // The sources are read before the push below, which reuses the same stack slots.
    for (int i = 0; i < n; ++i)
        ins->sregs[i] = td->sp[i].local;
    if (is_void(sig->ret)) {
        g_assert(allow_void);
        ins->dreg = simd_discard_var(td);
    } else {
        int mt = vorn_mint_type(sig->ret);
        if (mt == MINT_TYPE_VT)
            push_type_vt(td, vorn_class_from_vorn_type_internal(sig->ret), vector_size);
        else
            push_simple_type(td, stack_type[mt]);
        ins->dreg = td->sp[-1].local;
    }
    // A call takes 5 bytes of IL: the opcode and a 4-byte token.
    td->ip += 5;
}

// Whether the epilogue can give the member's result: a 16-byte vector, or a scalar of a stack kind.
bool result_fits(VornMethodSignature *sig, int vector_size, bool allow_void)
{
    if (sig->ret->byref)
        return false;
    if (is_void(sig->ret))
        return allow_void;
    int mt = vorn_mint_type(sig->ret);
    // A value type must have exactly the vector's size, since the epilogue pushes vector_size
    // bytes for it.
    if (mt == MINT_TYPE_VT) {
        VornClass *klass = vorn_class_from_vorn_type_internal(sig->ret);
        uint32_t align = 0;
        return klass && vorn_class_value_size(klass, &align) == vector_size;
    }
    return mt >= MINT_TYPE_I1 && mt < MINT_TYPE_VT;
}

// Emits the operation with its table index over the operands, or refuses (false) with nothing
// emitted.
bool emit_simd_op(InterpTransformState *td, VornMethodSignature *sig, SimdOp op, int vector_size)
{
    // The order matters: a negative opcode must not index the source table, and prepare_operands
    // comes last because it may emit conversions. Comparing the counts keeps a member with an
    // unexpected signature from filling the wrong number of sources.
    if (op.opcode < 0 || sig->param_count != vorn_interp_op_sregs[op.opcode] ||
        !result_fits(sig, vector_size, false) || !prepare_operands(td, sig, false))
        return false;
    InterpInstr *ins = interp_add_ins(td, op.opcode);
    ins->data[0] = static_cast<uint16_t>(op.index);
    emit_common_simd_epilogue(td, sig, vector_size, false);
    return true;
}

// A 16-byte constant with value (of width bytes) in every lane.
void emit_v128_constant(InterpTransformState *td, const void *value, int width)
{
    // The destination stays unset here; the epilogue fills it in.
    InterpInstr *ins = interp_add_ins(td, MINT_SIMD_V128_LDC);
    auto *bytes = reinterpret_cast<uint8_t *>(ins->data);
    // width must divide 16: a value of 2 bytes is copied 8 times, one of 8 bytes twice.
    for (int i = 0; i < SIZEOF_V128; i += width)
        memcpy(bytes + i, value, static_cast<size_t>(width));
}

// Builds a vector from one scalar operand per lane (the operands were checked).
void emit_vector_create(InterpTransformState *td, VornMethodSignature *sig, VornClass *vector_class, int vector_size)
{
    // The number of lanes gives the lane size: 16 parameters mean bytes, 2 mean 64-bit lanes.
    // Callers ask is_lanewise_create first, which admits no other count, so the default is out of
    // reach.
    int opcode;
    switch (sig->param_count) {
    case 16: opcode = MINT_SIMD_V128_I1_CREATE; break;
    case 8: opcode = MINT_SIMD_V128_I2_CREATE; break;
    case 4: opcode = MINT_SIMD_V128_I4_CREATE; break;
    case 2: opcode = MINT_SIMD_V128_I8_CREATE; break;
    default: g_assert_not_reached();
    }
    // Up to 16 operands exceed the three source registers, so they travel as the arguments of a
    // call site. They are popped before the vector is pushed in their place. td->ip is left to the
    // caller.
    InterpCallSite *site = pop_call_args(td, sig->param_count);
    push_type_vt(td, vector_class, vector_size);
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = td->sp[-1].local;
    ins->sregs[0] = CALL_ARGS_SREG;
    ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    ins->info.call_site = site;
}

// Whether the member takes one scalar of the element type per lane.
bool is_lanewise_create(VornMethodSignature *sig, const VornType *etype, int vector_size, int element_size)
{
    // A 16-byte vector has at least two lanes of up to 8 bytes, so params[0] exists once the
    // counts match. The first parameter is compared with the element type here; operand_fits later
    // checks the stack entries against the parameters.
    return sig->param_count == vector_size / element_size && !sig->params[0]->byref &&
           sig->params[0]->type == etype->type;
}

// --- the members --------------------------------------------------------------------------------

// The members every generic vector shares: emits a constant member and answers true, or sets the
// operation (none when the element type has no lane function for it) and answers false.
bool emit_common_simd_operations(InterpTransformState *td, SimdName id, const VornType *etype, int vector_size,
                                 int element_size, int scalar_arg, SimdOp *op)
{
    int width = integer_width(etype);
    switch (id) {
    case SN_GET_COUNT:
        // A vector of shorts reports 16 / 2 = 8 lanes.
        interp_add_ins(td, MINT_LDC_I4_S)->data[0] = static_cast<uint16_t>(vector_size / element_size);
        return true;
    case SN_GET_ALL_BITS_SET: {
        uint8_t ones = 0xFF;
        // The pattern does not depend on the element type, so a single byte is repeated 16 times.
        emit_v128_constant(td, &ones, 1);
        return true;
    }
    case SN_GET_ONE:
        if (width) {
            uint64_t one = 1;
            // Copies the low width bytes of the number, which on a little-endian machine hold the
            // 1: for shorts a lane becomes 01 00.
            emit_v128_constant(td, &one, width);
            return true;
        }
        if (etype->type == VORN_TYPE_R4) {
            float one = 1.0f;
            emit_v128_constant(td, &one, 4);
            return true;
        }
        // Doubles and native integers leave op empty, so the caller refuses them.
        return false;
    case SN_GET_ZERO:
        // The operand is the number of bytes to clear; the epilogue names the vector variable as
        // the destination.
        interp_add_ins(td, MINT_INITLOCAL)->data[0] = SIZEOF_V128;
        return true;
    case SN_OP_ADDITION: *op = int_or_float_op(etype, INTERP_SIMD_I1_OP_ADDITION, INTERP_SIMD_R4_OP_ADDITION, false); break;
    case SN_OP_SUBTRACTION:
        *op = int_or_float_op(etype, INTERP_SIMD_I1_OP_SUBTRACTION, INTERP_SIMD_R4_OP_SUBTRACTION, false);
        break;
    case SN_OP_MULTIPLY:
        // A generic vector multiplied by a scalar has scalar_arg set and stays a call, since the
        // operation multiplies lane by lane.
        if (scalar_arg == -1)
            *op = int_or_float_op(etype, INTERP_SIMD_I1_OP_MULTIPLY, INTERP_SIMD_R4_OP_MULTIPLY, false);
        break;
    case SN_OP_DIVISION:
        if (scalar_arg == -1 && etype->type == VORN_TYPE_R4)
            *op = p_pp(INTERP_SIMD_R4_OP_DIVISION);
        break;
    // Negation passes -1 for the float operation, so float vectors keep the call.
    case SN_OP_UNARY_NEGATION: *op = int_or_float_op(etype, INTERP_SIMD_I1_OP_NEGATION, -1, true); break;
    // The bitwise operations see 128 plain bits and need no element type.
    case SN_OP_BITWISE_AND: *op = p_pp(INTERP_SIMD_OP_BITWISE_AND); break;
    case SN_OP_BITWISE_OR: *op = p_pp(INTERP_SIMD_OP_BITWISE_OR); break;
    case SN_OP_EXCLUSIVE_OR: *op = p_pp(INTERP_SIMD_OP_EXCLUSIVE_OR); break;
    case SN_OP_ONES_COMPLEMENT: *op = p_p(INTERP_SIMD_OP_ONES_COMPLEMENT); break;
    case SN_OP_EQUALITY:
        // Comparing bits would be wrong for floats: a NaN differs from itself, and 0.0 equals -0.0
        // although their bits differ.
        if (!is_floating(etype))
            *op = p_pp(INTERP_SIMD_OP_BITWISE_EQUALITY);
        break;
    case SN_OP_INEQUALITY:
        if (!is_floating(etype))
            *op = p_pp(INTERP_SIMD_OP_BITWISE_INEQUALITY);
        break;
    case SN_OP_LEFT_SHIFT:
        // scalar_arg is the position of the scalar, so the shift count must be the second
        // parameter.
        if (scalar_arg == 1)
            *op = by_size(MINT_SIMD_INTRINS_P_PP, INTERP_SIMD_I1_OP_LEFT_SHIFT, element_size);
        break;
    case SN_OP_RIGHT_SHIFT:
        if (scalar_arg == 1)
            *op = right_shift_op(etype);
        break;
    case SN_OP_UNSIGNED_RIGHT_SHIFT:
        // A logical shift ignores the sign, so the element width is enough to choose it.
        if (scalar_arg == 1)
            *op = by_size(MINT_SIMD_INTRINS_P_PP, INTERP_SIMD_I1_OP_URIGHT_SHIFT, element_size);
        break;
    case SN_EQUALS_FLOATING_POINT:
        // Floating-point lanes get a comparison of their own here; an integer element type leaves
        // op empty and is refused.
        if (etype->type == VORN_TYPE_R8)
            *op = p_pp(INTERP_SIMD_R8_FLOAT_EQUALITY);
        else if (etype->type == VORN_TYPE_R4)
            *op = p_pp(INTERP_SIMD_R4_FLOAT_EQUALITY);
        break;
    default:
        break;
    }
    // False does not mean failure: the caller hands *op to emit_simd_op, which refuses an empty
    // one.
    return false;
}

// Must name the members for which emit_common_simd_operations emits code by itself. They reach the
// epilogue without an operand check, so their parameter count is tested with the help of this
// list.
bool is_constant_member(SimdName id)
{
    return id == SN_GET_COUNT || id == SN_GET_ALL_BITS_SET || id == SN_GET_ONE || id == SN_GET_ZERO;
}

// The Vector128 operation of a member other than the lane-wise Create.
SimdOp vector128_op(SimdName id, VornMethodSignature *sig, const VornType *etype, int element_size, int scalar_arg)
{
    int width = integer_width(etype);
    int type = etype->type;
    bool native_int = type == VORN_TYPE_I || type == VORN_TYPE_U;
    switch (id) {
    case SN_AND_NOT: return p_pp(INTERP_SIMD_AND_NOT);
    case SN_CONDITIONAL_SELECT: return {MINT_SIMD_INTRINS_P_PPP, INTERP_SIMD_CONDITIONAL_SELECT};
    case SN_CREATE:
        // One scalar of the element type is spread over the lanes. Other overloads, such as the
        // one joining two halves, are refused.
        if (sig->param_count == 1 && !sig->params[0]->byref && sig->params[0]->type == type)
            return by_size(MINT_SIMD_INTRINS_P_P, INTERP_SIMD_I1_CREATE, element_size);
        return {};
    // CreateScalarUnsafe leaves the upper lanes undefined by contract, so the operation for
    // CreateScalar serves for both.
    case SN_CREATE_SCALAR: case SN_CREATE_SCALAR_UNSAFE:
        return by_size(MINT_SIMD_INTRINS_P_P, INTERP_SIMD_I1_CREATE_SCALAR, element_size);
    case SN_EQUALS:
        // A width of 4 has rank 2, so the index is INTERP_SIMD_I1_EQUALS + 2. Native integers
        // share the 64-bit comparison below, and doubles are refused.
        if (width == 1 || width == 2 || width == 4)
            return p_pp(INTERP_SIMD_I1_EQUALS + size_rank(width));
        if (width == 8 || native_int)
            return p_pp(INTERP_SIMD_I8_EQUALS);
        return type == VORN_TYPE_R4 ? p_pp(INTERP_SIMD_R4_EQUALS) : SimdOp{};
    // The result is a plain integer, so the element type was taken from the parameter.
    case SN_EXTRACT_MOST_SIGNIFICANT_BITS:
        return by_size(MINT_SIMD_INTRINS_P_P, INTERP_SIMD_I1_EXTRACT_MSB, element_size);
    case SN_GREATER_THAN: return type == VORN_TYPE_U1 ? p_pp(INTERP_SIMD_U1_GREATER_THAN) : SimdOp{};
    // The order of two values depends on their sign, so the exact type is tested and not the
    // width. Element types without an entry stay calls.
    case SN_LESS_THAN:
        return type == VORN_TYPE_I1   ? p_pp(INTERP_SIMD_I1_LESS_THAN)
               : type == VORN_TYPE_U1 ? p_pp(INTERP_SIMD_U1_LESS_THAN)
               : type == VORN_TYPE_I2 ? p_pp(INTERP_SIMD_I2_LESS_THAN)
                                      : SimdOp{};
    case SN_LESS_THAN_OR_EQUAL: return type == VORN_TYPE_U2 ? p_pp(INTERP_SIMD_U2_LESS_THAN_EQUAL) : SimdOp{};
    // type belongs to the result, because the return vector is described first: this is the
    // narrowing to unsigned bytes.
    case SN_NARROW: return type == VORN_TYPE_U1 ? p_pp(INTERP_SIMD_U1_NARROW) : SimdOp{};
    // The named shifts use the same operations as the shift operators and likewise need the count
    // as the second parameter.
    case SN_SHIFT_LEFT:
        return scalar_arg == 1 ? by_size(MINT_SIMD_INTRINS_P_PP, INTERP_SIMD_I1_OP_LEFT_SHIFT, element_size) : SimdOp{};
    case SN_SHIFT_RIGHT_ARITHMETIC: return scalar_arg == 1 ? right_shift_op(etype) : SimdOp{};
    case SN_SHIFT_RIGHT_LOGICAL:
        return scalar_arg == 1 ? by_size(MINT_SIMD_INTRINS_P_PP, INTERP_SIMD_I1_OP_URIGHT_SHIFT, element_size)
                               : SimdOp{};
    case SN_SHUFFLE: return by_size(MINT_SIMD_INTRINS_P_PP, INTERP_SIMD_I1_SHUFFLE, element_size);
    case SN_WIDEN_LOWER: return type == VORN_TYPE_U2 ? p_p(INTERP_SIMD_U2_WIDEN_LOWER) : SimdOp{};
    case SN_WIDEN_UPPER: return type == VORN_TYPE_U2 ? p_p(INTERP_SIMD_U2_WIDEN_UPPER) : SimdOp{};
    default: return {};
    }
}

// A constant answer (IsHardwareAccelerated, IsSupported) with no operands.
bool emit_constant_answer(InterpTransformState *td, VornMethodSignature *sig, int opcode)
{
    // The parameter list must be empty, because the epilogue would pop operands that nobody
    // checked.
    if (sig->param_count != 0 || !result_fits(sig, SIZEOF_V128, true))
        return false;
    interp_add_ins(td, opcode);
    emit_common_simd_epilogue(td, sig, SIZEOF_V128, true);
    return true;
}

bool emit_sri_vector128(InterpTransformState *td, VornMethodSignature *sig, SimdName id)
{
    // Answered before a vector is described, since this property has no vector in its signature to
    // take an element type from.
    if (id == SN_GET_IS_HARDWARE_ACCELERATED)
        return emit_constant_answer(td, sig, MINT_LDC_I4_1);
    VornType *etype;
    int vector_size, element_size, scalar_arg;
    // The return type is tried first; get_common_simd_info falls back on the first parameter when
    // it is not a vector, as with ExtractMostSignificantBits. A by-reference result is refused
    // here.
    VornClass *ret_class = sig->ret->byref ? nullptr : vorn_class_from_vorn_type_internal(sig->ret);
    if (!ret_class || !get_common_simd_info(ret_class, sig, &etype, &vector_size, &element_size, &scalar_arg))
        return false;
    // The lane-by-lane form has to be tested first, because vector128_op accepts Create with a
    // single scalar and nothing else.
    if (id == SN_CREATE && is_lanewise_create(sig, etype, vector_size, element_size)) {
        // Both checks must pass before emit_vector_create, which has no way to refuse.
        if (!result_fits(sig, vector_size, false) || !prepare_operands(td, sig, false))
            return false;
        emit_vector_create(td, sig, ret_class, vector_size);
        td->ip += 5;
        return true;
    }
    return emit_simd_op(td, sig, vector128_op(id, sig, etype, element_size, scalar_arg), vector_size);
}

// The generic vectors and Vector4, once their vector is described: a constant, an operation, or
// the constructor taking one scalar per lane (as a newobj, or called on a `this` address).
bool emit_generic_vector_member(InterpTransformState *td, VornClass *klass, VornMethodSignature *sig, SimdName id,
                                bool newobj, const VornType *etype, int vector_size, int element_size,
                                int scalar_arg)
{
    if (id == SN_CTOR) {
        // Called on an address, the constructor has that address below its operands, so
        // prepare_operands looks for it; with newobj there is none.
        if (!sig->hasthis || !is_void(sig->ret) || !is_lanewise_create(sig, etype, vector_size, element_size) ||
            !prepare_operands(td, sig, !newobj))
            return false;
        emit_vector_create(td, sig, klass, vector_size);
        // For newobj the vector on the stack is already the result, and td->ip keeps its place.
        if (!newobj) {
            // The new vector lies above the `this` address, and the store consumes both.
            interp_emit_stobj(td, klass, false);
            td->ip += 5;
        }
        return true;
    }
    // Apart from the constructor, instance members and newobj are refused. A constant member must
    // take no parameters, since the epilogue would pop them unchecked.
    if (newobj || sig->hasthis || !result_fits(sig, vector_size, false) ||
        (is_constant_member(id) && sig->param_count != 0))
        return false;
    SimdOp op;
    // result_fits was asked above, so once a constant has been emitted nothing can refuse any
    // more.
    if (emit_common_simd_operations(td, id, etype, vector_size, element_size, scalar_arg, &op)) {
        emit_common_simd_epilogue(td, sig, vector_size, false);
        return true;
    }
    return emit_simd_op(td, sig, op, vector_size);
}

// Takes a parameter for a scalar when it is not a generic instance, and gives the position of the
// last one: a Vector128 of short followed by an int gives 1, and two generic vectors give -1.
int last_scalar_param(VornMethodSignature *sig)
{
    int scalar_arg = -1;
    for (int i = 0; i < sig->param_count; ++i)
        if (sig->params[i]->type != VORN_TYPE_GENERICINST)
            scalar_arg = i;
    return scalar_arg;
}

// Vector4 has no type argument, so get_common_simd_info cannot describe it. Its four float lanes
// are stated here instead, after a check that the class really has 16 bytes.
bool emit_vector4(InterpTransformState *td, VornClass *klass, VornMethodSignature *sig, SimdName id, bool newobj)
{
    uint32_t align = 0;
    if (vorn_class_value_size(klass, &align) != SIZEOF_V128)
        return false;
    return emit_generic_vector_member(td, klass, sig, id, newobj, m_class_get_byval_arg(vorn_defaults.single_class),
                                      SIZEOF_V128, 4, last_scalar_param(sig));
}

bool emit_generic_vector(InterpTransformState *td, VornClass *klass, VornMethodSignature *sig, SimdName id,
                         bool newobj)
{
    VornType *etype;
    int vector_size, element_size, scalar_arg;
    // klass must be a vector itself: without this test get_common_simd_info would turn to the
    // first parameter's class and could describe a different type.
    if (!klass->simd_type || !get_common_simd_info(klass, sig, &etype, &vector_size, &element_size, &scalar_arg))
        return false;
    return emit_generic_vector_member(td, klass, sig, id, newobj, etype, vector_size, element_size, scalar_arg);
}

// Accepts null, so callers can pass a class that was not found.
bool is_simd_vector_class(VornClass *klass) { return klass && klass->simd_type; }

} // namespace

// The key is a bare string and the entry a table row, so this fits bsearch and cannot compare two
// rows.
int simd_intrinsic_compare_by_name(const void *key, const void *entry)
{
    return name_order(static_cast<const char *>(key), static_cast<const SimdMethodName *>(entry)->name);
}

// Describes klass, or the first parameter's class when klass is no vector. It accepts 16-byte
// vectors with one type argument whose size is 1, 2, 4 or 8 bytes. Use the outputs only after a
// true result: the sizes are written before they are checked.
bool get_common_simd_info(VornClass *klass, VornMethodSignature *csignature, VornType **etype, int *vector_size,
                          int *element_size, int *scalar_arg)
{
    if (!is_simd_vector_class(klass)) {
        VornType *first = csignature->param_count ? csignature->params[0] : nullptr;
        klass = first && !first->byref ? vorn_class_from_vorn_type_internal(first) : nullptr;
        if (!is_simd_vector_class(klass))
            return false;
    }
    VornGenericClass *generic = vorn_class_try_get_generic_class(klass);
    if (!generic || !generic->context.class_inst || generic->context.class_inst->type_argc != 1)
        return false;
    VornType *element = generic->context.class_inst->type_argv[0];
    // Boolean and char are primitive types as well, so they have to be excluded by name.
    if (!vorn_type_is_primitive(element) || element->type == VORN_TYPE_BOOLEAN || element->type == VORN_TYPE_CHAR)
        return false;
    uint32_t align = 0;
    *vector_size = vorn_class_value_size(klass, &align);
    *element_size = vorn_class_value_size(vorn_class_from_vorn_type_internal(element), &align);
    if (*vector_size != SIZEOF_V128 || size_rank(*element_size) < 0)
        return false;
    *etype = element;
    *scalar_arg = last_scalar_param(csignature);
    return true;
}

// Returns true when the member was replaced. On false nothing has been emitted and the stack is as
// before, so the caller can import an ordinary call.
bool interp_emit_simd_intrinsics(InterpTransformState *td, VornMethod *cmethod, VornMethodSignature *csignature,
                                 bool newobj)
{
    VornClass *klass = cmethod->klass;
    // A class of the same name in another assembly must keep its own behaviour, so the image is
    // compared before the names.
    if (!klass || !csignature || vorn_class_get_image(klass) != vorn_get_corlib())
        return false;
    const char *name_space = vorn_class_get_namespace(klass);
    const char *name = vorn_class_get_name(klass);
    const char *method = cmethod->name;
    if (!strcmp(name_space, "System.Runtime.Intrinsics")) {
        if (!strcmp(name, "Vector128")) {
            // The members of this static class have no `this` and cannot be constructed, so a
            // signature that says otherwise is refused.
            SimdName id = lookup_name(sri_vector128_methods, method);
            return id != SN_NONE && !newobj && !csignature->hasthis && emit_sri_vector128(td, csignature, id);
        }
        if (!strcmp(name, "Vector128`1")) {
            SimdName id = lookup_name(sri_vector128_t_methods, method);
            return id != SN_NONE && emit_generic_vector(td, klass, csignature, id, newobj);
        }
    } else if (!strcmp(name_space, "System.Numerics")) {
        // One table serves two classes, so the name is looked up before the class is known; a
        // class other than the two below ends in false.
        SimdName id = lookup_name(sn_vector_t_methods, method);
        if (id == SN_NONE)
            return false;
        if (!strcmp(name, "Vector`1"))
            return emit_generic_vector(td, klass, csignature, id, newobj);
        if (!strcmp(name, "Vector4"))
            return emit_vector4(td, klass, csignature, id, newobj);
    } else if (!strcmp(name_space, "System.Runtime.Intrinsics.Wasm") && !strcmp(name, "PackedSimd")) {
        SimdName id = lookup_name(sri_packedsimd_methods, method);
        // Both properties answer 0, which steers library code away from its PackedSimd paths.
        return id != SN_NONE && !newobj && !csignature->hasthis && emit_constant_answer(td, csignature, MINT_LDC_I4_0);
    }
    return false;
}
