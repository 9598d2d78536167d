// The interpreter's entries that engine start-up reaches: its stub and real initialisation and
// the callback slots the engine forwards to. The table lists the slots the engine itself calls;
// the interpreter owns the complete record.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornError;
struct VornMethod;
struct VornJitTls;

typedef bool (*VornInterpJitInfoFunc)(VornMethod *method, void *code, void *user_data);

struct VornEECallbacks {
    void (*entry_from_trampoline)(void *a, void *b, void *c, void *d, void *e, void *f);
    void (*to_native_trampoline)(void *a, void *b, void *c, void *d, void *e, void *f);
    void (*invalidate_transformed)(void);
    void (*jit_info_foreach)(VornInterpJitInfoFunc func, void *user_data);
    bool (*sufficient_stack)(size_t size);
    void (*free_context)(void *context);
    void (*cleanup)(void);
    // The interpreter's record of a method, and an entry into the interpreter for code compiled
    // in the llvm-only mode (runtime generic context kinds INTERP_METHOD and
    // LLVMONLY_INTERP_ENTRY); null while the interpreter provides none.
    void *(*get_interp_method)(VornMethod *method);
    void *(*create_method_pointer_llvmonly)(VornMethod *method, bool unbox, VornError *error);
};

// The API version the interpreter's initialisation demands of the engine.
constexpr int VORN_EE_API_VERSION = 23;

// Installs the stub table through mini_install_interp_callbacks unless one is installed.
void vorn_interp_stub_init(void);
// Checks the API version and installs the real table.
void vorn_ee_interp_init(const char *options);
