// The interpreter's virtual-call resolution and its lock-free per-vtable cache (see the header).
// Writers hold the class's memory-manager lock and re-check the slot under it; a slot changes
// only from empty to filled or from a list to a longer list, and nodes are never removed, so a
// reader without the lock always sees a whole entry.
#include "interp/exec/interp-vtable.h"

#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-tiering.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"

namespace {

// The interpreter's block on a vtable: its first word is the table of vtable-slot answers.
struct InterpVtableBlock {
    // Null until alloc_method_table publishes it, so readers must cope with a block that has no
    // table yet.
    void **table;
    void *reserved;
};

// Bit 0 can carry the tag because records are aligned, which leaves it clear in a real pointer. It
// must be masked off before the pointer is used.
constexpr uintptr_t SINGLE_ANSWER_TAG = 1;

// One list entry: the resolved answer holds for this called record alone, which is how several
// methods can share one cache word.
struct ImethodPair {
    InterpMethod *called;
    InterpMethod *resolved;
};

VornMemManager *mem_manager_of(VornVtable *vtable) { return m_class_get_mem_manager(vtable->klass); }

// The flags are read again after the first step, so the synchronized test applies to the native
// wrapper when one was made, not to the method it wraps.
InterpMethod *with_wrappers(VornMethod *m)
{
    if (m->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL)
        m = vorn_marshal_get_native_wrapper(m, true, false);
    if (m->iflags & METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED)
        m = vorn_marshal_get_synchronized_wrapper(m);
    return vorn_interp_get_imethod(m);
}

// The class instantiation of a resolved generic method's class: a generic instance's arguments,
// or a generic definition's own parameters.
VornGenericInst *class_inst_of(VornClass *klass)
{
    if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass))
        return gclass->context.class_inst;
    if (VornGenericContainer *container = vorn_class_try_get_generic_container(klass))
        return container->context.class_inst;
    return nullptr;
}

// Joins two halves of a context: class arguments from the class that supplied the vtable entry,
// method arguments from the call. If the entry belongs to an instance over int and the call was
// made with string as method argument, the result is inflated over both. A call without method
// arguments gets the entry back as it is.
VornMethod *inflate_for(VornMethod *entry, VornMethod *called)
{
    VornGenericContext *called_context = vorn_method_get_context(called);
    if (!called_context || !called_context->method_inst)
        return entry;
    VornGenericContext context{class_inst_of(entry->klass), called_context->method_inst};
    VornError error;
    error_init(&error);
    // Inflation starts from the declaring method, so the joined context replaces the entry's own
    // arguments instead of being applied on top of them.
    if (entry->is_inflated)
        entry = reinterpret_cast<VornMethodInflated *>(entry)->declaring;
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(entry, &context, &error);
    vorn_error_cleanup(&error);
    return inflated ? inflated : entry;
}

// Instances of one generic method share a vtable slot but resolve to different records, so
// get_virtual_method_fast must not give such a slot a single answer.
bool is_generic_method_instance(InterpMethod *imethod)
{
    VornGenericContext *context = imethod->method->is_inflated ? vorn_method_get_context(imethod->method) : nullptr;
    return context && context->method_inst;
}

// A negative offset is valid here when table is the vtable itself: it then reaches the words in
// front of it.
void **slot_word(void **table, int offset) { return table + offset; }

// Compares records by address. An empty list is simply a miss.
InterpMethod *find_pair(GSList *list, InterpMethod *imethod)
{
    for (; list; list = list->next) {
        auto *pair = static_cast<ImethodPair *>(list->data);
        if (pair->called == imethod && pair->resolved)
            return pair->resolved;
    }
    return nullptr;
}

// Looks without the lock first, then again under it, so that two threads missing together allocate
// one table. Negative offsets return from the first look and never take the lock.
void **table_of(VornVtable *vtable, int offset)
{
    void **table = get_method_table(vtable, offset);
    if (table)
        return table;
    VornMemManager *mm = mem_manager_of(vtable);
    vorn_mem_manager_lock(mm);
    table = get_method_table(vtable, offset);
    if (!table)
        table = alloc_method_table(vtable, offset);
    vorn_mem_manager_unlock(mm);
    return table;
}

} // namespace

// Null means that the receiver's class has no answer: it lacks the interface, or the slot is
// negative or empty. A method that is not virtual, or is final, is settled without looking at the
// receiver.
InterpMethod *get_virtual_method(InterpMethod *imethod, VornVtable *vtable)
{
    VornMethod *m = imethod->method;
    if (!(m->flags & METHOD_ATTRIBUTE_VIRTUAL) || (m->flags & METHOD_ATTRIBUTE_FINAL)) {
        if (m->iflags & METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED)
            return vorn_interp_get_imethod(vorn_marshal_get_synchronized_wrapper(m));
        return imethod;
    }
    VornClass *klass = vtable->klass;
    vorn_class_setup_vtable(klass);
    int slot = vorn_method_get_vtable_slot(m);
    if (m_class_is_interface(m->klass)) {
        if (klass == m->klass)
            vorn_assertion_message(__FILE__, __LINE__, "vtable->klass != m->klass");
        bool variance = false;
        int interface_offset = vorn_class_interface_offset_with_variance(klass, m->klass, &variance);
        if (interface_offset < 0)
            return nullptr;
        // An interface method's slot counts from the start of its interface, so slot 2 of an
        // interface placed at 10 is vtable entry 12.
        slot += interface_offset;
    }
    VornMethod *entry = slot >= 0 ? vorn_class_get_vtable_entry(klass, slot) : nullptr;
    if (!entry)
        return nullptr;
    return with_wrappers(inflate_for(entry, m));
}

void **get_method_table(VornVtable *vtable, int offset)
{
    if (offset < 0)
        return reinterpret_cast<void **>(vtable);
    // The acquire loads pair with the release stores in alloc_method_table: whoever sees a block
    // or table pointer also sees its zeroed contents.
    auto *block = static_cast<InterpVtableBlock *>(__atomic_load_n(&vtable->engine_word, __ATOMIC_ACQUIRE));
    return block ? __atomic_load_n(&block->table, __ATOMIC_ACQUIRE) : nullptr;
}

// The caller holds the memory manager's lock and has found no table; called otherwise, it would
// replace a table already in use and drop its answers.
void **alloc_method_table(VornVtable *vtable, int offset)
{
    if (offset < 0)
        return reinterpret_cast<void **>(vtable);
    VornMemManager *mm = mem_manager_of(vtable);
    auto *block = static_cast<InterpVtableBlock *>(vtable->engine_word);
    if (!block) {
        block = static_cast<InterpVtableBlock *>(vorn_mem_manager_alloc0(mm, sizeof(InterpVtableBlock)));
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        __atomic_store_n(&vtable->engine_word, block, __ATOMIC_RELEASE);
    }
    // At least one word is asked for, so a class with an empty vtable still gets a table pointer
    // that is not null.
    uint32_t words = static_cast<uint32_t>(vtable->klass->vtable_size > 0 ? vtable->klass->vtable_size : 1);
    auto **table = static_cast<void **>(vorn_mem_manager_alloc0(mm, words * sizeof(void *)));
    __atomic_store_n(&block->table, table, __ATOMIC_RELEASE);
    return table;
}

// Runs under the memory manager's lock. The pair is filled before the node is linked, and the link
// is a release store, so a reader walking the list meets no half-built entry. Nodes go at the
// tail, which leaves the head unchanged for a list that is not empty.
GSList *append_imethod(VornMemManager *mem_manager, GSList *list, InterpMethod *imethod, InterpMethod *target)
{
    auto *pair = static_cast<ImethodPair *>(vorn_mem_manager_alloc0(mem_manager, sizeof(ImethodPair)));
    pair->called = imethod;
    pair->resolved = target;
    vorn_interp_register_imethod_patch_site(reinterpret_cast<void **>(&pair->called));
    vorn_interp_register_imethod_patch_site(reinterpret_cast<void **>(&pair->resolved));
    auto *node = static_cast<GSList *>(vorn_mem_manager_alloc0(mem_manager, sizeof(GSList)));
    node->data = pair;
    if (!list)
        return node;
    GSList *last = list;
    while (last->next)
        last = last->next;
    __atomic_store_n(&last->next, node, __ATOMIC_RELEASE);
    return list;
}

// With N for VORN_IMT_SIZE, the negative offsets accepted run from -2N to -N - 1. The answer comes
// from the tagged word, else from the pair list, else from get_virtual_method, whose result is
// then stored.
InterpMethod *get_virtual_method_fast(InterpMethod *imethod, VornVtable *vtable, int offset)
{
    // An interface slot is cached only where the vtable has the interpreter's half of the IMT block.
    bool in_range = offset < 0 ? (vtable->flags2 & VORN_VT_FLAG2_INTERP_IMT) && offset >= -INTERP_IMT_SLOT_BIAS &&
                                     offset < VORN_IMT_SIZE - INTERP_IMT_SLOT_BIAS
                               : offset < vtable->klass->vtable_size;
    if (!in_range)
        return get_virtual_method(imethod, vtable);
    void **word = slot_word(table_of(vtable, offset), offset);
    void *value = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    if (reinterpret_cast<uintptr_t>(value) & SINGLE_ANSWER_TAG)
        return reinterpret_cast<InterpMethod *>(reinterpret_cast<uintptr_t>(value) & ~SINGLE_ANSWER_TAG);
    if (InterpMethod *known = find_pair(static_cast<GSList *>(value), imethod))
        return known;
    // Resolved before the lock is taken, so threads that miss together may repeat the work; the
    // check under the lock keeps them from storing it twice. A null result is not cached.
    InterpMethod *resolved = get_virtual_method(imethod, vtable);
    if (!resolved)
        return nullptr;
    VornMemManager *mm = mem_manager_of(vtable);
    vorn_mem_manager_lock(mm);
    value = *word;
    // A single answer needs an empty vtable slot and no method arguments. Interface slots stay
    // lists even for their first entry, because different interface methods can fall on the same
    // slot.
    if (!value && offset >= 0 && !is_generic_method_instance(imethod)) {
        __atomic_store_n(word, reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(resolved) | SINGLE_ANSWER_TAG),
                         __ATOMIC_RELEASE);
        vorn_interp_register_imethod_patch_site(word);
    } else if (!(reinterpret_cast<uintptr_t>(value) & SINGLE_ANSWER_TAG) &&
               !find_pair(static_cast<GSList *>(value), imethod)) {
        GSList *head = append_imethod(mm, static_cast<GSList *>(value), imethod, resolved);
        __atomic_store_n(word, head, __ATOMIC_RELEASE);
    }
    // When another thread stored an answer in the meantime, nothing is written and this thread
    // returns the record it resolved itself.
    vorn_mem_manager_unlock(mm);
    return resolved;
}
