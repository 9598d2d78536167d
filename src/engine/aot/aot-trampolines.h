// Trampolines handed out from the blocks of small precompiled trampolines the core library's
// module carries, for precompiled-only mode where no code is made at run time. Each trampoline
// jumps through its own GOT slots, so handing one out is filling those slots; trampolines are
// never returned, and a block that runs out ends the process.
#pragma once

#include <cstdint>

#include "engine/trampolines/trampolines.h"

struct VornImtCheckItem;
struct VornMethod;
struct VornTrampInfo;
struct VornVtable;

// The block kinds, in the order of the file info's block arrays.
enum VornAotTrampKind : int {
    VORN_AOT_TRAMP_SPECIFIC = 0,
    VORN_AOT_TRAMP_STATIC_RGCTX = 1,
    VORN_AOT_TRAMP_IMT = 2,
    VORN_AOT_TRAMP_GSHAREDVT_ARG = 3,
    VORN_AOT_TRAMP_FTNPTR_ARG = 4,
    VORN_AOT_TRAMP_UNBOX_ARBITRARY = 5,
};

// A trampoline that calls addr with ctx in the generic-context register.
void *vorn_aot_get_static_rgctx_trampoline(void *ctx, void *addr);
// A trampoline that calls addr with arg as its extra argument.
void *vorn_aot_get_gsharedvt_arg_trampoline(void *arg, void *addr);
// An interface dispatch trampoline over the equality items of imt_entries, falling back to
// fail_tramp.
void *vorn_aot_get_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                  void *fail_tramp);

// The code of the core library module's named function, its GOT slots filled; a missing symbol is
// a fatal assertion. The function's description is registered.
void *vorn_aot_get_trampoline(const char *name);
// The same, with the description handed to the caller instead (null for a function without a
// "_p" record).
void *vorn_aot_get_trampoline_full(const char *name, VornTrampInfo **out_tinfo);
// A specific trampoline that enters the module's generic trampoline of the kind with arg.
void *vorn_aot_create_specific_trampoline(void *arg, VornTrampolineType tramp_type, uint32_t *code_len);

// The precompiled unbox trampoline of a method of a value type, which enters target; null when
// the method's module has none. Without a module to look in (a generic instance, a method whose
// module carries none) a block trampoline is handed out, which only the interpreter may ask for.
void *vorn_aot_get_unbox_trampoline(VornMethod *method, void *target);
