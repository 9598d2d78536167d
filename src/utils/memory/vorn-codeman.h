// The code manager: memory for generated machine code and trampolines. A manager carves
// reservations out of its chunks by bump allocation and frees them only all together, when it
// is destroyed. Ordinary managers take page chunks (16 pages, or larger for large requests)
// from the executable region next to their previous chunk; dynamic managers (one per dynamic
// method) take one chunk per reservation from the private heap; no-exec managers take
// writable, non-executable pages. Freed page chunks are kept in process-wide per-size free
// lists (at most 16 per size) and zeroed before reuse.
// A manager has no lock: its callers serialise all use of one manager.
#pragma once

#include <cstdint>

constexpr int MIN_ALIGN = 16;

struct CodeChunk {
    uint8_t* data;
    CodeChunk* next;
    int32_t pos;
    int32_t size;
    uint32_t reserved; // always 0, the third value handed to foreach callbacks
};

struct VornCodeManager {
    CodeChunk* current; // chunks that still take reservations, newest first
    CodeChunk* full;    // chunks set aside as nearly full, most recent first
    CodeChunk* last;    // the chunk created most recently: the placement hint of the next
    uint8_t dynamic : 1;
    uint8_t read_only : 1;
    uint8_t no_exec : 1;
};

// Called with (chunk data, chunk size, reserved word, user data); non-zero stops the walk.
typedef int (*VornCodeManagerFunc)(void* data, int csize, int size, void* user_data);

void vorn_code_manager_init(void);
VornCodeManager* vorn_code_manager_new(void);
VornCodeManager* vorn_code_manager_new_dynamic(void);
VornCodeManager* vorn_code_manager_new_aot(void);
void vorn_code_manager_destroy(VornCodeManager* cman);
void vorn_code_manager_set_read_only(VornCodeManager* cman);

// `size` bytes aligned to `alignment` (at most MIN_ALIGN), or null when no memory can be had.
void* vorn_code_manager_reserve_align(VornCodeManager* cman, int size, int alignment);
void* vorn_code_manager_reserve(VornCodeManager* cman, int size);
// Gives back the unused tail of the latest reservation of the current chunk.
void vorn_code_manager_commit(VornCodeManager* cman, void* data, int size, int newsize);
void vorn_code_manager_foreach(VornCodeManager* cman, VornCodeManagerFunc func, void* user_data);

// Bracket every write into generated code. Code memory is mapped writable and executable at
// once here, so they do nothing.
void vorn_codeman_enable_write(void);
void vorn_codeman_disable_write(void);

// The total size of all live chunks of all managers.
int64_t vorn_code_manager_memory_in_use(void);

// Where chunk creation and destruction are reported: the profiler installs its event raisers when
// the first profiler is created. Until then (and in programs without a profiler) nothing is told.
typedef void (*VornCodeChunkCreatedHook)(const uint8_t* chunk, uintptr_t size);
typedef void (*VornCodeChunkDestroyedHook)(const uint8_t* chunk);
void vorn_code_manager_install_chunk_hooks(VornCodeChunkCreatedHook created, VornCodeChunkDestroyedHook destroyed);
