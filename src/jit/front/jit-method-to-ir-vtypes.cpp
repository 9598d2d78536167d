// The sizeof, ldind, stind, ldobj (with its stloc and stobj fusions), stobj, cpobj, initobj and
// typed-reference opcodes (mkrefany, refanyval, refanytype), and the value-type zeroing emitter. sizeof gives the size of the token's type as an int32 constant (a
// reference type's size is the pointer size); a TypeSpec token of a non-dynamic image outside a
// generic context is decoded directly, its errors failing the compile with the decoder's
// message. Addresses and typed references on the stack are untrusted IL: a float, a value type
// or another struct where an address or a TypedReference belongs is invalid IL.
#include "jit/front/jit-method-to-ir-vtypes.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-services.h"
#include "jit/amd64/amd64-memcpy.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/il/method-header.h"
#include "metadata/types/inflate.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-signature.h"
#include "jit/ir/mini-type-services.h"
#include "engine/patch/jump-info.h"
#include "engine/generic-sharing/sharing-types.h"
#include "metadata/class/class-members-query.h"
#include "utils/diagnostics/vorn-error.h"

// The layout of System.TypedReference that mkrefany writes and refanyval and refanytype read.
struct VornTypedRef {
    // Address of the byval_arg inside the class that klass names. refanytype loads this word as a
    // RuntimeTypeHandle.
    VornType *type;
    // The address mkrefany was given, not a copy of what it points at, so writes through the
    // result of refanyval reach the original location.
    void *value;
    // Kept beside type so that refanyval can test for the wanted class with one pointer compare.
    VornClass *klass;
};
// The emitted code uses these offsets on a local whose size comes from the managed class, so both
// layouts must agree: three 8-byte words at 0, 8 and 16, 24 bytes in all.
static_assert(offsetof(VornTypedRef, type) == 0 && offsetof(VornTypedRef, value) == 8 &&
              offsetof(VornTypedRef, klass) == 16 && sizeof(VornTypedRef) == 24);

// Values up to this many bytes are zeroed inline; larger ones through String.memset.
constexpr int32_t INLINE_ZEROING_LIMIT = 64;

namespace {

// Table number in the top byte of a token: 0x1b000003 >> 24 is 0x1b, with row 3 in the low three
// bytes.
constexpr uint32_t TYPESPEC_TABLE = 0x1b;

// Folds the size while compiling and appends the constant to the current block; pushing it is left
// to the caller. The alignment is filled in by the size query and not used.
VornInst *size_constant(VornCfg *cfg, VornType *type)
{
    int32_t align = 0;
    VornInst *ins = vorn_inst_new(cfg, OP_ICONST);
    ins->dreg = vorn_alloc_ireg(cfg);
    ins->inst_c0 = vorn_type_size(type, &align);
    ins->type = EVAL_STACK_INT32;
    add_ins(cfg->cbb, ins);
    return ins;
}

// Takes the size from one of three places, tried in order: a directly decoded TypeSpec, the
// runtime info of variable-size shared code, or a constant for the resolved class. Pops nothing
// and pushes one int32.
VornImportResult op_sizeof(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornMethod *m = st->method;
    VornGenericContext *context = m->is_inflated ? vorn_method_get_context(m) : nullptr;
    VornImage *image = m->klass->image;
    // With a generic context the TypeSpec may contain type variables that must be replaced first,
    // so such tokens go through mini_get_class below.
    if ((st->token >> 24) == TYPESPEC_TABLE && !image->dynamic && !context) {
        VornError error;
        error_init(&error);
        VornType *type = vorn_type_create_from_typespec_checked(image, st->token, &error);
        // A null type and a set error both count as failure. The error moves into the unit's
        // record before the exception kind is set, because that kind refers to the record.
        if (!type || !is_ok(&error)) {
            vorn_error_move(cfg->error, &error);
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return IMPORT_EXCEPTION;
        }
        return vorn_jit_import_push(st, size_constant(cfg, type)) ? IMPORT_OK : IMPORT_UNVERIFIED;
    }
    VornClass *klass = mini_get_class(m, st->token, context);
    // The failure flag is read again after initialisation because initialising can itself mark the
    // class as failed.
    if (!klass || vorn_class_has_failure(klass) || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        break_on_unverified();
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
        return IMPORT_EXCEPTION;
    }
    // Here the size differs between the instantiations that run this code, so it is fetched at run
    // time. This case returns before the context test below, which would give up on the unit.
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(klass)) {
        VornInst *size = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_CLASS_SIZEOF);
        size->type = EVAL_STACK_INT32;
        return vorn_jit_import_push(st, size) ? IMPORT_OK : IMPORT_UNVERIFIED;
    }
    // A constant would be shared by all instantiations of this code, so a class that depends on
    // the context fails the sharing attempt instead.
    if (cfg->gshared && mini_class_check_context_used(cfg, klass)) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return IMPORT_EXCEPTION;
    }
    return vorn_jit_import_push(st, size_constant(cfg, m_class_get_byval_arg(klass))) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// --- initobj --------------------------------------------------------------------------------------

VornImportResult type_load_failure(VornCfg *cfg)
{
    break_on_unverified();
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    return IMPORT_EXCEPTION;
}

// The initialised class a type token names; null with the unit failed.
VornClass *token_class(VornImportState *st)
{
    VornMethod *m = st->method;
    VornClass *klass = mini_get_class(m, st->token, m->is_inflated ? vorn_method_get_context(m) : nullptr);
    // The class is tested both before and after initialisation. The failure is recorded here, so
    // callers that get null just return IMPORT_EXCEPTION.
    if (!klass || vorn_class_has_failure(klass) || !vorn_class_init_internal(klass) || vorn_class_has_failure(klass)) {
        type_load_failure(st->cfg);
        return nullptr;
    }
    return klass;
}

// Unmanaged pointers have the native int type on the evaluation stack, hence the second case.
// Object references, int32, floats and value types are refused.
bool is_address(VornInst *ins) { return ins->type == EVAL_STACK_MANAGED_PTR || ins->type == EVAL_STACK_NATIVE_INT; }

VornImportResult sharing_failure(VornCfg *cfg)
{
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
    return IMPORT_EXCEPTION;
}

// The class as an instruction: fetched from the method context when shared code depends on it.
VornInst *class_instruction(VornCfg *cfg, VornClass *klass)
{
    // Zero means that the class is the same for every user of the code, so its pointer can be a
    // constant; only shared code asks the question.
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0;
    if (context_used)
        return mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_KLASS);
    return vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_CLASS, klass, klass);
}

// Pops the address and pushes nothing. A reference is cleared by one null store, anything else by
// mini_emit_initobj.
VornImportResult op_initobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    VornInst *addr = *--st->sp;
    if (!is_address(addr))
        return IMPORT_UNVERIFIED;
    // A type variable of shared code is a reference or clears as the value type it stands for.
    bool variable_size = cfg->gsharedvt && mini_is_gsharedvt_klass(klass);
    if (!variable_size && mini_type_is_reference(m_class_get_byval_arg(klass))) {
        // The last argument is the immediate 0, so this writes a null reference of one pointer
        // word.
        VornInst *store = vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_IMM, addr->dreg, -1, -1, 0);
        store->inst_offset = 0;
    } else {
        mini_emit_initobj(cfg, addr, st->ip, klass);
    }
    st->inline_cost += 1;
    return IMPORT_OK;
}

// --- ldobj, stobj, cpobj ------------------------------------------------------------------------

constexpr uint8_t STLOC_0_BYTE = 0x0a, STLOC_3_BYTE = 0x0d, STLOC_S_BYTE = 0x13, STOBJ_BYTE = 0x81;

// The instruction at ip lies in the current block (no block starts there).
bool in_current_block(VornImportState *st, const uint8_t *ip)
{
    // The fusions consume the following instruction together with the current one. If a branch
    // could land on that instruction, its block would lose the work, so a block start there must
    // stop the fusion.
    VornCfg *cfg = st->cfg;
    int64_t offset = ip - st->start;
    // Checked before the offset is used as an index into the block map.
    if (offset >= static_cast<int64_t>(cfg->block_at_il_offset_len))
        return false;
    VornBasicBlock *bb = cfg->block_at_il_offset[offset];
    return !bb || bb == cfg->cbb;
}

// ldobj; stloc: the load goes straight into the local. *fused false leaves the plain path,
// including when stloc would reject the loaded value (it then reports the invalid IL).
VornImportResult fuse_ldobj_stloc(VornImportState *st, VornClass *klass, VornInst *addr, bool *fused)
{
    VornCfg *cfg = st->cfg;
    *fused = false;
    // Every return that leaves *fused false with IMPORT_OK comes before the stack, the block or
    // next_ip is changed, so the caller can carry on with the plain load.
    if (st->next_ip >= st->end || !in_current_block(st, st->next_ip))
        return IMPORT_OK;
    uint8_t op = *st->next_ip;
    // Just the one-byte forms for locals 0 to 3 and stloc.s are matched; other encodings take the
    // plain path.
    if (!((op >= STLOC_0_BYTE && op <= STLOC_3_BYTE) || op == STLOC_S_BYTE))
        return IMPORT_OK;
    if (op == STLOC_S_BYTE && st->end - st->next_ip < 2)
        return IMPORT_UNVERIFIED;
    // Byte 0x0c gives local 0x0c - 0x0a = 2, while 0x13 followed by 0x05 gives local 5.
    uint32_t n = op == STLOC_S_BYTE ? st->next_ip[1] : static_cast<uint32_t>(op - STLOC_0_BYTE);
    // The index comes straight from the IL, so it is bounded before it selects an entry of the
    // header's or the unit's locals.
    if (n >= st->header->num_locals)
        return IMPORT_UNVERIFIED;
    VornType *type = m_class_get_byval_arg(klass);
    // Built but not yet added to the block: the compatibility test needs its stack type, and a
    // mismatch drops it without a trace in the block.
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
    mini_type_to_eval_stack_type(cfg, type, load);
    if (target_type_is_incompatible(cfg, st->header->locals[n], load))
        return IMPORT_OK;
    // The load writes the local's own register, which saves the temporary and the move of a
    // separate stloc.
    load->dreg = cfg->locals[n]->dreg;
    load->inst_basereg = addr->dreg;
    load->inst_offset = 0;
    load->flags |= static_cast<uint8_t>(st->prefix_flags);
    add_ins(cfg->cbb, load);
    // A volatile read has acquire semantics: the barrier follows the load so that later memory
    // accesses cannot move ahead of it.
    if (st->prefix_flags & PREFIX_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_ACQ);
    // Only the address is popped. The value ldobj would push is the one stloc would pop, so
    // neither touches the stack.
    --st->sp;
    st->next_ip += op == STLOC_S_BYTE ? 2 : 1;
    *fused = true;
    return IMPORT_OK;
}

// ldobj T; stobj T: one copy from the source to the destination below it.
VornImportResult fuse_ldobj_stobj(VornImportState *st, VornClass *klass, bool *fused)
{
    *fused = false;
    // Five bytes are the opcode and its 4-byte token. The length test comes first, so neither read
    // can pass the end of the IL.
    if (st->end - st->next_ip < 5 || *st->next_ip != STOBJ_BYTE || !in_current_block(st, st->next_ip))
        return IMPORT_OK;
    uint32_t token;
    // The token follows a single opcode byte and may be unaligned, hence memcpy.
    memcpy(&token, st->next_ip + 1, 4);
    // Tokens are compared, not classes: two different tokens for one class simply take the plain
    // path.
    if (token != st->token)
        return IMPORT_OK;
    // ldobj alone needs one operand, but the fused stobj also uses the destination beneath it, so
    // the depth is tested here.
    if (import_depth(st) < 2 || !is_address(st->sp[-2]))
        return IMPORT_UNVERIFIED;
    // After the pop, sp[0] is the destination and sp[1] the source; both slots still hold their
    // instructions.
    st->sp -= 2;
    mini_emit_memory_copy(st->cfg, st->sp[0], st->sp[1], klass, false, static_cast<int>(st->prefix_flags));
    st->next_ip += 5;
    *fused = true;
    return IMPORT_OK;
}

// Tries the stloc fusion, then the stobj fusion, then a plain load that replaces the address in
// its stack slot. A fusion may advance next_ip past the instruction it absorbed.
VornImportResult op_ldobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    VornInst *addr = st->sp[-1];
    if (!is_address(addr))
        return IMPORT_UNVERIFIED;
    bool fused = false;
    VornImportResult r = fuse_ldobj_stloc(st, klass, addr, &fused);
    if (r == IMPORT_OK && !fused)
        r = fuse_ldobj_stobj(st, klass, &fused);
    // Both tests matter: a fusion that found invalid IL returns an error with fused still false,
    // and no load may be emitted after that.
    if (r == IMPORT_OK && !fused) {
        if (!(st->prefix_flags & PREFIX_NO_NULLCHECK) && cfg->explicit_null_checks)
            vorn_emit_null_check(cfg, addr->dreg);
        st->sp[-1] = mini_emit_memory_load(cfg, m_class_get_byval_arg(klass), addr, 0, static_cast<int>(st->prefix_flags));
        st->inline_cost += 1;
    }
    // Prefixes apply to one instruction, so they are dropped on the fused and plain paths alike
    // before the next one is imported.
    st->prefix_flags = 0;
    return r;
}

// stobj and stind: value stored through dest, or invalid IL when dest is no address, the value
// does not fit the type, or the caller found the pair invalid already.
static VornImportResult store_to_address(VornImportState *st, VornType *type, VornInst *dest, VornInst *value,
                                         bool invalid)
{
    // The value is tested as it will be stored, after whatever conversion the caller made.
    if (invalid || !is_address(dest) || target_type_is_incompatible(st->cfg, type, value))
        return IMPORT_UNVERIFIED;
    mini_emit_memory_store(st->cfg, type, dest, value, static_cast<int>(st->prefix_flags));
    st->inline_cost += 1;
    st->prefix_flags = 0;
    return IMPORT_OK;
}

VornImportResult op_stobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    // The destination lies below the value, so after the pop sp[0] is the address and sp[1] the
    // value.
    st->sp -= 2;
    VornInst *dest = st->sp[0];
    VornType *type = m_class_get_byval_arg(klass);
    // Converted before store_to_address tests it, so the compatibility check sees the converted
    // value.
    VornInst *value = convert_value(cfg, type, st->sp[1]);
    return store_to_address(st, type, dest, value, false);
}

VornImportResult op_ldind(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *addr = st->sp[-1];
    if (!is_address(addr))
        return IMPORT_UNVERIFIED;
    // Emitted ahead of the load, and only when the unit asks for explicit checks and no prefix
    // waives them.
    if (!(st->prefix_flags & PREFIX_NO_NULLCHECK) && cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, addr->dreg);
    // There is no token: the opcode alone fixes the type, and with it the width and extension of
    // the load.
    VornType *type = m_class_get_byval_arg(ldind_to_type(st->opcode));
    st->sp[-1] = mini_emit_memory_load(cfg, type, addr, 0, static_cast<int>(st->prefix_flags));
    st->prefix_flags = 0;
    return IMPORT_OK;
}

VornImportResult op_stind(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    st->sp -= 2;
    VornInst *dest = st->sp[0];
    VornInst *value = st->sp[1];
    VornType *type = m_class_get_byval_arg(stind_to_type(st->opcode));
    // A float64 on the stack must be narrowed before a 4-byte store. The other stind opcodes pass
    // their value on unconverted.
    if (st->opcode == VORN_CEE_STIND_R4 && value->type == EVAL_STACK_FLOAT64)
        value = convert_value(cfg, type, value);
    // stind.ref takes only an object from the stack; an integer or a pointer would otherwise be
    // stored where a reference is expected.
    return store_to_address(st, type, dest, value, st->opcode == VORN_CEE_STIND_REF && value->type != EVAL_STACK_OBJECT);
}

VornImportResult op_cpobj(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    // Decided before the token is resolved or the stack touched; the unit is given up as a failed
    // sharing attempt.
    if (cfg->gsharedvt)
        return sharing_failure(cfg);
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    st->sp -= 2;
    if (!is_address(st->sp[0]) || !is_address(st->sp[1]))
        return IMPORT_UNVERIFIED;
    // One copy by class covers references and value types. Destination is the lower operand,
    // source the upper one.
    mini_emit_memory_copy(cfg, st->sp[0], st->sp[1], klass, false, static_cast<int>(st->prefix_flags));
    st->prefix_flags = 0;
    return IMPORT_OK;
}

// cpblk and initblk: destination, source or value, and an int32 size.
static VornImportResult op_block(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    st->sp -= 3;
    VornInst *dest = st->sp[0], *second = st->sp[1], *size = st->sp[2];
    bool copy = st->opcode == VORN_CEE_CPBLK;
    // The middle operand has two meanings: cpblk needs a source address there, initblk an int32
    // fill value. The size must be int32 for both.
    if (!is_address(dest) || (copy && !is_address(second)) || (!copy && second->type != EVAL_STACK_INT32) ||
        size->type != EVAL_STACK_INT32)
        return IMPORT_UNVERIFIED;
    if (copy)
        mini_emit_memory_copy_bytes(cfg, dest, second, size, static_cast<int>(st->prefix_flags));
    else
        mini_emit_memory_init_bytes(cfg, dest, second, size, static_cast<int>(st->prefix_flags));
    st->inline_cost += 1;
    st->prefix_flags = 0;
    return IMPORT_OK;
}

// --- typed references -------------------------------------------------------------------------------

bool is_typed_reference(VornInst *ins)
{
    // Being a value type is not enough: the class must be TypedReference itself, since the callers
    // read fixed offsets from it.
    return ins->type == EVAL_STACK_VALUETYPE && ins->klass == vorn_defaults.typed_reference_class;
}

// Fills a fresh local with three 8-byte stores, then pushes the local's value. Pops the address it
// wraps.
VornImportResult op_mkrefany(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->gsharedvt)
        return sharing_failure(cfg);
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    VornInst *value = *--st->sp;
    if (!is_address(value))
        return IMPORT_UNVERIFIED;
    VornInst *local =
        vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.typed_reference_class), OP_LOCAL);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, local);
    VornInst *klass_ins = class_instruction(cfg, klass);
    vorn_jit_import_emit(cfg, OP_STOREI8_MEMBASE_REG, addr->dreg, klass_ins->dreg, -1, 0)->inst_offset =
        offsetof(VornTypedRef, klass);
    // The type is embedded in the class, so its address is the class pointer plus a fixed offset.
    // This also works when the class pointer is fetched from the generic context at run time.
    VornInst *type = vorn_jit_import_emit(cfg, OP_ADD_IMM, vorn_alloc_preg(cfg), klass_ins->dreg, -1,
                                 offsetof(VornClass, byval_arg));
    vorn_jit_import_emit(cfg, OP_STOREI8_MEMBASE_REG, addr->dreg, type->dreg, -1, 0)->inst_offset = offsetof(VornTypedRef, type);
    vorn_jit_import_emit(cfg, OP_STOREI8_MEMBASE_REG, addr->dreg, value->dreg, -1, 0)->inst_offset =
        offsetof(VornTypedRef, value);
    // The local is read only after all three words are stored.
    return vorn_jit_import_push(st, vorn_jit_import_load_var(cfg, local)) ? IMPORT_OK : IMPORT_UNVERIFIED;
}

// The address of the variable holding the typed reference on top of the stack.
VornInst *typed_reference_address(VornCfg *cfg, VornInst *tref)
{
    // The typed reference is a value on the stack, while reading single fields needs memory, so
    // its variable is found and its address taken.
    return vorn_jit_import_emit_ldaddr(
        cfg, vorn_jit_import_variable_of(cfg, tref, m_class_get_byval_arg(vorn_defaults.typed_reference_class)));
}

VornImportResult op_refanyval(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->gsharedvt)
        return sharing_failure(cfg);
    VornClass *klass = token_class(st);
    if (!klass)
        return IMPORT_EXCEPTION;
    if (!is_typed_reference(st->sp[-1]))
        return IMPORT_UNVERIFIED;
    VornInst *addr = typed_reference_address(cfg, st->sp[-1]);
    VornInst *held = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, addr->dreg, offsetof(VornTypedRef, klass));
    VornInst *wanted = class_instruction(cfg, klass);
    // The classes must be identical: a reference made for string and read as object throws,
    // although string derives from object.
    vorn_jit_import_emit(cfg, OP_COMPARE, -1, held->dreg, wanted->dreg, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_NE_UN, "InvalidCastException");
    // Loaded after the check, so the pointer is not handed out under a wrong type.
    VornInst *value = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, addr->dreg, offsetof(VornTypedRef, value));
    value->type = EVAL_STACK_MANAGED_PTR;
    value->klass = klass;
    st->sp[-1] = value;
    return IMPORT_OK;
}

// Needs no class check, because the type word is valid whatever the reference points at. The word
// at offset 0 is read as a RuntimeTypeHandle and replaces the typed reference on the stack.
VornImportResult op_refanytype(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    if (cfg->gsharedvt)
        return sharing_failure(cfg);
    if (!is_typed_reference(st->sp[-1]))
        return IMPORT_UNVERIFIED;
    VornInst *addr = typed_reference_address(cfg, st->sp[-1]);
    VornType *handle_type = m_class_get_byval_arg(vorn_defaults.typehandle_class);
    VornInst *load = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, handle_type));
    mini_type_to_eval_stack_type(cfg, handle_type, load);
    // The register kind depends on the stack type, so this must follow
    // mini_type_to_eval_stack_type.
    load->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(load->type));
    load->inst_basereg = addr->dreg;
    load->inst_offset = offsetof(VornTypedRef, type);
    add_ins(cfg->cbb, load);
    st->sp[-1] = load;
    return IMPORT_OK;
}

} // namespace

// Clears a value whose size only the instantiation knows: the size and a clearing routine come
// from the method's gsharedvt runtime info.
static void clear_variable_size(VornCfg *cfg, VornInst *dest, VornClass *klass)
{
    VornInst *size = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_VALUE_SIZE);
    VornInst *clearer = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_BZERO);
    VornInst *args[2] = {dest, size};
    // An indirect call through the fetched pointer; the bzero method supplies just the signature,
    // with destination and size as arguments.
    mini_emit_calli(cfg, vorn_method_signature(mini_get_bzero_method()), args, clearer, nullptr, nullptr);
}

// Picks one of three ways to clear: a runtime routine for variable sizes, inline stores for small
// values, a memset call for the rest.
void mini_emit_initobj(VornCfg *cfg, VornInst *dest, const uint8_t *, VornClass *klass)
{
    if (cfg->gsharedvt && mini_is_gsharedvt_klass(klass)) {
        clear_variable_size(cfg, dest, klass);
        return;
    }
    vorn_class_init_internal(klass);
    // Reduces the type first, so an enum is measured as its underlying integer type.
    VornClass *value_class = vorn_class_from_vorn_type(mini_get_underlying_type(m_class_get_byval_arg(klass)));
    uint32_t align = 0;
    int32_t size = vorn_class_value_size(value_class, &align);
    // The limit is inclusive: 64 bytes are cleared inline, 72 bytes by the call.
    if (size <= INLINE_ZEROING_LIMIT) {
        // An alignment reported as 0 is passed as 1, the weakest assumption.
        mini_emit_memset(cfg, dest->dreg, 0, size, 0, align ? static_cast<int>(align) : 1);
        return;
    }
    // Order is destination, fill value 0, byte count.
    VornInst *args[3] = {dest, vorn_jit_import_emit_iconst(cfg, 0), vorn_jit_import_emit_iconst(cfg, size)};
    vorn_emit_method_call(cfg, mini_get_memset_method(), args, nullptr);
}

void vorn_import_register_vtypes(VornImportHandler *t)
{
    t[VORN_CEE_SIZEOF] = op_sizeof;
    t[VORN_CEE_INITOBJ] = op_initobj;
    t[VORN_CEE_LDOBJ] = op_ldobj;
    t[VORN_CEE_STOBJ] = op_stobj;
    t[VORN_CEE_CPOBJ] = op_cpobj;
    // cpblk and initblk share a handler, which tells them apart by st->opcode.
    t[VORN_CEE_CPBLK] = op_block;
    t[VORN_CEE_INITBLK] = op_block;
    // The ldind opcodes are contiguous in the IL encoding, and ldind.i lies within this range.
    for (int op = VORN_CEE_LDIND_I1; op <= VORN_CEE_LDIND_REF; ++op)
        t[op] = op_ldind;
    for (int op = VORN_CEE_STIND_REF; op <= VORN_CEE_STIND_R8; ++op)
        t[op] = op_stind;
    // stind.i is encoded apart from the other stind opcodes, so the loop above does not reach it.
    t[VORN_CEE_STIND_I] = op_stind;
    t[VORN_CEE_MKREFANY] = op_mkrefany;
    t[VORN_CEE_REFANYVAL] = op_refanyval;
    t[VORN_CEE_REFANYTYPE] = op_refanytype;
}
