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
bool sgen_client_array_fill_range(char *start, size_t size) { not_built("sgen_client_array_fill_range"); }
void sgen_client_binary_protocol_collection_begin(int minor_gc_count, int generation)
{
    not_built("sgen_client_binary_protocol_collection_begin");
}
void sgen_client_binary_protocol_collection_end(
    int minor_gc_count, int generation, long long num_objects_scanned, long long num_unique_objects_scanned)
{
    not_built("sgen_client_binary_protocol_collection_end");
}
bool sgen_client_cardtable_scan_object(GCObject *obj, uint8_t *cards, ScanCopyContext ctx)
{
    not_built("sgen_client_cardtable_scan_object");
}
const char *sgen_client_description_for_internal_mem_type(int type)
{
    not_built("sgen_client_description_for_internal_mem_type");
}
void sgen_client_pinned_cemented_object(GCObject *obj) { not_built("sgen_client_pinned_cemented_object"); }
void sgen_client_pinned_los_object(GCObject *obj) { not_built("sgen_client_pinned_los_object"); }
void sgen_client_pinning_start(void)
{
    not_built("sgen_client_pinning_start");
}
void sgen_client_thread_register_worker(void) {}
void sgen_client_total_allocated_heap_changed(size_t allocated_heap)
{
    not_built("sgen_client_total_allocated_heap_changed");
}
const char *sgen_client_vtable_get_name(GCVTable *vtable) { not_built("sgen_client_vtable_get_name"); }
const char *sgen_client_vtable_get_namespace(GCVTable *vtable)
{
    not_built("sgen_client_vtable_get_namespace");
}
void sgen_client_zero_array_fill_header(void *p, size_t size)
{
    not_built("sgen_client_zero_array_fill_header");
}
void *vorn_gc_alloc_fixed(
    size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key, const char *msg)
{
    not_built("vorn_gc_alloc_fixed");
}
void vorn_gc_free_fixed(void *addr) { not_built("vorn_gc_free_fixed"); }
void vorn_gc_init(void) {}
void vorn_gc_init_icalls(void) {}
uintptr_t vorn_gc_make_root_descr_refs(int words) { not_built("vorn_gc_make_root_descr_refs"); }
int vorn_gc_pthread_create(
    pthread_t* new_thread, const pthread_attr_t* attr, VornThreadStart start_routine, void* arg)
{
    not_built("vorn_gc_pthread_create");
}
void vorn_gc_wbarrier_set_arrayref_internal(VornArray *arr, void *slot_ptr, VornObject *value)
{
    not_built("vorn_gc_wbarrier_set_arrayref_internal");
}
void vorn_gc_wbarrier_set_field_internal(VornObject *obj, void *field_ptr, VornObject *value)
{
    not_built("vorn_gc_wbarrier_set_field_internal");
}
void vorn_gchandle_free_internal(VornGCHandle gchandle) { not_built("vorn_gchandle_free_internal"); }
VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle)
{
    not_built("vorn_gchandle_get_target_internal");
}
VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool pinned)
{
    not_built("vorn_gchandle_new_internal");
}

void sgen_client_pinned_major_heap_object(GCObject *obj) { not_built("sgen_client_pinned_major_heap_object"); }
VornMethod *vorn_gc_get_managed_allocator(VornClass *klass, bool for_box, bool known_instance_size)
{
    not_built("vorn_gc_get_managed_allocator");
}
VornMethod *vorn_gc_get_write_barrier(void) { not_built("vorn_gc_get_write_barrier"); }
void sgen_client_gchandle_created(int type, GCObject *obj, uint32_t handle)
{
    not_built("sgen_client_gchandle_created");
}
void sgen_client_gchandle_destroyed(int type, uint32_t handle) { not_built("sgen_client_gchandle_destroyed"); }
void sgen_client_ensure_weak_gchandles_accessible(void) { not_built("sgen_client_ensure_weak_gchandles_accessible"); }
void *sgen_client_default_metadata(void) { not_built("sgen_client_default_metadata"); }
void *sgen_client_metadata_for_object(GCObject *obj) { not_built("sgen_client_metadata_for_object"); }
const mword *sgen_client_get_weak_bitmap(GCVTable *vtable, int *count) { not_built("sgen_client_get_weak_bitmap"); }
void sgen_client_run_finalize(GCObject *obj) { not_built("sgen_client_run_finalize"); }
void sgen_client_pinning_end(void) { not_built("sgen_client_pinning_end"); }
void sgen_client_nursery_objects_pinned(void **definitely_pinned, size_t count)
{
    not_built("sgen_client_nursery_objects_pinned");
}
