// The IL generators of the collector's generated methods: the managed allocators (a bump of the
// thread's allocation buffer inside its critical region, with a runtime call when the buffer is
// exhausted) and the nursery check that is the body of the write-barrier method. They are reached
// through a versioned table so that the collector only asks for code, never emits it itself.
// Invariant: the table is installed once and never replaced; readers install it on first need.
#pragma once

#include <cstdint>

struct VornMethodBuilder;

// Allocator kinds and variants; the method name of each pair is fixed (vorn_managed_allocator_name).
enum VornManagedAllocatorKind : int {
    ATYPE_NORMAL = 0,
    ATYPE_VECTOR = 1,
    ATYPE_SMALL = 2,
    ATYPE_STRING = 3,
    ATYPE_NUM = 4,
};
enum VornManagedAllocatorVariant : int {
    VORN_MANAGED_ALLOCATOR_REGULAR = 0,
    VORN_MANAGED_ALLOCATOR_SLOW_PATH = 1,
    VORN_MANAGED_ALLOCATOR_PROFILER = 2,
    VORN_MANAGED_ALLOCATOR_VARIANT_NUM = 3,
};

constexpr int VORN_SGEN_VORN_CALLBACKS_VERSION = 1;

struct VornSgenVornCallbacks {
    int version;
    void (*emit_nursery_check)(VornMethodBuilder *mb, bool is_concurrent);
    void (*emit_managed_allocator)(VornMethodBuilder *mb, bool slowpath, bool profiler, int atype);
};

void vorn_install_sgen_vorn_callbacks(VornSgenVornCallbacks *cb);
void vorn_sgen_vorn_ilgen_init(void);
// The installed table, installing the IL generators first when nothing is installed yet.
VornSgenVornCallbacks *vorn_sgen_vorn_get_callbacks(void);
// Whether a table is installed (tests).
bool vorn_sgen_vorn_callbacks_installed(void);
