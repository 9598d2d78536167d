// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "metadata/custom-attrs-services.h"
#include "sgen/gc-init.h"
#include "sgen/sgen-client.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-gc.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-marksweep-scan.h"
#include "sgen/sgen-vorn-info.h"
#include "sgen/sgen-stw.h"
#include "utils/vorn-error-services.h"
#include "utils/vorn-thread-create.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

void sgen_check_whole_heap(bool allow_missing_pinned) { not_built("sgen_check_whole_heap"); }
void sgen_client_binary_protocol_collection_begin(int minor_gc_count, int generation)
{
    not_built("sgen_client_binary_protocol_collection_begin");
}
void sgen_client_binary_protocol_collection_end(
    int minor_gc_count, int generation, long long num_objects_scanned, long long num_unique_objects_scanned)
{
    not_built("sgen_client_binary_protocol_collection_end");
}
void sgen_client_pinned_cemented_object(GCObject *obj) { not_built("sgen_client_pinned_cemented_object"); }
void sgen_client_pinned_los_object(GCObject *obj) { not_built("sgen_client_pinned_los_object"); }
void sgen_client_total_allocated_heap_changed(size_t allocated_heap)
{
    not_built("sgen_client_total_allocated_heap_changed");
}
void vorn_gc_init(void) {}
void vorn_gc_init_icalls(void) {}

void sgen_client_pinned_major_heap_object(GCObject *obj) { not_built("sgen_client_pinned_major_heap_object"); }
VornMethod *vorn_gc_get_managed_allocator(VornClass *klass, bool for_box, bool known_instance_size)
{
    not_built("vorn_gc_get_managed_allocator");
}
VornMethod *vorn_gc_get_write_barrier(void) { not_built("vorn_gc_get_write_barrier"); }
void sgen_client_run_finalize(GCObject *obj) { not_built("sgen_client_run_finalize"); }
