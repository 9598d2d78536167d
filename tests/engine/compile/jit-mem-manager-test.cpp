// The engine's per-memory-manager record: JIT info records of a collectible manager leave the
// JIT info table with the manager; the record's tables come and go with it.
#include <gtest/gtest.h>

#include "engine/compile/compile-engine.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "metadata/image/mem-manager.h"
#include "vm/tables/jit-info.h"

namespace {

alignas(16) uint8_t collectible_code[64];

VornJitInfo *register_range(VornJitMemManager *jit_mm, VornMethod *method, uint8_t *code, int size)
{
    auto *ji = static_cast<VornJitInfo *>(mini_alloc_jinfo(jit_mm, static_cast<int>(vorn_jit_info_size(0, 0, 0))));
    vorn_jit_info_init(ji, method, code, size, 0, 0, 0);
    vorn_jit_info_table_add(ji);
    return ji;
}

TEST(JitMemManager, ACollectibleManagersJitInfosLeaveTheTableWithIt)
{
    compile_engine::start();
    // Managers are never freed; the static keeps this one reachable for the leak checker.
    static VornMemManager *mm = vorn_mem_manager_new(nullptr, 0, true);
    if (!jit_mm_for_mem_manager(mm))
        init_jit_mem_manager(mm);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    ASSERT_NE(jit_mm, nullptr);
    EXPECT_EQ(jit_mm->mem_manager, mm);
    auto *method = reinterpret_cast<VornMethod *>(&collectible_code[1]);  // a key only
    VornJitInfo *ji = register_range(jit_mm, method, collectible_code, sizeof collectible_code);
    vorn_jit_code_hash_add(jit_mm, ji);
    ASSERT_EQ(jit_mm->jit_infos->len, 1u);
    EXPECT_EQ(vorn_jit_info_table_find_internal(collectible_code + 10, false, false), ji);
    free_jit_mem_manager(mm);
    EXPECT_EQ(mm->runtime_info, nullptr);
    EXPECT_EQ(vorn_jit_info_table_find_internal(collectible_code + 10, false, false), nullptr);
    // Freeing a manager that has no record is harmless.
    free_jit_mem_manager(mm);
}

TEST(JitMemManager, ANonCollectibleManagersJitInfosComeFromItsMemory)
{
    compile_engine::start();
    static VornMemManager *mm = vorn_mem_manager_new(nullptr, 0, false);
    if (!jit_mm_for_mem_manager(mm))
        init_jit_mem_manager(mm);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    void *ji = mini_alloc_jinfo(jit_mm, 64);
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(jit_mm->jit_infos, nullptr) << "only collectible managers keep a list";
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(static_cast<uint8_t *>(ji)[i], 0);
    free_jit_mem_manager(mm);
}

}  // namespace
