// Runtime generic context fetches of shared code (see jit-rgctx-fetch.h). Entries are keyed by
// kind and datum identity, so a value fetched twice is one entry loaded twice; an entry's index
// never changes once appended, because it is the slot order of the method context at run time.
#include "jit/front/jit-rgctx-fetch.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"

namespace {

// Emits the loads by which shared code gets classes, methods, fields and other values that depend
// on its type arguments. A fetch wraps its datum in a pool entry, takes the context's address from
// emit_get_rgctx, finds or appends the entry's slot in the unit's info, and loads that slot.
// Variable-size values have a second info with its own slots and a run-time local area.
// mini_emit_init_method_rgctx must come before any fetch, mini_emit_init_gsharedvt_info after it
// because it fetches too, and mini_gshared_info_finish last, since it moves the entries out of the
// compile's pool.
constexpr uint32_t kFirstCapacity = 16;
// Entries 0 to 5 are read from the context itself and later ones through its entries pointer. The
// runtime that fills the context has to split them at the same index.
constexpr int32_t kInlineEntries = 6;
// This and the next constant are byte offsets into the method context, used directly as load
// displacements.
constexpr int32_t kEntriesWord = offsetof(VornMethodRuntimeGenericContext, entries);
constexpr int32_t kFirstEntryWord = offsetof(VornMethodRuntimeGenericContext, infos);

VornInst *copy_to_new_reg(VornCfg *cfg, VornInst *var)
{
    VornInst *ins = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_preg(cfg), var->dreg, -1, 0);
    ins->type = EVAL_STACK_NATIVE_INT;
    return ins;
}

VornInst *load_word(VornCfg *cfg, VornInst *base, int32_t offset)
{
    VornInst *ins = vorn_jit_import_emit_load(cfg, OP_LOAD_MEMBASE, base->dreg, offset);
    ins->type = EVAL_STACK_NATIVE_INT;
    return ins;
}

// The datum an entry is keyed by: a class by its type, anything else by its target.
void *entry_datum(VornJumpInfo *ji)
{
    switch (ji->type) {
    case VORN_PATCH_INFO_CLASS:
        // Info slots compare data by address, so a class is always represented by its own type.
        // mini_emit_get_gsharedvt_info_klass uses the same form for the second info.
        return m_class_get_byval_arg(static_cast<VornClass *>(ji->data.target));
    case VORN_PATCH_INFO_METHODCONST:
    case VORN_PATCH_INFO_FIELD:
    case VORN_PATCH_INFO_DELEGATE_INFO:
    case VORN_PATCH_INFO_SIGNATURE:
    case VORN_PATCH_INFO_GSHAREDVT_CALL:
    case VORN_PATCH_INFO_GSHAREDVT_METHOD:
    case VORN_PATCH_INFO_VIRT_METHOD:
        // A null datum would make unrelated entries of one info type compare equal.
        g_assertf(ji->data.target, "%s", "data");
        return ji->data.target;
    default:
        g_assert_not_reached();
    }
}

VornJumpInfo *new_jump_info(VornCfg *cfg, VornJumpInfoType type, const void *target)
{
    // Pool memory goes with the compile, so nothing that outlives it may keep this pointer; the
    // info slots take just the datum out of it.
    auto *ji = static_cast<VornJumpInfo *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornJumpInfo)));
    ji->type = type;
    ji->data.target = const_cast<void *>(target);
    return ji;
}

VornRgctxEntry *new_entry(VornCfg *cfg, bool in_mrgctx, VornJumpInfoType type, const void *target, int info_type)
{
    auto *e = static_cast<VornRgctxEntry *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornRgctxEntry)));
    e->in_mrgctx = in_mrgctx;
    // An entry belongs to the method when it depends on the method context, else to the class.
    // Slot lookup reads neither field, just the datum and the info type.
    e->owner = in_mrgctx ? static_cast<void *>(cfg->method) : static_cast<void *>(cfg->method->klass);
    e->data = new_jump_info(cfg, type, target);
    e->info_type = info_type;
    return e;
}

// A two-word pair from the pool, the datum of GSHAREDVT_CALL and VIRT_METHOD entries.
void *new_pair(VornCfg *cfg, void *first, void *second)
{
    // The pair's address is its identity: two calls with the same words give two addresses and so
    // two slots.
    auto **pair = static_cast<void **>(vorn_mempool_alloc0(cfg->mempool, 2 * sizeof(void *)));
    pair[0] = first;
    pair[1] = second;
    return pair;
}

// The size of an entry's datum when the unit made it in its pool (pairs and delegate keys), else 0.
size_t pooled_datum_size(uint32_t info_type)
{
    // A new info type whose datum is made in the pool must be listed here; otherwise its kept
    // entry would point into memory that goes with the unit.
    switch (info_type) {
    case VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE:
    case VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT:
    case VORN_RGCTX_INFO_VIRT_METHOD:
    case VORN_RGCTX_INFO_VIRT_METHOD_CODE:
    case VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE:
    case VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO:
        return 2 * sizeof(void *);
    default:
        return 0;
    }
}

VornMemManager *unit_mem_manager(VornCfg *cfg)
{
    // The info record and its kept entries both take their memory from here, so they share one
    // lifetime.
    return cfg->mem_manager ? cfg->mem_manager : m_method_get_mem_manager(cfg->method);
}

// An info record for cfg's method that lives as long as its code, its entries in the pool until
// the code is final.
VornGSharedMethodInfo *new_method_info(VornCfg *cfg)
{
    // The record's address is passed to the runtime by the compiled code, so it must not move or
    // die with the unit. The entry array may, because it is reached through the record.
    auto *info = static_cast<VornGSharedMethodInfo *>(
        vorn_mem_manager_alloc0(unit_mem_manager(cfg), sizeof(VornGSharedMethodInfo)));
    info->method = cfg->method;
    info->count_entries = kFirstCapacity;
    info->entries = static_cast<VornRuntimeGenericContextInfoTemplate *>(
        vorn_mempool_alloc0(cfg->mempool, kFirstCapacity * sizeof(VornRuntimeGenericContextInfoTemplate)));
    return info;
}

// The index of (info_type, datum) in info, appended when absent; the offset of a variable-size
// local is per local, never shared.
uint32_t info_slot(VornCfg *cfg, VornGSharedMethodInfo *info, uint32_t info_type, void *datum)
{
    // Two locals of the same type would have equal keys, and sharing a slot would give them the
    // same storage, so a local's offset skips the search.
    if (info_type != VORN_RGCTX_INFO_LOCAL_OFFSET)
        for (uint32_t i = 0; i < info->num_entries; ++i)
            if (info->entries[i].info_type == info_type && info->entries[i].data == datum)
                return i;
    return mini_gshared_info_append(cfg, info, info_type, datum);
}

VornInst *new_native_int_var(VornCfg *cfg)
{
    return vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
}

// Moves an info's entries (and the records the unit made for them) into the method's memory
// manager.
void keep_info_entries(VornCfg *cfg, VornGSharedMethodInfo *info)
{
    VornMemManager *mm = unit_mem_manager(cfg);
    // An info without entries still gets room for one, so entries is a real allocation.
    size_t bytes = (info->num_entries ? info->num_entries : 1) * sizeof(VornRuntimeGenericContextInfoTemplate);
    auto *kept = static_cast<VornRuntimeGenericContextInfoTemplate *>(vorn_mem_manager_alloc0(mm, bytes));
    if (info->num_entries)
        memcpy(kept, info->entries, info->num_entries * sizeof(VornRuntimeGenericContextInfoTemplate));
    // Records the unit made for an entry live in its pool, which goes with the unit: the kept
    // entries get their own copies.
    for (uint32_t i = 0; i < info->num_entries; ++i) {
        // Pairs give 16 bytes here and are copied; a size of 0 means the datum was not made in the
        // pool and its pointer is kept.
        if (size_t size = pooled_datum_size(kept[i].info_type)) {
            void *copy = vorn_mem_manager_alloc0(mm, size);
            memcpy(copy, kept[i].data, size);
            kept[i].data = copy;
        }
        // A local's type may belong to the method header the unit frees: its class's own type
        // names the same value.
        if (kept[i].info_type == VORN_RGCTX_INFO_LOCAL_OFFSET)
            kept[i].data = m_class_get_byval_arg(vorn_class_from_vorn_type(static_cast<VornType *>(kept[i].data)));
    }
    info->entries = kept;
    // Capacity now equals the count, so one more append would grow the array back into the pool.
    // No slot may be added after this.
    info->count_entries = info->num_entries;
}

}  // namespace

VornInst *vorn_create_rgctx_var(VornCfg *cfg)
{
    // Created on first demand and then shared, so the whole unit reads its context from one
    // variable.
    if (!cfg->rgctx_var) {
        cfg->rgctx_var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
        // emit_get_rgctx asserts this flag before it copies the variable into a register.
        if (!cfg->llvm_only)
            cfg->rgctx_var->flags |= VORN_INST_VOLATILE;
    }
    return cfg->rgctx_var;
}

VornInst *emit_get_rgctx(VornCfg *cfg, int context_used)
{
    g_assert(cfg->gshared);
    // Once the unit has its info this branch is taken even with context_used 0, and the result is
    // the method context itself. The two paths below return a word loaded from the start of the
    // method context or of the `this` object.
    if (context_used || cfg->gshared_info) {
        g_assert(cfg->rgctx_access == VORN_RGCTX_ACCESS_MRGCTX);
        VornInst *var = vorn_create_rgctx_var(cfg);
        if (cfg->llvm_only)
            return var;
        g_assertf(var->flags & VORN_INST_VOLATILE, "%s", "mrgctx_loc->flags & VORN_INST_VOLATILE");
        return copy_to_new_reg(cfg, var);
    }
    if (cfg->rgctx_access == VORN_RGCTX_ACCESS_MRGCTX)
        return load_word(cfg, copy_to_new_reg(cfg, vorn_create_rgctx_var(cfg)), 0);
    // Argument 0 is taken to be `this`, so this path fits instance methods whose object carries
    // its class.
    VornInst *self = vorn_jit_import_emit(cfg, OP_MOVE, vorn_alloc_preg(cfg), cfg->args[0]->dreg, -1, 0);
    self->type = EVAL_STACK_OBJECT;
    return load_word(cfg, self, 0);
}

uint32_t mini_gshared_info_slot(VornCfg *cfg, VornRgctxEntry *entry)
{
    g_assert(cfg->gshared_info);
    return info_slot(cfg, cfg->gshared_info, uint32_t(entry->info_type), entry_datum(entry->data));
}

uint32_t mini_gshared_info_append(VornCfg *cfg, VornGSharedMethodInfo *info, uint32_t info_type, void *datum)
{
    // The array doubles when full: the 17th entry finds 16 of 16 used, moves to an array of 32 and
    // gets index 16. The old array stays in the pool. A capacity of 0 restarts at the first size.
    if (info->num_entries == info->count_entries) {
        uint32_t capacity = info->count_entries ? info->count_entries * 2 : kFirstCapacity;
        auto *grown = static_cast<VornRuntimeGenericContextInfoTemplate *>(
            vorn_mempool_alloc0(cfg->mempool, capacity * sizeof(VornRuntimeGenericContextInfoTemplate)));
        if (info->num_entries)
            memcpy(grown, info->entries, info->num_entries * sizeof(VornRuntimeGenericContextInfoTemplate));
        info->entries = grown;
        info->count_entries = capacity;
    }
    uint32_t index = info->num_entries++;
    info->entries[index].info_type = info_type;
    info->entries[index].data = datum;
    return index;
}

VornInst *emit_rgctx_fetch(VornCfg *cfg, int context_used, VornRgctxEntry *entry)
{
    VornInst *base = emit_get_rgctx(cfg, context_used);
    // Every shared JIT compile has a per-method info: the call and llvm-only forms of the fetch
    // belong to precompiled code, which this engine does not produce.
    g_assert(cfg->gshared_info && !cfg->llvm_only);
    // The call that prepares the context must already be in the IR, or the loads below could read
    // slots nobody filled.
    g_assert(cfg->init_method_rgctx_ins);
    int32_t index = int32_t(mini_gshared_info_slot(cfg, entry));
    // With 8-byte words, index 2 is one load at 16 bytes past the first inline entry. Index 8
    // takes two: the entries pointer, then offset (8 - 6) * 8 = 16 in that array.
    if (index < kInlineEntries)
        return load_word(cfg, base, kFirstEntryWord + index * int32_t(sizeof(void *)));
    VornInst *overflow = load_word(cfg, base, kEntriesWord);
    return load_word(cfg, overflow, (index - kInlineEntries) * int32_t(sizeof(void *)));
}

VornInst *mini_emit_get_rgctx_klass(VornCfg *cfg, int context_used, VornClass *klass, int rgctx_type)
{
    if (context_used)
        return emit_rgctx_fetch(cfg, context_used, new_entry(cfg, true, VORN_PATCH_INFO_CLASS, klass, rgctx_type));
    // Without a dependency on type arguments the class is known now, so a constant replaces the
    // slot. Just these two forms are supported; another one aborts.
    switch (rgctx_type) {
    case VORN_RGCTX_INFO_KLASS:
        return vorn_jit_import_emit_object_constant(cfg, VORN_PATCH_INFO_CLASS, klass, klass);
    case VORN_RGCTX_INFO_VTABLE:
        // A class whose vtable cannot be made fails the compile with its error (null).
        return mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_VTABLE, klass);
    default:
        g_assert_not_reached();
    }
}

VornInst *vorn_jit_emit_rgctx_method_fetch(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type)
{
    // -1 asks for the dependency to be worked out here; any other value is taken as the caller's
    // answer.
    if (context_used == -1)
        context_used = mini_method_check_context_used(cfg, cmethod);
    if (context_used)
        return emit_rgctx_fetch(cfg, context_used,
                                new_entry(cfg, true, VORN_PATCH_INFO_METHODCONST, cmethod, rgctx_type));
    if (rgctx_type == VORN_RGCTX_INFO_METHOD_RGCTX)
        return mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_METHOD_RGCTX, cmethod);
    return emit_get_rgctx_method(cfg, 0, cmethod, rgctx_type);
}

VornInst *emit_get_rgctx_field(VornCfg *cfg, int context_used, VornClassField *field, int rgctx_type)
{
    // Unlike the class fetch, this has no constant form: with context_used 0 the field still takes
    // a slot, in an entry owned by the class.
    bool in_mrgctx = context_used != 0;
    return emit_rgctx_fetch(cfg, context_used, new_entry(cfg, in_mrgctx, VORN_PATCH_INFO_FIELD, field, rgctx_type));
}

VornInst *emit_get_rgctx_sig(VornCfg *cfg, int context_used, VornMethodSignature *sig, int rgctx_type)
{
    bool in_mrgctx = context_used != 0;
    // Signatures are matched by address, so equal signatures in separate objects take separate
    // slots.
    return emit_rgctx_fetch(cfg, context_used, new_entry(cfg, in_mrgctx, VORN_PATCH_INFO_SIGNATURE, sig, rgctx_type));
}

VornInst *emit_get_rgctx_gsharedvt_call(VornCfg *cfg, int context_used, VornMethodSignature *sig,
                                        VornMethod *cmethod, int rgctx_type)
{
    bool in_mrgctx = context_used != 0;
    // The signature comes first and the method second; a reader of the entry's datum depends on
    // this order.
    void *pair = new_pair(cfg, sig, cmethod);
    return emit_rgctx_fetch(cfg, context_used,
                            new_entry(cfg, in_mrgctx, VORN_PATCH_INFO_GSHAREDVT_CALL, pair, rgctx_type));
}

VornInst *emit_get_rgctx_virt_method(VornCfg *cfg, int context_used, VornClass *klass, VornMethod *virt_method,
                                     int rgctx_type)
{
    if (context_used == -1)
        context_used = mini_class_check_context_used(cfg, klass) | mini_method_check_context_used(cfg, virt_method);
    bool in_mrgctx = context_used != 0;
    void *pair = new_pair(cfg, klass, virt_method);
    return emit_rgctx_fetch(cfg, context_used,
                            new_entry(cfg, in_mrgctx, VORN_PATCH_INFO_VIRT_METHOD, pair, rgctx_type));
}

void mini_emit_init_method_rgctx(VornCfg *cfg)
{
    g_assert(cfg->gshared);
    VornGSharedMethodInfo *info = new_method_info(cfg);
    cfg->gshared_info = info;
    VornInst *var = vorn_create_rgctx_var(cfg);
    // The info is passed by address while still empty. Slots added by later fetches go into the
    // same record, so the runtime sees them when the code runs. Ahead of time the address is not
    // yet known and becomes a patch.
    VornInst *info_ins = cfg->aot_mode ? mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_GSHARED_METHOD_INFO, info)
                                       : vorn_jit_import_emit_pconst(cfg, info);
    VornInst *ctx = copy_to_new_reg(cfg, var);
    VornInst *args[2] = {ctx, info_ins};
    cfg->init_method_rgctx_ins = &vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_mini_init_method_rgctx, args)->inst;
}

void mini_emit_init_gsharedvt_info(VornCfg *cfg)
{
    g_assert(cfg->gsharedvt);
    VornGSharedMethodInfo *info = new_method_info(cfg);
    cfg->gsharedvt_info = info;
    int context_used = mini_method_check_context_used(cfg, cfg->method);
    // The info record is itself the datum of one slot in the method context. It is already in the
    // method's memory manager, so finishing has no need to copy it.
    VornInst *runtime_info = emit_rgctx_fetch(
        cfg, context_used,
        new_entry(cfg, context_used != 0, VORN_PATCH_INFO_GSHAREDVT_METHOD, info, VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO));
    cfg->gsharedvt_info_var = new_native_int_var(cfg);
    vorn_jit_import_emit(cfg, OP_MOVE, cfg->gsharedvt_info_var->dreg, runtime_info->dreg, -1, 0)->type = EVAL_STACK_NATIVE_INT;
    cfg->gsharedvt_locals_var = new_native_int_var(cfg);
    // Word 0 of the runtime info starts with the 32-bit size of the local area; the entries follow
    // from word 1.
    VornInst *size = vorn_jit_import_emit_load(cfg, OP_LOADI4_MEMBASE, cfg->gsharedvt_info_var->dreg, 0);
    size->type = EVAL_STACK_INT32;
    cfg->gsharedvt_locals_size_ins = size;
    // The area is allocated straight into the locals variable, so its base can be read anywhere in
    // the method.
    VornInst *area = vorn_jit_import_emit(cfg, OP_LOCALLOC, cfg->gsharedvt_locals_var->dreg, size->dreg, -1, 0);
    area->type = EVAL_STACK_NATIVE_INT;
    cfg->gsharedvt_locals_var_ins = area;
    cfg->flags |= CFG_USES_ALLOCA;
}

uint32_t get_gsharedvt_info_slot(VornCfg *cfg, void *data, int32_t info_type)
{
    // mini_emit_init_gsharedvt_info must have run, as it creates both the info and the variable
    // the loads start from.
    g_assertf(cfg->gsharedvt_info, "%s", "info");
    return info_slot(cfg, cfg->gsharedvt_info, uint32_t(info_type), data);
}

VornInst *emit_get_gsharedvt_info(VornCfg *cfg, void *data, int32_t info_type)
{
    int32_t index = int32_t(get_gsharedvt_info_slot(cfg, data, info_type));
    VornInst *info = copy_to_new_reg(cfg, cfg->gsharedvt_info_var);
    // The added 1 steps over the size word: index 0 is at offset 8 and index 3 at 32.
    return load_word(cfg, info, (1 + index) * int32_t(sizeof(void *)));
}

VornInst *mini_emit_get_gsharedvt_info_klass(VornCfg *cfg, VornClass *klass, int32_t info_type)
{
    return emit_get_gsharedvt_info(cfg, m_class_get_byval_arg(klass), info_type);
}

void gsharedvt_failure(VornCfg *cfg, int opcode, const char *file, int line)
{
    VornMethod *m = cfg->current_method ? cfg->current_method : cfg->method;
    char *message = vorneg_g_strdup_printf("gsharedvt failed for method %s.%s.%s/%d opcode %s %s:%d",
                                           m_class_get_name_space(m->klass), m_class_get_name(m->klass), m->name,
                                           vorn_method_signature(m)->param_count, vorn_opcode_name(opcode), file, line);
    // cfg owns its message, so an earlier one is released before the new one takes its place.
    vorneg_g_free(cfg->exception_message);
    cfg->exception_message = message;
    if (cfg->verbose >= 2)
        vorneg_g_print("%s\n", message);
    // The failure is just recorded here and control returns, so the caller has to stop importing
    // by itself.
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
}

void mini_gshared_info_finish(VornCfg *cfg)
{
    // The second info's record is a datum in the first, but finishing replaces its entry array and
    // leaves the record in place, so that pointer stays good.
    if (cfg->gsharedvt_info)
        keep_info_entries(cfg, cfg->gsharedvt_info);
    if (cfg->gshared_info)
        keep_info_entries(cfg, cfg->gshared_info);
}

bool need_mrgctx_arg(VornCfg *cfg, VornMethod *cmethod)
{
    // A method that needs a context but passes neither inner test is not refused yet; it goes on
    // to the class test below.
    if (mini_method_needs_mrgctx(cmethod)) {
        if (vorn_method_is_generic_sharable_full(cmethod, true, true, true))
            return true;
        if (cfg->gsharedvt && mini_is_gsharedvt_signature(vorn_method_signature(cmethod)))
            return true;
    }
    uint8_t kind = m_class_get_class_kind(cmethod->klass);
    bool static_or_vt = (cmethod->flags & METHOD_ATTRIBUTE_STATIC) || m_class_is_valuetype(cmethod->klass);
    // An instance method of a reference class can reach its class through `this`. A static method
    // has no `this`, and a value type's `this` carries no class, so those of a generic class may
    // need the argument.
    if (!static_or_vt || (kind != VORN_CLASS_GTD && kind != VORN_CLASS_GINST))
        return false;
    if (!vorn_method_is_generic_sharable_full(cmethod, true, true, true))
        return false;
    VornGenericContext *ctx = vorn_method_get_context_general(cmethod, true);
    // A static, sharable method of a generic class answers true here if it has no type arguments
    // of its own.
    return !ctx || !ctx->method_inst;
}

void gshared_failure(VornCfg *cfg, int opcode, int line)
{
    // Printed from level 3, while gsharedvt_failure prints from level 2 and also stores its text
    // in cfg. The exception is set whatever the level.
    if (cfg->verbose > 2) {
        VornMethod *m = cfg->current_method;
        vorneg_g_print("sharing failed for method %s.%s.%s/%d opcode %s line %d\n", m_class_get_name_space(m->klass),
                       m_class_get_name(m->klass), m->name, vorn_method_signature(m)->param_count,
                       vorn_opcode_name(opcode), line);
    }
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
}
