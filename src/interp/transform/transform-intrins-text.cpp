// The intrinsic rows of the core library's string and hashing helpers: SpanHelpers'
// reference-clearing loop, Marvin's block step, Utf16Utility's packed-character tests and
// ASCIIUtility's widening copy. Each becomes one opcode that computes exactly what the helper's IL
// body computes; a row applies only to the parameter kinds its opcode reads (a 32-bit count where
// the opcode reads 64 bits would leave garbage in the high half), so another overload stays a call.
// Marvin's step updates its two state words in place: the opcode takes the two locals themselves,
// which is possible only when both arguments are the addresses of locals loaded just before the
// call; any other argument shape calls the method.
#include <cstring>

#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-signature.h"

namespace {

bool named(VornMethod *method, const char *name) { return !strcmp(method->name, name); }

bool class_is(VornClass *klass, const char *name_space, const char *name)
{
    return !strcmp(klass->name_space, name_space) && !strcmp(klass->name, name);
}

bool is_word(VornType *type, bool byref)
{
    return type->byref == byref && (type->type == VORN_TYPE_I || type->type == VORN_TYPE_U);
}

bool is_pointer_or_word(VornType *type) { return !type->byref && (type->type == VORN_TYPE_PTR || is_word(type, false)); }

bool is_plain(VornType *type, int kind) { return !type->byref && type->type == kind; }

bool is_static_with(VornMethodSignature *sig, int count) { return !sig->hasthis && sig->param_count == count; }

// ClearWithReferences (address of a word, count of words).
void span_helpers_intrinsic(VornMethod *target, VornMethodSignature *sig, int *op)
{
    if (named(target, "ClearWithReferences") && is_static_with(sig, 2) && is_word(sig->params[0], true) &&
        is_word(sig->params[1], false) && sig->ret->type == VORN_TYPE_VOID)
        *op = MINT_INTRIN_CLEAR_WITH_REFERENCES;
}

void utf16_utility_intrinsic(VornMethod *target, VornMethodSignature *sig, int *op)
{
    if (named(target, "ConvertAllAsciiCharsInUInt32ToUppercase") && is_static_with(sig, 1) &&
        is_plain(sig->params[0], VORN_TYPE_U4) && is_plain(sig->ret, VORN_TYPE_U4))
        *op = MINT_INTRINS_ASCII_CHARS_TO_UPPERCASE;
    else if (named(target, "UInt32OrdinalIgnoreCaseAscii") && is_static_with(sig, 2) &&
             is_plain(sig->params[0], VORN_TYPE_U4) && is_plain(sig->params[1], VORN_TYPE_U4) &&
             is_plain(sig->ret, VORN_TYPE_BOOLEAN))
        *op = MINT_INTRINS_ORDINAL_IGNORE_CASE_ASCII;
    else if (named(target, "UInt64OrdinalIgnoreCaseAscii") && is_static_with(sig, 2) &&
             is_plain(sig->params[0], VORN_TYPE_U8) && is_plain(sig->params[1], VORN_TYPE_U8) &&
             is_plain(sig->ret, VORN_TYPE_BOOLEAN))
        *op = MINT_INTRINS_64ORDINAL_IGNORE_CASE_ASCII;
}

// WidenAsciiToUtf16 (bytes, characters, count) -> count widened.
void ascii_utility_intrinsic(VornMethod *target, VornMethodSignature *sig, int *op)
{
    if (named(target, "WidenAsciiToUtf16") && is_static_with(sig, 3) && is_pointer_or_word(sig->params[0]) &&
        is_pointer_or_word(sig->params[1]) && is_word(sig->params[2], false) && is_word(sig->ret, false))
        *op = MINT_INTRINS_WIDEN_ASCII_TO_UTF16;
}

// The 32-bit integer local whose address the instruction loads, or -1 (the step writes four bytes
// in place, which a narrower local has no room for).
int loaded_address_of(InterpTransformState *td, InterpInstr *ins)
{
    if (!ins || ins->opcode != MINT_LDLOCA_S)
        return -1;
    int var = ins->sregs[0];
    return td->locals[var].mint_type == MINT_TYPE_I4 ? var : -1;
}

// Block (ref p0, ref p1) whose arguments are the addresses of two locals loaded just before the
// call: the step reads and writes the two locals, which are defined anew after it, and the two
// address loads go.
bool marvin_block(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig)
{
    if (!named(target, "Block") || !is_static_with(sig, 2) || sig->ret->type != VORN_TYPE_VOID ||
        sig->params[0]->type != VORN_TYPE_U4 || !sig->params[0]->byref || sig->params[1]->type != VORN_TYPE_U4 ||
        !sig->params[1]->byref || td->sp - td->stack - td->body_stack_base < 2)
        return false;
    InterpInstr *second = interp_last_ins(td->cur_block);
    InterpInstr *first = second ? interp_prev_ins(second) : nullptr;
    int p1 = loaded_address_of(td, second), p0 = loaded_address_of(td, first);
    if (p0 < 0 || p1 < 0 || second->dreg != td->sp[-1].local || first->dreg != td->sp[-2].local)
        return false;
    InterpInstr *ins = interp_add_ins(td, MINT_INTRINS_MARVIN_BLOCK);
    ins->sregs[0] = p0;
    ins->sregs[1] = p1;
    interp_add_ins(td, MINT_DEF)->dreg = p0;
    interp_add_ins(td, MINT_DEF)->dreg = p1;
    td->locals[p0].indirects--;
    td->locals[p1].indirects--;
    interp_clear_ins(first);
    interp_clear_ins(second);
    vorn_interp_stats.killed_instructions += 2;
    td->sp -= 2;
    td->ip = interp_il_operand(td) + 4;
    return true;
}

} // namespace

bool interp_text_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op)
{
    VornClass *klass = target->klass;
    if (class_is(klass, "System", "SpanHelpers"))
        span_helpers_intrinsic(target, sig, op);
    else if (class_is(klass, "System.Text.Unicode", "Utf16Utility"))
        utf16_utility_intrinsic(target, sig, op);
    else if (class_is(klass, "System.Text", "ASCIIUtility"))
        ascii_utility_intrinsic(target, sig, op);
    else if (class_is(klass, "System", "Marvin"))
        return marvin_block(td, target, sig);
    return false;
}
