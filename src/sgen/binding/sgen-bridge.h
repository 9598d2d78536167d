// The cross-runtime bridge: the client's callbacks and the records handed to it, the processor
// record the two component finders fill, the configuration, the framework's steps that the
// collection calls and the options. Invariant: a processor has started exactly when its
// reset_data slot is set; after that the selection and the options never change.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-gc.h"

struct VornClass;

enum VornBridgeClassKind : int32_t {
    GC_BRIDGE_TRANSPARENT_CLASS = 0,
    GC_BRIDGE_OPAQUE_CLASS = 1,
    GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS = 2,
    GC_BRIDGE_OPAQUE_BRIDGE_CLASS = 3,
};

struct VornBridgeScc {
    int32_t is_alive;
    int32_t num_objs;
    GCObject *objs[];
};
static_assert(sizeof(VornBridgeScc) == 8);

struct VornBridgeXref {
    int32_t src_scc_index;
    int32_t dst_scc_index;
};
static_assert(sizeof(VornBridgeXref) == 8);

struct VornBridgeCallbacks {
    int32_t bridge_version;
    VornBridgeClassKind (*bridge_class_kind)(VornClass *klass);
    int32_t (*is_bridge_object)(GCObject *obj);
    void (*cross_references)(int32_t num_sccs, VornBridgeScc **sccs, int32_t num_xrefs, VornBridgeXref *xrefs);
};

struct SgenBridgeConfig {
    char *dump_prefix;
    int32_t accounting;
    int32_t scc_precise_merge;
    int32_t disable_non_bridge_scc;
};

struct SgenBridgeOps {
    void (*reset_data)(void);
    void (*processing_stw_step)(void);
    void (*processing_build_callback_data)(int generation);
    void (*processing_after_callback)(int generation);
    VornBridgeClassKind (*class_kind)(VornClass *klass);
    void (*register_finalized_object)(GCObject *object);
    void (*describe_pointer)(GCObject *object);
    void (*set_config)(const SgenBridgeConfig *config);

    int32_t num_sccs;
    VornBridgeScc **api_sccs;
    int32_t num_xrefs;
    VornBridgeXref *api_xrefs;
};

enum BridgeProcessorSelection : int32_t {
    BRIDGE_PROCESSOR_INVALID = 0,
    BRIDGE_PROCESSOR_NEW = 1,
    BRIDGE_PROCESSOR_TARJAN = 2,
};

// The processor versions the client's records have: the built-in test clients set this one.
constexpr int32_t SGEN_BRIDGE_VERSION = 5;

extern VornBridgeCallbacks pending_bridge_callbacks;
extern VornBridgeCallbacks vorn_bridge_callbacks;
extern SgenBridgeOps bridge_processor;
extern SgenBridgeOps compare_to_bridge_processor;
extern SgenBridgeConfig bridge_processor_config;
extern int32_t bridge_processor_selection;
extern volatile int32_t vorn_bridge_processing_in_progress;

void sgen_init_bridge(void);
void sgen_set_bridge_implementation(const char *name);
bool sgen_bridge_handle_gc_param(const char *opt);
bool sgen_bridge_handle_gc_debug(const char *opt);
void sgen_bridge_print_gc_debug_usage(void);
VornBridgeClassKind sgen_bridge_class_kind(VornClass *klass);
void vorn_gc_wait_for_bridge_processing_internal(void);

// The component finders (sgen-new-bridge.cpp, sgen-tarjan-bridge.cpp) fill a zeroed record.
void sgen_new_bridge_init(SgenBridgeOps *collector);
void sgen_tarjan_bridge_init(SgenBridgeOps *collector);

// The class kind both finders give: the client's bridge kinds kept; classes whose instances
// cannot reference anything (and arrays of such sealed classes) opaque; the rest transparent.
VornBridgeClassKind sgen_bridge_default_class_kind(VornClass *klass);
// The vtable GC bits of an object (bridge and opaque bits among them).
uint32_t sgen_bridge_vtable_gc_bits(GCVTable *vtable);
// The start time and the "bridge-data" memory of the client's records (both finders).
VornBridgeScc *sgen_bridge_alloc_scc(int32_t num_objs);
void sgen_bridge_free_results(SgenBridgeOps *ops);
