// The one root domain: its record (registered with the collector as a root; the first eight
// words are object references), the entry points that create it and complete runtime
// initialisation, and the calling thread's current domain.
#pragma once

#include <cstddef>

#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/threads.h"

struct VornObject;
struct VornString;

struct VornDomain {
    VornObject *domain_object;
    VornObject *out_of_memory_ex;
    VornObject *null_reference_ex;
    VornObject *stack_overflow_ex;
    VornObject *typeof_void;
    VornObject *ephemeron_tombstone;
    VornString *empty_string;
    VornObject *reserved_reference;
    char *friendly_name;
    void *reserved;
};
constexpr int VORN_DOMAIN_REFERENCE_WORDS = 8;
static_assert(sizeof(VornDomain) == 10 * sizeof(void *));
static_assert(offsetof(VornDomain, friendly_name) == VORN_DOMAIN_REFERENCE_WORDS * sizeof(void *));

// The start-up steps of the layers above the runtime core (the collector's runtime binding,
// marshalling, reflection, the internal-call registry) that vorn_init and
// vorn_runtime_init_checked run at their places in the order. Start-up installs them before
// vorn_init; a step left null is skipped.
struct VornRuntimeLayerInits {
    void (*gc_base_init)(void);
    void (*reflection_init)(void);
    void (*marshal_init_tls)(void);
    void (*icall_init)(void);
    void (*marshal_init)(void);
    void (*gc_init_icalls)(void);
    void (*gc_init)(void);
};
void vorn_runtime_install_layer_inits(const VornRuntimeLayerInits *inits);

VornDomain *vorn_init(const char *name);
void vorn_runtime_init_checked(VornDomain *domain, VornThreadStartCB start_cb, VornThreadAttachCB attach_cb,
                               VornError *error);
// Runs the class library's start-up hooks once execution is allowed.
void vorn_runtime_run_startup_hooks(void);

VornDomain *vorn_get_root_domain(void);
// The domain's plain object the class library's GC internal call hands out.
VornObject *vorn_get_ephemeron_tombstone(void);
VornDomain *vorn_domain_get(void);
// The calling thread's domain: the thread-local key and the thread record's slot.
void vorn_domain_unset(void);
void vorn_domain_set_fast(VornDomain *domain);
void vorn_domain_set_internal_with_options(VornDomain *domain, bool migrate_exception);
