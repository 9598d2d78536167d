// Trampoline descriptions and their registration (see tramp-info.h).
#include "engine/trampolines/tramp-info.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/debugger/native-debugger-records.h"
#include "engine/unwind/unwind.h"
#include "metadata/image/mem-manager.h"
#include "vm/tables/jit-info.h"

namespace {

// Registered copies waiting for start-up, newest first; guarded by jit_mutex.
GSList *tramp_infos;
// False until start-up drains the queue, then true for good. Read and written under jit_mutex,
// like the list.
bool registration_open;

void *copy_alloc0(VornMemManager *mm, size_t size)
{
    return mm ? vorn_mem_manager_alloc0(mm, (uint32_t)size) : vorneg_g_calloc(1, size);
}

// `mm` supplies the JIT info only; a queued copy may itself live on the heap or in another
// manager.
void register_trampoline_jit_info(VornMemManager *mm, VornTrampInfo *copy)
{
    size_t size = vorn_jit_info_size(JIT_INFO_NONE, 0, 0);
    auto *ji = static_cast<VornJitInfo *>(copy_alloc0(mm, size));
    vorn_jit_info_init(ji, nullptr, copy->code, copy->code_size, JIT_INFO_NONE, 0, 0);
    ji->d.tramp_info = copy;
    ji->is_trampoline = 1;
    ji->unwind_info = vorn_cache_unwind_info(copy->uw_info, copy->uw_info_len);
    // Added last, when the entry is complete, because a lookup may find it from here on.
    vorn_jit_info_table_add(ji);
}

// For copies made without a memory manager only; memory from a manager is not freed piece by
// piece.
void free_heap_copy(VornTrampInfo *copy)
{
    vorneg_g_free(copy->name);
    if (copy->owns_uw_info)
        vorneg_g_free(copy->uw_info);
    vorneg_g_free(copy);
}

} // namespace

// Copies the name but takes over both lists, so the caller must not free or reuse them. The code
// is only pointed at.
VornTrampInfo *vorn_tramp_info_create(const char *name, uint8_t *code, uint32_t code_size, GSList *ji,
                                      GSList *unwind_ops)
{
    VornTrampInfo *info = g_new0(VornTrampInfo, 1);
    info->name = name ? vorneg_strdup(name) : nullptr;
    info->code = code;
    info->code_size = (int32_t)code_size;
    info->ji = ji;
    info->unwind_ops = unwind_ops;
    return info;
}

// Accepts null. Frees the description with its name and unwind data, and leaves the code itself
// alone.
void vorn_tramp_info_free(VornTrampInfo *info)
{
    if (!info)
        return;
    vorneg_g_free(info->name);
    for (GSList *l = info->unwind_ops; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_slist_free(info->unwind_ops);
    if (info->owns_uw_info)
        vorneg_g_free(info->uw_info);
    vorneg_g_free(info);
}

void vorn_tramp_info_register(VornTrampInfo *info, VornMemManager *mem_manager)
{
    if (!info)
        return;
    auto *copy = static_cast<VornTrampInfo *>(copy_alloc0(mem_manager, sizeof(VornTrampInfo)));
    copy->heap_copy = !mem_manager;
    copy->code = info->code;
    copy->code_size = info->code_size;
    if (info->name)
        copy->name = mem_manager ? vorn_mem_manager_strdup(mem_manager, info->name) : vorneg_strdup(info->name);
    copy->method = info->method;
    if (info->unwind_ops) {
        // The encoder returns heap bytes. With a memory manager they are moved into its memory and
        // the heap block is freed, so the copy depends on one owner.
        copy->uw_info = vorn_unwind_ops_encode(info->unwind_ops, &copy->uw_info_len);
        copy->owns_uw_info = true;
        if (mem_manager) {
            auto *moved = static_cast<uint8_t *>(vorn_mem_manager_alloc(mem_manager, copy->uw_info_len));
            memcpy(moved, copy->uw_info, copy->uw_info_len);
            vorneg_g_free(copy->uw_info);
            copy->uw_info = moved;
        }
    } else {
        // Without ops, the copy shares the bytes already encoded in the description, which is why
        // ownership is cleared before the description is freed.
        copy->uw_info = info->uw_info;
        copy->uw_info_len = info->uw_info_len;
    }
    vorn_lldb_save_trampoline_info(info);
    vorn_jit_lock();
    // Decided under the lock: a copy is either on the list before start-up takes it or sees
    // registration open, so none is lost in between.
    bool queued = !registration_open;
    if (queued)
        tramp_infos = vorneg_g_slist_prepend(tramp_infos, copy);
    vorn_jit_unlock();
    if (!queued && (copy->uw_info || copy->method))
        register_trampoline_jit_info(mem_manager, copy);
    else if (!queued && copy->heap_copy)
        free_heap_copy(copy); // nothing refers to a copy that gets no JIT info
    // The description's own unwind bytes now belong to the copy when it took them over.
    if (!info->unwind_ops)
        info->owns_uw_info = false;
    vorn_tramp_info_free(info);
}

void vorn_aot_tramp_info_register(VornTrampInfo *info, VornMemManager *mem_manager)
{
    vorn_tramp_info_register(info, mem_manager);
}

void vorn_tramp_info_register_queued(VornMemManager *default_mem_manager)
{
    vorn_jit_lock();
    // Prepending left the newest first, so reversing restores registration order. The list is
    // detached under the lock and processed after it is released.
    GSList *queued = vorneg_g_slist_reverse(tramp_infos);
    tramp_infos = nullptr;
    registration_open = true;
    vorn_jit_unlock();
    for (GSList *l = queued; l; l = l->next) {
        auto *copy = static_cast<VornTrampInfo *>(l->data);
        if (copy->uw_info || copy->method)
            register_trampoline_jit_info(default_mem_manager, copy);
        else if (copy->heap_copy)
            free_heap_copy(copy);  // nothing refers to a copy that gets no JIT info
    }
    // Frees the list nodes only; registered copies stay in use through their JIT info.
    vorneg_g_slist_free(queued);
}
