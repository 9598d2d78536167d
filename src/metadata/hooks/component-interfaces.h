// The interface tables of the optional runtime components: each begins with the VornComponent
// header (interface version, then `available`) and continues with the component's operations
// in a fixed order. Users call through the table pointers at the end of this file, which the
// component registry (vm/domain/components.h) fills at start-up; the tables themselves are static
// and never change after that.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

// Lets other layers call the debugger, event tracing, diagnostics server, hot reload and
// marshalling generator without linking to their code. A caller fetches a table from one of the
// accessor functions at the bottom and calls through one of its slots. The accessors hand back the
// stored pointer as it is, with no test, so the registry has to store the five pointers before the
// first call. The types declared next stay incomplete here, since the slots only pass pointers to
// them.
struct VornClassField;
struct VornEvent;
struct VornImage;
struct VornMemManager;
struct VornProperty;
struct VornStreamHeader;
struct VornTableInfo;
struct VornType;
struct VornMethod;
struct VornObject;
struct VornString;
struct VornClass;
struct VornMarshalSpec;
struct IlgenCallbacksToVorn;

// Typed as uintptr_t, like itf_version, so the header is two pointer-sized words and counts as 2
// in the slot totals checked below.
constexpr uintptr_t VORN_COMPONENT_ITF_VERSION = 1;

// The caller of delta_heap_lookup picks the heap by passing a getter for it, so one slot can serve
// different heaps.
typedef VornStreamHeader *(*VornMetadataHeapGetter)(VornImage *image);
// Key first, element second: the shape the C library's bsearch takes, so a comparer written for
// that can also be handed to metadata_linear_search.
typedef int (*VornBinarySearchComparer)(const void *key, const void *element);

// Has to stay the first member of each table. The tables are standard-layout structs, so a pointer
// to one converts to a VornComponent pointer, and the version can be read before anything is
// assumed about the slots after it.
struct VornComponent {
    uintptr_t itf_version;
    bool (*available)(void);
};

// Execution contexts and frames travel as void pointers, so the compiler cannot tell one kind from
// another: breakpoint_hit and single_step_event take a sigctx, while the two _from_context slots
// take a ctx.
struct VornComponentDebugger {
    VornComponent component;
    void (*init)(void);
    void (*user_break)(void);
    void (*parse_options)(char *options);
    void (*breakpoint_hit)(void *sigctx);
    void (*single_step_event)(void *sigctx);
    void (*single_step_from_context)(void *ctx);
    void (*breakpoint_from_context)(void *ctx);
    void (*free_mem_manager)(VornMemManager *mem_manager);
    void (*unhandled_exception)(VornObject *exc);
    void (*handle_exception)(VornObject *exc, void *throw_ctx, void *catch_ctx, void *catch_frame);
    void (*begin_exception_filter)(VornObject *exc, void *ctx, void *orig_ctx);
    void (*end_exception_filter)(VornObject *exc, void *ctx, void *orig_ctx);
    // This slot and the next have the same signatures as debug_log and debug_log_is_enabled in
    // VornRuntimeCallbacks, so the pointers fit that table without an adapter.
    void (*debug_log)(int level, VornString *category, VornString *message);
    bool (*debug_log_is_enabled)(void);
    bool (*transport_handshake)(void);
    void (*vorn_wasm_breakpoint_hit)(void);
    void (*vorn_wasm_single_step_hit)(void);
    // The lengths are signed here but unsigned in apply_changes of the hot reload table. A length
    // handed on from there must not exceed INT32_MAX, or it arrives negative.
    void (*send_enc_delta)(VornImage *image, const void *dmeta, int32_t dmeta_len, const void *dpdb,
                           int32_t dpdb_len);
    void (*receive_and_process_command_from_debugger_agent)(void);
    bool (*debugger_enabled)(void);
};
// Two header words and 20 operations make 22 slots, or 176 bytes with 8-byte pointers. Adding or
// removing an operation means changing the number; a reordering leaves the size alone, so the
// order has to be kept by hand.
static_assert(sizeof(VornComponentDebugger) == 22 * sizeof(void *));

// The three handle names are all aliases of void *, so the compiler accepts a provider where a
// session or an event is expected.
typedef void *VornEventPipeSession;
typedef void *VornEventPipeProvider;
typedef void *VornEventPipeEvent;

// The handles form two chains. create_provider gives the provider that provider_add_event takes,
// and that gives the event for write_event_2; enable gives the session that disable,
// get_next_event and the other session slots take.
struct VornComponentEventPipe {
    VornComponent component;
    void (*init)(void);
    void (*finish_init)(void);
    void (*shutdown)(void);
    // providers is untyped and paired with providers_len, so caller and component must agree on
    // the element layout without help from the compiler.
    VornEventPipeSession (*enable)(const char *output_path, uint32_t circular_buffer_size_mb, const void *providers,
                                   uint32_t providers_len, int session_type, uint32_t format, bool rundown_requested,
                                   void *stream, void *callback);
    void (*disable)(VornEventPipeSession session);
    bool (*get_next_event)(VornEventPipeSession session, void *instance);
    void *(*get_wait_handle)(VornEventPipeSession session);
    void (*start_streaming)(VornEventPipeSession session);
    // data_len bounds the payload, but the two activity ids come without a length, so their size
    // is a fixed agreement with the component. thread_ctrl_activity_id, by contrast, is told the
    // length of its buffer.
    void (*write_event_2)(VornEventPipeEvent event, void *data, uint32_t data_len, const uint8_t *activity_id,
                          const uint8_t *related_activity_id);
    bool (*add_rundown_execution_checkpoint)(const char *name);
    bool (*add_rundown_execution_checkpoint_2)(const char *name, int64_t timestamp);
    // The input counts units of 100 ns, so one second is 10,000,000. The result has the type that
    // add_rundown_execution_checkpoint_2 takes as its timestamp.
    int64_t (*convert_100ns_ticks_to_timestamp_t)(int64_t ticks_100ns);
    VornEventPipeProvider (*create_provider)(const char *provider_name, void *callback, void *callback_data);
    void (*delete_provider)(VornEventPipeProvider provider);
    VornEventPipeProvider (*get_provider)(const char *provider_name);
    VornEventPipeEvent (*provider_add_event)(VornEventPipeProvider provider, uint32_t event_id, uint64_t keywords,
                                             uint32_t event_version, uint32_t level, bool need_stack,
                                             const uint8_t *metadata, uint32_t metadata_len);
    bool (*get_session_info)(VornEventPipeSession session, void *instance);
    bool (*thread_ctrl_activity_id)(int activity_control_code, uint8_t *activity_id, uint32_t activity_id_len);
    // Event writers: each takes its event's values; the stubs ignore them and answer true.
    bool (*write_event_ee_startup_start)(void);
    // Start, stop and wait share one signature, so a table filled by position still compiles with
    // two of them swapped.
    bool (*write_event_threadpool_worker_thread_start)(uint32_t active, uint32_t retired, uint16_t clr_instance_id);
    bool (*write_event_threadpool_worker_thread_stop)(uint32_t active, uint32_t retired, uint16_t clr_instance_id);
    bool (*write_event_threadpool_worker_thread_wait)(uint32_t active, uint32_t retired, uint16_t clr_instance_id);
    bool (*write_event_threadpool_min_max_threads)(uint16_t min_worker, uint16_t max_worker, uint16_t min_io,
                                                   uint16_t max_io, uint16_t clr_instance_id);
    bool (*write_event_threadpool_worker_thread_adjustment_sample)(double throughput, uint16_t clr_instance_id);
    bool (*write_event_threadpool_worker_thread_adjustment_adjustment)(double average_throughput,
                                                                       uint32_t new_worker_thread_count,
                                                                       uint32_t reason, uint16_t clr_instance_id);
    bool (*write_event_threadpool_worker_thread_adjustment_stats)(double duration, double throughput,
                                                                  double thread_pool_worker_thread_wait,
                                                                  double throughput_wave, double throughput_error_estimate,
                                                                  double average_throughput_error_estimate,
                                                                  double throughput_ratio, double confidence,
                                                                  double new_control_setting,
                                                                  uint16_t new_thread_wave_magnitude,
                                                                  uint16_t clr_instance_id);
    bool (*write_event_threadpool_io_enqueue)(intptr_t native_overlapped, intptr_t overlapped, bool multi_dequeues,
                                              uint16_t clr_instance_id);
    bool (*write_event_threadpool_io_dequeue)(intptr_t native_overlapped, intptr_t overlapped,
                                              uint16_t clr_instance_id);
    bool (*write_event_threadpool_working_thread_count)(uint16_t count, uint16_t clr_instance_id);
    bool (*write_event_threadpool_io_pack)(intptr_t native_overlapped, intptr_t overlapped, uint16_t clr_instance_id);
    bool (*write_event_contention_lock_created)(intptr_t lock_id, intptr_t associated_object_id,
                                                uint16_t clr_instance_id);
    // clr_instance_id comes second here and in contention_stop, not last as in the other writers
    // that take it. Implicit integer conversions can hide arguments passed in the wrong order.
    bool (*write_event_contention_start)(uint8_t contention_flags, uint16_t clr_instance_id, intptr_t lock_id,
                                         intptr_t associated_object_id, uint64_t lock_owner_thread_id);
    bool (*write_event_contention_stop)(uint8_t contention_flags, uint16_t clr_instance_id, double duration_ns);
    // The event writers end above; the last two slots act on a session handle instead of carrying
    // an event's values.
    bool (*signal_session)(VornEventPipeSession session);
    bool (*wait_for_session_signal)(VornEventPipeSession session, uint32_t timeout);
};
// 35 operations, event writers included, plus the 2 header words.
static_assert(sizeof(VornComponentEventPipe) == 37 * sizeof(void *));

// init and shutdown return a bool here, while the slots of the same names in the event pipe table
// return nothing.
struct VornComponentDiagnosticsServer {
    VornComponent component;
    bool (*init)(void);
    bool (*shutdown)(void);
    void (*pause_for_diagnostics_monitor)(void);
    void (*disable)(void);
};
static_assert(sizeof(VornComponentDiagnosticsServer) == 6 * sizeof(void *));

// apply_changes, find_method_by_name and added_field_ldflda take a VornError; the other slots can
// report only through their return value or out parameters.
struct VornComponentHotReload {
    VornComponent component;
    void (*set_fastpath_data)(uint32_t *data);
    bool (*update_enabled)(int *modifiable_assemblies_out);
    bool (*no_inline)(VornMethod *caller, VornMethod *callee);
    void (*thread_expose_published)(void);
    uint32_t (*get_thread_generation)(void);
    void (*cleanup_on_close)(VornImage *image);
    // Takes the address of the caller's table pointer, so the component can point it at a
    // different table. A copy of the old pointer kept elsewhere is not updated.
    void (*effective_table_slow)(const VornTableInfo **t, int idx);
    // Each buffer is followed by its own length. The three pairs have identical types, so only
    // their position tells dmeta, dil and dpdb apart.
    void (*apply_changes)(VornImage *base_image, const void *dmeta, uint32_t dmeta_len, const void *dil,
                          uint32_t dil_len, const void *dpdb, uint32_t dpdb_len, VornError *error);
    void (*close_except_pools_all)(VornImage *base_image);
    void (*close_all)(VornImage *base_image);
    const char *(*get_updated_method_rva)(VornImage *base_image, uint32_t idx);
    bool (*table_bounds_check)(VornImage *base_image, int table_index, int token_index);
    // image_out and index_out form one result: the index is meant for the image returned with it
    // and need not equal orig_index.
    bool (*delta_heap_lookup)(VornImage *base_image, VornMetadataHeapGetter get_heap, uint32_t orig_index,
                              VornImage **image_out, uint32_t *index_out);
    void *(*get_updated_method_ppdb)(VornImage *base_image, uint32_t idx);
    bool (*has_modified_rows)(const VornTableInfo *table);
    uint32_t (*table_num_rows_slow)(VornImage *base_image, int table_index);
    uint32_t (*method_parent)(VornImage *base_image, uint32_t method_index);
    void *(*metadata_linear_search)(VornImage *base_image, const VornTableInfo *base_table, const void *key,
                                    VornBinarySearchComparer comparer);
    uint32_t (*field_parent)(VornImage *base_image, uint32_t field_index);
    uint32_t (*get_field_idx)(VornClassField *field);
    VornClassField *(*get_field)(VornClass *klass, uint32_t fielddef_token);
    void *(*get_static_field_addr)(VornClassField *field);
    VornMethod *(*find_method_by_name)(VornClass *klass, const char *name, int param_count, int flags,
                                       VornError *error);
    // One call describes two ranges, methods and fields, each as a first index and a count. The
    // next two slots give one range each, for properties and events.
    bool (*get_typedef_skeleton)(VornImage *base_image, uint32_t typedef_token, uint32_t *first_method_idx,
                                 uint32_t *method_count, uint32_t *first_field_idx, uint32_t *field_count);
    bool (*get_typedef_skeleton_properties)(VornImage *base_image, uint32_t typedef_token, uint32_t *first_prop_idx,
                                            uint32_t *prop_count);
    bool (*get_typedef_skeleton_events)(VornImage *base_image, uint32_t typedef_token, uint32_t *first_event_idx,
                                        uint32_t *event_count);
    // The cursor belongs to the caller and is passed by address, so the position in a walk can
    // live outside the component. The iterators for fields, properties and events take theirs the
    // same way.
    VornMethod *(*added_methods_iter)(VornClass *klass, void **iter);
    VornClassField *(*added_fields_iter)(VornClass *klass, bool lazy, void **iter);
    uint32_t (*get_num_fields_added)(VornClass *klass);
    uint32_t (*get_num_methods_added)(VornClass *klass);
    const char *(*get_capabilities)(void);
    uint32_t (*get_method_params)(VornImage *base_image, uint32_t methoddef_token, uint32_t *out_param_count_opt);
    // Matches the IL instruction ldflda, which yields the address of a field and not its value, so
    // the result is storage to be read or written as field_type.
    void *(*added_field_ldflda)(VornObject *instance, VornType *field_type, uint32_t fielddef_token,
                                VornError *error);
    VornProperty *(*added_properties_iter)(VornClass *klass, void **iter);
    uint32_t (*get_property_idx)(VornProperty *prop);
    VornEvent *(*added_events_iter)(VornClass *klass, void **iter);
    uint32_t (*get_event_idx)(VornEvent *evt);
};
// 37 operations plus the 2 header words.
static_assert(sizeof(VornComponentHotReload) == 39 * sizeof(void *));

struct VornComponentMarshalIlgen {
    VornComponent component;
    void (*ilgen_init)(void);
    // conv_arg goes in by value, while conv_arg_type is a pointer to a pointer, so the component
    // can replace the caller's type.
    int (*emit_marshal_ilgen)(void *m, int argnum, void *t, VornMarshalSpec *spec, int conv_arg,
                              void **conv_arg_type, int action, void *lightweight_cb);
    void (*install_callbacks_vorn)(IlgenCallbacksToVorn *callbacks);
};
static_assert(sizeof(VornComponentMarshalIlgen) == 5 * sizeof(void *));

// The interface pointers, one definition for every user (inline variables: the metadata layer
// reads them without linking the registry).
inline VornComponentDebugger *vorn_component_debugger_private_ptr;
// Starts as null, like the other four, because static storage is zero-initialised.
inline VornComponentHotReload *vorn_component_hot_reload_private_ptr;
inline VornComponentEventPipe *vorn_component_event_pipe_private_ptr;
inline VornComponentDiagnosticsServer *vorn_component_diagnostics_server_private_ptr;
inline VornComponentMarshalIlgen *vorn_component_marshal_ilgen_private_ptr;

inline VornComponentDebugger *vorn_component_debugger(void) { return vorn_component_debugger_private_ptr; }
inline VornComponentHotReload *vorn_component_hot_reload(void) { return vorn_component_hot_reload_private_ptr; }
inline VornComponentEventPipe *vorn_component_event_pipe(void) { return vorn_component_event_pipe_private_ptr; }
inline VornComponentDiagnosticsServer *vorn_component_diagnostics_server(void)
{
    return vorn_component_diagnostics_server_private_ptr;
}
inline VornComponentMarshalIlgen *vorn_component_marshal_ilgen(void) { return vorn_component_marshal_ilgen_private_ptr; }
