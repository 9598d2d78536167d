// The x86 instruction-set classes of System.Runtime.Intrinsics.X86 (jit-simd-families.h): one
// table of eighteen groups, each with the CPU feature that enables it, its method rows and whether
// the JIT expands it at all. Only Lzcnt and Popcnt expand; every other group answers IsSupported
// with 0 so managed code takes its portable paths. An instruction method of a group that is not
// supported stays a call, and when the method being compiled is that method's own managed body
// (which calls itself), a call of the platform-not-supported thrower goes first, so the body
// throws instead of recursing.
#include <cstring>
#include <iterator>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/front/jit-simd-families.h"
#include "jit/front/jit-simd.h"
#include "jit/ir/jit-ir.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

namespace {

// One method row: the name, then the IR opcode and inst_c0 for signed and other, unsigned and
// floating-point argument types (opcode 0: the group's own expansion, or none).
struct SimdIntrinsic {
    // find_row looks this up by binary search with strcmp, so the rows of a table must stand in
    // byte order and a name may appear only once.
    const char *name;
    // Each inst_c0 is used only together with its own opcode. An unsigned_op or floating_op of 0
    // means no override for that type, and the default pair applies.
    uint16_t default_op, default_instc0, unsigned_op, unsigned_instc0, floating_op, floating_instc0;
};

// Leaves all three opcodes 0, so a row made this way never reaches emit_simd_ins_for_sig. Its
// method expands only if emit_x86_intrinsics has a branch for its name.
constexpr SimdIntrinsic row(const char *name) { return {name, 0, 0, 0, 0, 0, 0}; }

// Shared by the groups that list no methods, and also a marker: is_supported compares a group's
// table pointer with this array and answers false on a match, whatever the group's jit_supported
// says.
const SimdIntrinsic unsupported[] = {row("get_IsSupported")};
// Byte order puts capitals before small letters, so get_IsSupported closes each table, and a name
// that is a prefix of another goes first, as Decrypt before DecryptLast. A row out of order can be
// missed by the search without any error.
const SimdIntrinsic aes_methods[] = {row("Decrypt"), row("DecryptLast"), row("Encrypt"), row("EncryptLast"), row("InverseMixColumns"), row("KeygenAssist"), row("get_IsSupported")};
const SimdIntrinsic bmi1_methods[] = {row("AndNot"), row("BitFieldExtract"), row("ExtractLowestSetBit"), row("GetMaskUpToLowestSetBit"), row("ResetLowestSetBit"), row("TrailingZeroCount"), row("get_IsSupported")};
const SimdIntrinsic bmi2_methods[] = {row("MultiplyNoFlags"), row("ParallelBitDeposit"), row("ParallelBitExtract"), row("ZeroHighBits"), row("get_IsSupported")};
// LeadingZeroCount has no opcode here because its choice depends on the class as well:
// emit_bit_count picks the 32-bit or 64-bit form. The name is spelled again in
// emit_x86_intrinsics, and the two must match.
const SimdIntrinsic lzcnt_methods[] = {row("LeadingZeroCount"), row("get_IsSupported")};
const SimdIntrinsic pclmulqdq_methods[] = {row("CarrylessMultiply"), row("get_IsSupported")};
const SimdIntrinsic popcnt_methods[] = {row("PopCount"), row("get_IsSupported")};
// While the group's jit_supported is false, only the get_IsSupported row changes the outcome: an
// instruction method takes the same unsupported path whether its row is found or not.
const SimdIntrinsic sse_methods[] = {row("Add"), row("AddScalar"), row("And"), row("AndNot"), row("CompareEqual"), row("CompareGreaterThan"), row("CompareGreaterThanOrEqual"), row("CompareLessThan"), row("CompareLessThanOrEqual"), row("CompareNotEqual"), row("CompareNotGreaterThan"), row("CompareNotGreaterThanOrEqual"), row("CompareNotLessThan"), row("CompareNotLessThanOrEqual"), row("CompareOrdered"), row("CompareScalarEqual"), row("CompareScalarGreaterThan"), row("CompareScalarGreaterThanOrEqual"), row("CompareScalarLessThan"), row("CompareScalarLessThanOrEqual"), row("CompareScalarNotEqual"), row("CompareScalarNotGreaterThan"), row("CompareScalarNotGreaterThanOrEqual"), row("CompareScalarNotLessThan"), row("CompareScalarNotLessThanOrEqual"), row("CompareScalarOrdered"), row("CompareScalarOrderedEqual"), row("CompareScalarOrderedGreaterThan"), row("CompareScalarOrderedGreaterThanOrEqual"), row("CompareScalarOrderedLessThan"), row("CompareScalarOrderedLessThanOrEqual"), row("CompareScalarOrderedNotEqual"), row("CompareScalarUnordered"), row("CompareScalarUnorderedEqual"), row("CompareScalarUnorderedGreaterThan"), row("CompareScalarUnorderedGreaterThanOrEqual"), row("CompareScalarUnorderedLessThan"), row("CompareScalarUnorderedLessThanOrEqual"), row("CompareScalarUnorderedNotEqual"), row("CompareUnordered"), row("ConvertScalarToVector128Single"), row("ConvertToInt32"), row("ConvertToInt32WithTruncation"), row("ConvertToInt64"), row("ConvertToInt64WithTruncation"), row("Divide"), row("DivideScalar"), row("LoadAlignedVector128"), row("LoadHigh"), row("LoadLow"), row("LoadScalarVector128"), row("LoadVector128"), row("Max"), row("MaxScalar"), row("Min"), row("MinScalar"), row("MoveHighToLow"), row("MoveLowToHigh"), row("MoveMask"), row("MoveScalar"), row("Multiply"), row("MultiplyScalar"), row("Or"), row("Prefetch0"), row("Prefetch1"), row("Prefetch2"), row("PrefetchNonTemporal"), row("Reciprocal"), row("ReciprocalScalar"), row("ReciprocalSqrt"), row("ReciprocalSqrtScalar"), row("Shuffle"), row("Sqrt"), row("SqrtScalar"), row("Store"), row("StoreAligned"), row("StoreAlignedNonTemporal"), row("StoreFence"), row("StoreHigh"), row("StoreLow"), row("StoreScalar"), row("Subtract"), row("SubtractScalar"), row("UnpackHigh"), row("UnpackLow"), row("Xor"), row("get_IsSupported")};
const SimdIntrinsic sse2_methods[] = {row("Add"), row("AddSaturate"), row("AddScalar"), row("And"), row("AndNot"), row("Average"), row("CompareEqual"), row("CompareGreaterThan"), row("CompareGreaterThanOrEqual"), row("CompareLessThan"), row("CompareLessThanOrEqual"), row("CompareNotEqual"), row("CompareNotGreaterThan"), row("CompareNotGreaterThanOrEqual"), row("CompareNotLessThan"), row("CompareNotLessThanOrEqual"), row("CompareOrdered"), row("CompareScalarEqual"), row("CompareScalarGreaterThan"), row("CompareScalarGreaterThanOrEqual"), row("CompareScalarLessThan"), row("CompareScalarLessThanOrEqual"), row("CompareScalarNotEqual"), row("CompareScalarNotGreaterThan"), row("CompareScalarNotGreaterThanOrEqual"), row("CompareScalarNotLessThan"), row("CompareScalarNotLessThanOrEqual"), row("CompareScalarOrdered"), row("CompareScalarOrderedEqual"), row("CompareScalarOrderedGreaterThan"), row("CompareScalarOrderedGreaterThanOrEqual"), row("CompareScalarOrderedLessThan"), row("CompareScalarOrderedLessThanOrEqual"), row("CompareScalarOrderedNotEqual"), row("CompareScalarUnordered"), row("CompareScalarUnorderedEqual"), row("CompareScalarUnorderedGreaterThan"), row("CompareScalarUnorderedGreaterThanOrEqual"), row("CompareScalarUnorderedLessThan"), row("CompareScalarUnorderedLessThanOrEqual"), row("CompareScalarUnorderedNotEqual"), row("CompareUnordered"), row("ConvertScalarToVector128Double"), row("ConvertScalarToVector128Int32"), row("ConvertScalarToVector128Int64"), row("ConvertScalarToVector128Single"), row("ConvertScalarToVector128UInt32"), row("ConvertScalarToVector128UInt64"), row("ConvertToInt32"), row("ConvertToInt32WithTruncation"), row("ConvertToInt64"), row("ConvertToInt64WithTruncation"), row("ConvertToUInt32"), row("ConvertToUInt64"), row("ConvertToVector128Double"), row("ConvertToVector128Int32"), row("ConvertToVector128Int32WithTruncation"), row("ConvertToVector128Single"), row("Divide"), row("DivideScalar"), row("Extract"), row("Insert"), row("LoadAlignedVector128"), row("LoadFence"), row("LoadHigh"), row("LoadLow"), row("LoadScalarVector128"), row("LoadVector128"), row("MaskMove"), row("Max"), row("MaxScalar"), row("MemoryFence"), row("Min"), row("MinScalar"), row("MoveMask"), row("MoveScalar"), row("Multiply"), row("MultiplyAddAdjacent"), row("MultiplyHigh"), row("MultiplyLow"), row("MultiplyScalar"), row("Or"), row("PackSignedSaturate"), row("PackUnsignedSaturate"), row("ShiftLeftLogical"), row("ShiftLeftLogical128BitLane"), row("ShiftRightArithmetic"), row("ShiftRightLogical"), row("ShiftRightLogical128BitLane"), row("Shuffle"), row("ShuffleHigh"), row("ShuffleLow"), row("Sqrt"), row("SqrtScalar"), row("Store"), row("StoreAligned"), row("StoreAlignedNonTemporal"), row("StoreHigh"), row("StoreLow"), row("StoreNonTemporal"), row("StoreScalar"), row("Subtract"), row("SubtractSaturate"), row("SubtractScalar"), row("SumAbsoluteDifferences"), row("UnpackHigh"), row("UnpackLow"), row("Xor"), row("get_IsSupported")};
const SimdIntrinsic sse3_methods[] = {row("AddSubtract"), row("HorizontalAdd"), row("HorizontalSubtract"), row("LoadAndDuplicateToVector128"), row("LoadDquVector128"), row("MoveAndDuplicate"), row("MoveHighAndDuplicate"), row("MoveLowAndDuplicate"), row("get_IsSupported")};
const SimdIntrinsic sse41_methods[] = {row("Blend"), row("BlendVariable"), row("Ceiling"), row("CeilingScalar"), row("CompareEqual"), row("ConvertToVector128Int16"), row("ConvertToVector128Int32"), row("ConvertToVector128Int64"), row("DotProduct"), row("Extract"), row("Floor"), row("FloorScalar"), row("Insert"), row("LoadAlignedVector128NonTemporal"), row("Max"), row("Min"), row("MinHorizontal"), row("MultipleSumAbsoluteDifferences"), row("Multiply"), row("MultiplyLow"), row("PackUnsignedSaturate"), row("RoundCurrentDirection"), row("RoundCurrentDirectionScalar"), row("RoundToNearestInteger"), row("RoundToNearestIntegerScalar"), row("RoundToNegativeInfinity"), row("RoundToNegativeInfinityScalar"), row("RoundToPositiveInfinity"), row("RoundToPositiveInfinityScalar"), row("RoundToZero"), row("RoundToZeroScalar"), row("TestC"), row("TestNotZAndNotC"), row("TestZ"), row("get_IsSupported")};
const SimdIntrinsic sse42_methods[] = {row("CompareGreaterThan"), row("Crc32"), row("get_IsSupported")};
const SimdIntrinsic ssse3_methods[] = {row("Abs"), row("AlignRight"), row("HorizontalAdd"), row("HorizontalAddSaturate"), row("HorizontalSubtract"), row("HorizontalSubtractSaturate"), row("MultiplyAddAdjacent"), row("MultiplyHighRoundScale"), row("Shuffle"), row("Sign"), row("get_IsSupported")};
const SimdIntrinsic x86base_methods[] = {row("BitScanForward"), row("BitScanReverse"), row("Pause"), row("get_IsSupported")};

// Ties a managed class to its CPU condition and its method table. The groups live in static
// storage, so find_group can hand out references to them.
struct IntrinGroup {
    const char *name;
    // Mask tested against mini_get_cpu_features. Zero means that no CPU bit is required, not that
    // the group is off; X86Base has 0 here and is held back by jit_supported alone.
    uint32_t feature;
    const SimdIntrinsic *intrinsics;
    // Row count of the table, the exclusive upper bound of the search in find_row.
    size_t intrinsics_size;
    // Concerns only the managed class of this group. Other expansions test the CPU bits
    // themselves, as the Vector256 members do for SSE3 and SSE4.1, so a false here does not turn
    // those off.
    bool jit_supported;
};

// Taking the table by reference to an array lets the compiler deduce N, so the stored size cannot
// drift from the table. A plain pointer would not compile.
template <size_t N>
constexpr IntrinGroup group(const char *name, uint32_t feature, const SimdIntrinsic (&rows)[N], bool jit_supported)
{
    return {name, feature, rows, N, jit_supported};
}

// find_group scans this from the top and compares names exactly, so the order is free, but the
// names must be unique and spelled as the managed classes are.
const IntrinGroup supported_x86_intrinsics[] = {
    group("Aes", 0x10, aes_methods, false),
    group("Avx", 0x400, unsupported, false),
    group("Avx2", 0x800, unsupported, false),
    group("AvxVnni", 0, unsupported, false),
    group("Bmi1", 0x4000, bmi1_methods, false),
    group("Bmi2", 0x8000, bmi2_methods, false),
    group("Fma", 0x1000, unsupported, false),
    group("Lzcnt", VORN_CPU_X86_LZCNT, lzcnt_methods, true),
    group("Pclmulqdq", 0x8, pclmulqdq_methods, false),
    group("Popcnt", VORN_CPU_X86_POPCNT, popcnt_methods, true),
    group("Sse", VORN_CPU_X86_SSE, sse_methods, false),
    group("Sse2", VORN_CPU_X86_SSE2, sse2_methods, false),
    group("Sse3", VORN_CPU_X86_SSE3, sse3_methods, false),
    group("Sse41", VORN_CPU_X86_SSE41, sse41_methods, false),
    group("Sse42", VORN_CPU_X86_SSE42, sse42_methods, false),
    group("Ssse3", VORN_CPU_X86_SSSE3, ssse3_methods, false),
    group("X86Base", 0, x86base_methods, false),
    group("X86Serialize", 0, unsupported, false),
};
// Stops the build when a group is added or dropped without this count being changed too.
static_assert(std::size(supported_x86_intrinsics) == 18);

// Stands in for a class that has no group. Its one row still lets get_IsSupported be answered with
// the constant 0 instead of staying a call.
const IntrinGroup unsupported_intrin_group = group("", 0, unsupported, false);

// Never fails: an unknown name gives the fallback group, so callers need no null check.
const IntrinGroup &find_group(const char *name)
{
    // The loop variable must stay a reference, because it is returned; a copy would be gone once
    // the function ends.
    for (const IntrinGroup &g : supported_x86_intrinsics)
        if (!strcmp(g.name, name))
            return g;
    return unsupported_intrin_group;
}

// Binary search over the group's rows; null when the method has none.
const SimdIntrinsic *find_row(const IntrinGroup &g, const char *name)
{
    // The candidates are the half-open range from lo up to but excluding hi, so mid is always a
    // valid index and the loop ends when the range is empty.
    size_t lo = 0, hi = g.intrinsics_size;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        // For LeadingZeroCount in the two Lzcnt rows, mid is first 1; L sorts before the g of
        // get_IsSupported, so hi becomes 1, mid becomes 0 and the row matches.
        int c = strcmp(name, g.intrinsics[mid].name);
        if (c == 0)
            return &g.intrinsics[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// Decides both the value of get_IsSupported and whether an instruction method may expand, so
// managed code that tests the property sees the same answer the expansion acts on.
bool is_supported(VornCfg *cfg, const IntrinGroup &g, const SimdIntrinsic *info)
{
    // A null row, from a method the table does not list, counts as unsupported. Code after a true
    // answer may therefore use info without checking it.
    if (!info || !g.jit_supported || g.intrinsics == unsupported)
        return false;
    return g.feature == 0 || (mini_get_cpu_features(cfg) & g.feature) != 0;
}

// Lzcnt / Popcnt: one instruction of the method's own width, typed as its signature's result.
VornInst *emit_bit_count(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args, bool lzcnt, bool is_64, int type)
{
    // Any other shape is left as a call; args[0] is read below and needs this check first.
    if (fsig->param_count != 1)
        return nullptr;
    // The width comes from the class, not from the argument: PopCount of Popcnt.X64 gives
    // OP_POPCNT64, while the one of Popcnt itself gives OP_POPCNT32.
    int op = lzcnt ? (is_64 ? OP_LZCNT64 : OP_LZCNT32) : (is_64 ? OP_POPCNT64 : OP_POPCNT32);
    // The operand is a scalar, so there is no vector class to pass, and -1 marks the absent second
    // source.
    VornInst *ins = emit_simd_ins(cfg, nullptr, op, args[0]->dreg, -1);
    ins->inst_c0 = 0;
    ins->inst_c1 = type;
    // The stack type follows the declared return type, separately from the instruction's width, so
    // the value matches what the caller expects from the signature.
    bool wide_result = fsig->ret->type == VORN_TYPE_I8 || fsig->ret->type == VORN_TYPE_U8;
    ins->type = wide_result ? EVAL_STACK_INT64 : EVAL_STACK_INT32;
    // The result is an integer, so the instruction gets a new destination register chosen by its
    // stack type. This has to come after ins->type is set.
    ins->dreg = alloc_dreg(cfg, (VornStackType)ins->type);
    return ins;
}

}  // namespace

// Returns the instruction holding the result, or null to leave the method a call.
VornInst *emit_x86_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    VornClass *klass = cmethod->klass;
    // The 64-bit forms sit in nested classes that all share the name X64, so the name alone cannot
    // tell which group is meant. The enclosing class does: Lzcnt.X64 is looked up as Lzcnt and
    // keeps its width in is_64.
    bool is_64 = klass->nested_in && !strcmp(klass->name, "X64");
    const IntrinGroup &g = find_group(is_64 ? klass->nested_in->name : klass->name);
    // Type code of the first parameter, which selects among a row's opcodes. A method without
    // parameters, such as get_IsSupported, has no params[0] to read and gets VORN_TYPE_VOID.
    int type = fsig->param_count ? get_underlying_type(fsig->params[0]) : VORN_TYPE_VOID;
    const SimdIntrinsic *info = find_row(g, cmethod->name);
    bool supported = is_supported(cfg, g, info);
    // Must come before the unsupported branch below: the property has to yield 0 for an
    // unsupported group, and that branch would leave it a call or emit the thrower.
    if (info && !strcmp(cmethod->name, "get_IsSupported")) {
        if (cfg->verbose > 1)
            vorneg_g_print("\t-> %s\n", supported ? "true" : " false");
        return vorn_jit_simd_iconst(cfg, supported ? 1 : 0);
    }
    if (!supported) {
        // True only while the method's own body is compiled, where the call is to itself.
        // Elsewhere no thrower is emitted and the call goes to that body.
        if (cfg->method == cmethod) {
            VornCallInst *call = vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_throw_platform_not_supported, nullptr);
            (void)call;
        }
        // Null even after the thrower was emitted, so the self call still follows it in the code,
        // but the throw keeps it from being reached.
        return nullptr;
    }
    // Start from the signed and other pair; opcode and inst_c0 are replaced together so that one
    // row's pairs never mix.
    uint16_t op = info->default_op, c0 = info->default_instc0;
    if (vorn_jit_simd_type_is_unsigned(type) && info->unsigned_op) {
        op = info->unsigned_op;
        c0 = info->unsigned_instc0;
    } else if (vorn_jit_simd_type_is_float(type) && info->floating_op) {
        op = info->floating_op;
        c0 = info->floating_instc0;
    }
    // Zero for all rows built by row(), which then fall through to the name tests below.
    if (op)
        return emit_simd_ins_for_sig(cfg, nullptr, op, c0, type, fsig, args);
    // Both names are compared, so a method of the same name in another group cannot take this
    // expansion.
    if (!strcmp(g.name, "Lzcnt") && !strcmp(cmethod->name, "LeadingZeroCount"))
        return emit_bit_count(cfg, fsig, args, true, is_64, type);
    if (!strcmp(g.name, "Popcnt") && !strcmp(cmethod->name, "PopCount"))
        return emit_bit_count(cfg, fsig, args, false, is_64, type);
    // A supported method with neither an opcode nor a branch above stays a call.
    return nullptr;
}
