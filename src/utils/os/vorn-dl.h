// Native libraries: opening a library by file name (or the running executable), with the
// runtime's flags translated to the platform's, a libtool archive description (.la) as the
// fallback, symbol lookup, closing, the candidate file names of a library, and which loaded
// image and symbol hold a code address. Failures are reported in the caller's error record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

enum VornDlFlags : int {
    VORN_DL_EAGER = 0,
    VORN_DL_LAZY = 1,
    VORN_DL_LOCAL = 2,
    VORN_DL_GLOBAL = 4,
};

struct VornDl {
    uint32_t ref;                  // 1 after opening; counted by the handles' owners
    void (*destructor)(void* dl);  // null
    void* handle;                  // the platform's handle
    int32_t main_module;           // the handle stands for the running executable
    char* full_name;               // the name opened, the path a description led to, or null
};

VornDl* vorn_dl_open_full(const char* name, int flags, int lflags, VornError* error);
VornDl* vorn_dl_open(const char* name, int flags, VornError* error);
VornDl* vorn_dl_open_self(VornError* error);
// The symbol's address; null with an EntryPointNotFoundException in the record on a miss.
void* vorn_dl_symbol(VornDl* dl, const char* name, VornError* error);
// Closes the platform handle and frees the record, whatever its reference count.
void vorn_dl_close(VornDl* dl);

// The next candidate file name for `name` (a new string), or null when exhausted: the name,
// the name with ".dylib" and with ".so", then "lib" (unless the name has it) with ".dylib",
// ".so" and ".bundle"; a suffix the name already ends with is not added again. The caller
// starts *iter at null (0) and calls until null.
char* vorn_dl_build_path(const char* directory, const char* name, void** iter);
const char* vorn_dl_get_so_prefix(void);
const char** vorn_dl_get_so_suffixes(void);

// Which loaded image and nearest symbol hold `address`; false when the platform knows none.
bool vorneg_g_module_address(void* address, char* file_name, size_t file_name_len, void** file_base,
                             char* sym_name, size_t sym_name_len, void** sym_addr);

// Platform layer.
void* vorn_dl_open_file(const char* file, int flags);
void* vorn_dl_lookup_symbol(VornDl* dl, const char* name);
int vorn_dl_close_handle(VornDl* dl);
char* vorn_dl_current_error_string(void);
int vorn_dl_convert_flags(int flags, int lflags);
