// The precompiled-module loader and the queries the engine asks it. Loading is opt-in: while the
// mode is none (the default; only `vorn --precompiled` and `--precompiled-only` set another), the
// load hook marks every image as having no module and never touches the file system, since
// opening a library runs its initialisers before anything could check it.
// An image's module pointer goes from null to a module or to AOT_MODULE_NOT_FOUND once, in its
// assembly's load hook, and never changes again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/aot/aot-file-info.h"

struct VornAotModule;
struct VornAssembly;
struct VornCachedClassInfo;
struct VornClass;
struct VornImage;
struct VornError;
struct VornJitInfo;
struct VornMethod;
struct VornVtable;

enum VornAotMode : int32_t {
    VORN_AOT_MODE_NONE = 0,
    VORN_AOT_MODE_NORMAL = 1,  // modules where present, the JIT for the rest
    VORN_AOT_MODE_FULL = 3,    // precompiled-only: no code is generated at run time
    VORN_AOT_MODE_LLVMONLY_INTERP = 7,
};

// The image's module pointer when it has none.
#define AOT_MODULE_NOT_FOUND ((VornAotModule *)(uintptr_t)1)

extern VornAotMode vorn_aot_mode;
extern int32_t vorn_last_aot_method;
// Methods whose code came from a module (the "Methods from AOT" counter).
extern int32_t vorn_aot_methods_from_aot;

// Selects the mode before start-up; FULL also makes the engine precompiled-only.
void vorn_aot_set_mode(VornAotMode mode);

void vorn_aot_init(void);
void vorn_aot_set_make_unreadable(bool unreadable);
bool vorn_aot_is_pagefault(void *addr);
void vorn_aot_handle_pagefault(void *addr);
// The host's hook that maps a module's separate data: (assembly, size, user data, out handle).
typedef void *(*VornLoadAotDataFunc)(VornAssembly *assembly, int size, void *user_data, void **out_handle);
typedef void (*VornFreeAotDataFunc)(VornAssembly *assembly, int size, void *user_data, void *handle);
void vorn_install_load_aot_data_hook(VornLoadAotDataFunc load_func, VornFreeAotDataFunc free_func, void *user_data);

bool vorn_aot_get_cached_class_info(VornClass *klass, VornCachedClassInfo *info);
bool vorn_aot_get_class_from_name(VornImage *image, const char *name_space, const char *name, VornClass **klass);
VornJitInfo *vorn_aot_find_jit_info(VornImage *image, void *addr);
// The precompiled code of a method, or null (error clear) when its image's module has none.
void *vorn_aot_get_method(VornMethod *method, VornError *error);
// The code of the method with a MethodDef token, or null without a module.
void *vorn_aot_get_method_from_token(VornImage *image, uint32_t token, VornError *error);
// The code of the method in slot `slot` of a class's vtable as its module's class info names it:
// null for interfaces, generic parameters, arrays and generic instances, a class the module does
// not describe, a slot past its vtable, or a slot whose reference is not a plain MethodDef (or
// asks for no precompiled trampoline).
void *vorn_aot_get_method_from_vt_slot(VornVtable *vtable, int slot, VornError *error);
// The method's index in the module holding its code, 0xffffff when no module has it.
uint32_t vorn_aot_find_method_index(VornMethod *method);
// The method flags recorded for LLVM-only code at `code` (2 and 16), 0 when none.
uint8_t vorn_aot_get_method_flags(const void *code);

// The code a PLT entry of the module stands for, called from the return address `code`: decoded,
// resolved and written into the entry's GOT slot; null with the error set on failure.
void *vorn_aot_plt_resolve(VornAotModule *amodule, uint64_t *regs, uint8_t *code, VornError *error);
// The PLT entry the call before return address `code` calls, or null when it calls none.
uint8_t *vorn_aot_get_plt_entry(uint64_t *regs, uint8_t *code);
void vorn_aot_patch_plt_entry(uint8_t *plt_entry, uint8_t *addr);
// The encoded unwind description of a precompiled method's JIT info (null when it has none).
const uint8_t *vorn_aot_get_unwind_info(VornJitInfo *ji, uint32_t *len);

// What the usability check compares a file info against: the running engine's facts.
struct VornAotUsabilityFacts {
    const char *image_guid;
    const char *runtime_build;   // the runtime build string
    bool aot_only;
    bool interp;
    bool llvm_only;
    bool llvm;
    bool debugging;
    bool corlib;                 // the assembly is "System.Private.CoreLib"
    uint32_t excluded_opts;      // optimisation bits the processor cannot run
    const char *gc_name;         // the collector's name
    const char *module_gc_name;  // the blob string at gc_name_index, null for none
    bool safepoints_required;    // cooperative or hybrid suspension
};

// The engine's own facts for an image.
void vorn_aot_usability_facts(VornImage *image, VornAotUsabilityFacts *facts);
// True when usable; else *msg is a new string with the last failed test's message.
bool vorn_aot_check_usable(const VornAotFileInfo *info, const VornAotUsabilityFacts *facts, char **msg);
// The format version of a module: the decimal `vorn_aot_version` text when given, else the
// file info's. A text that is not a plain decimal number gives -1.
int32_t vorn_aot_format_version(const char *version_symbol, const VornAotFileInfo *info);
