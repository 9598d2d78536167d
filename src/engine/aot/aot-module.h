// The in-memory record of a loaded precompiled module and the loader's entries that the method,
// JIT-info and class-info queries share. A module is built whole before it is published in its
// image (release store), is never unloaded, and its tables are bounded spans: `table_len[i]`
// bytes may be read from `tables[i]`, nothing beyond.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-file-info.h"
#include "utils/locks/vorn-os-mutex.h"

struct GHashTable;
struct VornAssembly;
struct VornImage;
struct VornJitInfo;
struct VornJumpInfo;
struct VornClass;
struct VornMemPool;
struct VornMethod;
struct VornError;

// A `methods` entry for an index without code.
#define VORN_AOT_NO_CODE ((uint8_t *)(intptr_t)-1)

struct VornAotModule {
    char *aot_name;
    VornAssembly *assembly;
    void *library;  // the dynamic loader's handle
    VornAotFileInfo info;
    void **got;
    const uint8_t *tables[VORN_AOT_TABLE_NUM];
    size_t table_len[VORN_AOT_TABLE_NUM];
    const uint8_t *data;  // the separate data, when the module has it
    size_t data_size;
    bool data_mapped;
    VornAotImageRef *image_refs;
    VornImage **image_table;
    uint32_t image_table_len;
    bool out_of_date;
    uint8_t *mem_begin, *mem_end;
    uint8_t *jit_code_start, *jit_code_end;
    uint8_t *plt, *plt_end;
    uint8_t **methods;  // code per method index, VORN_AOT_NO_CODE for none
    // Published once by compare-and-swap: the methods with code, sorted by address.
    uint8_t **sorted_methods;
    uint32_t *sorted_method_indexes;
    uint32_t sorted_methods_len;
    const uint8_t *unwind_table;  // (length, bytes) entries, `unwind_len` bytes
    size_t unwind_len;
    bool plt_inited;              // set once, after the PLT's GOT slots hold the PLT trampoline
    uint32_t trampoline_index[VORN_AOT_TRAMP_BLOCKS];  // next free trampoline per block, under `mutex`
    void **unbox_trampolines;     // per method index, created once by compare-and-swap
    VornMemPool *mempool;         // decoded patch payloads, under `mutex`
    // Extra-method index to the method found for it by lookup, under `mutex`: some references
    // (bound delegate wrappers) name a method only by comparison and cannot be decoded alone.
    GHashTable *extra_methods;
    vorn_mutex_t mutex;
};

VornAotModule *vorn_aot_module_new(VornAssembly *assembly, char *aot_name, const VornAotFileInfo *info);
// Loading on an opened module: checks and copies its file info into the record; on
// failure *msg says why, and the caller rejects the module.
void vorn_aot_load_checked(VornAotModule *amodule, VornImage *image, const char *version_symbol, char **msg);
// The image's module, null for none.
VornAotModule *vorn_aot_image_module(VornImage *image);
// The core library's module, which precompiled trampolines come from (assertion "amodule"
// without one).
VornAotModule *vorn_aot_core_module(void);
// The module holding a method's code and its index there (a generic instance or wrapper is looked
// up in the extra-method tables); null when no module has it.
VornAotModule *vorn_aot_find_method_module(VornMethod *method, uint32_t *index);
// Whether an address lies within the bounds of all modules' code.
bool vorn_aot_code_in_modules(const void *addr);
// The registered modules at the time of the call (a new array of *count entries).
VornAotModule **vorn_aot_modules_snapshot(uint32_t *count);
// The module whose code range holds addr, or null.
VornAotModule *vorn_aot_find_module(const void *addr);
// Fills the GOT slots method `index` (whose code starts at `code`) uses; false with the error set
// when a patch cannot be decoded or resolved.
bool vorn_aot_init_method_got(VornAotModule *amodule, VornMethod *method, uint32_t index, uint8_t *code,
                              VornError *error);
// Fills the still empty GOT slots a named function's patch list (at blob offset `offset`: a count,
// then GOT slot indexes) names; false with the error set for a malformed list. A patch the
// engine cannot resolve is a fatal assertion.
bool vorn_aot_init_function_got(VornAotModule *amodule, uint32_t offset, VornError *error);
// Points every PLT entry's GOT slot at the module's PLT trampoline, once.
void vorn_aot_init_plt(VornAotModule *amodule);
// The patch at blob offset `offset` (its kind, then its payload) decoded into *ji; false with the
// error set when the kind has no payload form or the payload is malformed.
bool vorn_aot_decode_patch(VornAotModule *amodule, uint32_t offset, VornJumpInfo *ji, VornError *error);
// The image of entry `index` of the module's image table, loaded on first use; null with the
// error set for an index outside the table or an image that is not loaded.
VornImage *vorn_aot_load_image(VornAotModule *amodule, uint32_t index, VornError *error);
// A class reference at the cursor, resolved; null with the error set when it cannot be.
VornClass *vorn_aot_decode_class_ref(VornAotModule *amodule, VornAotCursor *c, VornError *error);
// A method reference at the cursor, resolved; null with the error set when it cannot be.
VornMethod *vorn_aot_decode_method_ref(VornAotModule *amodule, VornAotCursor *c, VornError *error);
// Whether the method reference at the cursor names target (the extra-method table's keys); a
// wrapper form compares its kind and data with the target's instead of building a wrapper.
bool vorn_aot_method_ref_matches(VornAotModule *amodule, VornAotCursor *c, VornMethod *target);
