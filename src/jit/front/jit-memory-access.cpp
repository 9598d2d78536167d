// Typed loads and stores through addresses and whole-value copies (see jit-memory-access.h).
// Expansion is bounded: a constant copy or fill is inline only while size / alignment is at most
// 16, a barrier-aware unrolled copy covers at most five slots, and stores to visible stack
// destinations skip the write barrier.
#include "jit/front/jit-memory-access.h"

#include <initializer_list>

#include "engine/runtime/debug-options.h"
#include "engine/patch/jump-info.h"
#include "engine/compile/optimization-flags.h"
#include "engine/generic-sharing/sharing-types.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-memcpy.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/front/jit-method-to-ir-vtypes.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "jit/front/jit-simd-families.h"
#include "jit/front/jit-simd.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/types/vtable.h"

constexpr int POINTER_SIZE = 8;
// Inline copies and fills take at most this many steps of the alignment.
constexpr int MAX_INLINE_STEPS = 16;
// Barrier-aware unrolled copies cover at most this many bytes (five slots).
constexpr int MAX_WB_UNROLLED_SIZE = 40;

static bool weak_memory_model(void) { return mini_debug_options.weak_memory_model != 0; }

static bool is_write_barrier_wrapper(VornCfg *cfg)
{
    return cfg->method && cfg->method->wrapper_type == VORN_WRAPPER_WRITE_BARRIER;
}

static bool intrinsics_on(VornCfg *cfg) { return (cfg->opt & VORN_OPT_INTRINS) != 0; }

void mini_emit_memcpy_internal(VornCfg *cfg, VornInst *dest, VornInst *src, VornInst *size_ins, int size, int align)
{
    if (!size_ins && intrinsics_on(cfg) && size / align <= MAX_INLINE_STEPS) {
        mini_emit_memcpy(cfg, dest->dreg, 0, src->dreg, 0, size, align);
        return;
    }
    if (!size_ins)
        size_ins = vorn_jit_import_emit_iconst(cfg, size);
    VornInst *args[3] = {dest, src, size_ins};
    vorn_emit_method_call(cfg, mini_get_memcpy_method(), args, nullptr);
}

void mini_emit_memset_internal(VornCfg *cfg, VornInst *dest, VornInst *value_ins, int value, VornInst *size_ins,
                               int size, int align)
{
    if (!value_ins && !size_ins && value == 0 && intrinsics_on(cfg) && size / align <= MAX_INLINE_STEPS) {
        mini_emit_memset(cfg, dest->dreg, 0, size, 0, align);
        return;
    }
    if (!value_ins)
        value_ins = vorn_jit_import_emit_iconst(cfg, value);
    if (!size_ins)
        size_ins = vorn_jit_import_emit_iconst(cfg, size);
    VornInst *args[3] = {dest, value_ins, size_ins};
    vorn_emit_method_call(cfg, mini_get_memset_method(), args, nullptr);
}

// The alignment a block copy or fill may assume.
static int block_align(int flags) { return (flags & VORN_INST_UNALIGNED) ? 1 : 8; }

// A block size known at compile time: a constant the intrinsics may expand. The size is unsigned:
// a constant of 2^31 or more stays an operand of the helper call.
static bool constant_block_size(VornCfg *cfg, VornInst *size_ins, int *size)
{
    if (!intrinsics_on(cfg) || size_ins->opcode != OP_ICONST || size_ins->inst_c0 < 0 || size_ins->inst_c0 > INT32_MAX)
        return false;
    *size = static_cast<int>(size_ins->inst_c0);
    return true;
}

void mini_emit_memory_copy_bytes(VornCfg *cfg, VornInst *dest, VornInst *src, VornInst *size_ins, int flags)
{
    int align = block_align(flags), size = 0;
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
    if (constant_block_size(cfg, size_ins, &size))
        mini_emit_memcpy_internal(cfg, dest, src, nullptr, size, align);
    else
        mini_emit_memcpy_internal(cfg, dest, src, size_ins, 0, align);
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
}

void mini_emit_memory_init_bytes(VornCfg *cfg, VornInst *dest, VornInst *value, VornInst *size_ins, int flags)
{
    int align = block_align(flags), size = 0;
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    if (value->opcode == OP_ICONST && value->inst_c0 == 0 && constant_block_size(cfg, size_ins, &size))
        mini_emit_memset_internal(cfg, dest, nullptr, 0, nullptr, size, align);
    else
        mini_emit_memset_internal(cfg, dest, value, 0, size_ins, 0, align);
}

// A new local of type and its address.
static VornInst *temporary_address(VornCfg *cfg, VornType *type, VornInst **local)
{
    *local = vorn_compile_create_var(cfg, type, OP_LOCAL);
    return vorn_jit_import_emit_ldaddr(cfg, *local);
}

static int type_size(VornType *type)
{
    int32_t align = 0;
    return vorn_type_size(type, &align);
}

VornInst *mini_emit_memory_load(VornCfg *cfg, VornType *type, VornInst *addr, int offset, int flags)
{
    VornInst *value;
    if (flags & VORN_INST_UNALIGNED) {
        if (offset)
            addr = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, vorn_alloc_preg(cfg), addr->dreg, -1, offset);
        VornInst *local;
        VornInst *local_addr = temporary_address(cfg, type, &local);
        mini_emit_memcpy_internal(cfg, local_addr, addr, nullptr, type_size(type), 1);
        value = vorn_jit_import_load_var(cfg, local);
    } else {
        value = vorn_inst_new(cfg, vorn_type_to_load_membase(cfg, type));
        mini_type_to_eval_stack_type(cfg, type, value);
        value->dreg = vorn_alloc_dreg(cfg, static_cast<VornStackType>(value->type));
        value->inst_basereg = addr->dreg;
        value->inst_offset = offset;
        add_ins(cfg->cbb, value);
    }
    value->flags |= static_cast<uint8_t>(flags);
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_ACQ);
    return value;
}

static bool is_null_constant(VornInst *ins) { return ins->opcode == OP_I8CONST && ins->inst_c0 == 0; }

void mini_emit_memory_store(VornCfg *cfg, VornType *type, VornInst *addr, VornInst *value, int flags)
{
    // A type variable of code shared over reference types stores a reference: it takes the
    // release barrier and the write barrier as an object type would.
    bool is_ref = mini_type_is_reference(type);
    if ((flags & VORN_INST_VOLATILE) || (is_ref && !weak_memory_model() && !is_write_barrier_wrapper(cfg)))
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    if (!(flags & VORN_INST_NONULLCHECK) && cfg->explicit_null_checks)
        vorn_emit_null_check(cfg, addr->dreg);
    if (flags & VORN_INST_UNALIGNED) {
        VornInst *local;
        VornInst *local_addr = temporary_address(cfg, type, &local);
        vorn_jit_import_store_var(cfg, local, value);
        mini_emit_memory_copy_internal(cfg, addr, local_addr, vorn_class_from_vorn_type(type), 1, false,
                                       (flags & VORN_INST_STACK_STORE) != 0);
    } else {
        VornInst *store = vorn_inst_new(cfg, vorn_type_to_store_membase(cfg, type));
        store->inst_destbasereg = addr->dreg;
        store->inst_offset = 0;
        store->sreg1 = value->dreg;
        store->klass = vorn_class_from_vorn_type(type);
        store->flags |= static_cast<uint8_t>(flags);
        add_ins(cfg->cbb, store);
    }
    if (cfg->gen_write_barriers && !is_write_barrier_wrapper(cfg) && is_ref && !is_null_constant(value))
        mini_emit_write_barrier(cfg, addr, value);
}

void mini_emit_memory_copy(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass, bool native, int flags)
{
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
    mini_emit_memory_copy_internal(cfg, dest, src, klass, (flags & VORN_INST_UNALIGNED) ? 1 : 0, native,
                                   (flags & VORN_INST_STACK_STORE) != 0);
    if (flags & VORN_INST_VOLATILE)
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_SEQ);
}

// --- write-barrier-aware copies ------------------------------------------------------------------

void create_write_barrier_bitmap(VornCfg *cfg, VornClass *klass, uint32_t *bitmap, int32_t offset)
{
    void *iter = nullptr;
    int32_t header = m_class_is_valuetype(klass) ? VORN_OBJECT_HEADER_SIZE : 0;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        if (vorn_field_get_flags(field) & FIELD_ATTRIBUTE_STATIC)
            continue;
        g_assertf(m_class_is_fields_inited(m_field_get_parent(field)), "%s",
                  "m_class_is_fields_inited (m_field_get_parent (field))");
        int32_t foffset = field->offset - header;
        VornType *ftype = cfg->gshared ? mini_get_underlying_type(field->type) : field->type;
        if (vorn_type_is_reference(ftype)) {
            g_assertf((foffset % POINTER_SIZE) == 0, "%s", "(foffset % TARGET_SIZEOF_VOID_P) == 0");
            *bitmap |= 1u << (((offset + foffset) / POINTER_SIZE) % 32);
        } else if (vorn_type_is_struct(ftype)) {
            VornClass *fclass = vorn_class_from_vorn_type(ftype);
            if (fclass && fclass->has_references)
                create_write_barrier_bitmap(cfg, fclass, bitmap, offset + foffset);
        }
    }
}

static VornInst *load_store_pair(VornCfg *cfg, int load, int store, int32_t tmp, int32_t src, int32_t soffset,
                                 int32_t dest, int32_t doffset)
{
    vorn_jit_import_emit(cfg, load, tmp, src, -1, 0)->inst_offset = soffset;
    VornInst *st = vorn_jit_import_emit(cfg, store, dest, tmp, -1, 0);
    st->inst_offset = doffset;
    return st;
}

// Plain copy of the size bytes at offset that follow the last whole word, by widths 4, 2 and 1:
// they hold no reference (the type loader refuses a misaligned one).
static void copy_plain_tail(VornCfg *cfg, int32_t tmp, int32_t src, int32_t dest, int32_t offset, int size)
{
    for (int width : {4, 2, 1}) {
        int load = width == 4 ? OP_LOADI4_MEMBASE : width == 2 ? OP_LOADI2_MEMBASE : OP_LOADI1_MEMBASE;
        int store = width == 4 ? OP_STOREI4_MEMBASE_REG : width == 2 ? OP_STOREI2_MEMBASE_REG : OP_STOREI1_MEMBASE_REG;
        for (; size >= width; size -= width, offset += width)
            load_store_pair(cfg, load, store, tmp, src, offset, dest, offset);
    }
}

bool mini_emit_wb_aware_memcpy(VornCfg *cfg, VornClass *klass, VornInst *iargs[4], int size, int align)
{
    if (size > MAX_WB_UNROLLED_SIZE || align < POINTER_SIZE)
        return false;
    uint32_t bitmap = 0;
    create_write_barrier_bitmap(cfg, klass, &bitmap, 0);
    int32_t dest_ptr = vorn_alloc_preg(cfg), tmp = vorn_alloc_preg(cfg), dest_reg = iargs[0]->dreg;
    iargs[0] = vorn_jit_import_emit(cfg, OP_MOVE, dest_ptr, iargs[0]->dreg, -1, 0);
    if ((bitmap & 1) && !weak_memory_model())
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    int32_t offset = 0;
    while (size >= POINTER_SIZE) {
        VornInst *load = vorn_jit_import_emit(cfg, OP_LOAD_MEMBASE, tmp, iargs[1]->dreg, -1, 0);
        load->inst_offset = offset;
        vorn_jit_import_emit(cfg, OP_STOREI8_MEMBASE_REG, dest_ptr, tmp, -1, 0)->inst_offset = 0;
        if (bitmap & 1)
            mini_emit_write_barrier(cfg, iargs[0], load);
        offset += POINTER_SIZE;
        size -= POINTER_SIZE;
        bitmap >>= 1;
        if (size >= POINTER_SIZE)
            iargs[0] = vorn_jit_import_emit(cfg, OP_LONG_ADD_IMM, dest_ptr, dest_ptr, -1, POINTER_SIZE);
    }
    copy_plain_tail(cfg, tmp, iargs[1]->dreg, dest_reg, offset, size);
    return true;
}

// --- whole-value copies --------------------------------------------------------------------------

// The destination is visibly a stack slot: no collector needs to see the stored references.
static bool visibly_on_stack(VornCfg *cfg, VornInst *dest)
{
    return dest->opcode == OP_LDADDR || (dest->opcode == OP_ADD_IMM && dest->sreg1 == cfg->frame_reg);
}

static void copy_one_reference(VornCfg *cfg, VornInst *dest, VornInst *src)
{
    VornInst *load = vorn_jit_import_emit(cfg, OP_LOAD_MEMBASE, vorn_alloc_ireg_ref(cfg), src->dreg, -1, 0);
    load->inst_offset = 0;
    load->type = EVAL_STACK_OBJECT;
    if (!weak_memory_model())
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    vorn_jit_import_emit(cfg, OP_STORE_MEMBASE_REG, dest->dreg, load->dreg, -1, 0)->inst_offset = 0;
    mini_emit_write_barrier(cfg, dest, load);
}

// The class the barrier-aware copy helper walks: the instantiation's in shared code that depends
// on it. The helper finds the reference slots through the class's collector descriptor, which a
// struct never boxed nor given a vtable does not have yet: it is computed now, or the helper would
// copy without barriers.
static VornInst *value_copy_class(VornCfg *cfg, VornClass *klass)
{
    if (int context_used = cfg->gshared ? mini_class_check_context_used(cfg, klass) : 0)
        return mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_KLASS);
    if (!cfg->aot_mode)
        vorn_class_compute_gc_descriptor(klass);
    return vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_CLASS, klass, klass);
}

static void copy_with_barriers(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass, int size, int align)
{
    VornInst *iargs[4] = {dest, src, nullptr, nullptr};
    if (intrinsics_on(cfg) && mini_emit_wb_aware_memcpy(cfg, klass, iargs, size, align))
        return;
    if (align >= POINTER_SIZE) {
        // The range copy takes the whole words only: rounding the size up would write into
        // whatever follows the value (an explicit size such as 44 is no multiple of 8).
        int words = size & ~(POINTER_SIZE - 1);
        VornInst *args[3] = {dest, src, vorn_jit_import_emit_iconst(cfg, words)};
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy, args);
        if (size > words)
            copy_plain_tail(cfg, vorn_alloc_preg(cfg), src->dreg, dest->dreg, words, size - words);
        return;
    }
    VornInst *args[3] = {dest, src, value_copy_class(cfg, klass)};
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_value_copy_internal, args);
}

// A copy of a value whose size only the instantiation knows (code shared over value types): the
// size and a copy routine for it come from the method's gsharedvt runtime info; where the
// collector must see the copy, the class goes to the barrier-aware copy helper instead.
static void copy_variable_size(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass, bool stack_store)
{
    if (cfg->gen_write_barriers && !stack_store && !visibly_on_stack(cfg, dest)) {
        VornInst *klass_ins =
            mini_emit_get_rgctx_klass(cfg, mini_class_check_context_used(cfg, klass), klass, VORN_RGCTX_INFO_KLASS);
        VornInst *args[3] = {dest, src, klass_ins};
        vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_gsharedvt_value_copy, args);
        return;
    }
    VornInst *size = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_VALUE_SIZE);
    VornInst *copier = mini_emit_get_gsharedvt_info_klass(cfg, klass, VORN_RGCTX_INFO_MEMCPY);
    VornInst *args[3] = {dest, src, size};
    mini_emit_calli(cfg, vorn_method_signature(mini_get_memcpy_method()), args, copier, nullptr, nullptr);
}

// A Vector256 (no references) copies as its two 16-byte halves; false for any other class.
static bool copy_vector_halves(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass)
{
    VornClass *half = intrinsics_on(cfg) ? vorn_jit_simd_half_class(cfg, klass) : nullptr;
    if (!half)
        return false;
    for (int offset : {0, 16}) {
        VornInst *load = emit_simd_ins(cfg, half, OP_LOADX_MEMBASE, src->dreg, -1);
        load->inst_offset = offset;
        VornInst *store = vorn_jit_import_emit(cfg, OP_STOREX_MEMBASE, dest->dreg, load->dreg, -1, 0);
        store->inst_offset = offset;
        store->klass = half;
    }
    return true;
}

void mini_emit_memory_copy_internal(VornCfg *cfg, VornInst *dest, VornInst *src, VornClass *klass,
                                    int explicit_align, bool native, bool stack_store)
{
    g_assert(klass);
    if (cfg->gshared)
        klass = vorn_class_from_vorn_type(mini_get_underlying_type(m_class_get_byval_arg(klass)));
    if (mini_is_gsharedvt_variable_klass(klass)) {
        copy_variable_size(cfg, dest, src, klass, stack_store);
        return;
    }
    uint32_t class_align = 0;
    int size;
    if (native) {
        VornMarshalType *layout = vorn_marshal_load_type_info(klass);
        size = static_cast<int>(layout->native_size);
        class_align = layout->min_align;
    } else {
        size = vorn_class_value_size(klass, &class_align);
    }
    int align = explicit_align ? 1 : class_align ? static_cast<int>(class_align) : POINTER_SIZE;
    if (vorn_type_is_reference(m_class_get_byval_arg(klass))) {
        copy_one_reference(cfg, dest, src);
        return;
    }
    if (!native && copy_vector_halves(cfg, dest, src, klass))
        return;
    bool barriers = cfg->gen_write_barriers && !native && !stack_store && klass->has_references &&
                    !visibly_on_stack(cfg, dest);
    if (barriers)
        copy_with_barriers(cfg, dest, src, klass, size, align);
    else
        mini_emit_memcpy_internal(cfg, dest, src, nullptr, size, align);
}
