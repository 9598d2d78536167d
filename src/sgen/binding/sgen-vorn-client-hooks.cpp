// The runtime binding's hook table: every client entry the generic collector calls, gathered
// from the binding's files.
// Invariant: every entry is set (sgen_install_client_hooks refuses a table with a gap).
#include "sgen/binding/sgen-vorn-client.h"

#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "vm/domain/root-domain.h"

// Hands the generic collector one table of function pointers, through which it reaches the runtime
// binding without naming its functions. Some entries do the work themselves, such as filling dead
// ranges or scanning the marked cards of an array; the bridge entries lead to the bridge
// processing. The function only returns the table and neither installs it nor calls an entry.
const SgenClientHooks *sgen_vorn_client_hooks(void)
{
    // Designated initialisers must follow the order in which SgenClientHooks declares its fields,
    // so a new hook needs its line at the matching place. A field left out still compiles and is
    // null unless the struct gives it a default, which is why the gap shows up only at
    // installation.
    static const SgenClientHooks hooks = {
        .init = sgen_client_init,
        .handle_gc_param = sgen_client_handle_gc_param,
        .print_gc_params_usage = sgen_client_print_gc_params_usage,
        .handle_gc_debug = sgen_client_handle_gc_debug,
        .print_gc_debug_usage = sgen_client_print_gc_debug_usage,
        .disable_native_stack_scan = sgen_disable_native_stack_scan,
        .set_use_managed_allocator = sgen_set_use_managed_allocator,
        .init_bridge = sgen_client_init_bridge,
        .description_for_internal_mem_type = sgen_client_description_for_internal_mem_type,
        .array_fill_range = sgen_client_array_fill_range,
        .zero_array_fill_header = sgen_client_zero_array_fill_header,
        .degraded_allocation = sgen_client_degraded_allocation,
        .cardtable_scan_object = sgen_client_cardtable_scan_object,
        .thread_register_worker = sgen_client_thread_register_worker,
        .scan_thread_data = sgen_client_scan_thread_data,
        .vtable_get_namespace = sgen_client_vtable_get_namespace,
        .vtable_get_name = sgen_client_vtable_get_name,
        .ensure_weak_gchandles_accessible = sgen_client_ensure_weak_gchandles_accessible,
        .default_metadata = sgen_client_default_metadata,
        .metadata_for_object = sgen_client_metadata_for_object,
        .get_weak_bitmap = sgen_client_get_weak_bitmap,
        .need_bridge_processing = sgen_need_bridge_processing,
        .is_bridge_object = sgen_is_bridge_object,
        .bridge_reset_data = sgen_bridge_reset_data,
        .bridge_register_finalized_object = sgen_bridge_register_finalized_object,
        .bridge_processing_stw_step = sgen_bridge_processing_stw_step,
        .bridge_processing_finish = sgen_bridge_processing_finish,
        .describe_invalid_pointer = sgen_client_describe_invalid_pointer,
        .bridge_vtable_bits = sgen_client_bridge_vtable_bits,
        .run_finalize = sgen_client_run_finalize,
        .finalize_notify = sgen_client_finalize_notify,
        .ephemeron_tombstone = vorn_get_ephemeron_tombstone,
        .collecting_minor_report_roots = sgen_client_collecting_minor_report_roots,
        .collecting_major_report_roots = sgen_client_collecting_major_report_roots,
    };
    // The table is static and constant, so the pointer stays valid for the whole run and repeated
    // calls return the same one.
    return &hooks;
}
