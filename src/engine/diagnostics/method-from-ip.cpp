// Instruction address to description (see method-from-ip.h). The JIT info table is searched
// first (compiled, precompiled and trampoline code); only then the default memory manager's JIT
// trampolines, whose start address alone identifies them. Runs GC-unsafe: the lookup may read
// JIT info records a collection could otherwise free under it.
#include "engine/diagnostics/method-from-ip.h"

#include <cstdio>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/trampolines/tramp-info.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-full-name.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/domain/root-domain.h"
#include "vm/tables/jit-info.h"

namespace {

// Describes the code at an address, either as a string handed to the caller or as text on standard
// output. Both public functions hold this guard for their whole body, so every return path leaves
// the region with the cookie and stackdata address that entering it used. They ask the JIT info
// table first and split a hit on is_trampoline. A miss goes to jit_trampoline_method, which scans
// a hash under the memory manager's lock. Names and source locations are owned here and freed once
// formatted.
struct GcUnsafeRegion {
    void *stackdata = nullptr;
    void *cookie;
    GcUnsafeRegion() { cookie = vorn_threads_enter_gc_unsafe_region_unbalanced(&stackdata); }
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_unbalanced(cookie, &stackdata); }
};

// Valid only for a record with is_trampoline set, which the caller tests first. A record without
// info or without a name yields an empty name, not a null passed to %s.
char *describe_trampoline(void *ip, VornJitInfo *ji)
{
    const char *name = ji->d.tramp_info && ji->d.tramp_info->name ? ji->d.tramp_info->name : "";
    return vorneg_g_strdup_printf("<%p - %s trampoline>", ip, name);
}

// The offset from the start of the code serves both the printed text and the source lookup: with
// code at 0x1000 and ip at 0x1024 it is 0x24. The caller owns the returned string.
char *describe_method(void *ip, VornJitInfo *ji)
{
    VornMethod *method = vorn_jit_info_get_method(ji);
    auto *code = static_cast<uint8_t *>(ji->code_start);
    uint32_t offset = static_cast<uint32_t>(static_cast<uint8_t *>(ip) - code);
    VornDomain *domain = vorn_get_root_domain();
    VornDebugSourceLocation *location = vorn_debug_lookup_source_location(method, offset, domain);
    // The empty case is duplicated too, so the free below is valid whichever branch ran.
    char *location_text = location ? vorneg_g_strdup_printf("[%s :: %du]", location->source_file, location->row)
                                   : vorneg_strdup("");
    char *name = vorn_method_full_name(method, true);
    char *text = vorneg_g_strdup_printf(" %s [{%p} + 0x%x%s] %s (%p %p) [%p - %s]", name, static_cast<void *>(method),
                                        offset, ji->is_interp ? " interp" : "", location_text, code,
                                        code + ji->code_size, static_cast<void *>(domain),
                                        domain && domain->friendly_name ? domain->friendly_name : "");
    vorneg_g_free(name);
    vorneg_g_free(location_text);
    if (location)
        vorn_debug_free_source_location(location);
    return text;
}

struct JitTrampolineSearch {
    void *ip;
    VornMethod *method;
};

// The table maps a method to its trampoline address, so finding a method by address means testing
// the values one by one. The callback cannot stop the iteration, which runs on after a match.
void match_jit_trampoline(void *key, void *value, void *user_data)
{
    auto *search = static_cast<JitTrampolineSearch *>(user_data);
    if (value == search->ip)
        search->method = static_cast<VornMethod *>(key);
}

VornMethod *jit_trampoline_method(void *ip)
{
    VornMemManager *mem_manager = mini_get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    JitTrampolineSearch search = {ip, nullptr};
    // The lock covers just the scan. The method is carried out in the search record, so callers
    // build its name without holding the lock.
    vorn_mem_manager_lock(mem_manager);
    vorneg_g_hash_table_foreach(jit_mm->jit_trampoline_hash, match_jit_trampoline, &search);
    vorn_mem_manager_unlock(mem_manager);
    return search.method;
}

// The non-empty results end in a space because they are printed directly before "method", as in
// "gshared method". Shared code with no sharing context counts as plain "gshared".
const char *sharing_prefix(VornJitInfo *ji)
{
    if (!ji->has_generic_jit_info)
        return "";
    VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(ji);
    return gi->generic_sharing_context && gi->generic_sharing_context->is_gsharedvt ? "gsharedvt " : "gshared ";
}

// Uses the same offset as describe_method, but puts the source position on a line of its own and
// leaves that line out when no location is found.
void print_method(void *ip, VornJitInfo *ji)
{
    VornMethod *method = vorn_jit_info_get_method(ji);
    auto *code = static_cast<uint8_t *>(ji->code_start);
    uint32_t offset = static_cast<uint32_t>(static_cast<uint8_t *>(ip) - code);
    VornDomain *domain = vorn_get_root_domain();
    char *name = vorn_method_full_name(method, true);
    vorneg_g_print("IP %p at offset 0x%x of %smethod %s (%p %p)[domain %p - %s]\n", ip, offset, sharing_prefix(ji),
                   name, static_cast<void *>(code), static_cast<void *>(code + ji->code_size),
                   static_cast<void *>(domain), domain && domain->friendly_name ? domain->friendly_name : "");
    vorneg_g_free(name);
    if (VornDebugSourceLocation *location = vorn_debug_lookup_source_location(method, offset, domain)) {
        vorneg_g_print("%s:%d\n", location->source_file, location->row);
        vorn_debug_free_source_location(location);
    }
    // A debugger may stop the process again right after this call, so text left in the stdio
    // buffer would not be seen.
    fflush(stdout);
}

}  // namespace

void vorn_print_method_from_ip(void *ip)
{
    GcUnsafeRegion unsafe;
    if (VornJitInfo *ji = vorn_jit_info_table_find_internal(ip, true, true)) {
        if (!ji->is_trampoline) {
            print_method(ip, ji);
            return;
        }
        const char *name = ji->d.tramp_info && ji->d.tramp_info->name ? ji->d.tramp_info->name : "";
        printf("IP %p is at offset 0x%x of trampoline '%s'.\n", ip,
               static_cast<unsigned>(static_cast<uint8_t *>(ip) - static_cast<uint8_t *>(ji->code_start)), name);
        fflush(stdout);
        return;
    }
    // Reached only when the table has no record for the address. The match is on the exact start,
    // so an address even one byte into such a trampoline falls through to the "No method" line.
    if (VornMethod *method = jit_trampoline_method(ip)) {
        char *name = vorn_method_full_name(method, true);
        printf("IP %p is a JIT trampoline for %s\n", ip, name);
        fflush(stdout);
        vorneg_g_free(name);
        return;
    }
    vorneg_g_print("No method at %p\n", ip);
}

char *vorn_get_method_from_ip(void *ip)
{
    GcUnsafeRegion unsafe;
    if (VornJitInfo *ji = vorn_jit_info_table_find_internal(ip, true, true))
        return ji->is_trampoline ? describe_trampoline(ip, ji) : describe_method(ip, ji);
    VornMethod *method = jit_trampoline_method(ip);
    if (!method)
        return nullptr;
    char *name = vorn_method_full_name(method, true);
    char *text = vorneg_g_strdup_printf("<%p - JIT trampoline for %s>", ip, name);
    vorneg_g_free(name);
    return text;
}
