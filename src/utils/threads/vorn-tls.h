// The runtime's thread-local values: the domain, the engine's per-thread data, the address of
// the last-managed-frame pointer, the collector's thread record and the managed thread
// object. Each lives in an initial-exec thread-local variable, so generated code reads it at a
// fixed offset from the thread pointer; the key number of each is that offset, published in
// vorn_tls_offsets for the code generator. The _extern getters serve out-of-line reads.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-threads.h"

extern int32_t vorn_tls_offsets[TLS_KEY_NUM];
extern int32_t vorn_tls_key_domain;
extern int32_t vorn_tls_key_jit_tls;
extern int32_t vorn_tls_key_lmf_addr;
extern int32_t vorn_tls_key_sgen_thread_info;
extern int32_t vorn_tls_key_thread;

void vorn_tls_init_gc_keys(void);
void vorn_tls_init_runtime_keys(void);

void* vorn_tls_get(VornTlsKey key);
void vorn_tls_set(VornTlsKey key, void* value);

extern "C" {
void* vorn_tls_get_thread_extern(void);
void* vorn_tls_get_jit_tls_extern(void);
void* vorn_tls_get_domain_extern(void);
void* vorn_tls_get_sgen_thread_info_extern(void);
void* vorn_tls_get_lmf_addr_extern(void);
}
