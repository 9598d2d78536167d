// The runtime's one road to virtual memory: anonymous reservations counted per accounting
// kind under an optional limit, read-only file mappings with a read-into-memory fallback,
// protection changes, the page size and the machine's physical memory.
// Reservations flagged VORN_MMAP_JIT (memory for generated code) come from the executable
// region of utils/memory/vorn-code-region.h, which lies within rel32 reach of the executable's own
// code; every other reservation is a private anonymous mapping of the system's choosing.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    VORN_MMAP_NONE = 0,
    VORN_MMAP_READ = 1 << 0,
    VORN_MMAP_WRITE = 1 << 1,
    VORN_MMAP_EXEC = 1 << 2,
    VORN_MMAP_DISCARD = 1 << 3,
    VORN_MMAP_PRIVATE = 1 << 4,
    VORN_MMAP_SHARED = 1 << 5,
    VORN_MMAP_ANON = 1 << 6,
    VORN_MMAP_FIXED = 1 << 7,
    VORN_MMAP_32BIT = 1 << 8, // no effect on this platform
    VORN_MMAP_JIT = 1 << 9,
};

enum VornMemAccountType : int32_t {
    VORN_MEM_ACCOUNT_CODE,
    VORN_MEM_ACCOUNT_HAZARD_POINTERS,
    VORN_MEM_ACCOUNT_MEM_MANAGER,
    VORN_MEM_ACCOUNT_SGEN_INTERNAL,
    VORN_MEM_ACCOUNT_SGEN_NURSERY,
    VORN_MEM_ACCOUNT_SGEN_LOS,
    VORN_MEM_ACCOUNT_SGEN_MARKSWEEP,
    VORN_MEM_ACCOUNT_SGEN_CARD_TABLE,
    VORN_MEM_ACCOUNT_SGEN_SHADOW_CARD_TABLE,
    VORN_MEM_ACCOUNT_SGEN_DEBUGGING,
    VORN_MEM_ACCOUNT_SGEN_BINARY_PROTOCOL,
    VORN_MEM_ACCOUNT_EXCEPTIONS,
    VORN_MEM_ACCOUNT_PROFILER,
    VORN_MEM_ACCOUNT_INTERP_STACK,
    VORN_MEM_ACCOUNT_OTHER,
    VORN_MEM_ACCOUNT_MAX
};

// A file opened for mapping; on this platform the descriptor itself. Null means failure.
struct VornFileMap;

int vorn_pagesize(void);
int vorn_valloc_granule(void);
void vorn_valloc_set_limit(uint64_t size);

void* vorn_valloc(void* addr, size_t length, uint32_t flags, VornMemAccountType type);
int vorn_vfree(void* addr, size_t length, VornMemAccountType type);
void* vorn_valloc_aligned(size_t size, size_t alignment, uint32_t flags, VornMemAccountType type);
int vorn_mprotect(void* addr, size_t length, uint32_t flags);

const char* vorn_mem_account_type_name(VornMemAccountType type);
void vorn_mem_account_register_counters(void);
// The bytes now counted under a kind, and under all kinds together.
int64_t vorn_mem_account_get(VornMemAccountType type);
int64_t vorn_mem_account_get_total(void);

VornFileMap* vorn_file_map_open(const char* path);
uint64_t vorn_file_map_size(VornFileMap* fmap);
int vorn_file_map_fd(VornFileMap* fmap);
int vorn_file_map_close(VornFileMap* fmap);
void* vorn_file_map(size_t length, uint32_t flags, int fd, uint64_t offset, void** ret_handle);
int vorn_file_unmap(void* addr, void* handle);
void* vorn_file_map_fileio(size_t length, uint32_t flags, int fd, uint64_t offset, void** ret_handle);
int vorn_file_unmap_fileio(void* addr, void* handle);

uint64_t vorn_determine_physical_ram_size(void);
uint64_t vorn_determine_physical_ram_available_size(void);
