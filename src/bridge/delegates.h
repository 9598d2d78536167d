// The records the bridge shares with managed start-up, and the wrappers through which the host
// calls managed code. QuorvexInitializationOptions goes to Runtime.Initialize by address, with
// the addresses of QuorvexDelegates (83 callbacks managed start-up fills) and QuorvexTrampolines
// (19 method implementations the managed registrar installs); managed code reads both records
// at fixed offsets, pinned below.
//
// Calling convention of a callback: every argument that is a managed object travels as a new
// normal GC handle the wrapper frees after the call; an object result comes back as a handle
// the wrapper takes the target of and frees (0 is null); a heap string result is freed by the
// caller with free(); the last argument (all but slot 2) is the address of an exception slot
// the wrapper zeroes first and copies to its own caller's `exception_gchandle` afterwards. The
// checked wrappers test their slot: an empty one answers null, false or nothing and hands back
// a product exception 8028 "The runtime function NAME has been linked away.". The others need
// their slot filled, as does slot 29 (create_product_exception).
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// One (protocol token, wrapper type token) pair of the registration map, sorted by protocol.
struct QuorvexProtocolWrapper {
    uint32_t protocol_token;
    uint32_t wrapper_token;
};

// The static registrar's map: the host reads only its protocol-wrapper list.
struct QuorvexRegistrationMap {
    const struct QuorvexProtocolWrapper *protocol_wrappers;
    uint32_t protocol_wrapper_count;
};

typedef GCHandle *QuorvexExceptionSlot;

struct QuorvexDelegates {
    void (*gc_collect)(QuorvexExceptionSlot);                                                       // 0
    void (*register_assembly)(GCHandle assembly, QuorvexExceptionSlot);                             // 1
    void (*on_unhandled_objc_exception)(id exception);                                              // 2
    void (*get_rethrow_exception)(GCHandle exception, QuorvexExceptionSlot);                        // 3
    GCHandle (*create_nsexception_wrapper)(id exception, QuorvexExceptionSlot);                     // 4
    id (*unwrap_nsexception)(GCHandle exception, QuorvexExceptionSlot);                             // 5
    void *reserved_6;
    char *(*print_all_exceptions)(GCHandle exception, QuorvexExceptionSlot);                        // 7
    char *(*get_exception_type_name)(GCHandle exception, QuorvexExceptionSlot);                     // 8
    GCHandle (*get_block_wrapper_creator)(GCHandle method, int32_t parameter, QuorvexExceptionSlot); // 9
    GCHandle (*create_delegate_for_block)(GCHandle creator, void *block, QuorvexExceptionSlot);    // 10
    void *(*create_block_for_delegate)(GCHandle method, GCHandle delegate, const void *descriptor, uint32_t token,
                                       QuorvexExceptionSlot);                                       // 11
    void (*register_entry_assembly)(GCHandle assembly, QuorvexExceptionSlot);                       // 12
    GCHandle (*get_class)(Class klass, QuorvexExceptionSlot);                                       // 13
    GCHandle (*get_selector)(SEL selector, QuorvexExceptionSlot);                                   // 14
    void (*get_method_for_selector)(Class klass, SEL selector, bool is_static, void *description,
                                    QuorvexExceptionSlot);                                          // 15
    bool (*has_nsobject)(id object, QuorvexExceptionSlot);                                          // 16
    id (*get_handle_for_inativeobject)(GCHandle object, QuorvexExceptionSlot);                      // 17
    void (*unregister_nsobject)(id object, GCHandle peer, QuorvexExceptionSlot);                    // 18
    void *reserved_19;
    GCHandle (*get_inative_object_dynamic)(void *pointer, bool owns, GCHandle type, QuorvexExceptionSlot); // 20
    GCHandle (*get_method_from_token)(uint32_t token, QuorvexExceptionSlot);                        // 21
    void *reserved_22_23[2];
    GCHandle (*get_nsobject_with_type)(id object, GCHandle type, int32_t *created, QuorvexExceptionSlot); // 24
    void (*dispose)(GCHandle object, QuorvexExceptionSlot);                                         // 25
    bool (*is_parameter_transient)(GCHandle method, int32_t parameter, QuorvexExceptionSlot);       // 26
    bool (*is_parameter_out)(GCHandle method, int32_t parameter, QuorvexExceptionSlot);             // 27
    void (*get_method_and_object_for_selector)(Class klass, SEL selector, bool is_static, id object,
                                               GCHandle *managed_receiver, void *description,
                                               QuorvexExceptionSlot);                               // 28
    GCHandle (*create_product_exception)(int32_t code, GCHandle inner, const char *message,
                                         QuorvexExceptionSlot);                                     // 29
    char *(*get_type_full_name)(GCHandle type, QuorvexExceptionSlot);                               // 30
    void *reserved_31;
    int32_t (*on_marshal_managed_exception)(GCHandle exception, QuorvexExceptionSlot);              // 32
    int32_t (*on_marshal_objectivec_exception)(id exception, bool throw_managed_as_default,
                                               QuorvexExceptionSlot);                               // 33
    id (*convert_smart_enum_to_nsstring)(GCHandle value, QuorvexExceptionSlot);                     // 34
    GCHandle (*convert_nsstring_to_smart_enum)(id value, GCHandle type, QuorvexExceptionSlot);      // 35
    GCHandle (*create_runtime_exception)(int32_t code, const char *message, QuorvexExceptionSlot);  // 36
    GCHandle (*create_nsobject)(GCHandle type, id object, int32_t flags, QuorvexExceptionSlot);     // 37
    void *reserved_38_78[41];
    void (*retain_nativeobject)(GCHandle object, QuorvexExceptionSlot);                             // 79
    bool (*attempt_retain_nsobject)(GCHandle object, QuorvexExceptionSlot);                         // 80
    void *reserved_81_82[2];
};

#define QUORVEX_DELEGATE_COUNT 83
#define QUORVEX_TRAMPOLINE_COUNT 19

// Method implementations for the managed registrar, in the order managed start-up reads them:
// the invoke stubs of trampolines.h and the peer methods of peers.h.
struct QuorvexTrampolines {
    IMP entries[QUORVEX_TRAMPOLINE_COUNT];
};

// The slots of QuorvexTrampolines the peer layer fills.
enum QuorvexTrampolineSlot {
    QUORVEX_TRAMPOLINE_RELEASE = 4,
    QUORVEX_TRAMPOLINE_RETAIN = 5,
    QUORVEX_TRAMPOLINE_GET_GCHANDLE = 15,
    QUORVEX_TRAMPOLINE_SET_GCHANDLE = 16,
    QUORVEX_TRAMPOLINE_GET_FLAGS = 17,
    QUORVEX_TRAMPOLINE_SET_FLAGS = 18,
};

struct QuorvexInitializationOptions {
    int32_t size;
    struct QuorvexDelegates *delegates;
    struct QuorvexTrampolines *trampolines;
    struct QuorvexRegistrationMap *registration_map;
    int32_t marshal_objectivec_exception_mode;
    int32_t marshal_managed_exception_mode;
    void *assembly_locations;
    uint8_t reserved[64];
};

#define QUORVEX_INITIALIZATION_OPTIONS_SIZE 112

extern struct QuorvexDelegates quorvex_delegates;
extern struct QuorvexTrampolines quorvex_trampolines;
extern struct QuorvexInitializationOptions quorvex_initialization_options;

// Checked wrappers.
void quorvex_register_assembly(struct VornObject *assembly, GCHandle *exception_gchandle);
struct VornObject *quorvex_get_block_wrapper_creator(struct VornObject *method, int32_t parameter,
                                                     GCHandle *exception_gchandle);
void quorvex_register_entry_assembly(struct VornObject *assembly, GCHandle *exception_gchandle);
void quorvex_get_method_for_selector(Class klass, SEL selector, bool is_static, void *description,
                                     GCHandle *exception_gchandle);
bool quorvex_is_parameter_transient(struct VornObject *method, int32_t parameter, GCHandle *exception_gchandle);
bool quorvex_is_parameter_out(struct VornObject *method, int32_t parameter, GCHandle *exception_gchandle);
void quorvex_get_method_and_object_for_selector(Class klass, SEL selector, bool is_static, id object,
                                                GCHandle *managed_receiver, void *description,
                                                GCHandle *exception_gchandle);
id quorvex_convert_smart_enum_to_nsstring(struct VornObject *value, GCHandle *exception_gchandle);
struct VornObject *quorvex_convert_nsstring_to_smart_enum(id value, struct VornObject *enum_type,
                                                          GCHandle *exception_gchandle);

// Direct wrappers.
void quorvex_gc_collect(GCHandle *exception_gchandle);
struct VornObject *quorvex_get_class(Class klass, GCHandle *exception_gchandle);
struct VornObject *quorvex_get_selector(SEL selector, GCHandle *exception_gchandle);
bool quorvex_has_nsobject(id object, GCHandle *exception_gchandle);
id quorvex_get_handle_for_inativeobject(struct VornObject *object, GCHandle *exception_gchandle);
void quorvex_unregister_nsobject(id object, GCHandle peer, GCHandle *exception_gchandle);
struct VornObject *quorvex_get_inative_object_dynamic(void *pointer, bool owns, struct VornObject *type,
                                                      GCHandle *exception_gchandle);
void quorvex_dispose(struct VornObject *object, GCHandle *exception_gchandle);
GCHandle quorvex_create_runtime_exception(int32_t code, const char *message, GCHandle *exception_gchandle);
void quorvex_retain_nativeobject(struct VornObject *object, GCHandle *exception_gchandle);
bool quorvex_attempt_retain_nsobject(struct VornObject *object, GCHandle *exception_gchandle);

// Heap strings (the caller frees them); null when the callback raised.
char *quorvex_class_get_full_name(struct VornClass *klass, GCHandle *exception_gchandle);
char *quorvex_type_get_full_name(struct VornType *type, GCHandle *exception_gchandle);
struct VornMethod *quorvex_get_managed_method_for_token(uint32_t token, GCHandle *exception_gchandle);
// Exported: the wrapper type of a protocol, or 0xFFFFFFFF.
uint32_t quorvex_find_protocol_wrapper_type(uint32_t protocol_token);
// The VornMethod a reflection method object wraps (its first field).
struct VornMethod *quorvex_get_reflection_method_method(struct VornObject *method);
struct VornMethod *quorvex_bridge_get_vorn_method(struct VornObject *method);

// The GC handle of a product exception (slot 29); the callback's own exception when it raised.
GCHandle quorvex_create_product_exception(int32_t code, const char *message);
GCHandle quorvex_create_product_exception_with_inner_exception(int32_t code, GCHandle inner, const char *message);

QUORVEX_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(QuorvexDelegates) == QUORVEX_DELEGATE_COUNT * sizeof(void *));
static_assert(offsetof(QuorvexDelegates, create_product_exception) == 29 * sizeof(void *));
static_assert(offsetof(QuorvexDelegates, create_nsobject) == 37 * sizeof(void *));
static_assert(offsetof(QuorvexDelegates, retain_nativeobject) == 79 * sizeof(void *));
static_assert(sizeof(QuorvexTrampolines) == QUORVEX_TRAMPOLINE_COUNT * sizeof(void *));
static_assert(offsetof(QuorvexInitializationOptions, size) == 0);
static_assert(offsetof(QuorvexInitializationOptions, delegates) == 8);
static_assert(offsetof(QuorvexInitializationOptions, trampolines) == 16);
static_assert(offsetof(QuorvexInitializationOptions, registration_map) == 24);
static_assert(offsetof(QuorvexInitializationOptions, marshal_objectivec_exception_mode) == 32);
static_assert(offsetof(QuorvexInitializationOptions, marshal_managed_exception_mode) == 36);
static_assert(offsetof(QuorvexInitializationOptions, assembly_locations) == 40);
static_assert(sizeof(QuorvexInitializationOptions) == QUORVEX_INITIALIZATION_OPTIONS_SIZE);
#endif
