// The debug registry: per loaded image a handle with its portable debug data, per compiled
// method a compact record of its native line table and variable locations (deposited by the
// compiler after compiling, kept in the method's memory manager), and the queries the engine
// asks of them: a method's debug view, source locations of native offsets, sequence points,
// async stepping data and the text of a stack frame. Inactive until vorn_debug_init; every
// query answers nothing while inactive. debugger_lock_mutex (recursive) guards the handle
// table, the per-manager tables, the compact records and the debug-data caches.
#pragma once

#include <cstdint>

#include "eglib/gptrarray.h"
#include "metadata/debug/pdb-reader.h"

struct VornBitSet;

struct VornImage;
struct VornMemPool;
struct VornMethod;
struct VornDomain;
struct VornPPDBFile;

enum VornDebugFormat : int32_t {
    VORN_DEBUG_FORMAT_NONE = 0,
    VORN_DEBUG_FORMAT_VORN = 1,
    VORN_DEBUG_FORMAT_DEBUGGER = 2, // no longer supported
};

struct VornDebugHandle {
    uint32_t index;
    char *image_file;
    VornImage *image; // one reference held
    void *type_table;
    void *symfile; // the legacy symbol file: always NULL
    VornPPDBFile *ppdb;
    // Documents of the debug tables that metadata updates carry: debug image -> (Document row ->
    // VornDebugSourceInfo), made on first use.
    GHashTable *delta_doc_hashes;
};

struct VornDebugMethodInfo {
    VornMethod *method;
    VornDebugHandle *handle;
    uint32_t index;
};

struct VornDebugDataTable {
    VornMemPool *mp;
    GHashTable *method_address_hash; // VornMethod -> VornDebugMethodAddress
};

struct VornDebugMethodAddress {
    const uint8_t *code_start;
    uint32_t code_size;
    uint8_t data[1]; // the encoded record
};

struct VornDebugLineNumberEntry {
    int32_t il_offset;
    int32_t native_offset;
};

struct VornDebugVarInfo {
    uint32_t index;
    int32_t offset;
    uint32_t size;
    uint32_t begin_scope;
    uint32_t end_scope;
    void *type;
};

struct VornDebugMethodJitInfo {
    const uint8_t *code_start;
    uint32_t code_size;
    uint32_t prologue_end;
    uint32_t epilogue_begin;
    const uint8_t *wrapper_addr;
    uint32_t num_line_numbers;
    VornDebugLineNumberEntry *line_numbers;
    uint32_t has_var_info;
    uint32_t num_params;
    VornDebugVarInfo *this_var;
    VornDebugVarInfo *params;
    uint32_t num_locals;
    VornDebugVarInfo *locals;
    VornDebugVarInfo *gsharedvt_info_var;
    VornDebugVarInfo *gsharedvt_locals_var;
};

struct VornDebugSourceLocation {
    char *source_file;
    uint32_t row;
    uint32_t column;
    uint32_t il_offset;
};

typedef int32_t (*VornGetSeqPointFunc)(VornMethod *method, int32_t native_offset);

extern bool vorn_debug_initialized;
extern VornDebugFormat vorn_debug_format;

void vorn_debug_init(VornDebugFormat format);
bool vorn_debug_enabled(void);
void vorn_debugger_lock(void);
void vorn_debugger_unlock(void);
VornDebugHandle *vorn_debug_open_image(VornImage *image, const uint8_t *raw_contents, int size);
void vorn_debug_open_image_from_memory(VornImage *image, const uint8_t *raw_contents, int size);
void vorn_debug_close_image(VornImage *image);
VornDebugMethodInfo *vorn_debug_lookup_method(VornMethod *method);
bool vorn_debug_image_has_debug_info(VornImage *image);
VornDebugMethodAddress *vorn_debug_add_method(VornMethod *method, VornDebugMethodJitInfo *jit, VornDomain *domain);
void vorn_debug_remove_method(VornMethod *method, VornDomain *domain);
VornDebugMethodJitInfo *vorn_debug_find_method(VornMethod *method, VornDomain *domain);
void vorn_debug_free_method_jit_info(VornDebugMethodJitInfo *jit);
VornDebugSourceLocation *vorn_debug_lookup_source_location(VornMethod *method, uint32_t address, VornDomain *domain);
void vorn_debug_free_source_location(VornDebugSourceLocation *location);
VornDebugMethodAsyncInfo *vorn_debug_lookup_method_async_debug_info(VornDebugMethodInfo *minfo);
void vorn_debug_free_method_async_debug_info(VornDebugMethodAsyncInfo *info);
void vorn_debug_get_seq_points(VornDebugMethodInfo *minfo, char **source_file, GPtrArray **source_file_list,
                               int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points);
bool vorn_debug_generate_enc_seq_points_without_debug_info(VornDebugMethodInfo *minfo);
// Sets in offsets (a set of code_size bits) the IL offsets below code_size that the method's
// debug information names: its sequence points and, for an async method, every await's yield
// and resume offsets. Answers how many sequence points the information has.
int vorn_debug_mark_seq_point_offsets(VornDebugMethodInfo *minfo, VornBitSet *offsets, uint32_t code_size);
char *vorn_debug_print_stack_frame(VornMethod *method, uint32_t native_offset, VornDomain *domain);
void vorn_install_get_seq_point(VornGetSeqPointFunc func);
bool vorn_is_debugger_attached(void);
// The IL offset of the last line-table entry at or before a native offset, or -1.
int32_t il_offset_from_address(VornMethod *method, uint32_t native_offset);

// The legacy symbol-file reader exists only as stubs.
void *vorn_debug_open_vorn_symbols(VornDebugHandle *handle, const uint8_t *raw_contents, int size, bool in_the_debugger);
void vorn_debug_close_vorn_symbol_file(void *symfile);
bool vorn_debug_symfile_is_loaded(void *symfile);
VornDebugMethodInfo *vorn_debug_symfile_lookup_method(VornDebugHandle *handle, VornMethod *method);
VornDebugSourceLocation *vorn_debug_symfile_lookup_location(VornDebugMethodInfo *minfo, uint32_t offset);
void vorn_debug_symfile_get_seq_points(VornDebugMethodInfo *minfo, char **source_file, GPtrArray **source_file_list,
                                       int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points);

// Only for tests: resets the registry to its inactive state (the lock stays).
void vorn_debug_reset_for_tests(void);
