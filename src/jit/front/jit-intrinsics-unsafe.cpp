// Unsafe, Span/ReadOnlySpan and JitHelpers of the core library as inline IR (jit-intrinsics.h):
// pointer arithmetic, reinterpretation, unaligned and block memory access, span element access
// and enum comparison. Every generic method here has exactly one method type argument (Unsafe.As
// over a source and a target type has two); the core library's shapes are asserted, as they are
// part of this engine. An Unsafe or JitHelpers method outside the tables stays a call. An Int32
// element offset is sign-extended before it is scaled, so a negative offset moves backwards.
#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/optimization-flags.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-intrinsics.h"
#include "jit/ir/jit-ir.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/objects/object-layout.h"

namespace {

// Replaces calls to selected core-library methods with IR appended to the current block, choosing
// the expansion by comparing method names. Three entry points at the end take the calls: Unsafe's
// splits on whether the method is inflated, the span one first finds the span's fields, and
// JitHelpers' also handles a compile-time switch. A handler that declines returns null before it
// has emitted anything, so the caller can still go on as if nothing had been tried. A handler that
// accepts returns a non-null instruction even for a void method, since null means "not expanded".
bool named(VornMethod *m, const char *name) { return strcmp(m->name, name) == 0; }

// Appends one instruction with a zero immediate and sets its evaluation stack type. A register of
// -1 means the operand is absent. Callers that need an immediate or a class set it on the returned
// instruction.
VornInst *emit(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2, VornStackType type)
{
    VornInst *ins = vorn_jit_import_emit(cfg, op, dreg, sreg1, sreg2, 0);
    ins->type = type;
    return ins;
}

// Stands in as the non-null result of an expansion that has no value to return.
VornInst *nop(VornCfg *cfg) { return vorn_jit_import_emit(cfg, OP_NOP, -1, -1, -1, 0); }

// The type arguments of a generic core-library method: asserted to be one, or two where the
// method takes a source and a target type.
VornGenericInst *method_inst(VornMethod *cmethod, bool two_allowed = false)
{
    // A method that is not inflated gives null here and stops at the first assertion, before its
    // context is read.
    VornGenericContext *ctx = cmethod->is_inflated ? vorn_method_get_context(cmethod) : nullptr;
    g_assert(ctx && "ctx");
    g_assert(ctx->method_inst && "ctx->method_inst");
    uint32_t argc = ctx->method_inst->type_argc;
    g_assert((argc == 1 || (two_allowed && argc == 2)) && "ctx->method_inst->type_argc == 1");
    return ctx->method_inst;
}

// The count is spelled out per case so that a failing assertion prints the expected number. Any
// count other than 0, 1 or 2 is checked as three.
void assert_params(VornMethodSignature *fsig, int count)
{
    switch (count) {
    case 0: g_assert(fsig->param_count == 0 && "fsig->param_count == 0"); break;
    case 1: g_assert(fsig->param_count == 1 && "fsig->param_count == 1"); break;
    case 2: g_assert(fsig->param_count == 2 && "fsig->param_count == 2"); break;
    default: g_assert(fsig->param_count == 3 && "fsig->param_count == 3"); break;
    }
}

// True when t's size is not known at compile time, so code that would bake in a constant size must
// fetch it at run time or decline.
bool gsharedvt_variable(VornCfg *cfg, VornType *t) { return cfg->gsharedvt && mini_is_gsharedvt_variable_type(t); }

// The comparison writes no register and the result instruction names no source: it reads the
// outcome of the comparison just before it. Nothing may be emitted between the two.
VornInst *compare_result(VornCfg *cfg, int compare, int32_t a, int32_t b, int result_op)
{
    emit(cfg, compare, -1, a, b, EVAL_STACK_INVALID);
    return emit(cfg, result_op, vorn_alloc_ireg(cfg), -1, -1, EVAL_STACK_INT32);
}

// The element size T scales by: a constant, or from the run-time information in value-type
// shared code.
VornInst *element_size(VornCfg *cfg, VornType *t, VornType *u)
{
    // The class comes from the underlying type, so an enum over int scales by 4, while the
    // shared-code test looks at the type argument itself.
    VornClass *klass = vorn_class_from_vorn_type(u);
    if (gsharedvt_variable(cfg, t)) {
        VornInst *size = mini_emit_get_rgctx_klass(cfg, mini_class_check_context_used(cfg, klass), klass,
                                                   VORN_RGCTX_INFO_CLASS_SIZEOF);
        // The fetched size is a 32-bit value but the multiplication that uses it is 64-bit, so it
        // is widened in place, in the same register.
        return emit(cfg, OP_SEXT_I4, size->dreg, size->dreg, -1, EVAL_STACK_NATIVE_INT);
    }
    return vorn_jit_import_emit_iconst(cfg, vorn_class_array_element_size(klass));
}

VornInst *emit_add(VornCfg *cfg, VornType *t, VornType *u, VornInst **args)
{
    VornInst *size = element_size(cfg, t, u);
    VornInst *offset = mini_emit_sext_index_reg(cfg, args[1]);
    // With T = int and an offset of -2 the product is -2 * 4 = -8, so 0x1000 becomes 0xFF8.
    // Neither the multiplication nor the addition checks for overflow.
    VornInst *scaled = emit(cfg, OP_LONG_MUL, vorn_alloc_preg(cfg), offset->dreg, size->dreg, EVAL_STACK_NATIVE_INT);
    return emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), args[0]->dreg, scaled->dreg, EVAL_STACK_NATIVE_INT);
}

VornInst *emit_size_of(VornCfg *cfg, VornType *t)
{
    if (gsharedvt_variable(cfg, t)) {
        VornClass *klass = vorn_class_from_vorn_type(t);
        VornInst *size = mini_emit_get_rgctx_klass(cfg, mini_class_check_context_used(cfg, klass), klass,
                                                   VORN_RGCTX_INFO_CLASS_SIZEOF);
        // SizeOf returns an int, so the fetched size is typed as int32 and needs no widening,
        // unlike in element_size, where it feeds 64-bit arithmetic.
        size->type = EVAL_STACK_INT32;
        return size;
    }
    // vorn_type_size also reports the alignment, which is not needed here.
    int32_t align;
    return vorn_jit_import_emit_iconst(cfg, vorn_type_size(t, &align));
}

bool byte_offset_type(VornType *t)
{
    // The accepted types are 64 bits wide, so the offset can go straight into a 64-bit addition.
    // An Int32 offset would first need widening and is turned down.
    return !t->byref && (t->type == VORN_TYPE_I || t->type == VORN_TYPE_U || t->type == VORN_TYPE_U8);
}

// Used after helpers whose output is not one known instruction. It reads the current block once
// the helper has run, and an empty block gets a nop so that the result is not null.
VornInst *last_ins(VornCfg *cfg) { return cfg->cbb->last_ins ? cfg->cbb->last_ins : nop(cfg); }

// The generic methods of Unsafe, with T its one type argument and U T's underlying type.
VornInst *emit_generic_unsafe(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    // Worked out before the type arguments are fetched, because As alone may have two of them.
    bool as = named(cmethod, "As");
    VornGenericInst *inst = method_inst(cmethod, as);
    VornType *t = inst->type_argv[0];
    // t is kept for the run-time size test and for As's result class; u drives loads, stores,
    // copies and element sizes.
    VornType *u = mini_get_underlying_type(t);
    // As<TFrom, TTo> copies the address unchanged. Nothing is loaded through it and no conversion
    // is emitted.
    if (as && inst->type_argc == 2) {
        assert_params(fsig, 1);
        VornInst *ins = emit(cfg, OP_MOVE, vorn_alloc_ireg_ref(cfg), args[0]->dreg, -1, EVAL_STACK_OBJECT);
        ins->klass = vorn_defaults.object_class;
        return ins;
    }
    if (as) {
        assert_params(fsig, 1);
        if (gsharedvt_variable(cfg, t))
            return nullptr;
        // No cast check is emitted: the reference is copied, and just the class recorded for it
        // becomes T.
        VornInst *ins = emit(cfg, OP_MOVE, vorn_alloc_ireg_ref(cfg), args[0]->dreg, -1, EVAL_STACK_OBJECT);
        ins->klass = vorn_class_from_vorn_type(t);
        return ins;
    }
    struct Compare {
        const char *name;
        int result;
    };
    // Addresses are compared unsigned: as a signed number, one with the top bit set would sort
    // below all the others.
    static const Compare compares[] = {
        {"AreSame", OP_LONG_CEQ}, {"IsAddressLessThan", OP_LONG_CLT_UN}, {"IsAddressGreaterThan", OP_LONG_CGT_UN}};
    for (const Compare &c : compares)
        if (named(cmethod, c.name)) {
            assert_params(fsig, 2);
            return compare_result(cfg, OP_COMPARE, args[0]->dreg, args[1]->dreg, c.result);
        }
    // Both copy the address bits and differ in how the result is typed: a native int for
    // AsPointer, an object for AsRef.
    if (named(cmethod, "AsRef") || named(cmethod, "AsPointer")) {
        assert_params(fsig, 1);
        bool pointer = named(cmethod, "AsPointer");
        VornInst *ins = emit(cfg, OP_MOVE, pointer ? vorn_alloc_preg(cfg) : vorn_alloc_ireg_ref(cfg), args[0]->dreg, -1,
                             pointer ? EVAL_STACK_NATIVE_INT : EVAL_STACK_OBJECT);
        if (!pointer)
            ins->klass = vorn_defaults.object_class;
        return ins;
    }
    if (named(cmethod, "Add")) {
        assert_params(fsig, 2);
        return emit_add(cfg, t, u, args);
    }
    if (named(cmethod, "AddByteOffset")) {
        assert_params(fsig, 2);
        // Declining here, before anything is emitted, leaves an overload with another offset type
        // as a call.
        if (!byte_offset_type(fsig->params[1]))
            return nullptr;
        return emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), args[0]->dreg, args[1]->dreg, EVAL_STACK_NATIVE_INT);
    }
    if (named(cmethod, "SubtractByteOffset")) {
        assert_params(fsig, 2);
        return emit(cfg, OP_LONG_SUB, vorn_alloc_preg(cfg), args[0]->dreg, args[1]->dreg, EVAL_STACK_NATIVE_INT);
    }
    if (named(cmethod, "ByteOffset")) {
        assert_params(fsig, 2);
        // The operands are swapped on purpose: ByteOffset(origin, target) is target minus origin.
        // Origin 0x1000 and target 0x1010 give 16; the other order would give -16.
        return emit(cfg, OP_LONG_SUB, vorn_alloc_preg(cfg), args[1]->dreg, args[0]->dreg, EVAL_STACK_NATIVE_INT);
    }
    if (named(cmethod, "SizeOf")) {
        assert_params(fsig, 0);
        return emit_size_of(cfg, t);
    }
    if (named(cmethod, "ReadUnaligned")) {
        assert_params(fsig, 1);
        // The unaligned flag tells the load not to assume that the address is a multiple of T's
        // natural alignment.
        return mini_emit_memory_load(cfg, u, args[0], 0, VORN_INST_UNALIGNED);
    }
    if (named(cmethod, "WriteUnaligned")) {
        assert_params(fsig, 2);
        mini_emit_memory_store(cfg, u, args[0], args[1], VORN_INST_UNALIGNED);
        return nop(cfg);
    }
    if (named(cmethod, "Unbox")) {
        assert_params(fsig, 1);
        VornClass *klass = vorn_class_from_vorn_type(u);
        return mini_handle_unbox(cfg, klass, args[0], mini_class_check_context_used(cfg, klass));
    }
    if (named(cmethod, "Copy")) {
        assert_params(fsig, 2);
        // The destination is the first argument and the source the second; one value of T is
        // copied.
        mini_emit_memory_copy(cfg, args[0], args[1], vorn_class_from_vorn_type(u), false, 0);
        return last_ins(cfg);
    }
    if (named(cmethod, "SkipInit")) {
        assert_params(fsig, 1);
        // Nothing is written, so the variable keeps whatever its storage held. The nop just marks
        // the call as expanded.
        return nop(cfg);
    }
    if (named(cmethod, "IsNullRef")) {
        assert_params(fsig, 1);
        // The address is compared with the immediate 0, and the next instruction turns the outcome
        // into 1 for a null reference and 0 otherwise.
        emit(cfg, OP_COMPARE_IMM, -1, args[0]->dreg, -1, EVAL_STACK_INVALID)->inst_imm = 0;
        return emit(cfg, OP_LONG_CEQ, vorn_alloc_ireg(cfg), -1, -1, EVAL_STACK_INT32);
    }
    if (named(cmethod, "NullRef")) {
        assert_params(fsig, 0);
        // A null reference is the 64-bit constant 0, typed as a managed pointer with the class of
        // the method's return type.
        VornInst *ins = emit(cfg, OP_I8CONST, vorn_alloc_preg(cfg), -1, -1, EVAL_STACK_MANAGED_PTR);
        ins->inst_c0 = 0;
        ins->klass = vorn_class_from_vorn_type(fsig->ret);
        return ins;
    }
    return nullptr;
}

// CopyBlock, CopyBlockUnaligned, InitBlock and InitBlockUnaligned (not generic).
VornInst *emit_block_unsafe(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool copy = named(cmethod, "CopyBlock") || named(cmethod, "CopyBlockUnaligned");
    bool init = named(cmethod, "InitBlock") || named(cmethod, "InitBlockUnaligned");
    // The name is settled before the parameter count is asserted, so another non-generic method
    // with a different count is declined instead of stopping the engine.
    if (!copy && !init)
        return nullptr;
    assert_params(fsig, 3);
    // The name is already known to be one of the four, so finding "Unaligned" in it picks exactly
    // the two unaligned forms.
    int flags = strstr(cmethod->name, "Unaligned") ? VORN_INST_UNALIGNED : 0;
    if (copy)
        mini_emit_memory_copy_bytes(cfg, args[0], args[1], args[2], flags);
    else
        mini_emit_memory_init_bytes(cfg, args[0], args[1], args[2], flags);
    return last_ins(cfg);
}

// --- spans -------------------------------------------------------------------------------------

// The offset of a span field seen through a managed pointer to the span.
int32_t span_field_offset(VornClassField *field) { return m_field_get_offset(field) - (int32_t)sizeof(VornObject); }

VornInst *emit_span_item(VornCfg *cfg, VornClass *span, VornClassField *reference, VornClassField *length,
                         VornInst **args)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(span);
    // The element type comes from the span's own class instantiation, so a span class without
    // exactly one type argument is declined.
    if (!gclass || !gclass->context.class_inst || gclass->context.class_inst->type_argc != 1)
        return nullptr;
    VornType *element = gclass->context.class_inst->type_argv[0];
    VornClass *eklass = vorn_class_from_vorn_type(element);
    // The element size becomes a constant in the multiplication below, so an element type whose
    // size is known only at run time has to stay a call.
    if (!eklass || gsharedvt_variable(cfg, element))
        return nullptr;
    // Loading the span's pointer ahead of the bounds check is harmless, as it reads the span
    // itself and not an element.
    VornInst *data = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, args[0]->dreg, span_field_offset(reference));
    data->type = EVAL_STACK_MANAGED_PTR;
    VornInst *index = mini_emit_sext_index_reg(cfg, args[1]);
    // Must come before the element address is handed out, because nothing after it tests the
    // index. The last argument tells the helper whether the index was an int32 before widening.
    mini_emit_bounds_check_offset(cfg, args[0]->dreg, span_field_offset(length), index->dreg,
                                  "IndexOutOfRangeException", args[1]->type == EVAL_STACK_INT32);
    VornInst *scaled = emit(cfg, OP_MUL_IMM, vorn_alloc_preg(cfg), index->dreg, -1, EVAL_STACK_NATIVE_INT);
    // For a span of long, index 3 gives 3 * 8 = 24 bytes past the start.
    scaled->inst_imm = vorn_class_array_element_size(eklass);
    VornInst *addr = emit(cfg, OP_LONG_ADD, vorn_alloc_preg(cfg), data->dreg, scaled->dreg, EVAL_STACK_MANAGED_PTR);
    // The indexer returns a reference, so the result is the element's address and no element is
    // loaded here.
    addr->klass = eklass;
    return addr;
}

VornInst *emit_span_length(VornCfg *cfg, VornClassField *length, VornInst *span)
{
    // The length is read by a length instruction that carries the field's offset as its immediate.
    // The marks set on the block and on the method below go with it, as they do for String's
    // length in the dispatcher.
    VornInst *ins = emit(cfg, OP_LDLEN, vorn_alloc_ireg(cfg), span->dreg, -1, EVAL_STACK_INT32);
    ins->inst_imm = span_field_offset(length);
    cfg->cbb->has_array_access = 1;
    cfg->flags |= CFG_NEEDS_DECOMPOSE;
    return ins;
}

// --- JitHelpers ----------------------------------------------------------------------------------

bool is_wide(int type)
{
    // Native-sized integers count as wide because pointers are 64-bit on this target.
    return type == VORN_TYPE_I8 || type == VORN_TYPE_U8 || type == VORN_TYPE_I || type == VORN_TYPE_U;
}

bool is_narrow(int type)
{
    // A range test that relies on the element type codes being consecutive: bool, char, then the
    // signed and unsigned 8-bit and 16-bit integers.
    return type >= VORN_TYPE_BOOLEAN && type <= VORN_TYPE_U2;
}

bool is_unsigned_wide_or_u4(int type)
{
    // The narrow unsigned types are left out, since emit_enum_compare deals with them before it
    // asks.
    return type == VORN_TYPE_U4 || type == VORN_TYPE_U8 || type == VORN_TYPE_U;
}

// EnumEquals and EnumCompareTo over the enum's underlying type U: one comparison, and for
// CompareTo over types wider than 16 bits (G - L) from a greater-than and a less-than.
VornInst *emit_enum_compare(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    bool equals = named(cmethod, "EnumEquals");
    assert_params(fsig, 2);
    VornType *t = method_inst(cmethod)->type_argv[0];
    VornType *u = mini_get_underlying_type(t);
    // Floating-point underlying types would need other comparison instructions, and a type
    // variable in value-type shared code has no fixed width to choose by, so both stay calls.
    if (gsharedvt_variable(cfg, t) || u->type == VORN_TYPE_R4 || u->type == VORN_TYPE_R8)
        return nullptr;
    bool wide = is_wide(u->type);
    int compare = wide ? OP_LCOMPARE : OP_ICOMPARE;
    if (equals)
        return compare_result(cfg, compare, args[0]->dreg, args[1]->dreg, wide ? OP_LONG_CEQ : OP_INT_CEQ);
    // Operands of at most 16 bits cannot overflow a 32-bit subtraction, so the difference has the
    // right sign: 3 against 5 gives -2. Callers may rely on the sign but not on the magnitude.
    if (is_narrow(u->type))
        return emit(cfg, OP_INT_SUB, vorn_alloc_ireg(cfg), args[0]->dreg, args[1]->dreg, EVAL_STACK_INT32);
    // Wider types cannot simply be subtracted: the smallest int minus 1 wraps to a large positive
    // number. Signedness matters too, as 0xFFFFFFFF is above 1 when unsigned but below it as -1.
    bool unsigned_compare = is_unsigned_wide_or_u4(u->type);
    int gt = wide ? (unsigned_compare ? OP_LONG_CGT_UN : OP_LONG_CGT) : (unsigned_compare ? OP_INT_CGT_UN : OP_INT_CGT);
    int lt = wide ? (unsigned_compare ? OP_LONG_CLT_UN : OP_LONG_CLT) : (unsigned_compare ? OP_INT_CLT_UN : OP_INT_CLT);
    VornInst *greater = compare_result(cfg, compare, args[0]->dreg, args[1]->dreg, gt);
    // The comparison is emitted again because each result instruction reads the one directly
    // before it. For 5 against 9, greater is 0 and less is 1, so the subtraction gives -1; equal
    // values give 0 - 0 = 0.
    VornInst *less = compare_result(cfg, compare, args[0]->dreg, args[1]->dreg, lt);
    return emit(cfg, OP_INT_SUB, vorn_alloc_ireg(cfg), greater->dreg, less->dreg, EVAL_STACK_INT32);
}

}  // namespace

VornInst *emit_unsafe_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **args)
{
    // The two groups cannot share a path: the generic one asserts a method instantiation, which
    // the block methods do not have.
    if (cmethod->is_inflated)
        return emit_generic_unsafe(cfg, cmethod, fsig, args);
    return emit_block_unsafe(cfg, cmethod, fsig, args);
}

VornInst *emit_span_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornInst **args)
{
    VornClass *span = cmethod->klass;
    // A span class without this field is declined, and the dispatcher then tries its remaining
    // handlers.
    VornClassField *reference = vorn_class_get_field_from_name_full(span, "_reference", nullptr);
    if (!reference)
        return nullptr;
    bool item = named(cmethod, "get_Item"), length = named(cmethod, "get_Length");
    if (!item && !length)
        return nullptr;
    VornClassField *length_field = vorn_class_get_field_from_name_full(span, "_length", nullptr);
    // Reached only for the two expanded methods of a class that has _reference; such a class must
    // have _length as well.
    g_assert(length_field && "length_field");
    if (item)
        return emit_span_item(cfg, span, reference, length_field, args);
    return emit_span_length(cfg, length_field, args[0]);
}

VornInst *emit_jit_helpers_intrinsics(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig,
                                      VornInst **args)
{
    if (named(cmethod, "DisableInline")) {
        // Takes effect while compiling: it sets a flag on the current compilation, and the call
        // itself leaves just a nop in the code.
        cfg->inlining_disabled = 1;
        return nop(cfg);
    }
    if (named(cmethod, "EnumEquals") || named(cmethod, "EnumCompareTo"))
        return emit_enum_compare(cfg, cmethod, fsig, args);
    return nullptr;
}
