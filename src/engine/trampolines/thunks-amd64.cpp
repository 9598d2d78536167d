// x86-64 delegate and interface thunks (see thunks-amd64.h). The IMT thunk is emitted in two
// passes: sizes first (each item's chunk reserves the largest form of each instruction), then
// code, then the forward branches are patched to their items' code. In precompiled-only mode no
// code is emitted for delegates: their thunks are the core library module's named functions.
#include "engine/trampolines/thunks-amd64.h"

#include <cstddef>
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/runtime/debug-options.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mem-manager.h"
#include "vm/objects/object-layout.h"
#include "engine/diagnostics/code-buffer-event.h"
#include "vm/types/vtable.h"

namespace {

// Writes short machine-code sequences that end in a jump, so the chosen method returns straight to
// the original caller. Each delegate thunk has one writer function, used both for executable
// memory and for heap buffers destined for a precompiled module, which keeps the two
// byte-identical. Interface dispatch runs in order: size_pass fills chunk_size and compare_done,
// the emission loop depends on both and records branch positions, and a last loop patches those
// branches. Finished executable code is announced as a code-buffer event and registered with
// unwind data. Delegate invoke thunks are then cached in static cells that are read without a
// lock.
enum Reg { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11 };

constexpr int kDelegateThunkSize = 64;
// The longest form fills this exactly: 3 bytes for mov rax, rdi, 4 for the target load, 4 for the
// r10 load, 3 for the vtable load and 6 for a jump with a 32-bit displacement make 20.
constexpr int kVirtualThunkSize = 20;
constexpr int32_t kMethodPtr = (int32_t)offsetof(VornDelegate, method_ptr);
constexpr int32_t kTarget = (int32_t)offsetof(VornDelegate, target);
constexpr int32_t kMethod = (int32_t)offsetof(VornDelegate, method);
// These offsets are baked into emitted instructions, including those written for a precompiled
// module, so a layout change has to stop the build.
static_assert(kMethodPtr == 0x10 && kTarget == 0x20 && kMethod == 0x28);
// Integer argument registers in System V order. The shift reads index param_count, so a thunk for
// 4 parameters reads up to r8, and a count above 5 would run past the table.
constexpr int kArgRegs[] = {RDI, RSI, RDX, RCX, R8, R9};

uint8_t *has_target_thunk;
// Indexed by param_count, from 0 to the maximum inclusive. A null cell means that no thunk has
// been stored yet.
uint8_t *static_thunks[VORN_DELEGATE_THUNK_MAX_SHIFTED + 1];

// No thunk here pushes anything or moves rsp, so the unwind program for a function's entry
// describes every instruction of it. Registration takes over `info` and frees it.
void register_info(const char *name, uint8_t *start, uint8_t *end, VornMemManager *mem_manager)
{
    VornTrampInfo *info = vorn_tramp_info_create(name, start, (uint32_t)(end - start), nullptr,
                                                 vorn_unwind_get_cie_program());
    vorn_tramp_info_register(info, mem_manager);
}

// load_reserve and emit_mov_r11 share this test, so the size pass and the emission agree on 6 or
// 10 bytes.
bool fits_imm32(uint64_t v) { return v <= (uint64_t)INT32_MAX; }

void emit_mov_r11(uint8_t *&code, uint64_t value)
{
    if (fits_imm32(value)) {
        amd64_byte(code, 0x41);
        amd64_byte(code, 0xBB);
        amd64_imm32(code, (int64_t)value);
    } else {
        amd64_mov_reg_imm64(code, R11, value);
    }
}

// The invoke thunk's code at `code`; returns its end.
uint8_t *write_delegate_thunk(uint8_t *code, bool has_target, int param_count)
{
    // With no arguments to shift, rdi can stay the delegate and the thunk is a single jump through
    // it.
    if (!has_target && param_count == 0) {
        amd64_jump_rm(code, amd64_mem(RDI, kMethodPtr));
        return code;
    }
    // The delegate moves to rax because rdi is about to receive the target or the first real
    // argument, while the final jump still needs the delegate.
    amd64_mov_reg_rm(code, RAX, amd64_reg_op(RDI), 8);
    if (has_target)
        amd64_mov_reg_membase(code, RDI, RAX, kTarget, 8);
    // Ascending order reads each register before it is overwritten. For two parameters: rdi = rsi,
    // then rsi = rdx. Descending order would copy the last argument into all of them.
    for (int i = 0; !has_target && i < param_count; i++)
        amd64_mov_reg_rm(code, kArgRegs[i], amd64_reg_op(kArgRegs[i + 1]), 8);
    amd64_jump_rm(code, amd64_mem(RAX, kMethodPtr));
    return code;
}

// The name is also the lookup key in precompiled-only mode, so the module writer and the lookup
// must both build it here. The caller frees the string; param_count is ignored when there is a
// target.
char *delegate_thunk_name(bool has_target, int param_count)
{
    return has_target ? vorneg_strdup("delegate_invoke_impl_has_target")
                      : vorneg_g_strdup_printf("delegate_invoke_impl_target_%d", param_count);
}

uint8_t *emit_delegate_thunk(bool has_target, int param_count)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kDelegateThunkSize));
    uint8_t *code = write_delegate_thunk(start, has_target, param_count);
    g_assert((code - start) <= kDelegateThunkSize);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_DELEGATE_INVOKE, nullptr);
    char *name = delegate_thunk_name(has_target, param_count);
    register_info(name, start, code, nullptr);
    // The description made its own copy of the name, so this one can go.
    vorneg_g_free(name);
    return start;
}

// The virtual-invoke thunk's code at `code`; returns its end.
uint8_t *write_virtual_invoke_thunk(uint8_t *code, int offset, bool load_imt_reg)
{
    amd64_mov_reg_rm(code, RAX, amd64_reg_op(RDI), 8);
    amd64_mov_reg_membase(code, RDI, RAX, kTarget, 8);
    // The method must be read while rax still holds the delegate, since the next load replaces rax
    // with the vtable.
    if (load_imt_reg)
        amd64_mov_reg_membase(code, R10, RAX, kMethod, 8);
    amd64_mov_reg_membase(code, RAX, RDI, 0, 8);
    // A negative offset reaches the interface slots stored below the vtable: with 19 slots, slot 0
    // gives (0 - 19) * 8 = -152.
    amd64_jump_rm(code, amd64_mem(RAX, offset));
    return code;
}

// A thunk's description for a precompiled module, over its code in a heap buffer that stays
// allocated (the writer copies it and exits).
VornTrampInfo *thunk_info(char *name, uint8_t *buffer, uint8_t *end)
{
    VornTrampInfo *info = vorn_tramp_info_create(name, buffer, uint32_t(end - buffer), nullptr,
                                                 vorn_unwind_get_cie_program());
    vorneg_g_free(name);
    return info;
}

// Bytes of a key comparison: cmp r10, imm8/imm32, or mov r11, imm64; cmp r10, r11.
int compare_reserve(const VornImtCheckItem *item, bool single_imm)
{
    // The wide form takes 10 bytes for the mov and 3 for the cmp, 13 of the 15 reserved. The imm32
    // form takes exactly 7, and the imm8 form only 4.
    return single_imm || !amd64_is_imm32((int64_t)(uintptr_t)item->key) ? 15 : 7;
}

int load_reserve(uint64_t value) { return fits_imm32(value) ? 6 : 10; }

// Yields the slot's address, not its content. The thunk jumps through the slot at call time, so an
// implementation stored there later is picked up without new code.
uint64_t slot_address(void **slots, const VornImtCheckItem *item)
{
    return (uint64_t)(uintptr_t)&slots[item->value.vtable_slot];
}

// Runs once per item array: chunk_size is added to, not set, and compare_done stays set, so items
// must arrive with both clear.
int size_pass(void **slots, VornImtCheckItem **items, int count, bool has_fail, bool single_imm)
{
    int size = 0;
    for (int i = 0; i < count; i++) {
        VornImtCheckItem *item = items[i];
        int chunk = 0;
        if (item->is_equals && item->check_target_idx) {
            // The 5 bytes are a 2-byte jne and a 3-byte jump through r11.
            chunk = (item->compare_done ? 0 : compare_reserve(item, single_imm)) + 5;
            chunk += item->has_target_code ? 10 : load_reserve(slot_address(slots, item));
        } else if (item->is_equals) {
            // With a fail trampoline the 43 bytes are compare 15, jne 2, load 10, jump 3, then
            // load 10 and jump 3 for the failure path.
            chunk = has_fail ? 43 : 3 + load_reserve(slot_address(slots, item));
        } else {
            chunk = compare_reserve(item, single_imm) + 6;
            // The branch arrives with the flags of this comparison still set, so an equality item
            // there can test them without comparing again. That requires both items to have the
            // same key, and the target to come later in the list so that it is sized after being
            // marked.
            if (item->check_target_idx > 0 && item->check_target_idx < count)
                items[item->check_target_idx]->compare_done = true;
        }
        item->chunk_size = (uint8_t)(item->chunk_size + chunk);
        size += item->chunk_size;
    }
    return size;
}

void emit_compare(uint8_t *&code, const VornImtCheckItem *item, bool single_imm)
{
    int64_t key = (int64_t)(uintptr_t)item->key;
    if (!single_imm && amd64_is_imm8(key)) {
        amd64_alu_rm_imm(code, X86_CMP, amd64_reg_op(R10), (int32_t)key, 8);
    } else if (!single_imm && amd64_is_imm32(key)) {
        // The imm32 form even where a shorter one would do: the size pass counted it.
        amd64_emit_op(code, 0, AMD64_ENC_W, 0x81, 1, X86_CMP, amd64_reg_op(R10));
        amd64_imm32(code, key);
    } else {
        // Wide keys go through r11, because cmp has no 64-bit immediate. r10 must stay intact for
        // later comparisons and for the implementation.
        amd64_mov_reg_imm64(code, R11, (uint64_t)key);
        amd64_alu_reg_rm(code, X86_CMP, R10, amd64_reg_op(R11), 8);
    }
}

// The item's implementation: jmp to its code, or through its vtable slot.
void emit_implementation(uint8_t *&code, void **slots, const VornImtCheckItem *item)
{
    if (item->has_target_code) {
        emit_mov_r11(code, (uint64_t)(uintptr_t)item->value.target_code);
        amd64_jump_reg(code, R11);
    } else {
        emit_mov_r11(code, slot_address(slots, item));
        amd64_jump_rm(code, amd64_mem(R11, 0));
    }
}

void emit_leaf(uint8_t *&code, void **slots, VornImtCheckItem *item, void *fail_tramp, bool single_imm)
{
    bool is_fail_leaf = fail_tramp && !item->check_target_idx;
    // compare_done is overruled on a fail leaf, whose 43-byte chunk has room for the comparison.
    if (!item->compare_done || is_fail_leaf)
        emit_compare(code, item, single_imm);
    item->jmp_code = code;
    amd64_branch8(code, X86_CC_NE, 0, false);
    emit_implementation(code, slots, item);
    if (is_fail_leaf) {
        // On a mismatch, skip the implementation and land on the failure jump emitted next. With a
        // 6-byte load and a 3-byte jump, the displacement is 9. Clearing jmp_code keeps the patch
        // loop away from this finished branch.
        item->jmp_code[1] = (uint8_t)(code - (item->jmp_code + 2));
        item->jmp_code = nullptr;
        emit_mov_r11(code, (uint64_t)(uintptr_t)fail_tramp);
        amd64_jump_reg(code, R11);
    }
}

void emit_range(uint8_t *&code, VornImtCheckItem **items, int index, bool single_imm)
{
    VornImtCheckItem *item = items[index];
    emit_compare(code, item, single_imm);
    item->jmp_code = code;
    int distance = 0;
    // The sum of reserved chunks bounds the real distance from above, since no item may exceed its
    // chunk. Chunks of 21, 30 and 30 give 81 and a short branch; 21 and four of 30 give 141 and
    // need rel32.
    for (int i = index; i < item->check_target_idx; i++)
        distance += items[i]->chunk_size;
    if (item->check_target_idx <= index || amd64_is_imm8(distance))
        amd64_branch8(code, X86_CC_GE, 0, false);
    else
        amd64_branch32(code, X86_CC_GE, 0, false);
}

// Points a recorded branch (rel8 or 0F rel32) at target.
void patch_branch(uint8_t *branch, uint8_t *target)
{
    // The first byte tells the forms apart: 0F opens the 6-byte branch, and a short one is 2
    // bytes. Displacements count from the branch's end.
    if (branch[0] == 0x0F) {
        int32_t disp = (int32_t)(target - (branch + 6));
        memcpy(branch + 2, &disp, 4);
    } else {
        int64_t disp = target - (branch + 2);
        g_assert(amd64_is_imm8(disp));
        branch[1] = (uint8_t)(int8_t)disp;
    }
}

} // namespace

uint8_t *vorn_amd64_get_delegate_invoke_thunk(bool has_target, int param_count)
{
    if (!has_target && (param_count < 0 || param_count > VORN_DELEGATE_THUNK_MAX_SHIFTED))
        return nullptr;
    uint8_t **cell = has_target ? &has_target_thunk : &static_thunks[param_count];
    // Pairs with the release store below, so a thread that sees the pointer also sees the thunk's
    // bytes.
    uint8_t *cached = __atomic_load_n(cell, __ATOMIC_ACQUIRE);
    if (cached)
        return cached;
    uint8_t *thunk;
    if (vorn_ee_features.use_aot_trampolines) {
        char *name = delegate_thunk_name(has_target, param_count);
        thunk = static_cast<uint8_t *>(vorn_aot_get_trampoline(name));
        vorneg_g_free(name);
    } else {
        thunk = emit_delegate_thunk(has_target, param_count);
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // Threads that miss together each produce a thunk and the last store wins; the others still
    // return a usable one. A null lookup result leaves the cell empty, so the next call looks
    // again.
    __atomic_store_n(cell, thunk, __ATOMIC_RELEASE);
    return thunk;
}

void *vorn_arch_get_delegate_virtual_invoke_impl(VornMethodSignature *sig, VornMethod *method, int offset,
                                                 bool load_imt_reg)
{
    (void)sig;
    (void)method;
    // Offset 256 is word 32 and passes, 264 is word 33 and yields null. Negative offsets pass this
    // test.
    if (offset / 8 > VORN_DELEGATE_VIRTUAL_MAX_WORDS)
        return nullptr;
    if (vorn_ee_features.use_aot_trampolines) {
        char *name = vorn_get_delegate_virtual_invoke_impl_name(load_imt_reg, offset);
        void *thunk = vorn_aot_get_trampoline(name);
        vorneg_g_free(name);
        return thunk;
    }
    constexpr int size = kVirtualThunkSize;
    // Nothing is cached here: each call in this mode emits another thunk, so callers keep the
    // result.
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(size));
    uint8_t *code = write_virtual_invoke_thunk(start, offset, load_imt_reg);
    g_assert((code - start) <= size);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_DELEGATE_INVOKE, nullptr);
    char *name = vorn_get_delegate_virtual_invoke_impl_name(load_imt_reg, offset);
    register_info(name, start, code, nullptr);
    vorneg_g_free(name);
    return start;
}

uint8_t *vorn_amd64_emit_imt_thunk(VornMemManager *mem_manager, void **slots, VornImtCheckItem **items, int count,
                                   void *fail_tramp, bool single_imm)
{
    // Must come before any emission, which relies on the chunk sizes and compare_done marks set
    // here.
    int size = size_pass(slots, items, count, fail_tramp != nullptr, single_imm);
    auto *start = static_cast<uint8_t *>(mem_manager ? vorn_mem_manager_code_reserve(mem_manager, size)
                                                     : vorn_global_codeman_reserve(size));
    uint8_t *code = start;
    for (int i = 0; i < count; i++) {
        VornImtCheckItem *item = items[i];
        item->code_target = code;
        // An equality item with neither a next item nor a fail trampoline gets no comparison:
        // whatever key reaches it is sent to its implementation.
        if (!item->is_equals)
            emit_range(code, items, i, single_imm);
        else if (item->check_target_idx || fail_tramp)
            emit_leaf(code, slots, item, fail_tramp, single_imm);
        else
            emit_implementation(code, slots, item);
        g_assert(code - item->code_target <= item->chunk_size);
    }
    for (int i = 0; i < count; i++) {
        VornImtCheckItem *item = items[i];
        // Branches go forward, so their targets' addresses exist only after the first loop. Index
        // 0 means no target, hence the first item can't be branched to.
        if (item->jmp_code && item->check_target_idx)
            patch_branch(item->jmp_code, items[item->check_target_idx]->code_target);
    }
    g_assert(code - start <= size);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_IMT_TRAMPOLINE, nullptr);
    register_info(nullptr, start, code, mem_manager);
    return start;
}

void *vorn_arch_build_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                     void *fail_tramp)
{
    // Taking code memory from the class's own manager ties the thunk to the lifetime of the slots
    // whose addresses it embeds.
    VornMemManager *mm = m_class_get_mem_manager(vtable->klass);
    return vorn_amd64_emit_imt_thunk(mm, vtable->vtable, imt_entries, count, fail_tramp,
                                     mini_get_debug_options()->single_imm_size != 0);
}

// Unlike the cached getter, this does no range check, so callers must pass a param_count within
// the thunk limit when there is no target.
VornTrampInfo *vorn_amd64_delegate_invoke_thunk_info(bool has_target, int param_count)
{
    auto *buffer = static_cast<uint8_t *>(vorneg_malloc0(kDelegateThunkSize));
    uint8_t *end = write_delegate_thunk(buffer, has_target, param_count);
    g_assert((end - buffer) <= kDelegateThunkSize);
    return thunk_info(delegate_thunk_name(has_target, param_count), buffer, end);
}

VornTrampInfo *vorn_amd64_delegate_virtual_invoke_thunk_info(int offset, bool load_imt_reg)
{
    auto *buffer = static_cast<uint8_t *>(vorneg_malloc0(kVirtualThunkSize));
    // The heap copy works because the code has no address of its own in it: it uses only registers
    // and fixed displacements.
    uint8_t *end = write_virtual_invoke_thunk(buffer, offset, load_imt_reg);
    g_assert((end - buffer) <= kVirtualThunkSize);
    return thunk_info(vorn_get_delegate_virtual_invoke_impl_name(load_imt_reg, offset), buffer, end);
}
