// The runtime binding's part of collector start-up: the client initialisation that binds the
// thread layer to the collector, and the runtime's own collector options (stack marking, the
// test toggle-reference callback, finalizer debugging, the managed allocator switch) with
// their usage lines.
// Invariant: the options are set once, during start-up, before any thread allocates.
#pragma once

#include <string>
#include <vector>

void sgen_client_init(void);
bool sgen_client_handle_gc_param(const char *opt);
void sgen_client_print_gc_params_usage(void);
bool sgen_client_handle_gc_debug(const char *opt);
void sgen_client_print_gc_debug_usage(void);

// Finalizer debugging: no finalizer runs (empty list), or none of the listed classes'
// ("Namespace.Name") run; the finalizer steps are logged.
extern bool do_not_finalize;
extern std::vector<std::string> do_not_finalize_class_names;
extern bool log_finalizers;
// Whether allocation may go through the managed allocators; set only by the debugging options.
extern bool vorn_gc_managed_allocator_enabled;
void sgen_set_use_managed_allocator(bool flag);
// Runtime start-up entry: counters, then the collector.
void vorn_gc_base_init(void);
