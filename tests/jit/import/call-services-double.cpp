// Doubles of the collector answers the field and object emitters use: the collector's card table, nursery, barrier method and allocator follow switches a test sets.
#include "call-services-double.h"

#include "import-test-support.h"
#include "metadata/class-services.h"

#include "jit/jit-calls.h"
#include "jit/jit-cfg.h"
#include "metadata/mempool.h"
#include "sgen/sgen-vorn-info.h"
#include "utils/vorn-error.h"
#include "vm/object-layout.h"
#include "vm/vtable.h"

#include <map>
#include <memory>
#include <mutex>

namespace call_double {
bool card_table_present = true;
int nursery_bits = 22;
bool allocator_present = true;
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
