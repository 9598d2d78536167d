// The opcodes box, unbox, unbox.any, castclass and isinst, with the box peepholes that decide a
// boxed value's test at compile time (box+brtrue/brfalse, box+isinst, box+ldnull+ceq/cgt.un,
// box+unbox.any). A peephole only looks at instructions inside the current block, and the IL it
// reads ahead is bounded by the body's end. Class tokens that do not load are type-load failures.
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/compile/optimization-flags.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/patch/jump-info.h"
#include "engine/patch/patch-resolve.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"
#include "engine/compile/jit-compile-services.h"

namespace {

// Records the failure on cfg and then returns IMPORT_EXCEPTION, so callers can return the result
// directly. Contrast IMPORT_UNVERIFIED, which the handlers here return for bad operands without
// recording an exception themselves.
VornImportResult type_load_failure(VornCfg *cfg)
{
    break_on_unverified();
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

// The class a token names in the method being imported; null when it does not load.
VornClass *token_class(VornImportState *st, uint32_t token)
{
    VornMethod *m = st->method;
    VornClass *klass = mini_get_class(m, token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    // A class that loaded but carries a failure counts as not loaded, so one null test covers both
    // cases for every caller.
    if (klass && vorn_class_has_failure(klass))
        return nullptr;
    return klass;
}

// Yields 0 when cfg is not shared code; op_box relies on that zero to pick the short enum path.
int context_of(VornCfg *cfg, VornClass *klass) { return cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0; }

// Appends one OP_CASTCLASS or OP_ISINST to the current block instead of expanding the test here.
// The flag set on cfg records that such instructions exist. The result is only returned; putting
// it on the evaluation stack is the caller's job.
VornInst *emit_type_check(VornCfg *cfg, int op, VornInst *obj, VornClass *klass)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->sreg1 = obj->dreg;
    ins->dreg = vorn_alloc_ireg_ref(cfg);
    ins->klass = klass;
    ins->type = EVAL_STACK_OBJECT;
    add_ins(cfg->cbb, ins);
    cfg->flags |= CFG_HAS_TYPE_CHECKS;
    return ins;
}

// Reads a value of klass from addr, which must already point at the value itself and not at an
// object header, since the load uses offset 0.
VornInst *emit_typed_load(VornCfg *cfg, VornClass *klass, VornInst *addr)
{
    VornType *type = m_class_get_byval_arg(klass);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
    // Fills in load->type, which the register allocation on the next line reads, so these two
    // steps cannot be swapped.
    mini_type_to_eval_stack_type(cfg, type, load);
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = addr->dreg;
    load->inst_offset = 0;
    add_ins(cfg->cbb, load);
    return load;
}

// The address of the variable that holds ins's value (created when there is none).
VornInst *address_of_value(VornCfg *cfg, VornInst *ins, VornClass *klass)
{
    VornInst *var = vorn_jit_import_variable_of(cfg, ins, m_class_get_byval_arg(klass));
    if (!var)
        return nullptr;
    return vorn_jit_import_emit_ldaddr(cfg, var);
}

// --- castclass, isinst ---------------------------------------------------------------------------

VornImportResult op_cast(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st, st->token);
    if (!klass)
        return type_load_failure(cfg);
    VornInst *obj = st->sp[-1];
    // Only an object reference may be tested; a managed pointer or a number on the stack is
    // rejected before anything is emitted.
    if (obj->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    // One handler serves both opcodes, so st->opcode is what separates the throwing cast from the
    // test that yields null.
    VornInst *ins = emit_type_check(cfg, st->opcode == VORN_CEE_CASTCLASS ? OP_CASTCLASS : OP_ISINST, obj, klass);
    if (cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    st->sp[-1] = ins;
    return IMPORT_OK;
}

// --- unbox, unbox.any ----------------------------------------------------------------------------

// Unboxing needs an object and a value-type class that is not an array.
bool unbox_operands_ok(VornInst *obj, VornClass *klass)
{
    // The rank test is separate because an array class carries its element class's details, and
    // only a plain value type has a payload to address.
    return obj->type == EVAL_STACK_OBJECT && m_class_is_valuetype(klass) && klass->rank == 0;
}

// Replaces the object on the stack with the address of its value. Three cases are kept apart: a
// class only known per instantiation gives up on shared compilation, a Nullable goes through its
// own routine, and any other value type gets the payload address inside the box.
VornImportResult op_unbox(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st, st->token);
    if (!klass)
        return type_load_failure(cfg);
    // The payload's address of a box whose class only the instantiation knows (a reference has
    // none): such code is compiled per instantiation instead.
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(klass)) {
        gsharedvt_failure(cfg, VORN_CEE_UNBOX, __FILE__, __LINE__);
        return IMPORT_EXCEPTION;
    }
    VornInst *obj = st->sp[-1];
    if (!unbox_operands_ok(obj, klass))
        return IMPORT_UNVERIFIED;
    int context_used = context_of(cfg, klass);
    VornInst *res;
    if (vorn_class_is_nullable(klass)) {
        // A Nullable is not stored in a box as such: the box holds the underlying value, or is
        // null. The routine therefore builds a Nullable value, and the address pushed is that of
        // the variable holding it, not one inside the box.
        VornInst *value = handle_unbox_nullable(cfg, obj, klass, context_used);
        res = value ? address_of_value(cfg, value, klass) : nullptr;
    } else {
        res = mini_handle_unbox(cfg, klass, obj, context_used);
    }
    // Covers both a failed unbox and a Nullable whose variable could not be obtained; the stack
    // still holds the original object then.
    if (!res)
        return IMPORT_EXCEPTION;
    st->sp[-1] = res;
    st->inline_cost += 2;
    return IMPORT_OK;
}

// Pushes a value where op_unbox pushes an address. For a reference class this is a cast, for a
// Nullable a rebuilt value, and for other value types an unbox followed by a load from the
// payload.
VornImportResult op_unbox_any(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st, st->token);
    if (!klass)
        return type_load_failure(cfg);
    VornInst *obj = st->sp[-1];
    if (obj->type != EVAL_STACK_OBJECT)
        return IMPORT_UNVERIFIED;
    // Has to come before the split into reference and value classes below, because for such a
    // class only the instantiation settles which of the two it is.
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(klass)) {
        st->sp[-1] = handle_unbox_gsharedvt(cfg, klass, obj);
        st->inline_cost += 2;
        return cfg->exception_type == VORN_EXCEPTION_NONE ? IMPORT_OK : IMPORT_EXCEPTION;
    }
    // A reference class is a cast, which the type-check expansion shares; a value class reads
    // its Nullable routines or its element class from the context.
    int context_used = context_of(cfg, klass);
    VornInst *res;
    if (!m_class_is_valuetype(klass)) {
        // A literal null passes every cast, so no check is emitted. A fresh null constant with its
        // own register takes its place on the stack.
        if (obj->opcode == OP_I8CONST && obj->inst_c0 == 0) {
            res = vorn_inst_new(cfg, OP_I8CONST);
            res->dreg = vorn_alloc_ireg_ref(cfg);
            res->inst_c0 = 0;
            res->type = EVAL_STACK_OBJECT;
            add_ins(cfg->cbb, res);
        } else {
            res = emit_type_check(cfg, OP_CASTCLASS, obj, klass);
        }
    } else if (vorn_class_is_nullable(klass)) {
        // The routine already returns the value, so unlike in op_unbox no address is taken.
        res = handle_unbox_nullable(cfg, obj, klass, context_used);
    } else {
        if (klass->rank)
            return IMPORT_UNVERIFIED;
        // The address is only an intermediate step; a null one means the unbox failed, and the
        // load is then skipped so that the test below reports it.
        VornInst *addr = mini_handle_unbox(cfg, klass, obj, context_used);
        res = addr ? emit_typed_load(cfg, klass, addr) : nullptr;
        st->inline_cost += 2;
    }
    if (!res)
        return IMPORT_EXCEPTION;
    st->sp[-1] = res;
    return IMPORT_OK;
}

// --- box -----------------------------------------------------------------------------------------

// The next instruction when it is op and lies in the current block; null otherwise.
const uint8_t *next_in_block(VornImportState *st, const uint8_t *ip, int op, uint32_t *token = nullptr)
{
    // Opcodes from VORN_CEE_FE_FIRST on are encoded in two bytes, the first of them 0xFE; the
    // others are their own first byte.
    uint8_t first = op >= VORN_CEE_FE_FIRST ? 0xFE : static_cast<uint8_t>(op);
    const uint8_t *after = token ? il_read_op_and_token(ip, st->end, first, op, token) : il_read_op(ip, st->end, first, op);
    if (!after)
        return nullptr;
    // A block starting at ip may be entered by a jump that never ran the box, so folding across it
    // would be wrong. A null entry means no block starts there. The lookup comes after the read,
    // which has already checked ip against the end of the body.
    VornBasicBlock *bb = st->cfg->block_at_il_offset[ip - st->start];
    return !bb || bb == st->cfg->cbb ? after : nullptr;
}

// The folds assume that boxing gives a non-null object of exactly klass. A Nullable breaks this,
// as an empty one boxes to null, and a class variable per instantiation might turn out to be a
// Nullable.
bool is_plain_class(VornClass *klass)
{
    return !vorn_class_is_nullable(klass) && !mini_is_gsharedvt_variable_klass(klass);
}

// box then a conditional branch on the (never null) object: the branch becomes unconditional.
VornImportResult fold_box_branch(VornImportState *st, const uint8_t *branch_ip)
{
    VornCfg *cfg = st->cfg;
    const unsigned char *cursor = branch_ip;
    int op = -1;
    int size = vorn_opcode_value_and_size(&cursor, st->end, &op);
    bool is_short = op == VORN_CEE_BRTRUE_S || op == VORN_CEE_BRFALSE_S;
    // The size includes the operand, so after is both the fall-through address and the base of the
    // branch offset. A brtrue.s at offset 10 with operand 5 has after at 12, giving target 17 and
    // next 12.
    const uint8_t *after = branch_ip + size;
    int32_t delta = 0;
    // The short operand is one signed byte, and the cast sign-extends it so that backward branches
    // work. The long form is four bytes, copied with memcpy because IL operands need not be
    // aligned.
    if (is_short)
        delta = static_cast<int8_t>(after[-1]);
    else
        memcpy(&delta, after - 4, 4);
    if (cfg->verbose >= 4)
        vorneg_g_print("<box+brtrue opt>\n");
    int64_t target_offset = after + delta - st->start, next_offset = after - st->start;
    // Each offset is approved before a block is asked for, and both must be valid even though only
    // one will be taken. Nothing on the stack has changed yet when this fails.
    VornBasicBlock *target = vorn_jit_import_transfer_ok(st, target_offset) ? vorn_jit_import_block_at(st, target_offset) : nullptr;
    VornBasicBlock *next = vorn_jit_import_transfer_ok(st, next_offset) ? vorn_jit_import_block_at(st, next_offset) : nullptr;
    if (!target || !next)
        return IMPORT_UNVERIFIED;
    // Both successors are linked although the OP_BR below goes to one, so the flow graph holds the
    // same edges as for an ordinary conditional branch.
    vorn_link_bblock(cfg, cfg->cbb, target);
    vorn_link_bblock(cfg, cfg->cbb, next);
    // The branch consumes its operand, so the value is dropped before the depth is computed;
    // otherwise it would be spilled for the successors as well.
    --st->sp;
    if (!vorn_jit_import_spill_stack(st, import_depth(st)))
        return IMPORT_UNVERIFIED;
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    // The box is never null, so brtrue goes to its target and brfalse falls through to next.
    br->inst_target_bb = op == VORN_CEE_BRTRUE || op == VORN_CEE_BRTRUE_S ? target : next;
    add_ins(cfg->cbb, br);
    st->next_ip = after;
    // What was left on the stack has been spilled above, so the stack restarts empty and the
    // import continues in a new block after the branch.
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

// Returns the address of the branch itself, not the one after it, because fold_box_branch decodes
// the operand again and the isinst fold leaves the branch to be imported normally.
const uint8_t *conditional_branch(VornImportState *st, const uint8_t *ip)
{
    for (int op : {VORN_CEE_BRTRUE, VORN_CEE_BRTRUE_S, VORN_CEE_BRFALSE, VORN_CEE_BRFALSE_S})
        if (next_in_block(st, ip, op))
            return ip;
    return nullptr;
}

// ldnull then ceq or cgt.un: *is_cgt tells which; the address after them, or null.
const uint8_t *null_compare(VornImportState *st, const uint8_t *ip, bool *is_cgt)
{
    const uint8_t *after_null = next_in_block(st, ip, VORN_CEE_LDNULL);
    if (!after_null)
        return nullptr;
    if (const uint8_t *after = next_in_block(st, after_null, VORN_CEE_CEQ)) {
        *is_cgt = false;
        return after;
    }
    *is_cgt = true;
    // Here *is_cgt is true even when null is returned, so callers may read it only after a
    // non-null result.
    return next_in_block(st, after_null, VORN_CEE_CGT_UN);
}

// Replaces the value on the stack with a constant and consumes the IL up to after.
VornImportResult replace_with_constant(VornImportState *st, int32_t value, const uint8_t *after)
{
    // The constant takes the slot of the boxed value, so the depth stays the same: the skipped
    // ldnull pushes one entry and the comparison pops two and pushes one.
    st->sp[-1] = vorn_jit_import_emit_iconst(st->cfg, value);
    st->next_ip = after;
    return IMPORT_OK;
}

// Whether an open type is assignable depends on the type arguments, so the isinst fold turns such
// classes away instead of deciding at compile time.
bool open_type(VornClass *klass) { return vorn_class_is_open_constructed_type(m_class_get_byval_arg(klass)); }

// box then isinst T and its three continuations; IMPORT_UNVERIFIED with *matched false when no
// pattern applies.
VornImportResult fold_box_isinst(VornImportState *st, VornClass *klass, VornInst *val, bool *matched)
{
    uint32_t token = 0;
    const uint8_t *after_isinst = next_in_block(st, st->next_ip, VORN_CEE_ISINST, &token);
    *matched = false;
    if (!after_isinst)
        return IMPORT_OK;
    VornClass *target = token_class(st, token);
    // A target that fails to load is no error here: the fold steps aside and the isinst is
    // imported on its own, where op_cast reports it.
    if (!target || !is_plain_class(target) || !is_plain_class(klass) || open_type(klass) || open_type(target))
        return IMPORT_OK;
    // The boxed class is known exactly, so this answer is the result of isinst: true means the
    // object, false means null. Boxing an Int32 and testing for IComparable gives true.
    bool assignable = vorn_class_is_assignable_from_internal(target, klass);
    if (conditional_branch(st, after_isinst)) {
        *matched = true;
        // Only the box and isinst are consumed. The branch stays in the IL and tests the constant
        // 1 or 0 as it would have tested the object or null.
        st->sp[-1] = vorn_jit_import_emit_iconst(st->cfg, assignable);
        st->next_ip = after_isinst;
        return IMPORT_OK;
    }
    bool is_cgt = false;
    if (const uint8_t *after = null_compare(st, after_isinst, &is_cgt)) {
        *matched = true;
        // With cgt.un the IL asks whether the result is non-null, with ceq whether it is null. For
        // an assignable class that gives 1 and 0, otherwise 0 and 1.
        return replace_with_constant(st, is_cgt ? assignable : !assignable, after);
    }
    uint32_t unbox_token = 0;
    if (const uint8_t *after = next_in_block(st, after_isinst, VORN_CEE_UNBOX_ANY, &unbox_token)) {
        VornClass *unbox_class = token_class(st, unbox_token);
        if (!unbox_class) {
            *matched = true;
            return type_load_failure(st->cfg);
        }
        // With all three classes equal the sequence returns the value it started from, so val goes
        // back unboxed. If they differ, the unbox could throw, and the ordinary code is left to do
        // so.
        if (is_plain_class(unbox_class) && klass == target && target == unbox_class) {
            *matched = true;
            st->sp[-1] = val;
            st->next_ip = after;
        }
    }
    // Reached with *matched false when nothing applied, and the result is then IMPORT_OK. Callers
    // must therefore test *matched before they use the result.
    return IMPORT_OK;
}

// The method a call token names in the method being imported; null when it does not resolve.
VornMethod *token_method(VornImportState *st, uint32_t token)
{
    VornMethod *m = st->method;
    VornError error;
    error_init(&error);
    VornMethod *callee = vorn_get_method_checked(m->klass->image, token, nullptr,
                                                 m->is_inflated ? vorn_method_get_context(m) : nullptr, &error);
    // The error is discarded because a token that does not resolve only means that no peephole
    // applies; both callers treat null as no match.
    vorn_error_cleanup(&error);
    return callee;
}

// The declaring class and the signature are checked along with the name, so another method called
// HasFlag does not match.
bool is_enum_has_flag(VornMethod *callee)
{
    if (!callee || callee->klass != vorn_defaults.enum_class || strcmp(callee->name, "HasFlag") != 0)
        return false;
    VornMethodSignature *sig = vorn_method_signature(callee);
    return sig && sig->hasthis && sig->param_count == 1;
}

// box of an enum flag, constrained. to the same enum, callvirt Enum.HasFlag: an inline test. The
// enum value's address must be the managed pointer below the boxed flag.
VornImportResult fold_has_flag(VornImportState *st, VornClass *klass, VornInst *flag, bool *matched)
{
    *matched = false;
    uint32_t constrained_token = 0;
    uint32_t method_token = 0;
    // The constrained. prefix and the callvirt must directly follow the box, with both starting
    // inside the current block.
    const uint8_t *after_constrained = next_in_block(st, st->next_ip, VORN_CEE_CONSTRAINED, &constrained_token);
    const uint8_t *after_call = after_constrained
                                    ? next_in_block(st, after_constrained, VORN_CEE_CALLVIRT, &method_token)
                                    : nullptr;
    if (!after_call || !is_enum_has_flag(token_method(st, method_token)))
        return IMPORT_OK;
    VornClass *constrained = token_class(st, constrained_token);
    if (!constrained) {
        *matched = true;
        return type_load_failure(st->cfg);
    }
    // The depth is tested before sp[-2] is read. The boxed class must equal the constrained one,
    // since the inline test treats both values as the same enum.
    if (constrained != klass || import_depth(st) < 2 || st->sp[-2]->type != EVAL_STACK_MANAGED_PTR)
        return IMPORT_OK;
    *matched = true;
    VornInst *res = mini_handle_enum_has_flag(st->cfg, klass, st->sp[-2], -1, flag);
    // Pops the flag and the enum's address and pushes one result, the net effect of the call. The
    // skipped box needs no undoing, as nothing was emitted for it.
    st->sp -= 2;
    *st->sp++ = res;
    st->next_ip = after_call;
    return IMPORT_OK;
}

// Requires the method to be declared on Object itself, so a type that hides GetType with its own
// method is not folded.
bool is_object_get_type(VornMethod *callee)
{
    return callee && callee->klass == vorn_defaults.object_class && callee->name &&
           strcmp(callee->name, "GetType") == 0;
}

// box then Object.GetType(): the boxed class's type object as a constant, when the class is the
// one its own token names (a generic instance is not). Nullable is never folded: its box is
// the underlying value or null, whose GetType differs.
VornImportResult fold_box_get_type(VornImportState *st, VornClass *klass, bool *matched)
{
    VornCfg *cfg = st->cfg;
    *matched = false;
    uint32_t token = 0;
    // Both call forms are accepted: the boxed receiver is never null, and GetType is not virtual,
    // so they give the same result.
    const uint8_t *after = next_in_block(st, st->next_ip, VORN_CEE_CALL, &token);
    if (!after)
        after = next_in_block(st, st->next_ip, VORN_CEE_CALLVIRT, &token);
    if (!after || !is_object_get_type(token_method(st, token)))
        return IMPORT_OK;
    if (!vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        *matched = true;
        return type_load_failure(cfg);
    }
    VornError error;
    error_init(&error);
    // Loads the class again from its own token and compares the two, because the constant is
    // described by that token. A class without a token gives null here and is not folded.
    VornClass *named = klass->type_token ? vorn_class_get_checked(klass->image, klass->type_token, &error) : nullptr;
    vorn_error_cleanup(&error);
    if (named != klass)
        return IMPORT_OK;
    VornInst *ins;
    // Precompiled code cannot contain the address of an object from the compiling process, so it
    // records a patch that finds the type object from the token. Otherwise the object is created
    // now and its address embedded.
    if (cfg->aot_mode) {
        VornJumpInfoToken *target = vorn_jump_info_token_new2(cfg->mempool, klass->image, klass->type_token, nullptr);
        ins = vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_TYPE_FROM_HANDLE, target, nullptr);
    } else {
        error_init(&error);
        VornObject *obj = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
        if (!is_ok(&error) || !obj) {
            *matched = true;
            vorn_error_move(cfg->error, &error);
            vorn_cfg_set_exception(cfg, obj ? VORN_EXCEPTION_ERROR_RECORD : VORN_EXCEPTION_TYPE_LOAD);
            return IMPORT_EXCEPTION;
        }
        ins = vorn_jit_import_emit_pconst(cfg, obj);
    }
    *matched = true;
    ins->type = EVAL_STACK_OBJECT;
    ins->klass = vorn_defaults.systemtype_class;
    st->sp[-1] = ins;
    st->next_ip = after;
    return IMPORT_OK;
}

// The peepholes of a converted value-type value; *matched when one applied.
VornImportResult box_peepholes(VornImportState *st, VornClass *klass, VornInst *val, bool *matched)
{
    *matched = false;
    // Tried before the plain-class test below and only with intrinsics enabled. The remaining
    // folds each start with a different instruction after the box, so at most one of them can
    // match and their order does not affect the result.
    if ((st->cfg->opt & VORN_OPT_INTRINS) && m_class_is_enumtype(klass)) {
        VornImportResult r = fold_has_flag(st, klass, val, matched);
        if (*matched)
            return r;
    }
    if (!is_plain_class(klass))
        return IMPORT_OK;
    uint32_t token = 0;
    if (const uint8_t *after = next_in_block(st, st->next_ip, VORN_CEE_UNBOX_ANY, &token)) {
        VornClass *unbox_class = token_class(st, token);
        if (!unbox_class) {
            *matched = true;
            return type_load_failure(st->cfg);
        }
        // Boxing and unboxing to the same class cancel out, leaving the converted value. With
        // another class the box is emitted and the unbox is imported as usual.
        if (unbox_class == klass) {
            *matched = true;
            st->sp[-1] = val;
            st->next_ip = after;
            return IMPORT_OK;
        }
    }
    VornImportResult got = fold_box_get_type(st, klass, matched);
    if (*matched)
        return got;
    bool is_cgt = false;
    if (const uint8_t *after = null_compare(st, st->next_ip, &is_cgt)) {
        *matched = true;
        // A fresh box compared with null: cgt.un asks if it is non-null and gives 1, ceq asks if
        // it is null and gives 0.
        return replace_with_constant(st, is_cgt ? 1 : 0, after);
    }
    VornImportResult r = fold_box_isinst(st, klass, val, matched);
    if (*matched)
        return r;
    if (const uint8_t *branch = conditional_branch(st, st->next_ip)) {
        *matched = true;
        return fold_box_branch(st, branch);
    }
    return IMPORT_OK;
}

// Works in stages: load the class, let references through untouched, convert and check the value,
// try the peepholes, and only then emit a box. A matched peephole returns its own result and no
// allocation is emitted.
VornImportResult op_box(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *val = st->sp[-1];
    VornClass *klass = token_class(st, st->token);
    if (!klass)
        return type_load_failure(cfg);
    VornType *type = m_class_get_byval_arg(klass);
    // A reference type, including a type variable of code shared over reference types: boxing
    // leaves the reference as it is.
    if (!m_class_is_valuetype(klass) && (!vorn_type_is_generic_parameter(type) || mini_type_is_reference(type)))
        return IMPORT_OK;
    if (type->type == VORN_TYPE_VOID || klass == vorn_defaults.void_class)
        return IMPORT_UNVERIFIED;
    // The conversion must come before the compatibility test and the peepholes, since folds such
    // as box then unbox.any hand this value back as the result.
    val = convert_value(cfg, type, val);
    if (target_type_is_incompatible(cfg, type, val))
        return IMPORT_UNVERIFIED;
    st->sp[-1] = val;
    int context_used = context_of(cfg, klass);
    bool matched = false;
    VornImportResult r = box_peepholes(st, klass, val, &matched);
    if (matched)
        return r;
    VornInst *res;
    // An enum whose class needs no context becomes a single box instruction. A constant is carried
    // in the instruction itself, so boxing the constant 3 gives OP_BOX_ICONST with inst_c0 3 and
    // no source register.
    if (m_class_is_enumtype(klass) && !context_used) {
        res = vorn_inst_new(cfg, val->opcode == OP_ICONST ? OP_BOX_ICONST : OP_BOX);
        if (res->opcode == OP_BOX_ICONST)
            res->inst_c0 = val->inst_c0;
        else
            res->sreg1 = val->dreg;
        res->dreg = vorn_alloc_ireg_ref(cfg);
        res->klass = klass;
        res->type = EVAL_STACK_OBJECT;
        add_ins(cfg->cbb, res);
    } else {
        res = mini_emit_box(cfg, val, klass, context_used);
    }
    // A failure can show up as a null result or as an exception recorded on cfg, so both are
    // tested before the stack is changed.
    if (!res || cfg->exception_type != VORN_EXCEPTION_NONE)
        return IMPORT_EXCEPTION;
    st->sp[-1] = res;
    st->inline_cost += 1;
    return IMPORT_OK;
}

} // namespace

// Gives code outside this file the same cast instruction. It does not check the operand's stack
// type as op_cast does, so the caller must pass an object reference.
VornInst *mini_emit_castclass(VornCfg *cfg, VornInst *obj, VornClass *klass)
{
    return emit_type_check(cfg, OP_CASTCLASS, obj, klass);
}

// The table is indexed by opcode, so it must be large enough for the highest opcode stored here.
void vorn_import_register_objects(VornImportHandler *t)
{
    t[VORN_CEE_CASTCLASS] = t[VORN_CEE_ISINST] = op_cast;
    t[VORN_CEE_UNBOX] = op_unbox;
    t[VORN_CEE_UNBOX_ANY] = op_unbox_any;
    t[VORN_CEE_BOX] = op_box;
}
