// The interpreter switch, the table every engine call into the interpreter goes through (the
// interpreter installs it at start-up; its layout is the interpreter's), the count of methods
// published as interpreter code, and the JIT's publication statistics. They live below both code
// generators, which read them, and the start-up layer, which sets them.
#pragma once

#include <cstdint>

struct GSList;
struct VornEECallbacks;
struct VornMethod;

// The version of the engine-interpreter interface this engine speaks; the interpreter's
// initialisation demands the version it was built for.
constexpr int VORN_EE_API_VERSION = 23;
int vorn_ee_api_version(void);

extern bool vorn_use_interpreter;
// The engine features start-up selects: precompiled trampolines, and the interpreter for every
// method (not only those of the interpreter-only classes).
struct VornEEFeatures {
    bool use_aot_trampolines;
    bool force_use_interpreter;
};
extern VornEEFeatures vorn_ee_features;
// Class names (char *) from the interpreter options: "jit=" classes the interpreter calls as
// compiled code, "interp-only=" classes whose methods compiled code reaches through the
// interpreter.
extern GSList *vorn_interp_jit_classes;
extern GSList *vorn_interp_only_classes;
// Whether method runs on the interpreter: with the interpreter on, every method but the wrappers
// compiled code calls when the interpreter is forced (unless jit_only), else the methods of the
// interpreter-only classes.
bool vorn_interp_runs_method(VornMethod *method, bool jit_only);
void mini_install_interp_callbacks(const VornEECallbacks *callbacks);
const VornEECallbacks *mini_get_interp_callbacks(void);
// Counts a method published as interpreter code ("Methods using the interpreter").
void vorn_jit_count_interp_method(void);
// The counter vorn_jit_count_interp_method adds to, for the counters facility.
int32_t *vorn_jit_interp_method_counter(void);
