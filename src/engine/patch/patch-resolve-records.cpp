// Records patch requests carry beyond one compilation: the deep copy of a shared method's info
// table (with the records its entries point to) into a memory manager, and the callee slots of
// the default memory manager that take a method's code address once it is known. Every copy is
// made from the target memory manager, so it lives exactly as long as the code that reads it.
#include "engine/patch/patch-resolve.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/image/mem-manager.h"

namespace {

// A copy of bytes bytes of source in mem_manager; null stays null.
void *copy_into(VornMemManager *mem_manager, const void *source, size_t bytes)
{
    if (!source)
        return nullptr;
    void *copy = vorn_mem_manager_alloc0(mem_manager, (uint32_t)(bytes ? bytes : 1));
    if (bytes)
        memcpy(copy, source, bytes);
    return copy;
}

// The record and its entry array (count entries); the entries' data words still point to the
// original records.
VornGSharedMethodInfo *copy_table(VornMemManager *mem_manager, const VornGSharedMethodInfo *info, uint32_t count)
{
    auto *copy = static_cast<VornGSharedMethodInfo *>(copy_into(mem_manager, info, sizeof(VornGSharedMethodInfo)));
    copy->entries = static_cast<VornRuntimeGenericContextInfoTemplate *>(
        copy_into(mem_manager, info->entries, count * sizeof(VornRuntimeGenericContextInfoTemplate)));
    return copy;
}

// The size of the record an entry's data points to, by the patch kind its info type maps to;
// 0 when the data word is not a record of the compilation (a class, method, field, signature).
size_t entry_record_size(uint32_t info_type)
{
    switch (mini_rgctx_info_type_to_patch_info_type((int)info_type)) {
    case VORN_PATCH_INFO_DELEGATE_INFO:
        return sizeof(VornDelegateInfoKey);
    case VORN_PATCH_INFO_GSHAREDVT_CALL:
    case VORN_PATCH_INFO_VIRT_METHOD:
        return 2 * sizeof(void *);
    default:
        return 0;
    }
}

void *copy_entry_data(VornMemManager *mem_manager, const VornRuntimeGenericContextInfoTemplate &entry)
{
    if (mini_rgctx_info_type_to_patch_info_type((int)entry.info_type) == VORN_PATCH_INFO_GSHAREDVT_METHOD) {
        auto *inner = static_cast<const VornGSharedVtMethodInfo *>(entry.data);
        return inner ? copy_table(mem_manager, inner, inner->count_entries) : nullptr;
    }
    if (size_t bytes = entry_record_size(entry.info_type))
        return copy_into(mem_manager, entry.data, bytes);
    return entry.data;
}

} // namespace

VornGSharedMethodInfo *mini_gshared_method_info_dup(VornMemManager *mem_manager, const VornGSharedMethodInfo *info)
{
    if (!info)
        return nullptr;
    VornGSharedMethodInfo *copy = copy_table(mem_manager, info, info->num_entries);
    for (uint32_t i = 0; i < info->num_entries; ++i)
        copy->entries[i].data = copy_entry_data(mem_manager, info->entries[i]);
    copy->count_entries = info->num_entries;
    return copy;
}

void mini_patch_llvm_jit_callees(VornMethod *method, void *addr)
{
    VornMemManager *mm = mini_get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    if (!jit_mm)
        return;
    vorn_mem_manager_lock(mm);
    if (jit_mm->llvm_jit_callees) {
        auto *slots = static_cast<GSList *>(vorneg_g_hash_table_lookup(jit_mm->llvm_jit_callees, method));
        for (GSList *l = slots; l; l = l->next)
            *static_cast<void **>(l->data) = addr;
    }
    vorn_mem_manager_unlock(mm);
}
