// vorn_codegen (jit-codegen.h): lowering and local allocation of every block, emission into the
// heap buffer, one copy into executable memory, jump tables, patch resolution and commit. The
// records of emission (try holes, variable locations, unwind operations) arrive newest first and
// are put into code order once emission is over.
#include "jit/codegen/jit-codegen.h"
#include "jit/codegen/jit-debug-info.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/amd64/amd64-lower.h"
#include "jit/amd64/amd64-prolog.h"
#include "jit/amd64/amd64-throw.h"
#include "jit/ir/jit-cfg.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/regalloc/jit-regalloc-coalesce.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "utils/memory/vorn-codeman.h"
#include "metadata/profiler/profiler.h"

namespace {

// The kind of the profiler's code-buffer event for a compiled method.
constexpr uint32_t profiler_code_buffer_method = 0;

VornMemManager *unit_mem_manager(VornCfg *cfg)
{
    return cfg->mem_manager ? cfg->mem_manager : vorn_jit_mem_manager(cfg->method);
}

// Dynamic methods: each method's code record lives in its memory manager's dynamic-code table,
// entered (replacing any earlier one) under the manager's lock; freeing the method destroys the
// record's code manager with the code.
VornJitDynamicMethodInfo *enter_dynamic_code(VornMethod *method)
{
    auto *info = g_new0(VornJitDynamicMethodInfo, 1);
    info->code_mp = vorn_code_manager_new_dynamic();
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    g_assert(jit_mm);
    vorn_mem_manager_lock(mm);
    if (!jit_mm->dynamic_code_hash)
        jit_mm->dynamic_code_hash = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorneg_g_hash_table_insert_replace(jit_mm->dynamic_code_hash, method, info, false);
    vorn_mem_manager_unlock(mm);
    return info;
}

GSList *reverse(GSList *list)
{
    GSList *out = nullptr;
    while (list) {
        GSList *next = list->next;
        list->next = out;
        out = list;
        list = next;
    }
    return out;
}

GList *reverse(GList *list)
{
    GList *out = nullptr;
    while (list) {
        GList *next = list->next;
        list->next = out;
        list->prev = next;
        out = list;
        list = next;
    }
    return out;
}

bool is_dynamic(VornCfg *cfg) { return cfg->method && cfg->method->dynamic; }

// Lowering and local allocation, block by block.
void lower_and_allocate(VornCfg *cfg)
{
    bool peephole = cfg->opt & VORN_OPT_PEEPHOLE;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        cfg->spill_count = 0;
        vorn_arch_lowering_pass(cfg, bb);
        if (peephole) {
            vorn_arch_peephole_pass_1(cfg, bb);
            vorn_regalloc_coalesce_global_dests(cfg, bb);
        }
        vorn_local_regalloc(cfg, bb);
        if (peephole)
            vorn_arch_peephole_pass_2(cfg, bb);
        if (cfg->compact_seq_points && !cfg->gen_seq_points)
            vorn_bb_deduplicate_op_il_seq_points(cfg, bb);
    }
}

// A hole for the clause of the block's position in the list of exited clauses, then for each
// outer clause before it.
void record_block_holes(VornCfg *cfg, VornBasicBlock *bb)
{
    for (GList *l = bb->try_hole_clauses; l; l = l->prev)
        vorn_cfg_add_try_hole(cfg, static_cast<VornExitedClause *>(l->data)->clause,
                              cfg->native_code + bb->native_offset, bb);
}

// Prolog, blocks, epilog after exit_bb, throw stubs.
void emit_method(VornCfg *cfg)
{
    uint8_t *code = vorn_arch_emit_prolog(cfg);
    g_assert(code <= (cfg->native_code + cfg->code_size));
    int len = (int)(code - cfg->native_code);
    g_assert((uint32_t)len <= (uint32_t)cfg->code_size);
    cfg->code_length = cfg->prolog_end = len;
    vorn_debug_open_method(cfg);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        bb->native_offset = bb->real_native_offset = cfg->code_length;
        vorn_arch_output_basic_block(cfg, bb);
        bb->native_length = cfg->code_length - bb->native_offset;
        if (bb == cfg->exit_bb) {
            cfg->epilog_begin = cfg->code_length;
            vorn_arch_emit_epilog(cfg);
            cfg->epilog_end = cfg->code_length;
        }
        record_block_holes(cfg, bb);
    }
    vorn_arch_emit_exceptions(cfg);
    cfg->code_size = cfg->code_length;
    cfg->try_hole_list = reverse(cfg->try_hole_list);
    cfg->this_locations = reverse(cfg->this_locations);
    cfg->rgctx_locations = reverse(cfg->rgctx_locations);
    cfg->unwind_ops = reverse(cfg->unwind_ops);
}

struct CodeMemory {
    uint8_t *code;
    int32_t reserved;
};

// Reserve, place the thunk area, copy.
CodeMemory place_code(VornCfg *cfg)
{
    int32_t size = cfg->code_size + cfg->thunk_area_size;
    uint8_t *code;
    if (is_dynamic(cfg)) {
        cfg->dynamic_info = enter_dynamic_code(cfg->method);
        code = static_cast<uint8_t *>(vorn_code_manager_reserve(cfg->dynamic_info->code_mp, size));
    } else {
        code = static_cast<uint8_t *>(vorn_mem_manager_code_reserve(unit_mem_manager(cfg), size));
    }
    vorn_codeman_enable_write();
    g_assert(code);
    if (cfg->thunk_area_size) {
        cfg->thunks_offset = cfg->code_size;
        cfg->thunks = code + cfg->thunks_offset;
        std::memset(cfg->thunks, 0, (size_t)cfg->thunk_area_size);
    }
    std::memcpy(code, cfg->native_code, (size_t)cfg->code_length);
    vorneg_g_free(cfg->native_code);
    cfg->native_code = code;
    return {code, size};
}

void commit_code(VornCfg *cfg, const CodeMemory &mem, int32_t used)
{
    if (cfg->dynamic_info)
        vorn_code_manager_commit(cfg->dynamic_info->code_mp, mem.code, mem.reserved, used);
    else
        vorn_mem_manager_code_commit(unit_mem_manager(cfg), mem.code, mem.reserved, used);
}

// A switch's jump table in the method's code memory: the native offset of each target block.
// The patch keeps its table record, whose table now points at the offsets: resolution turns
// them into addresses and needs the entry count.
void place_jump_table(VornCfg *cfg, VornJumpInfo *ji)
{
    auto *table = static_cast<VornSwitchTable *>(ji->data.target);
    size_t bytes = sizeof(uint64_t) * (size_t)(table->table_size > 0 ? table->table_size : 1);
    uint8_t *slots = cfg->dynamic_info
                         ? static_cast<uint8_t *>(vorn_code_manager_reserve(cfg->dynamic_info->code_mp, (int)bytes))
                         : static_cast<uint8_t *>(vorn_mem_manager_code_reserve(unit_mem_manager(cfg), (int)bytes));
    g_assert(slots);
    for (int32_t i = 0; i < table->table_size; ++i) {
        VornBasicBlock *target = table->table[i];
        uint64_t value = 0;
        if (target) {
            g_assertf(target->native_offset, "%s", "patch_info->data.table->table [i]->native_offset");
            value = (uint64_t)target->native_offset;
        }
        std::memcpy(slots + i * sizeof(uint64_t), &value, sizeof value);
    }
    table->table = reinterpret_cast<VornBasicBlock **>(slots);
}

// Before resolution: switch tables are placed, and an absolute patch the unit recorded a request
// for becomes that request.
void prepare_patches(VornCfg *cfg)
{
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_SWITCH) {
            place_jump_table(cfg, ji);
        } else if (ji->type == VORN_PATCH_INFO_ABS && cfg->abs_patches) {
            auto *abs = static_cast<VornJumpInfo *>(vorneg_g_hash_table_lookup(cfg->abs_patches, ji->data.target));
            if (abs) {
                ji->type = abs->type;
                ji->data = abs->data;
            }
        }
    }
}

bool patch_applies(VornCfg *cfg, const VornJumpInfo *ji)
{
    if (ji->type == VORN_PATCH_INFO_NONE)
        return false;
    return !cfg->compile_aot || ji->type == VORN_PATCH_INFO_BB || ji->type == VORN_PATCH_INFO_LABEL;
}

// Every patch that applies is resolved and written into the code; false with the unit's error record set when a target cannot be resolved.
bool resolve_patches(VornCfg *cfg)
{
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (!patch_applies(cfg, ji))
            continue;
        void *target = vorn_codegen_branch_target(cfg->native_code, ji);
        if (!target)
            target = vorn_resolve_patch_target_ext(unit_mem_manager(cfg), cfg->method, cfg->native_code, ji,
                                                   cfg->run_class_init, cfg->error);
        if (!is_ok(cfg->error)) {
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return false;
        }
        vorn_arch_patch_code_new(cfg, cfg->native_code, ji, static_cast<const uint8_t *>(target));
    }
    return true;
}

bool is_generic_owner(VornMethod *method)
{
    VornClass *klass = method->klass;
    return method->is_generic || method->is_inflated ||
           (klass && (vorn_class_try_get_generic_container(klass) || vorn_class_try_get_generic_class(klass)));
}

} // namespace

uint8_t *vorn_codegen_branch_target(uint8_t *code, const VornJumpInfo *ji)
{
    switch (ji->type) {
    case VORN_PATCH_INFO_BB:
        return code + ji->data.bb->native_offset;
    case VORN_PATCH_INFO_LABEL:
        return code + static_cast<VornInst *>(ji->data.target)->inst_c0;
    default:
        return nullptr;
    }
}

void vorn_codegen(VornCfg *cfg)
{
    lower_and_allocate(cfg);
    emit_method(cfg);
    CodeMemory mem = place_code(cfg);
    prepare_patches(cfg);
    if (cfg->verbose > 0)
        vorneg_g_print("Method %s emitted at %p to %p (code length %d)\n", cfg->method ? cfg->method->name : "?",
                       (void *)cfg->native_code, (void *)(cfg->native_code + cfg->code_length), cfg->code_length);
    if (cfg->gshared)
        g_assert(is_generic_owner(cfg->method));
    if (!resolve_patches(cfg)) {
        // Nothing of the failed code is kept: the reservation goes back and writing stops.
        commit_code(cfg, mem, 0);
        vorn_codeman_disable_write();
        return;
    }
    commit_code(cfg, mem, cfg->code_length);
    vorn_codeman_disable_write();
    if (vorn_profiler_counters.jit_code_buffer_count)
        vorn_profiler_raise_jit_code_buffer(cfg->native_code, (uint64_t)cfg->code_length,
                                            profiler_code_buffer_method, cfg->method);
    vorn_arch_flush_icache(cfg->native_code, cfg->code_length);
    vorn_debug_close_method(cfg);
}

void vorn_postprocess_patches_after_ji_publish(VornCfg *cfg)
{
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
        if (ji->type == VORN_PATCH_INFO_METHOD_JUMP)
            mini_register_jump_site(ji->data.method, cfg->native_code + ji->ip.i);
}

VornRgctxAccess mini_get_rgctx_access_for_method(VornMethod *) { return VORN_RGCTX_ACCESS_MRGCTX; }
