// The front door of vector-type expansion (jit-simd.h): the core-library test, routing by
// namespace and class name, the sorted name list of each family, the support rules and the
// answers of IsSupported / IsHardwareAccelerated / Count, then the Vector128 static methods and
// the Vector128`1 / Vector256`1 members (the other Vector256 members over halves live in
// jit-simd-vector256.cpp). Every family declines what it does not list, and a case
// whose signature test fails declines too; the managed body then runs as an ordinary call.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/front/jit-simd-families.h"
#include "jit/front/jit-simd.h"
#include "jit/driver/jit-init.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"


// Turns calls to core-library vector methods into SIMD instructions while a method is being
// imported. A call enters at vorn_emit_simd_intrinsics, goes through arch_emit_simd_intrinsics to
// one family function, and comes back as the instruction holding the result, or as null when the
// call is declined. Family functions test the method name against a list, work out the element
// type from the signature, then pass the argument registers to small emitters. The register width
// set here is shared with the Vector`1 expansion, so the init function has to run before such a
// method is expanded.
int register_size;

void vorn_simd_intrinsics_init(void)
{
    // The Vector`1 expansion divides this value by the element size to get its lane count. Before
    // this assignment the global is zero, which would make that lane count zero as well.
    register_size = 16;
    vorn_simd_register_size = 16;
}

// Binary search, so names must be sorted by strcmp order; an unsorted entry could be missed
// without any error. The lower bound is only the first name not less than the key, hence the
// second comparison: looking up "AsInt" lands on "AsInt16" and must still fail.
bool vorn_jit_simd_name_listed(const char *const *names, size_t count, const char *name)
{
    const char *const *end = names + count;
    const char *const *it = std::lower_bound(names, end, name, [](const char *a, const char *b) { return strcmp(a, b) < 0; });
    return it != end && strcmp(*it, name) == 0;
}

// Families call this once a name is accepted, before the signature tests of the single cases. A
// traced name therefore means the method was considered, not that it was expanded.
void vorn_jit_simd_trace(VornCfg *cfg, VornMethod *cmethod)
{
    if (cfg->verbose <= 1)
        return;
    // The full name is built only past the verbosity test, so ordinary compilations don't pay for
    // it. The string belongs to this function and is freed after printing.
    char *name = vorn_method_full_name(cmethod, true);
    vorneg_g_print("  SIMD intrinsic %s\n", name);
    vorneg_g_free(name);
}

VornInst *vorn_jit_simd_iconst(VornCfg *cfg, int value)
{
    // The evaluation stack type is set here so that callers can return the constant directly as
    // the result of a call. The support properties use it too, with 1 standing for true.
    VornInst *ins = vorn_jit_import_emit_iconst(cfg, value);
    ins->type = EVAL_STACK_INT32;
    return ins;
}

// Element size and lane count of a vector class (value sizes of the class and of its element).
int vorn_jit_simd_element_size(VornClass *klass)
{
    // Measures the element class rather than the vector class, so a vector of 32-bit integers
    // gives 4 whatever its own width. Callers divide the vector size by this result.
    return vorn_class_value_size(vorn_class_from_vorn_type(get_vector_t_elem_type(klass)), nullptr);
}

// Sixteen bytes holding one in every lane of the element type.
void vorn_jit_simd_one_image(int type, uint8_t bytes[16])
{
    // Integer lanes get only their lowest byte written below, so the remaining bytes must already
    // be zero.
    memset(bytes, 0, 16);
    int log2 = type_to_width_log2(type);
    // The width comes as a power of two: for 16-bit integers log2 is 1, so esize is 2 and there
    // are 8 lanes, and the image reads 1, 0, 1, 0 and so on.
    int esize = 1 << log2, lanes = 16 / esize;
    for (int lane = 0; lane < lanes; lane++) {
        uint8_t *p = bytes + lane * esize;
        if (type == VORN_TYPE_R4) {
            // This is the IEEE 754 single-precision pattern of 1.0. It is copied with memcpy
            // because the byte buffer carries no alignment or type guarantee for a 32-bit store.
            uint32_t one = 0x3F800000u;
            memcpy(p, &one, 4);
        } else if (type == VORN_TYPE_R8) {
            uint64_t one = 0x3FF0000000000000ull;
            memcpy(p, &one, 8);
        } else {
            // The target is little-endian, so a one in the lowest byte makes the whole lane one,
            // at any integer width.
            p[0] = 1;
        }
    }
}

bool vorn_jit_simd_returns_int32(VornMethodSignature *fsig)
{
    // Guards the Count properties, whose replacement is a 32-bit constant. A method of the same
    // name with parameters or another return type fails here, and the callers decline it.
    return fsig->param_count == 0 && fsig->ret->type == VORN_TYPE_I4;
}

namespace {

bool named(VornMethod *m, const char *name) { return strcmp(m->name, name) == 0; }

// Asks about the features of the current compilation, so the answer depends on the cfg passed in
// and isn't cached here.
bool has_sse41(VornCfg *cfg) { return (mini_get_cpu_features(cfg) & VORN_CPU_X86_SSE41) != 0; }

// Rounding-mode immediates of roundps / roundpd: bit 3 keeps the inexact exception quiet, bits 0-1
// pick the direction (1 towards negative infinity, 2 towards positive infinity).
constexpr int kRoundFloor = 0x9, kRoundCeiling = 0xA;

// --- Vector128 static methods ----------------------------------------------------------------------

const char *const sri_vector_methods[] = {
    "Abs", "Add", "AndNot", "As", "AsByte", "AsDouble", "AsInt16", "AsInt32", "AsInt64", "AsSByte", "AsSingle",
    "AsUInt16", "AsUInt32", "AsUInt64", "BitwiseAnd", "BitwiseOr", "Ceiling", "ConditionalSelect",
    "ConvertToDouble", "ConvertToInt32", "ConvertToInt64", "ConvertToSingle", "ConvertToUInt32",
    "ConvertToUInt64", "Create", "CreateScalar", "CreateScalarUnsafe", "Divide", "Dot", "Equals", "EqualsAll",
    "EqualsAny", "ExtractMostSignificantBits", "Floor", "GetElement", "GetLower", "GetUpper", "GreaterThan",
    "GreaterThanAll", "GreaterThanAny", "GreaterThanOrEqual", "GreaterThanOrEqualAll", "GreaterThanOrEqualAny",
    "LessThan", "LessThanAll", "LessThanAny", "LessThanOrEqual", "LessThanOrEqualAll", "LessThanOrEqualAny",
    "Max", "Min", "Multiply", "Narrow", "Negate", "OnesComplement", "Shuffle", "Sqrt", "Subtract", "Sum",
    "ToScalar", "ToVector128", "ToVector128Unsafe", "WidenLower", "WidenUpper", "WithElement", "WithLower",
    "WithUpper", "Xor", "get_IsHardwareAccelerated",
};
// The count catches an entry dropped or added by accident, but not a wrong order. New names go in
// at their strcmp position, where capitals sort before small letters; that is why the get_ name is
// last. Being listed doesn't promise an expansion: Narrow and Shuffle, for example, pass the list
// and are declined at the end of emit_sri_vector.
static_assert(std::size(sri_vector_methods) == 69);

// A row pairs a managed method name with the operation it stands for. The tables of these rows are
// scanned from the front, so their order is free, unlike that of the sorted name lists.
struct NamedBinary {
    const char *name;
    SimdBinaryOp op;
};
constexpr NamedBinary static_binaries[] = {
    {"Add", SIMD_ADD}, {"Subtract", SIMD_SUB}, {"Multiply", SIMD_MUL}, {"Divide", SIMD_DIV}, {"Min", SIMD_MIN},
    {"Max", SIMD_MAX}, {"BitwiseAnd", SIMD_AND}, {"BitwiseOr", SIMD_OR}, {"Xor", SIMD_XOR},
};
// The same operations under their operator names. Min and Max have no operator form and so appear
// only in the static table.
constexpr NamedBinary operator_binaries[] = {
    {"op_Addition", SIMD_ADD}, {"op_Subtraction", SIMD_SUB}, {"op_Multiply", SIMD_MUL},
    {"op_Division", SIMD_DIV}, {"op_BitwiseAnd", SIMD_AND},  {"op_BitwiseOr", SIMD_OR},
    {"op_ExclusiveOr", SIMD_XOR},
};

// The row count is deduced from the array, so adding a row needs no other change. On a miss *op is
// left unwritten, and callers must look at the result before using it.
template <size_t N>
bool find_binary(const NamedBinary (&rows)[N], const char *name, SimdBinaryOp *op)
{
    for (const NamedBinary &r : rows)
        if (!strcmp(r.name, name)) {
            *op = r.op;
            return true;
        }
    return false;
}

// The relation and the All / Any reduction of a compare name (GreaterThanOrEqualAny ...).
struct CompareName {
    SimdCompare rel;
    // The field separates a lane-wise compare, which yields a mask vector, from the All and Any
    // forms, which yield one boolean.
    int reduce;  // -1 none, else SIMD_EXTR_*
};
// Splits a name into a relation prefix and a suffix. "LessThanOrEqualAny" gives SIMD_LE with the
// any-set reduction, and plain "LessThan" gives SIMD_LT with -1. Other suffixes are refused, and
// out is written only on success.
bool parse_compare(const char *name, CompareName *out)
{
    static const struct {
        const char *prefix;
        SimdCompare rel;
    } prefixes[] = {{"GreaterThanOrEqual", SIMD_GE}, {"GreaterThan", SIMD_GT}, {"LessThanOrEqual", SIMD_LE},
                    {"LessThan", SIMD_LT}};
    for (const auto &p : prefixes) {
        size_t n = strlen(p.prefix);
        if (strncmp(name, p.prefix, n) != 0)
            continue;
        const char *rest = name + n;
        if (!*rest)
            *out = {p.rel, -1};
        else if (!strcmp(rest, "All"))
            *out = {p.rel, SIMD_EXTR_ARE_ALL_SET};
        else if (!strcmp(rest, "Any"))
            *out = {p.rel, SIMD_EXTR_IS_ANY_SET};
        else
            return false;
        return true;
    }
    return false;
}

// Folds a compare mask into one boolean. Callers pass the all-set reduction for the All names and
// the any-set reduction for the Any names: with four lanes of which three matched, the first gives
// false and the second true.
VornInst *reduce_mask(VornCfg *cfg, VornInst *mask, int how)
{
    // The opcode's register table names a second vector source; it is the mask again, which
    // emission never reads.
    VornInst *ins = emit_simd_ins(cfg, vorn_defaults.boolean_class, OP_XEXTRACT, mask->dreg, mask->dreg);
    ins->inst_c0 = how;
    ins->inst_c1 = 16;
    return ins;
}

// Lane count of GetElement / WithElement's vector: the extension forms on Vector2 ... Plane
// count four floats.
int element_lanes(VornType *vector_type, int *type)
{
    // The type argument is both input and output. For a non-generic vector it is overwritten with
    // R4, because the caller's value wasn't derived from a generic element type; for a generic
    // vector it stays as passed.
    if (vector_type->type != VORN_TYPE_GENERICINST) {
        *type = VORN_TYPE_R4;
        return 4;
    }
    VornClass *klass = vorn_class_from_vorn_type(vector_type);
    // Uses the real class size, so the count follows the vector's width: 16 bytes of 64-bit
    // elements give 2 lanes.
    return vorn_class_value_size(klass, nullptr) / vorn_jit_simd_element_size(klass);
}

// The range check of a lane index: a constant inside the range needs none.
void check_lane_index(VornCfg *cfg, VornInst *index, int lanes)
{
    VornInst *cmp = vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, index->dreg, -1, 0);
    cmp->inst_imm = lanes;
    // The comparison is unsigned, so one test covers both ends of the range. An index of -1 is
    // seen as 0xFFFFFFFF, which is above any lane count and throws just as an index equal to the
    // lane count does.
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_GE_UN, "ArgumentOutOfRangeException");
}

// Callers must have established that the index is an OP_ICONST, since inst_c0 is read as the
// constant's value. With 4 lanes, 0 to 3 pass and -1 or 4 count as out of range.
bool constant_out_of_range(VornInst *index, int lanes)
{
    return index->inst_c0 < 0 || index->inst_c0 >= lanes;
}

// The vector spilled to a new local; returns the local's address.
VornInst *spill_vector(VornCfg *cfg, VornType *vector_type, VornClass *klass, int vreg)
{
    // A fresh local is made for each spill, so writing into the returned address changes a copy
    // and not the vector register it was filled from.
    VornInst *var = vorn_compile_create_var(cfg, vector_type, OP_LOCAL);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, var);
    VornInst *store = vorn_jit_import_emit(cfg, OP_STOREX_MEMBASE, addr->dreg, vreg, -1, 0);
    store->inst_offset = 0;
    store->klass = klass;
    return addr;
}

// Computes base plus index times element size. The index must have passed check_lane_index first,
// because nothing here limits it and a bad one would address memory outside the spilled vector.
VornInst *lane_address(VornCfg *cfg, VornInst *base, VornInst *index, int type)
{
    // The lane index is a 32-bit value while the address arithmetic is 64-bit, so it is widened
    // before being scaled.
    VornInst *wide = vorn_jit_import_emit(cfg, OP_SEXT_I4, vorn_alloc_preg(cfg), index->dreg, -1, 0);
    wide->type = EVAL_STACK_NATIVE_INT;
    // The shift replaces a multiplication by the element size: lane 3 of a 32-bit vector becomes 3
    // << 2, which is byte offset 12.
    VornInst *offset = vorn_jit_import_emit(cfg, OP_SHL_IMM, vorn_alloc_preg(cfg), wide->dreg, -1, type_to_width_log2(type));
    offset->type = EVAL_STACK_NATIVE_INT;
    VornInst *addr = vorn_jit_import_emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), base->dreg, offset->dreg, 0);
    addr->type = EVAL_STACK_MANAGED_PTR;
    return addr;
}

VornInst *load_from(VornCfg *cfg, VornType *type, VornInst *addr)
{
    // The destination register allocated here is provisional. The stack type is known only after
    // mini_type_to_eval_stack_type has filled it in, and a register fitting that type, such as a
    // floating-point one, then replaces it.
    VornInst *load = vorn_jit_import_emit(cfg, vorn_type_to_load_membase(cfg, type), alloc_dreg(cfg, EVAL_STACK_INT32),
                                 addr->dreg, -1, 0);
    load->inst_offset = 0;
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = alloc_dreg(cfg, (VornStackType)load->type);
    return load;
}

// GetElement(vector, index). An out-of-range constant throws and emits no lane instruction.
VornInst *emit_get_element(VornCfg *cfg, VornMethodSignature *fsig, VornClass *klass, int type, VornInst **args)
{
    int lanes = element_lanes(fsig->params[0], &type);
    VornInst *index = args[1];
    // A constant lane can be encoded in the extract instruction itself. A lane known only at run
    // time takes the longer way below, through memory.
    if (index->opcode == OP_ICONST) {
        if (constant_out_of_range(index, lanes)) {
            // The check is still emitted for a constant known to be bad, so the exception is
            // raised when the compiled code reaches the call, not while compiling. The value
            // returned next only gives the caller a result to work with.
            check_lane_index(cfg, index, lanes);
            return vorn_jit_simd_iconst(cfg, 0);  // never reached at run time
        }
        VornInst *ins = emit_simd_ins(cfg, klass, type_to_extract_op(type), args[0]->dreg, -1);
        ins->inst_c0 = index->inst_c0;
        // The return type goes along with the extract because the lane width alone doesn't tell
        // whether a narrow integer is to be sign- or zero-extended.
        ins->inst_c1 = fsig->ret->type;
        return vorn_jit_simd_finish_r8_lane(cfg, type, ins);
    }
    // The check has to come before the spill address is used, since the load that follows trusts
    // the index.
    check_lane_index(cfg, index, lanes);
    VornInst *base = spill_vector(cfg, fsig->params[0], klass, args[0]->dreg);
    return load_from(cfg, fsig->ret, lane_address(cfg, base, index, type));
}

VornInst *emit_with_element(VornCfg *cfg, VornMethodSignature *fsig, VornClass *klass, int type, VornInst **args)
{
    // Taken from the signature before element_lanes may replace type, and used later to choose
    // what happens with a variable index.
    bool generic = fsig->params[0]->type == VORN_TYPE_GENERICINST;
    int lanes = element_lanes(fsig->params[0], &type);
    VornInst *index = args[1];
    if (index->opcode == OP_ICONST) {
        if (constant_out_of_range(index, lanes)) {
            check_lane_index(cfg, index, lanes);
            // With no lane to write, a plain copy of the input serves as the result, so that the
            // code after the call has a vector of the right class.
            return emit_simd_ins(cfg, klass, OP_XMOVE, args[0]->dreg, -1);  // never reached at run time
        }
        int insert = type == VORN_TYPE_R4 && !has_sse41(cfg) ? OP_INSERTX_R4_SLOW : type_to_insert_op(type);
        VornInst *ins = emit_simd_ins(cfg, klass, insert, args[0]->dreg, vorn_jit_simd_scalar_reg(cfg, type, args[2]));
        ins->inst_c0 = index->inst_c0;
        ins->inst_c1 = type;
        return ins;
    }
    // For the non-generic vectors only constant indexes are expanded. This test stands before
    // anything is emitted, so declining leaves no stray instructions behind.
    if (!generic)
        return nullptr;
    check_lane_index(cfg, index, lanes);
    // The order matters: store the whole vector, overwrite one lane in memory, then load the whole
    // vector back. The input register keeps its old value, as WithElement returns a new vector.
    VornInst *base = spill_vector(cfg, fsig->params[0], klass, args[0]->dreg);
    VornInst *lane = lane_address(cfg, base, index, type);
    VornInst *store = vorn_jit_import_emit(cfg, vorn_type_to_store_membase(cfg, fsig->params[2]), lane->dreg, args[2]->dreg, -1, 0);
    store->inst_offset = 0;
    VornInst *load = emit_simd_ins(cfg, klass, OP_LOADX_MEMBASE, base->dreg, -1);
    load->inst_offset = 0;
    return load;
}

// One bit per lane through movmsk; 16-bit lanes first gather their high bytes with pshufb.
VornInst *emit_msb(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args, int type)
{
    int kind = VORN_TYPE_I1;
    int src = args[0]->dreg;
    // Only the top bit of a lane counts, so integers can use the floating-point sign-mask forms of
    // the same lane width. Byte lanes keep the initial kind.
    switch (type) {
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_R8:
        kind = VORN_TYPE_R8;
        break;
    case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_R4:
        kind = VORN_TYPE_R4;
        break;
    case VORN_TYPE_I2: case VORN_TYPE_U2: {
        // The movmsk family has no 16-bit form, and the byte form would give two bits per lane.
        // Without the SSSE3 byte shuffle the method is declined, before anything has been emitted.
        if (!(mini_get_cpu_features(cfg) & VORN_CPU_X86_SSSE3))
            return nullptr;
        static const uint8_t gather[16] = {1, 3, 5, 7, 9, 11, 13, 15, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
        VornClass *klass = vorn_class_from_vorn_type(fsig->params[0]);
        VornInst *mask = emit_xconst_v128(cfg, klass, gather);
        mask->klass = klass;
        src = emit_simd_ins(cfg, klass, OP_SSSE3_SHUFFLE, src, mask->dreg)->dreg;
        kind = type == VORN_TYPE_I2 ? VORN_TYPE_I1 : VORN_TYPE_U1;
        break;
    }
    default:
        break;
    }
    VornInst *ins = emit_simd_ins(cfg, nullptr, OP_SSE_MOVMSK, src, -1);
    ins->inst_c1 = kind;
    return ins;
}

// Handles two overload shapes: one scalar copied to all lanes, and one argument per lane. The type
// passed in comes from the return type, because the parameters are scalars and say nothing about
// the vector.
VornInst *emit_create(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args, int type)
{
    VornType *ret = fsig->ret;
    VornClass *klass = vorn_class_from_vorn_type(ret);
    VornType *e = get_vector_t_elem_type(klass);
    if (e->byref || !vorn_jit_is_vector_primitive_code(e->type))
        return nullptr;
    // The scalar must have exactly the element's type code. An array argument, for instance,
    // doesn't match and isn't broadcast by mistake.
    if (fsig->param_count == 1 && fsig->params[0]->type == e->type) {
        VornInst *ins = emit_simd_ins(cfg, klass, type_to_expand_op(type), vorn_jit_simd_scalar_reg(cfg, type, args[0]), -1);
        ins->inst_c1 = type;
        return ins;
    }
    if (is_create_from_half_vectors_overload(fsig))
        return nullptr;
    // The argument count must fill the vector exactly: for 32-bit elements the width log2 is 2, so
    // 16 / 4 requires four arguments.
    if (is_elementwise_create_overload(fsig, e) && fsig->param_count == 16 / (1 << type_to_width_log2(type)))
        return emit_vector_create_elementwise(cfg, fsig, ret, type, args);
    return nullptr;
}

bool first_param_primitive(VornMethodSignature *fsig)
{
    // The count is tested first because params[0] doesn't exist for a method without parameters.
    return fsig->param_count > 0 && is_element_type_primitive(fsig->params[0]);
}

// Clears the sign bit instead of comparing. Negating zero gives -0.0, in which only the sign bit
// is set, and the and-not then keeps every other bit of the input, so -2.5 becomes 2.5. Integers
// have no separate sign bit to clear and are declined.
VornInst *emit_abs(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args, int type)
{
    if (!vorn_jit_simd_type_is_float(type))
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type(fsig->params[0]);
    VornInst *z = emit_simd_ins(cfg, klass, OP_XZERO, -1, -1);
    VornInst *n = emit_simd_ins(cfg, klass, OP_NEGATE, z->dreg, -1);
    n->inst_c1 = type;
    VornInst *r = emit_simd_ins(cfg, klass, OP_VECTOR_ANDNOT, n->dreg, args[0]->dreg);
    r->inst_c1 = type;
    return r;
}

// The plain form returns the mask vector itself. The All and Any forms build the mask in the class
// of the first parameter, since their own return type is a boolean, and then reduce it.
VornInst *emit_static_compare(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args, VornClass *value_class, int type,
                              const CompareName &c)
{
    if (c.reduce < 0)
        return emit_xcompare_for_intrinsic(cfg, value_class, c.rel, type, args[0]->dreg, args[1]->dreg);
    g_assert(fsig->param_count == 2 && fsig->ret->type == VORN_TYPE_BOOLEAN);
    VornClass *klass = vorn_class_from_vorn_type(fsig->params[0]);
    VornInst *mask = emit_xcompare_for_intrinsic(cfg, klass, c.rel, type, args[0]->dreg, args[1]->dreg);
    return reduce_mask(cfg, mask, c.reduce);
}

VornInst *emit_sri_vector(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    // Without SSE4.1 the whole class is declined, even get_IsHardwareAccelerated. The answer 1 is
    // thus given only when the instructions used below are available.
    if (!has_sse41(cfg) || !vorn_jit_simd_name_listed(sri_vector_methods, std::size(sri_vector_methods), cmethod->name))
        return nullptr;
    int type = fsig->param_count ? get_underlying_type(fsig->params[0]) : VORN_TYPE_VOID;
    // With no parameters there is no args[0] to read, so the declaring class stands in for the
    // vector class.
    VornClass *value_class = fsig->param_count ? args[0]->klass : cmethod->klass;
    const char *name = cmethod->name;
    vorn_jit_simd_trace(cfg, cmethod);
    if (named(cmethod, "get_IsHardwareAccelerated"))
        return vorn_jit_simd_iconst(cfg, 1);
    if (named(cmethod, "Create"))
        return emit_create(cfg, fsig, args, get_underlying_type(fsig->ret));
    if (named(cmethod, "CreateScalar") || named(cmethod, "CreateScalarUnsafe")) {
        VornClass *klass = vorn_class_from_vorn_type(fsig->ret);
        VornType *e = get_vector_t_elem_type(klass);
        if (e->byref || !vorn_jit_is_vector_primitive_code(e->type) || fsig->param_count != 1)
            return nullptr;
        int t = e->type;
        // Inserting into a zeroed register leaves the other lanes zero, which CreateScalar
        // promises. CreateScalarUnsafe leaves those lanes unspecified, so the same code satisfies
        // it.
        VornInst *z = emit_simd_ins(cfg, klass, OP_XZERO, -1, -1);
        VornInst *ins = emit_simd_ins(cfg, klass, type_to_insert_op(t), z->dreg, vorn_jit_simd_scalar_reg(cfg, t, args[0]));
        ins->inst_c0 = 0;
        ins->inst_c1 = t;
        return ins;
    }
    // Create and CreateScalar take scalars and had to be handled above. From here on a first
    // parameter exists and args[0] may be read without a further test.
    if (!first_param_primitive(fsig))
        return nullptr;
    VornClass *first_class = vorn_class_from_vorn_type(fsig->params[0]);
    SimdBinaryOp binary;
    if (vorn_jit_simd_static_binary(name, &binary))
        return emit_simd_ins_for_binary_op(cfg, value_class, fsig, args, type, binary);
    CompareName c;
    if (parse_compare(name, &c))
        return emit_static_compare(cfg, fsig, args, value_class, type, c);
    if (named(cmethod, "AndNot")) {
        // The operands are swapped because the instruction complements its first source, while
        // AndNot(left, right) means left & ~right. With left 1100 and right 1010 the result is
        // 0100.
        VornInst *ins = emit_simd_ins(cfg, value_class, OP_VECTOR_ANDNOT, args[1]->dreg, args[0]->dreg);
        ins->inst_c1 = type;
        return ins;
    }
    if (named(cmethod, "Negate") || named(cmethod, "OnesComplement"))
        return emit_simd_ins_for_unary_op(cfg, value_class, fsig, args, type, named(cmethod, "Negate"));
    if (named(cmethod, "Abs"))
        return emit_abs(cfg, fsig, args, type);
    if (named(cmethod, "Sqrt")) {
        if (!vorn_jit_simd_type_is_float(type))
            return nullptr;
        // The element type picks the instruction, as the single and double forms are separate
        // operations. Integer vectors were declined just above.
        int sub = type == VORN_TYPE_R4 ? SIMD_OP_SSE_SQRTPS : SIMD_OP_SSE2_SQRTPD;
        return emit_simd_ins_for_sig(cfg, value_class, OP_XOP_X_X, sub, type, fsig, args);
    }
    if (named(cmethod, "Ceiling") || named(cmethod, "Floor")) {
        if (!vorn_jit_simd_type_is_float(type))
            return nullptr;
        int mode = named(cmethod, "Ceiling") ? kRoundCeiling : kRoundFloor;
        return emit_simd_ins_for_sig(cfg, value_class, OP_ROUNDP, mode, type, fsig, args);
    }
    if (named(cmethod, "Dot")) {
        if (!vorn_jit_simd_type_is_float(type))
            return nullptr;
        bool r4 = type == VORN_TYPE_R4;
        VornInst *dot = emit_simd_ins(cfg, value_class, r4 ? OP_SSE41_DPPS_IMM : OP_SSE41_DPPD_IMM, args[0]->dreg,
                                      args[1]->dreg);
        // The high half of the immediate selects which products are summed and the low half which
        // lanes receive the sum. 0xF1 sums four products into lane 0 and 0x31 sums two. For (1, 2,
        // 3, 4) and (5, 6, 7, 8) that is 5 + 12 + 21 + 32 = 70, read from lane 0 afterwards.
        dot->inst_c0 = r4 ? 0xF1 : 0x31;
        return extract_first_element(cfg, value_class, type, dot->dreg);
    }
    if (named(cmethod, "Sum"))
        return emit_sum_vector(cfg, fsig->params[0], type, args[0]);
    if (named(cmethod, "Equals"))
        return vorn_jit_emit_xcompare_eq(cfg, value_class, type, args[0]->dreg, args[1]->dreg);
    if (named(cmethod, "EqualsAll") || named(cmethod, "EqualsAny")) {
        // Built in the parameter's vector class, because the method itself returns a boolean and
        // only the reduction below produces that.
        VornInst *mask = vorn_jit_emit_xcompare_eq(cfg, first_class, type, args[0]->dreg, args[1]->dreg);
        return reduce_mask(cfg, mask, named(cmethod, "EqualsAll") ? SIMD_EXTR_ARE_ALL_SET : SIMD_EXTR_IS_ANY_SET);
    }
    if (named(cmethod, "ConditionalSelect")) {
        // Selects bit by bit as (mask & a) | (~mask & b), so the mask need not be uniform within a
        // lane. With mask F0, a AB and b CD the parts are A0 and 0D, and the result is AD.
        VornInst *t = emit_simd_ins(cfg, value_class, OP_XBINOP_FORCEINT, args[0]->dreg, args[1]->dreg);
        t->inst_c0 = XBINOP_FORCEINT_AND;
        VornInst *u = emit_simd_ins(cfg, value_class, OP_VECTOR_ANDNOT, args[0]->dreg, args[2]->dreg);
        VornInst *r = emit_simd_ins(cfg, value_class, OP_XBINOP_FORCEINT, t->dreg, u->dreg);
        r->inst_c0 = XBINOP_FORCEINT_OR;
        return r;
    }
    if (named(cmethod, "ExtractMostSignificantBits"))
        return emit_msb(cfg, fsig, args, type);
    if (named(cmethod, "ToScalar"))
        return extract_first_element(cfg, value_class, type, args[0]->dreg);
    if (named(cmethod, "GetElement"))
        return emit_get_element(cfg, fsig, value_class, type, args);
    if (named(cmethod, "WithElement"))
        return emit_with_element(cfg, fsig, value_class, type, args);
    // Safe as a prefix test only because the name list was checked first: its entries that begin
    // with these two letters are all reinterpreting casts. A new listed name with this prefix
    // would be caught here too.
    if (!strncmp(name, "As", 2)) {
        if (!is_element_type_primitive(fsig->ret))
            return nullptr;
        return emit_simd_ins(cfg, value_class, OP_XCAST, args[0]->dreg, -1);
    }
    // Only the 32-bit float to signed 32-bit integer pair is expanded, in this direction and in
    // the one below. The other listed conversions fall through to the final null.
    if (named(cmethod, "ConvertToInt32") && type == VORN_TYPE_R4)
        return emit_simd_ins_for_sig(cfg, value_class, OP_CONVERT_FP_TO_SI, -1, VORN_TYPE_R4, fsig, args);
    if (named(cmethod, "ConvertToSingle") && type == VORN_TYPE_I4)
        return emit_simd_ins_for_sig(cfg, value_class, OP_CONVERT_SI_TO_FP, -1, VORN_TYPE_I4, fsig, args);
    // The half-vector, widening, narrowing and shuffle forms and ToVector128 of 64-bit halves are
    // not expanded.
    return nullptr;
}

// --- Vector128`1 and Vector256`1 members -------------------------------------------------------------

const char *const vector64_vector128_t_methods[] = {
    "get_AllBitsSet", "get_Count",     "get_IsSupported", "get_One",           "get_Zero",
    "op_Addition",    "op_BitwiseAnd", "op_BitwiseOr",    "op_Division",       "op_Equality",
    "op_ExclusiveOr", "op_Inequality", "op_Multiply",     "op_OnesComplement", "op_Subtraction",
    "op_UnaryNegation", "op_UnaryPlus",
};
static_assert(std::size(vector64_vector128_t_methods) == 17);
const char *const vector_256_t_methods[] = {"get_Count", "get_IsSupported"};

// E, the class's element type, when it is a vector primitive; null otherwise.
VornType *vector_element(VornClass *klass)
{
    // A by-reference element type is refused even when its type code looks primitive, because the
    // lane would then hold an address and not a number.
    VornType *e = get_vector_t_elem_type(klass);
    return !e->byref && vorn_jit_is_vector_primitive_code(e->type) ? e : nullptr;
}

VornInst *emit_vector128_t(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    if (!vorn_jit_simd_name_listed(vector64_vector128_t_methods, std::size(vector64_vector128_t_methods), cmethod->name))
        return nullptr;
    VornType *e = vector_element(klass);
    if (!e)
        return nullptr;
    vorn_jit_simd_trace(cfg, cmethod);
    // Answered before the size test, as it depends only on the element type having been accepted
    // above.
    if (named(cmethod, "get_IsSupported"))
        return vorn_jit_simd_iconst(cfg, 1);
    int size = vorn_class_value_size(klass, nullptr), esize = vorn_jit_simd_element_size(klass);
    g_assert(size > 0 && "size > 0");
    g_assert(esize > 0 && "esize > 0");
    // The emitters below work on full 16-byte registers, so a class of any other size is declined
    // here.
    if (size != 16)
        return nullptr;
    int etype = mini_get_underlying_type(e)->type;
    int type = fsig->param_count ? get_underlying_type(fsig->params[0]) : VORN_TYPE_VOID;
    // The lane count is a compile-time constant: 16 / 2 gives 8 for 16-bit elements.
    if (named(cmethod, "get_Count"))
        return vorn_jit_simd_returns_int32(fsig) ? vorn_jit_simd_iconst(cfg, size / esize) : nullptr;
    if (named(cmethod, "get_AllBitsSet") || named(cmethod, "get_Zero"))
        return emit_simd_ins(cfg, klass, named(cmethod, "get_Zero") ? OP_XZERO : OP_XONES, -1, -1);
    // There is no single instruction for a vector of ones, so the lanes are laid out in memory
    // order and emitted as a constant.
    if (named(cmethod, "get_One")) {
        uint8_t image[16];
        vorn_jit_simd_one_image(etype, image);
        VornInst *ins = emit_xconst_v128(cfg, klass, image);
        ins->klass = klass;
        return ins;
    }
    SimdBinaryOp binary;
    if (vorn_jit_simd_operator_binary(cmethod->name, &binary))
        return fsig->param_count == 2 ? emit_simd_ins_for_binary_op(cfg, klass, fsig, args, type, binary) : nullptr;
    if (named(cmethod, "op_Equality") || named(cmethod, "op_Inequality")) {
        if (fsig->param_count != 2)
            return nullptr;
        // Equality compares whole vectors and yields one boolean, so the vector class comes from
        // the parameter and not from the return type.
        VornClass *first = vorn_class_from_vorn_type(fsig->params[0]);
        return named(cmethod, "op_Equality") ? emit_xequal(cfg, first, args[0]->dreg, args[1]->dreg)
                                            : emit_not_xequal(cfg, first, args[0]->dreg, args[1]->dreg);
    }
    if (fsig->param_count != 1)
        return nullptr;
    // Unary plus changes nothing, so the argument's own instruction is returned and no new one is
    // emitted.
    if (named(cmethod, "op_UnaryPlus"))
        return args[0];
    // By elimination the name is op_UnaryNegation or op_OnesComplement here. The final flag tells
    // them apart, so a new unary name in the list needs its own case before this line.
    return emit_simd_ins_for_unary_op(cfg, klass, fsig, args, type, named(cmethod, "op_UnaryNegation"));
}

VornInst *emit_vector256_t(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    // The short list names only what is answered here. Any other member is passed on, not
    // declined, so the decision about it is made by the function called.
    if (!vorn_jit_simd_name_listed(vector_256_t_methods, std::size(vector_256_t_methods), cmethod->name))
        return vorn_jit_emit_vector256_t_member(cfg, cmethod, fsig, args);
    if (!vector_element(klass))
        return nullptr;
    int esize = vorn_jit_simd_element_size(klass);
    g_assert(esize > 0 && "size");
    vorn_jit_simd_trace(cfg, cmethod);
    if (named(cmethod, "get_IsSupported"))
        return vorn_jit_simd_iconst(cfg, 1);
    // Only get_Count is left of the two listed names. The width is fixed at 32 bytes, so 64-bit
    // elements give 4.
    return vorn_jit_simd_returns_int32(fsig) ? vorn_jit_simd_iconst(cfg, 32 / esize) : nullptr;
}

bool is(const char *a, const char *b) { return strcmp(a, b) == 0; }

}  // namespace

// Both the namespace and the class name must match, except for the X86 namespace, which is routed
// as a whole. Class names carry their generic arity, so "Vector128" and "Vector128`1" reach
// different families.
VornInst *arch_emit_simd_intrinsics(const char *ns, const char *name, VornCfg *cfg, VornMethod *cmethod,
                                    VornMethodSignature *fsig, VornInst **args)
{
    const char *sri = "System.Runtime.Intrinsics", *numerics = "System.Numerics";
    if (is(ns, sri) && is(name, "Vector128"))
        return emit_sri_vector(cfg, cmethod, fsig, args);
    if (is(ns, sri) && is(name, "Vector128`1"))
        return emit_vector128_t(cfg, cmethod, fsig, args);
    // These classes are declined by name, so their methods run as ordinary calls.
    if (is(ns, numerics) && (is(name, "Vector4") || is(name, "Quaternion") || is(name, "Plane")))
        return nullptr;
    if (is(ns, "System.Runtime.Intrinsics.X86"))
        return emit_x86_intrinsics(cfg, cmethod, fsig, args);
    if (is(ns, sri) && is(name, "Vector256`1"))
        return emit_vector256_t(cfg, cmethod, fsig, args);
    if (is(ns, sri) && is(name, "Vector256"))
        return vorn_jit_emit_vector256(cfg, cmethod, fsig, args);
    if (is(ns, numerics) && is(name, "Vector"))
        return vorn_jit_emit_numerics_vector(cfg, cmethod, fsig, args);
    if (is(ns, numerics) && is(name, "Vector`1"))
        return vorn_jit_emit_numerics_vector_t(cfg, cmethod, fsig, args);
    return nullptr;
}

VornInst *vorn_emit_simd_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    // A user assembly may define a type with the same namespace and name. Requiring the core
    // library's image keeps such a type from having its methods replaced.
    if (!klass || klass->image != vorn_defaults.corlib)
        return nullptr;
    // Metadata gives nested types an empty namespace, so the enclosing class supplies it. This
    // lets a class nested in one of the X86 classes reach the X86 family, while the name passed on
    // stays that of the nested class.
    const char *ns = klass->nested_in ? klass->nested_in->name_space : klass->name_space;
    return arch_emit_simd_intrinsics(ns, klass->name, cfg, cmethod, fsig, args);
}

VornInst *vorn_emit_simd_field_load(VornCfg *, VornClassField *, VornInst *) { return nullptr; }

void vorn_simd_decompose_intrinsic(VornCfg *, VornBasicBlock *, VornInst *) {}

// Makes the file-local table available under a public name. As with find_binary, op is meaningful
// only when the result is true.
bool vorn_jit_simd_static_binary(const char *name, SimdBinaryOp *op) { return find_binary(static_binaries, name, op); }

bool vorn_jit_simd_operator_binary(const char *name, SimdBinaryOp *op)
{
    return find_binary(operator_binaries, name, op);
}
