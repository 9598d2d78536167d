// Doubles of the collector answers the field and object emitters use: the collector's card table, nursery, barrier method and allocator follow switches a test sets.
#include "call-services-double.h"

#include "import-test-support.h"
#include "metadata/class-services.h"

#include "jit/jit-calls.h"
#include "jit/jit-cfg.h"
#include "metadata/mempool.h"
#include "metadata/method-sig-body.h"
#include "metadata/method-signature.h"
#include "sgen/sgen-vorn-info.h"
#include "sgen/sgen-vorn-managed-alloc.h"
#include "utils/vorn-error.h"
#include "vm/object-layout.h"
#include "vm/class-init.h"
#include "vm/thread-static-fields.h"
#include "vm/vtable.h"

#include <map>
#include <memory>
#include <mutex>

namespace call_double {
bool card_table_present = true;
int nursery_bits = 22;
bool allocator_present = true;
bool array_allocator_present = false;
uint8_t card_table[16];
VornMethod write_barrier_method;
VornMethod allocator_method;
} // namespace call_double

uint8_t *vorn_gc_get_card_table(int *shift_bits, mword *card_mask)
{
    *shift_bits = 9;
    *card_mask = 0x7fffff;
    return call_double::card_table_present ? call_double::card_table : nullptr;
}

void *vorn_gc_get_nursery(int *shift_bits, size_t *size)
{
    *shift_bits = call_double::nursery_bits;
    *size = size_t{1} << 22;
    return nullptr;
}

bool vorn_gc_card_table_nursery_check(void) { return false; }

// The barrier takes the address; the allocator the vtable and the size. Both are static methods
// of Object with signatures made once, when the core library is loaded.
static VornMethod *managed_method(VornMethod *m, int params)
{
    static std::once_flag once[2];
    std::call_once(once[params - 1], [&] {
        m->klass = vorn_defaults.object_class;
        m->name = params == 1 ? "wbarrier" : "alloc";
        m->flags = 0x10; // static
        m->signature = import_test::helper_signature(params == 1 ? import_test::HELPER_VOID : import_test::HELPER_OBJECT,
                                                     params);
    });
    return m;
}

VornMethod *vorn_gc_get_write_barrier(void) { return managed_method(&call_double::write_barrier_method, 1); }

VornMethod *vorn_gc_get_managed_allocator(VornClass *, bool, bool)
{
    return call_double::allocator_present ? managed_method(&call_double::allocator_method, 2) : nullptr;
}

// The vector allocator takes the vtable and the length: the same two-argument method.
VornMethod *vorn_gc_get_managed_array_allocator(VornClass *)
{
    return call_double::array_allocator_present ? managed_method(&call_double::allocator_method, 2) : nullptr;
}

// The object model's vtables (not linked into this binary): one zeroed, uninitialised vtable per
// class, made on first request; a class named in failing_vtable_class fails with a type-load error.
namespace call_double {
VornClass *failing_vtable_class = nullptr;
}

VornVtable *vorn_class_vtable_checked(VornClass *klass, VornError *error)
{
    static std::mutex lock;
    static std::map<VornClass *, std::unique_ptr<VornVtable>> vtables;
    if (klass == call_double::failing_vtable_class) {
        vorn_error_set_generic_error(error, "System", "TypeLoadException", "vtable of %s", klass->name);
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<VornVtable> &slot = vtables[klass];
    if (!slot) {
        slot = std::make_unique<VornVtable>();
        slot->klass = klass;
    }
    return slot.get();
}

// Static storage and thread statics of the object model: each double vtable owns a zeroed static
// area; the one field a test names is thread-static at the offset it gives.
namespace call_double {
VornClassField *thread_static_field = nullptr;
uint32_t thread_static_offset = 0;
int class_inits_run = 0;
}

static std::map<VornVtable *, std::unique_ptr<uint8_t[]>> &static_areas()
{
    static std::map<VornVtable *, std::unique_ptr<uint8_t[]>> areas;
    return areas;
}

void *vorn_vtable_get_static_field_data(VornVtable *vt)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<uint8_t[]> &area = static_areas()[vt];
    if (!area)
        area = std::make_unique<uint8_t[]>(call_double::static_area_bytes);
    return area.get();
}

bool vorn_class_field_is_special_static(VornClassField *field) { return field == call_double::thread_static_field; }

bool vorn_special_static_field_offset(VornClassField *field, uint32_t *offset)
{
    if (field != call_double::thread_static_field)
        return false;
    *offset = call_double::thread_static_offset;
    return true;
}

bool vorn_runtime_class_init_full(VornVtable *vtable, VornError *)
{
    ++call_double::class_inits_run;
    vtable->initialized = 1;
    return true;
}

