// The runtime binding's client hooks that read only classes, vtables and the thread layer:
// filler arrays over dead nursery ranges, the head check of a fresh TLAB, class names, the
// binding's internal memory types, worker registration, handle metadata (domains), and the
// card scan of large arrays.
// Invariant: a filler written here is a walkable vector of 8-byte elements without references,
// so heap walks step over it by its length like any other array.
#include "sgen/sgen-vorn-client.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class-constructed.h"
#include "metadata/class-internals.h"
#include "sgen/sgen-cardtable.h"
#include "sgen/sgen-client.h"
#include "sgen/sgen-internal.h"
#include "utils/vorn-threads-posix.h"
#include "utils/vorn-threads.h"
#include "utils/vorn-tls.h"
#include "vm/object-layout.h"
#include "vm/root-domain.h"

// Below this a range cannot hold an array header.
constexpr size_t MIN_FILLER_SIZE = VORN_SIZEOF_VORN_ARRAY;

static VornVtable array_fill_vtable;
static std::atomic<bool> array_fill_vtable_ready;

GCVTable *sgen_client_array_fill_vtable(void)
{
    if (array_fill_vtable_ready.load(std::memory_order_acquire))
        return &array_fill_vtable;
    VornClass *klass = vorn_class_create_array_fill_type();
    g_assertf(vorn_get_root_domain(), "%s", "domain");
    array_fill_vtable.klass = klass;
    array_fill_vtable.gc_descr = vorn_gc_make_descr_for_array(1, nullptr, 0, 8);
    array_fill_vtable.rank = 1;
    array_fill_vtable_ready.store(true, std::memory_order_release);
    return &array_fill_vtable;
}

bool sgen_client_array_fill_range(char *start, size_t size)
{
    if (size < MIN_FILLER_SIZE) {
        memset(start, 0, size);
        return false;
    }
    g_assertf((size - VORN_SIZEOF_VORN_ARRAY) % 8 == 0, "%s", "(size - VORN_SIZEOF_VORN_ARRAY) % 8 == 0");
    VornArray *array = (VornArray *)start;
    array->object.vtable = sgen_client_array_fill_vtable();
    array->object.synchronisation = (void *)~(uintptr_t)0;
    array->bounds = nullptr;
    array->max_length = (uint32_t)((size - VORN_SIZEOF_VORN_ARRAY) / 8);
    return true;
}

void sgen_client_zero_array_fill_header(void *p, size_t size)
{
    if (size >= MIN_FILLER_SIZE) {
        memset(p, 0, VORN_SIZEOF_VORN_ARRAY);
        return;
    }
    for (size_t i = 0; i < size; ++i)
        if (((const uint8_t *)p)[i])
            g_error("TLAB segment must be zeroed out.");
}

const char *sgen_client_description_for_internal_mem_type(int type)
{
    switch (type) {
    case INTERNAL_MEM_EPHEMERON_LINK:
        return "ephemeron-link";
    case INTERNAL_MEM_MOVED_OBJECT:
        return "moved-object";
    default:
        return nullptr;
    }
}

void sgen_client_thread_register_worker(void)
{
    vorn_thread_info_register_small_id();
    vorn_native_thread_set_name(vorn_native_thread_id_get(), "SGen worker");
}

const char *sgen_client_vtable_get_namespace(GCVTable *vtable) { return vtable->klass->name_space; }
const char *sgen_client_vtable_get_name(GCVTable *vtable) { return vtable->klass->name; }

// No bridge runs in this system, so weak targets are never held back for one.
void sgen_client_ensure_weak_gchandles_accessible(void) {}

// The current domain (what vorn_domain_get answers), read from its thread-local slot.
void *sgen_client_default_metadata(void) { return vorn_tls_get(TLS_KEY_DOMAIN); }
void *sgen_client_metadata_for_object(GCObject *obj) { return SGEN_LOAD_VTABLE(obj)->domain; }
