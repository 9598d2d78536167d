// Component stubs. The tables are static constants of their interface records; the event
// pipe hands out the addresses of two static dummies (a zero session word and a zeroed
// 256-byte block) wherever a non-null handle is expected.
#include "engine/runtime/component-stubs.h"

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"

namespace {

// Supplies do-nothing implementations of four runtime components: debugger, event pipe,
// diagnostics server and hot reload. Each init function returns the header of a constant function
// table, whose availability callback is this function, so a caller that asks is told no. Callers
// that skip the question still get callable entries: most return a neutral value at once, while
// those that make no sense without the real component end the process. No entry keeps state
// between calls, so order does not matter.
bool unavailable(void) { return false; }

// Debugger agent.
void debugger_init(void) {}
// Raises a breakpoint trap in the calling thread, but only when the native debugger option is set;
// otherwise the break request is dropped.
void debugger_user_break(void)
{
    if (mini_debug_options.native_debugger_break)
        __asm__ volatile("int3");
}
// A null pointer means no debugger options were given and is accepted. A non-null one, even an
// empty string, ends the process, since g_error is fatal.
void debugger_parse_options(char *options)
{
    if (options)
        g_error("This runtime is configured with the debugger agent disabled.");
}
void debugger_sigctx_ignored(void *) {}
// The noreturn attribute is not part of the function type, so this still fits an ordinary callback
// slot. The same holds for the other aborting stubs, including those declared to return a value.
[[noreturn]] void debugger_context_unreachable(void *) { g_assert_not_reached(); }
void debugger_free_mem_manager(VornMemManager *) {}
[[noreturn]] void debugger_unhandled_exception(VornObject *) { g_assert_not_reached(); }
void debugger_handle_exception(VornObject *, void *, void *, void *) {}
void debugger_exception_filter(VornObject *, void *, void *) {}
void debugger_debug_log(int, VornString *, VornString *) {}
[[noreturn]] bool debugger_transport_handshake(void) { g_assert_not_reached(); }
void debugger_nothing(void) {}
void debugger_send_enc_delta(VornImage *, const void *, int32_t, const void *, int32_t) {}

// The entries are matched to the record's fields by position. A wrong signature fails to compile,
// but swapping two entries of the same signature does not, so keep this order in step with the
// record's declaration. One stub may fill several slots, as unavailable does here outside the
// header too.
const VornComponentDebugger debugger_stub = {
    {VORN_COMPONENT_ITF_VERSION, unavailable},
    debugger_init,
    debugger_user_break,
    debugger_parse_options,
    debugger_sigctx_ignored,
    debugger_sigctx_ignored,
    debugger_context_unreachable,
    debugger_context_unreachable,
    debugger_free_mem_manager,
    debugger_unhandled_exception,
    debugger_handle_exception,
    debugger_exception_filter,
    debugger_exception_filter,
    debugger_debug_log,
    unavailable,
    debugger_transport_handshake,
    debugger_nothing,
    debugger_nothing,
    debugger_send_enc_delta,
    debugger_nothing,
    unavailable,
};

// Event pipe.
uint64_t dummy_session_id;
// Serves as both provider and event handle. Being static, it stays valid for the whole process and
// must not be freed; its address is the same for each request, so it cannot tell two providers
// apart.
uint8_t dummy_provider_block[256];

void event_pipe_nothing(void) {}
// The arguments are ignored and each call yields the same session handle, so enabling twice does
// not give two distinct sessions.
VornEventPipeSession event_pipe_enable(const char *, uint32_t, const void *, uint32_t, int, uint32_t, bool, void *,
                                       void *)
{
    return &dummy_session_id;
}
void event_pipe_disable(VornEventPipeSession) {}
// Returns false without writing through the pointer, so the caller must check the result before
// reading anything there.
bool event_pipe_no_event(VornEventPipeSession, void *) { return false; }
void *event_pipe_no_wait_handle(VornEventPipeSession) { return nullptr; }
void event_pipe_start_streaming(VornEventPipeSession) {}
void event_pipe_write_event_2(VornEventPipeEvent, void *, uint32_t, const uint8_t *, const uint8_t *) {}
// Reports success although nothing is recorded, so callers do not take a failure path. The write
// functions below do the same.
bool event_pipe_checkpoint(const char *) { return true; }
bool event_pipe_checkpoint_2(const char *, int64_t) { return true; }
// The result is 0 for any input, so the difference between two converted timestamps is 0 as well.
int64_t event_pipe_timestamp(int64_t) { return 0; }
VornEventPipeProvider event_pipe_create_provider(const char *, void *, void *) { return dummy_provider_block; }
void event_pipe_delete_provider(VornEventPipeProvider) {}
// Creating a provider registers nothing, so a lookup gives null even for a name just passed to
// event_pipe_create_provider.
VornEventPipeProvider event_pipe_get_provider(const char *) { return nullptr; }
VornEventPipeEvent event_pipe_add_event(VornEventPipeProvider, uint32_t, uint64_t, uint32_t, uint32_t, bool,
                                        const uint8_t *, uint32_t)
{
    // An event gets the same address as its provider, so comparing handles does not separate the
    // two.
    return dummy_provider_block;
}
// The buffer is left as the caller had it; false is the only sign that no id was written.
bool event_pipe_activity_id(int, uint8_t *, uint32_t) { return false; }
bool write_startup(void) { return true; }
bool write_worker(uint32_t, uint32_t, uint16_t) { return true; }
bool write_min_max(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) { return true; }
bool write_sample(double, uint16_t) { return true; }
bool write_adjustment(double, uint32_t, uint32_t, uint16_t) { return true; }
bool write_stats(double, double, double, double, double, double, double, double, double, uint16_t, uint16_t)
{
    return true;
}
bool write_io_enqueue(intptr_t, intptr_t, bool, uint16_t) { return true; }
bool write_io(intptr_t, intptr_t, uint16_t) { return true; }
bool write_thread_count(uint16_t, uint16_t) { return true; }
bool write_lock_created(intptr_t, intptr_t, uint16_t) { return true; }
bool write_contention_start(uint8_t, uint16_t, intptr_t, intptr_t, uint64_t) { return true; }
bool write_contention_stop(uint8_t, uint16_t, double) { return true; }
bool event_pipe_signal(VornEventPipeSession) { return true; }
// Returns true at once without blocking, so a loop that relies on this call to pause would spin.
bool event_pipe_wait_signal(VornEventPipeSession, uint32_t) { return true; }

// Slots with equal signatures share a stub: write_worker fills three in a row, while
// event_pipe_no_event and write_io each appear twice, apart from each other. Changing one of these
// functions changes each slot it fills.
const VornComponentEventPipe event_pipe_stub = {
    {VORN_COMPONENT_ITF_VERSION, unavailable},
    event_pipe_nothing,
    event_pipe_nothing,
    event_pipe_nothing,
    event_pipe_enable,
    event_pipe_disable,
    event_pipe_no_event,
    event_pipe_no_wait_handle,
    event_pipe_start_streaming,
    event_pipe_write_event_2,
    event_pipe_checkpoint,
    event_pipe_checkpoint_2,
    event_pipe_timestamp,
    event_pipe_create_provider,
    event_pipe_delete_provider,
    event_pipe_get_provider,
    event_pipe_add_event,
    event_pipe_no_event,
    event_pipe_activity_id,
    write_startup,
    write_worker,
    write_worker,
    write_worker,
    write_min_max,
    write_sample,
    write_adjustment,
    write_stats,
    write_io_enqueue,
    write_io,
    write_thread_count,
    write_io,
    write_lock_created,
    write_contention_start,
    write_contention_stop,
    event_pipe_signal,
    event_pipe_wait_signal,
};

// Diagnostics server.
bool server_true(void) { return true; }
void server_nothing(void) {}

// The first two callbacks report success and the last two do nothing, although the header says the
// component is unavailable.
const VornComponentDiagnosticsServer diagnostics_server_stub = {
    {VORN_COMPONENT_ITF_VERSION, unavailable}, server_true, server_true, server_nothing, server_nothing,
};

// Hot reload.
void reload_set_fastpath_data(uint32_t *) {}
// The out parameter is optional. When given it is set to 0, so the caller never reads an
// uninitialised value.
bool reload_update_enabled(int *modifiable_assemblies_out)
{
    if (modifiable_assemblies_out)
        *modifiable_assemblies_out = 0;
    return false;
}
bool reload_no_inline(VornMethod *, VornMethod *) { return false; }
void reload_expose_published(void) {}
// Stays at 0, because reload_apply_changes never applies an update that could advance it.
uint32_t reload_generation(void) { return 0; }
void reload_image_nothing(VornImage *) {}
// Ends the process rather than returning with the caller's table pointer untouched, which would
// look like a successful lookup.
[[noreturn]] void reload_effective_table_slow(const VornTableInfo **, int) { g_assert_not_reached(); }
void reload_apply_changes(VornImage *, const void *, uint32_t, const void *, uint32_t, const void *, uint32_t,
                          VornError *error)
{
    // The function returns void, so error is the only way the caller learns that the delta was not
    // applied.
    vorn_error_set_not_supported(error, "Hot reload not supported in this runtime.");
}
[[noreturn]] const char *reload_updated_method_rva(VornImage *, uint32_t) { g_assert_not_reached(); }
[[noreturn]] bool reload_table_bounds_check(VornImage *, int, int) { g_assert_not_reached(); }
[[noreturn]] bool reload_delta_heap_lookup(VornImage *, VornMetadataHeapGetter, uint32_t, VornImage **, uint32_t *)
{
    g_assert_not_reached();
}
[[noreturn]] void *reload_updated_method_ppdb(VornImage *, uint32_t) { g_assert_not_reached(); }
// False for any table, which agrees with no update ever being applied here.
bool reload_has_modified_rows(const VornTableInfo *) { return false; }
[[noreturn]] uint32_t reload_table_num_rows_slow(VornImage *, int) { g_assert_not_reached(); }
uint32_t reload_parent(VornImage *, uint32_t) { return 0; }
// Null stands for no match; the comparer is never called.
void *reload_linear_search(VornImage *, const VornTableInfo *, const void *, VornBinarySearchComparer)
{
    return nullptr;
}
uint32_t reload_field_idx(VornClassField *) { return 0; }
VornClassField *reload_get_field(VornClass *, uint32_t) { return nullptr; }
void *reload_static_field_addr(VornClassField *) { return nullptr; }
// Null comes back with error untouched, so it reads as a method not found rather than as a
// failure.
VornMethod *reload_find_method(VornClass *, const char *, int, int, VornError *) { return nullptr; }
// None of the four out parameters is written, so they hold nothing useful after a false result.
// The member lookup below behaves the same way with its two.
bool reload_skeleton(VornImage *, uint32_t, uint32_t *, uint32_t *, uint32_t *, uint32_t *) { return false; }
bool reload_skeleton_members(VornImage *, uint32_t, uint32_t *, uint32_t *) { return false; }
// Null on the first call ends an iteration immediately, and the caller's iterator state is not
// touched. The field, property and event iterators work alike.
VornMethod *reload_methods_iter(VornClass *, void **) { return nullptr; }
VornClassField *reload_fields_iter(VornClass *, bool, void **) { return nullptr; }
uint32_t reload_class_count(VornClass *) { return 0; }
// Points to a string literal, so the caller must neither free nor modify it.
const char *reload_capabilities(void) { return ""; }
// The count is 0 and the out parameter stays unwritten.
uint32_t reload_method_params(VornImage *, uint32_t, uint32_t *) { return 0; }
// Unlike reload_apply_changes, this sets no error with its null result, so checking error alone
// does not reveal that there is no address.
void *reload_field_ldflda(VornObject *, VornType *, uint32_t, VornError *) { return nullptr; }
VornProperty *reload_properties_iter(VornClass *, void **) { return nullptr; }
uint32_t reload_property_idx(VornProperty *) { return 0; }
VornEvent *reload_events_iter(VornClass *, void **) { return nullptr; }
uint32_t reload_event_idx(VornEvent *) { return 0; }

// reload_image_nothing fills three slots; reload_parent, reload_skeleton_members and
// reload_class_count fill two each. A slot that needs its own behaviour must get its own function,
// or its siblings change with it.
const VornComponentHotReload hot_reload_stub = {
    {VORN_COMPONENT_ITF_VERSION, unavailable},
    reload_set_fastpath_data,
    reload_update_enabled,
    reload_no_inline,
    reload_expose_published,
    reload_generation,
    reload_image_nothing,
    reload_effective_table_slow,
    reload_apply_changes,
    reload_image_nothing,
    reload_image_nothing,
    reload_updated_method_rva,
    reload_table_bounds_check,
    reload_delta_heap_lookup,
    reload_updated_method_ppdb,
    reload_has_modified_rows,
    reload_table_num_rows_slow,
    reload_parent,
    reload_linear_search,
    reload_parent,
    reload_field_idx,
    reload_get_field,
    reload_static_field_addr,
    reload_find_method,
    reload_skeleton,
    reload_skeleton_members,
    reload_skeleton_members,
    reload_methods_iter,
    reload_fields_iter,
    reload_class_count,
    reload_class_count,
    reload_capabilities,
    reload_method_params,
    reload_field_ldflda,
    reload_properties_iter,
    reload_property_idx,
    reload_events_iter,
    reload_event_idx,
};

// Static storage starts this at null and nothing assigns it, so the getter below returns null.
char *sdb_options;

}  // namespace

VornComponent *vorn_component_debugger_init(void)
{
    // The cast only drops const to fit the return type. The table itself is a const object, so
    // writing through the returned pointer is undefined behaviour.
    return const_cast<VornComponent *>(&debugger_stub.component);
}
VornComponent *vorn_component_hot_reload_init(void)
{
    return const_cast<VornComponent *>(&hot_reload_stub.component);
}
VornComponent *vorn_component_event_pipe_init(void)
{
    return const_cast<VornComponent *>(&event_pipe_stub.component);
}
VornComponent *vorn_component_diagnostics_server_init(void)
{
    return const_cast<VornComponent *>(&diagnostics_server_stub.component);
}

char *vorn_debugger_agent_get_sdb_options(void) { return sdb_options; }

void vorn_cross_helpers_run(void) {}
// Leaves the instruction as it is.
void vorn_arch_decompose_opts(VornCompile *, VornInst *) {}
// Answers true for any opcode, without looking at the compilation or the opcode number.
bool vorn_arch_opcode_needs_emulation(VornCompile *, int) { return true; }
void vorn_emit_jit_dump(void *, void *, int) {}
