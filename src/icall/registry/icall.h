// The binding of internal calls to native functions: a run-time registry that host code fills
// (icall_hash under icall_mutex), the static table of the class library's own calls plugged in
// through VornIcallTableCallbacks, and the lookup that turns a method into a function and a
// flag word. Names are built as Namespace.Class::Method(signature) in a fixed 2,048-byte buffer;
// a name that does not fit is a miss without message.
#pragma once

#include <cstdint>

struct VornClass;
struct VornMethod;

enum VornIcallFlags : uint32_t {
    VORN_ICALL_HOST_ADDED = 2,      // native wrapper runs the call in a GC-safe transition
    VORN_ICALL_TAKES_HANDLES = 4,   // a handle-style wrapper: errors come back pending
    VORN_ICALL_HOST_RAW = 8,        // called in the GC-unsafe state, like the engine's own calls
    VORN_ICALL_NEVER_RAISES = 32,   // no pending-exception check after the call
};

// A run-time registration: the function and its flag word.
struct VornIcallEntry {
    void *func;
    uint32_t flags;
};

constexpr int VORN_ICALL_TABLE_CALLBACKS_VERSION = 3;

// How the static table plugs into the lookup. lookup gets the method, the class part of the
// name, the method name cut at the signature and the cut's position (where "(" goes back).
struct VornIcallTableCallbacks {
    int version;
    void *(*lookup)(VornMethod *method, char *classname, char *methodname, char *sigstart, uint32_t *flags);
    const char *(*lookup_icall_symbol)(void *func);
};

// The size of the name buffer of a lookup.
constexpr int VORN_ICALL_NAME_BUFFER = 2048;

// Start-up: creates the registry and its mutex. The static table sits above the registry and is
// installed by start-up (vorn_install_icall_table_callbacks) before the first lookup.
void vorn_icall_init(void);
void vorn_install_icall_table_callbacks(const VornIcallTableCallbacks *cb);

void vorn_add_internal_call(const char *name, const void *method);
void vorn_dangerous_add_raw_internal_call(const char *name, const void *method);
void add_internal_call_with_flags(const char *name, const void *method, uint32_t flags);

// The function of an internal call, NULL when none; *flags (set to 0 by the caller) gets its
// flag word.
void *vorn_lookup_internal_call_full_with_flags(VornMethod *method, bool warn_on_missing, uint32_t *flags);
void *vorn_lookup_internal_call_full(VornMethod *method, bool warn_on_missing, bool *uses_handles, bool *foreign);
void *vorn_lookup_internal_call(VornMethod *method);
bool vorn_is_missing_icall_addr(const void *addr);

// The name a lookup builds for a method, into buf (VORN_ICALL_NAME_BUFFER bytes): the class
// part's length through *class_len and the position of "(" through *sig_pos. False when the
// name does not fit (nothing usable is in buf then).
bool vorn_icall_build_name(VornMethod *method, char *buf, int *class_len, int *sig_pos);

// Marks string constructors: the marshalling layer calls the class library's string factory
// of the same parameters instead. Calling it aborts.
void ves_icall_System_String_ctor_RedirectToCreateString(void);
