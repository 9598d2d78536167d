// The patch resolver: the value each patch request stands for, written into the code by the back
// end. Requests come from the JIT, but the tokens, fields and methods they name come from
// untrusted images: every failure those can cause becomes an error record (the caller turns it
// into a managed exception), never an abort. Kinds that are resolved elsewhere, or that only
// ahead-of-time code produces, end the process: the JIT never hands them here.
#include "engine/patch/patch-resolve.h"


#include "eglib/glib.h"
#include "engine/debugger/arch-seq-point-info.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/helpers/icall-wrappers.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/trampolines.h"
#include "icall/registry/icall.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/types/class-init.h"
#include "vm/domain/native-library.h"
#include "vm/objects/object-layout.h"
#include "metadata/profiler/profiler.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

constexpr uint32_t TOKEN_INDEX_MASK = 0xFFFFFF;

// The request, the code and the compilation it belongs to.
struct PatchSite {
    VornMemManager *mem_manager;
    VornMethod *method;
    uint8_t *code;
    VornJumpInfo *ji;
    bool run_cctors;
    VornError *error;
};

void *as_value(intptr_t value) { return reinterpret_cast<void *>(value); }

void *unsupported(const PatchSite &s)
{
    vorn_error_set_not_supported(s.error, "patch kind %s", vorn_patch_info_name(s.ji->type));
    return nullptr;
}

VornJitICallInfo *icall_info(const VornJumpInfo *ji)
{
    return vorn_find_jit_icall_info((uint32_t)ji->data.jit_icall_id);
}

// The memory manager records made for the request go to: the given one, else the default.
VornMemManager *request_mem_manager(const PatchSite &s)
{
    return s.mem_manager ? s.mem_manager : mini_get_default_mem_manager();
}

// Room for count words that live as long as the code: the dynamic method's own code manager, or
// the memory manager's code memory (ordinary memory when code is only loaded ahead of time).
uint64_t *switch_table_memory(const PatchSite &s, uint32_t count)
{
    uint32_t bytes = count * (uint32_t)sizeof(uint64_t);
    if (s.method) {
        if (VornCodeManager *dynamic = vorn_dynamic_code_manager(s.method))
            return static_cast<uint64_t *>(vorn_code_manager_reserve(dynamic, (int)bytes));
    }
    VornMemManager *mm = request_mem_manager(s);
    if (s.method)
        mm = vorn_jit_mem_manager(s.method);
    if (vorn_aot_only)
        return static_cast<uint64_t *>(vorn_mem_manager_alloc0(mm, bytes));
    return static_cast<uint64_t *>(vorn_mem_manager_code_reserve(mm, (int)bytes));
}

// The entries of a placed switch table hold native offsets; the result holds code addresses.
void *switch_addresses(const PatchSite &s)
{
    auto *table = static_cast<VornSwitchTable *>(s.ji->data.target);
    auto *offsets = reinterpret_cast<const uint64_t *>(table->table);
    uint32_t count = table->table_size > 0 ? (uint32_t)table->table_size : 0;
    uint64_t *addresses = switch_table_memory(s, count > 0 ? count : 1);
    g_assert(addresses);
    vorn_codeman_enable_write();
    for (uint32_t i = 0; i < count; ++i)
        addresses[i] = reinterpret_cast<uint64_t>(s.code) + offsets[i];
    vorn_codeman_disable_write();
    return addresses;
}

void *method_target(const PatchSite &s)
{
    if (s.ji->data.method == s.method)
        return s.code;
    return vorn_create_jit_trampoline(s.ji->data.method, s.error);
}

void *vtable_of(const PatchSite &s)
{
    return vorn_class_vtable_checked(static_cast<VornClass *>(s.ji->data.target), s.error);
}

void *interned_string(const PatchSite &s)
{
    auto *token = static_cast<VornJumpInfoToken *>(s.ji->data.target);
    return vorn_ldstr_checked(token->image, token->token & TOKEN_INDEX_MASK, s.error);
}

// The runtime handle of a token record; its class initialised.
void *token_handle(const PatchSite &s, VornClass **handle_class)
{
    auto *token = static_cast<VornJumpInfoToken *>(s.ji->data.target);
    *handle_class = nullptr;
    void *handle = vorn_ldtoken_checked(token->image, token->token, handle_class,
                                        token->has_context ? &token->context : nullptr, s.error);
    if (!is_ok(s.error) || !handle || !*handle_class) {
        if (is_ok(s.error))
            vorn_error_set_generic_error(s.error, "System", "TypeLoadException", "Could not load token 0x%08x",
                                         token->token);
        return nullptr;
    }
    vorn_class_init_internal(*handle_class);
    return handle;
}

void *type_object(const PatchSite &s)
{
    VornClass *handle_class = nullptr;
    auto *type = static_cast<VornType *>(token_handle(s, &handle_class));
    if (!type)
        return nullptr;
    vorn_class_init_internal(vorn_class_from_vorn_type(type));
    return vorn_type_get_object_checked(type, s.error);
}

void *interface_id(const PatchSite &s, bool adjusted)
{
    auto *klass = static_cast<VornClass *>(s.ji->data.target);
    vorn_class_init_internal(klass);
    uint32_t iid = m_class_get_interface_id(klass);
    if (!adjusted)
        return as_value((intptr_t)iid);
    return as_value((intptr_t)(int32_t)(-8 * ((int64_t)iid + 1)));
}

void *declsec_blob(const PatchSite &s)
{
    auto *token = static_cast<VornJumpInfoToken *>(s.ji->data.target);
    const char *blob = vorn_metadata_blob_heap_checked(token->image, token->token, s.error);
    return blob ? const_cast<char *>(blob) + 2 : nullptr;
}

void *field_rva_data(const PatchSite &s)
{
    auto *token = static_cast<VornJumpInfoToken *>(s.ji->data.target);
    uint32_t row = token->token & TOKEN_INDEX_MASK;
    uint32_t rva = 0;
    if (row > 0)
        vorn_metadata_field_info(token->image, row - 1, nullptr, &rva, nullptr);
    const char *data = rva ? vorn_image_rva_map(token->image, rva) : nullptr;
    if (!data)
        vorn_error_set_generic_error(s.error, "System", "BadImageFormatException", "Field token 0x%08x has no data",
                                     token->token);
    return const_cast<char *>(data);
}

void *delegate_info(const PatchSite &s)
{
    auto *key = static_cast<VornDelegateInfoKey *>(s.ji->data.target);
    return vorn_create_delegate_trampoline_info(key->klass, key->method, key->is_virtual);
}

void *pinvoke_address(const PatchSite &s, VornMethod *method)
{
    if (!s.run_cctors)
        return nullptr;
    void *addr = vorn_lookup_pinvoke_call_internal(method, s.error);
    if (addr || vorn_aot_only)
        return addr;
    if (is_ok(s.error)) {
        char *name = vorn_method_full_name(method, true);
        vorn_error_set_generic_error(s.error, "System", "EntryPointNotFoundException",
                                     "Unable to resolve pinvoke method '%s' Re-run with VORN_LOG_LEVEL=debug for "
                                     "more information.",
                                     name);
        vorneg_g_free(name);
    }
    return nullptr;
}

void *internal_call_address(const PatchSite &s, VornMethod *method)
{
    void *addr = vorn_lookup_internal_call(method);
    if (s.run_cctors && vorn_is_missing_icall_addr(addr)) {
        char *name = vorn_method_full_name(method, true);
        vorn_error_set_generic_error(s.error, "System", "MissingMethodException", "Unregistered icall '%s'", name);
        vorneg_g_free(name);
        return nullptr;
    }
    return addr;
}

void *icall_address(const PatchSite &s)
{
    VornMethod *method = s.ji->data.method;
    if (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        return pinvoke_address(s, method);
    return internal_call_address(s, method);
}

// Runs the class constructor the static-field request needs now, unless the generated code of
// the method being compiled runs it itself; false when it failed.
bool init_for_static_field(const PatchSite &s, VornVtable *vtable)
{
    VornClass *klass = vtable->klass;
    bool before_field_init = (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT) != 0;
    if (vtable->initialized || before_field_init) {
        if (s.run_cctors)
            return vorn_runtime_class_init_full(vtable, s.error);
        return true;
    }
    if (s.method && s.run_cctors && !vorn_class_needs_cctor_run(klass, s.method))
        return vorn_runtime_class_init_full(vtable, s.error);
    return true;
}

void *static_field_address(const PatchSite &s)
{
    auto *field = static_cast<VornClassField *>(s.ji->data.target);
    auto *parent = reinterpret_cast<VornClass *>(field->parent_and_flags & ~(uintptr_t)3);
    VornVtable *vtable = vorn_class_vtable_checked(parent, s.error);
    if (!vtable)
        return nullptr;
    // A thread static belongs to its class like any static: its constructor runs on the same terms.
    if (!init_for_static_field(s, vtable))
        return nullptr;
    if (vorn_class_field_is_special_static(field)) {
        uint32_t offset = 0;
        if (!vorn_special_static_field_offset(field, &offset)) {
            vorn_error_set_type_load_class(s.error, parent, "Thread-static field %s has no storage", field->name);
            return nullptr;
        }
        return as_value((intptr_t)offset);
    }
    auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable));
    if (!data) {
        vorn_error_set_type_load_class(s.error, parent, "Static field %s has no storage", field->name);
        return nullptr;
    }
    return data + field->offset;
}

void *collector_value(VornJumpInfoType type)
{
    int shift = 0;
    size_t size = 0;
    uintptr_t mask = 0;
    switch (type) {
    case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR:
        return vorn_gc_get_card_table(&shift, &mask);
    case VORN_PATCH_INFO_GC_NURSERY_START:
        return vorn_gc_get_nursery(&shift, &size);
    default:
        vorn_gc_get_nursery(&shift, &size);
        return as_value(shift);
    }
}

void *memory_manager_word(const PatchSite &s)
{
    return vorn_mem_manager_alloc0(request_mem_manager(s), sizeof(void *));
}

void *string_copy(const PatchSite &s)
{
    return vorn_mem_manager_strdup(request_mem_manager(s), s.ji->data.name);
}

// The kinds whose target lies in the code or the request itself.
bool resolve_local(const PatchSite &s, void **target)
{
    VornJumpInfo *ji = s.ji;
    switch (ji->type) {
    case VORN_PATCH_INFO_IP:
        *target = s.code + ji->ip.i;
        return true;
    case VORN_PATCH_INFO_ABS: case VORN_PATCH_INFO_METHODCONST: case VORN_PATCH_INFO_EXC_NAME:
    case VORN_PATCH_INFO_CLASS: case VORN_PATCH_INFO_IMAGE: case VORN_PATCH_INFO_FIELD: case VORN_PATCH_INFO_R4:
    case VORN_PATCH_INFO_R8: case VORN_PATCH_INFO_X128: case VORN_PATCH_INFO_SIGNATURE:
    case VORN_PATCH_INFO_AOT_MODULE: case VORN_PATCH_INFO_R8_GOT: case VORN_PATCH_INFO_R4_GOT:
    case VORN_PATCH_INFO_X128_GOT:
        *target = ji->data.target;
        return true;
    case VORN_PATCH_INFO_BB_OVF: case VORN_PATCH_INFO_EXC_OVF: case VORN_PATCH_INFO_GOT_OFFSET:
    case VORN_PATCH_INFO_OBJC_SELECTOR_REF: case VORN_PATCH_INFO_NONE:
        *target = nullptr;
        return true;
    default:
        return false;
    }
}

// Code: methods, helper calls, trampolines and wrappers.
bool resolve_code(const PatchSite &s, void **target)
{
    VornJumpInfo *ji = s.ji;
    switch (ji->type) {
    case VORN_PATCH_INFO_METHOD:
        *target = method_target(s);
        return true;
    case VORN_PATCH_INFO_METHOD_JUMP:
        *target = vorn_create_jump_trampoline(ji->data.method, false, s.error);
        return true;
    case VORN_PATCH_INFO_JIT_ICALL_ID:
        *target = vorn_icall_get_wrapper_full(icall_info(ji), false);
        return true;
    case VORN_PATCH_INFO_JIT_ICALL_ADDR: case VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL:
        *target = icall_info(ji)->func;
        return true;
    case VORN_PATCH_INFO_SWITCH:
        *target = switch_addresses(s);
        return true;
    case VORN_PATCH_INFO_ICALL_ADDR: case VORN_PATCH_INFO_ICALL_ADDR_CALL:
        *target = icall_address(s);
        return true;
    case VORN_PATCH_INFO_DELEGATE_INFO:
        *target = delegate_info(s);
        return true;
    default:
        return false;
    }
}

// Runtime objects and metadata the tokens and classes name.
bool resolve_runtime(const PatchSite &s, void **target)
{
    VornClass *handle_class = nullptr;
    switch (s.ji->type) {
    case VORN_PATCH_INFO_VTABLE:
        *target = vtable_of(s);
        return true;
    case VORN_PATCH_INFO_SFLDA:
        *target = static_field_address(s);
        return true;
    case VORN_PATCH_INFO_LDSTR:
        *target = interned_string(s);
        return true;
    case VORN_PATCH_INFO_LDTOKEN:
        *target = token_handle(s, &handle_class);
        return true;
    case VORN_PATCH_INFO_TYPE_FROM_HANDLE:
        *target = type_object(s);
        return true;
    case VORN_PATCH_INFO_IID: case VORN_PATCH_INFO_ADJUSTED_IID:
        *target = interface_id(s, s.ji->type == VORN_PATCH_INFO_ADJUSTED_IID);
        return true;
    case VORN_PATCH_INFO_DECLSEC:
        *target = declsec_blob(s);
        return true;
    case VORN_PATCH_INFO_RVA:
        *target = field_rva_data(s);
        return true;
    default:
        return false;
    }
}

// Addresses of process-wide flags and counters, and memory of the memory manager.
bool resolve_process(const PatchSite &s, void **target)
{
    switch (s.ji->type) {
    case VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG:
        *target = &vorn_thread_interruption_request_flag;
        return true;
    case VORN_PATCH_INFO_GC_SAFE_POINT_FLAG:
        *target = &vorn_polling_required;
        return true;
    case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR: case VORN_PATCH_INFO_GC_NURSERY_START:
    case VORN_PATCH_INFO_GC_NURSERY_BITS:
        *target = collector_value(s.ji->type);
        return true;
    case VORN_PATCH_INFO_PROFILER_ALLOCATION_COUNT:
        *target = &vorn_profiler_counters.gc_allocation_count;
        return true;
    case VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT:
        *target = &vorn_profiler_counters.exception_clause_count;
        return true;
    case VORN_PATCH_INFO_CASTCLASS_CACHE: case VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE:
        *target = memory_manager_word(s);
        return true;
    case VORN_PATCH_INFO_LDSTR_LIT:
        *target = string_copy(s);
        return true;
    case VORN_PATCH_INFO_SEQ_POINT_INFO:
        *target = s.run_cctors ? vorn_arch_get_seq_point_info(s.code) : nullptr;
        return true;
    case VORN_PATCH_INFO_GSHARED_METHOD_INFO:
        *target = mini_gshared_method_info_dup(request_mem_manager(s),
                                               static_cast<VornGSharedMethodInfo *>(s.ji->data.target));
        return true;
    default:
        return false;
    }
}

// Kinds whose services (value-type shared code, the llvm-only and interpreter entries) this
// engine does not run: the compilation fails with an error.
bool resolve_unavailable(const PatchSite &s, void **target)
{
    switch (s.ji->type) {
    case VORN_PATCH_INFO_METHOD_RGCTX:
        // The context a call to shared code passes in r10: the callee's method context (or its
        // class vtable), made once per instantiation.
        *target = mini_method_get_rgctx(static_cast<VornMethod *>(s.ji->data.target), s.error);
        return true;
    case VORN_PATCH_INFO_GSHAREDVT_IN_WRAPPER:
    case VORN_PATCH_INFO_METHOD_FTNDESC: case VORN_PATCH_INFO_LLVMONLY_INTERP_ENTRY:
        *target = unsupported(s);
        return true;
    default:
        return false;
    }
}

} // namespace

void *vorn_resolve_patch_target_ext(VornMemManager *mem_manager, VornMethod *method, uint8_t *code,
                                    VornJumpInfo *patch_info, bool run_cctors, VornError *error)
{
    const PatchSite site{mem_manager, method, code, patch_info, run_cctors, error};
    void *target = nullptr;
    if (resolve_local(site, &target) || resolve_code(site, &target) || resolve_runtime(site, &target) ||
        resolve_process(site, &target) || resolve_unavailable(site, &target))
        return is_ok(error) ? target : nullptr;
    // RGCTX_FETCH, RGCTX_SLOT_INDEX and the trampoline tables are resolved where they are
    // emitted, BB and LABEL (blocks and labels of the unit's own code) by the JIT's code
    // generation; EXC and the other ahead-of-time kinds never reach the JIT's resolution.
    g_assert_not_reached();
}

void *vorn_resolve_patch_target(VornMethod *method, uint8_t *code, VornJumpInfo *patch_info, bool run_cctors,
                                VornError *error)
{
    return vorn_resolve_patch_target_ext(mini_get_default_mem_manager(), method, code, patch_info, run_cctors,
                                         error);
}
