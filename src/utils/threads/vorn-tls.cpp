// Initial-exec thread-local values and their thread-pointer offsets (see the header). The
// offset is measured against the thread pointer that %fs holds on x86-64 Linux.
#include "utils/threads/vorn-tls.h"

#include "eglib/glib.h"

namespace {

// Keeps the runtime's per-thread pointers in one array indexed by VornTlsKey and publishes how far
// each slot lies from the thread pointer. The two init functions fill the published offsets, once
// for the collector's slot and once for the other four. The getters and the setter index the array
// directly and do not depend on those offsets.
#define VORN_TLS_IE __attribute__((tls_model("initial-exec")))

VORN_TLS_IE thread_local void* tls_values[TLS_KEY_NUM];

int32_t offset_of_slot(VornTlsKey key)
{
    uintptr_t thread_pointer;
    // The word at %fs:0 holds the thread pointer itself, so one load gives the base. Under the
    // initial-exec model the difference is the same in every thread, so the offsets computed by
    // one thread serve all.
    asm("mov %%fs:0, %0" : "=r"(thread_pointer));
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&tls_values[key]) - thread_pointer);
}

} // namespace

// -1 marks an unpublished key; it cannot be a real offset, as the slots and the thread pointer are
// both eight-byte aligned.
int32_t vorn_tls_offsets[TLS_KEY_NUM] = {-1, -1, -1, -1, -1};
int32_t vorn_tls_key_domain = -1;
int32_t vorn_tls_key_jit_tls = -1;
int32_t vorn_tls_key_lmf_addr = -1;
int32_t vorn_tls_key_sgen_thread_info = -1;
int32_t vorn_tls_key_thread = -1;

void vorn_tls_init_gc_keys(void)
{
    vorn_tls_key_sgen_thread_info = offset_of_slot(TLS_KEY_SGEN_THREAD_INFO);
    vorn_tls_offsets[TLS_KEY_SGEN_THREAD_INFO] = vorn_tls_key_sgen_thread_info;
}

void vorn_tls_init_runtime_keys(void)
{
    vorn_tls_key_thread = offset_of_slot(TLS_KEY_THREAD);
    vorn_tls_offsets[TLS_KEY_THREAD] = vorn_tls_key_thread;
    vorn_tls_key_jit_tls = offset_of_slot(TLS_KEY_JIT_TLS);
    vorn_tls_offsets[TLS_KEY_JIT_TLS] = vorn_tls_key_jit_tls;
    vorn_tls_key_domain = offset_of_slot(TLS_KEY_DOMAIN);
    vorn_tls_offsets[TLS_KEY_DOMAIN] = vorn_tls_key_domain;
    vorn_tls_key_lmf_addr = offset_of_slot(TLS_KEY_LMF_ADDR);
    vorn_tls_offsets[TLS_KEY_LMF_ADDR] = vorn_tls_key_lmf_addr;
}

void* vorn_tls_get(VornTlsKey key)
{
    g_assert(key >= 0 && key < TLS_KEY_NUM);
    return tls_values[key];
}

void vorn_tls_set(VornTlsKey key, void* value)
{
    g_assert(key >= 0 && key < TLS_KEY_NUM);
    tls_values[key] = value;
}

extern "C" {
void* vorn_tls_get_thread_extern(void) { return tls_values[TLS_KEY_THREAD]; }
void* vorn_tls_get_jit_tls_extern(void) { return tls_values[TLS_KEY_JIT_TLS]; }
void* vorn_tls_get_domain_extern(void) { return tls_values[TLS_KEY_DOMAIN]; }
void* vorn_tls_get_sgen_thread_info_extern(void) { return tls_values[TLS_KEY_SGEN_THREAD_INFO]; }
void* vorn_tls_get_lmf_addr_extern(void) { return tls_values[TLS_KEY_LMF_ADDR]; }
}
