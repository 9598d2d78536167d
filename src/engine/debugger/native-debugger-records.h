// Native debugger records: when enabled (the "lldb" debug option or VORN_LLDB), every code
// region, compiled method and trampoline the engine generates is described by a binary record
// appended to a list a native debugger reads through the exported descriptor
// `__vorn_jit_debug_descriptor`; after each new record the engine calls the empty function
// `__vorn_jit_debug_register_code`, on which the debugger keeps a breakpoint.
//
// Records are copied into blocks that are never freed, and published under one recursive lock,
// so a debugger stopped in the register function sees a consistent descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

struct GSList;
struct VornMethod;
struct VornTrampInfo;

struct VornJitDebugEntry {
    VornJitDebugEntry *next;
    uint32_t type;
    uint64_t size;
    const uint8_t *addr;
};

struct VornJitDebugDescriptor {
    uint32_t version;
    uint32_t reserved0;
    VornJitDebugEntry *entry;
    VornJitDebugEntry *all_entries;
    uint32_t type;
    uint32_t reserved1;
    uint64_t size;
    const uint8_t *addr;
};
static_assert(offsetof(VornJitDebugDescriptor, entry) == 8 && offsetof(VornJitDebugDescriptor, all_entries) == 16);
static_assert(offsetof(VornJitDebugDescriptor, type) == 24 && offsetof(VornJitDebugDescriptor, size) == 32);
static_assert(offsetof(VornJitDebugDescriptor, addr) == 40);

enum VornJitDebugEntryType : uint32_t {
    VORN_JIT_DEBUG_CODE_REGION = 1,
    VORN_JIT_DEBUG_METHOD = 2,
    VORN_JIT_DEBUG_TRAMPOLINE = 3,
    VORN_JIT_DEBUG_METHOD_REMOVED = 4,
};

extern "C" {
extern VornJitDebugDescriptor __vorn_jit_debug_descriptor;
void __vorn_jit_debug_register_code(void);
}

void vorn_lldb_init(const char *options);
bool vorn_lldb_enabled(void);
// Records a compiled method's code range, unwind operations and line table (the JIT calls it
// once the code is placed).
void vorn_lldb_save_method_code(VornMethod *method, uint8_t *code, uint32_t code_length, GSList *unwind_ops);
void vorn_lldb_save_trampoline_info(VornTrampInfo *info);
void vorn_lldb_save_specific_trampoline_info(void *arg, int tramp_type, uint8_t *code, uint32_t code_len);
void vorn_lldb_remove_method(VornMethod *method);
