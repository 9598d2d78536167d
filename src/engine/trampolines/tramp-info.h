// Descriptions of code the engine emits outside method compilation (generic trampolines, throw
// trampolines, thunks). Registering a description gives its code a JIT info entry, so stack
// walks and exception dispatch recognise it, and frees the description. Descriptions registered
// before start-up has its default memory manager are queued and registered by start-up.
#pragma once

#include <cstdint>

struct GSList;
struct VornJitICallInfo;
struct VornMemManager;
struct VornMethod;

struct VornTrampInfo {
    uint8_t *code;
    int32_t code_size;
    char *name;
    GSList *ji;         // patch requests (VornJumpInfo) the code still needs
    GSList *unwind_ops; // VornUnwindOp records describing the frame
    VornJitICallInfo *jit_icall_info;
    VornMethod *method;
    uint8_t *uw_info;
    uint32_t uw_info_len;
    bool owns_uw_info;
    bool heap_copy;  // a registered copy on the heap (no memory manager), freed when it gets no JIT info
};

VornTrampInfo *vorn_tramp_info_create(const char *name, uint8_t *code, uint32_t code_size, GSList *ji,
                                      GSList *unwind_ops);
void vorn_tramp_info_free(VornTrampInfo *info);
// Registers a copy of the description (in the memory manager's memory, or on the heap without
// one) and frees the description.
void vorn_tramp_info_register(VornTrampInfo *info, VornMemManager *mem_manager);
void vorn_aot_tramp_info_register(VornTrampInfo *info, VornMemManager *mem_manager);
// Start-up: registers every queued description with the default memory manager, in queue order;
// later registrations go straight to the JIT info table.
void vorn_tramp_info_register_queued(VornMemManager *default_mem_manager);
