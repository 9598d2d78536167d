// Members set up on first request: method tables (with the runtime-made methods of array
// classes and their generic interface helpers), interfaces of generic instances and arrays,
// properties, events and nested classes. Each setup fills its array completely, issues a full
// barrier and publishes it once under its lock (the image lock for methods, the loader lock for
// interfaces and nested classes, the lock-free bag for properties and events); a loser's array
// stays unused in class memory. Metadata row ranges are checked before any row is read.
#include "metadata/class/class-members.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-names.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {


// Builds the member tables of a class in three ways: from metadata rows for a plain type, by
// inflating the definition's table entry by entry for a generic instance, and from made-up methods
// for an array. The setups lean on each other: an array's methods need its interfaces and the
// helper table taken from its parent class, and properties and events need the method table
// because their accessors are entries in it. The helper table is shared by all arrays and is built
// once under the loader lock. A setup that fails marks the class as failed and in most cases
// returns without publishing, so callers check has_failure as well as the table.
struct ArrayHelper {
    VornMethod *array_method;
    const char *qualified_name;
};

// Written once under the loader lock and read without it. A reader must first load a non-zero
// helper_count with acquire order, since the release store of the count is what makes the table's
// contents visible.
ArrayHelper *helper_table;
std::atomic<int> helper_count;

void full_barrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

VornClass *definition_of(VornClass *klass) { return vorn_class_get_generic_class(klass)->container_class; }

// The core class's own type, or the shared builtin of the kind before the table is filled.
VornType *core_type(VornClass *klass, uint8_t kind)
{
    if (klass)
        return &klass->byval_arg;
    VornType key{};
    key.type = kind;
    return vorn_metadata_lookup_builtin_type(&key);
}

// Binds a generic definition to exactly one type argument, so gtd must have a single type
// parameter, as the collection interfaces passed in here do.
VornClass *bind_generic_parameters(VornClass *gtd, VornType *arg)
{
    VornGenericInst *inst = vorn_metadata_get_generic_inst(1, &arg);
    VornGenericClass *gclass = vorn_metadata_lookup_generic_class(gtd, inst, false);
    return vorn_class_create_generic_inst(gclass);
}

// Gives null when the core library is not loaded yet. The lookup's error is dropped, so callers
// have to test the result for null.
VornClass *collections_interface(const char *name)
{
    VornImage *corlib = vorn_defaults.corlib;
    if (!corlib)
        return nullptr;
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(corlib, "System.Collections.Generic", name, &error);
    vorn_error_cleanup(&error);
    return klass;
}

// Makes a method that has no metadata row. Each parameter gets the type param, except that a
// non-null last replaces the final one: Set on a rank 2 array asks for 3 parameters and ends up
// with (int, int, element).
VornMethod *new_array_method(VornClass *klass, const char *name, uint16_t flags, uint16_t iflags, int nparams,
                             VornType *param, VornType *last, VornType *ret)
{
    VornImage *image = klass->image;
    // The memory is zeroed and belongs to the image, so fields not assigned below read as zero and
    // nothing here is freed.
    auto *method = static_cast<VornMethod *>(vorn_image_alloc0(image, sizeof(VornMethodPInvoke)));
    VornMethodSignature *sig = vorn_metadata_signature_alloc(image, static_cast<uint32_t>(nparams));
    sig->hasthis = 1;
    sig->pinvoke = 1;
    sig->ret = ret;
    for (int i = 0; i < nparams; i++)
        sig->params[i] = param;
    // The nparams test keeps the index from becoming -1 for a method without parameters.
    if (last && nparams > 0)
        sig->params[nparams - 1] = last;
    method->klass = klass;
    method->name = name;
    method->flags = flags;
    method->iflags = iflags;
    // A slot of -1 means that the method has no vtable slot; zero would name the first real slot.
    method->slot = -1;
    method->signature = sig;
    return method;
}

// Gives 2 for arrays of kind ARRAY and for a rank 1 SZARRAY whose element is itself an array,
// otherwise 1. So int[] has one constructor, while int[,] and int[][] have two.
// setup_array_methods sizes the table from this number and fill_array_methods fills it by the same
// number, so the two must agree.
int array_constructor_count(VornClass *klass)
{
    bool jagged = klass->rank == 1 && klass->byval_arg.type == VORN_TYPE_SZARRAY && klass->element_class->rank;
    return klass->byval_arg.type == VORN_TYPE_ARRAY || jagged ? 2 : 1;
}

// Writes the constructors first and then Get, Address and Set, which makes 4 entries for int[] and
// 5 for int[,]. The caller puts the interface helpers straight after them, so a method added here
// also has to be counted in setup_array_methods.
int fill_array_methods(VornClass *klass, VornMethod **methods)
{
    VornType *int32 = core_type(vorn_defaults.int32_class, VORN_TYPE_I4);
    VornType *void_type = core_type(vorn_defaults.void_class, VORN_TYPE_VOID);
    int rank = klass->rank, n = 0;
    methods[n++] = new_array_method(klass, ".ctor", 0x1806, 0x1000, rank, int32, nullptr, void_type);
    // The second constructor takes two ints per dimension, a lower bound and a length, so a rank 2
    // array gets 4 parameters.
    if (array_constructor_count(klass) == 2)
        methods[n++] = new_array_method(klass, ".ctor", 0x1806, 0x1000, 2 * rank, int32, nullptr, void_type);
    VornClass *eclass = klass->element_class;
    methods[n++] = new_array_method(klass, "Get", 0x0006, 0x1003, rank, int32, nullptr, &eclass->byval_arg);
    // Address returns this_arg, the by-reference type of the element, where Get returns the
    // element type itself.
    methods[n++] = new_array_method(klass, "Address", 0x0006, 0x1003, rank, int32, nullptr, &eclass->this_arg);
    methods[n++] = new_array_method(klass, "Set", 0x0006, 0x1003, rank + 1, int32, &eclass->byval_arg, void_type);
    return n;
}

// Fills one block of helpers per interface, and each block holds the whole helper table in the
// same order. With first 4 and 10 helpers, helper 2 of interface 1 lands at 4 + 1 * 10 + 2 = 16.
void fill_array_helpers(VornClass *klass, VornMethod **methods, int first, int helpers)
{
    // Kept across all interfaces, so that when two of them inflate a helper to the same method, as
    // two interfaces over the same element type can, they share one wrapper instead of creating a
    // second.
    std::vector<std::pair<VornMethod *, VornMethod *>> seen;
    for (int j = 0; j < klass->interface_count; j++) {
        VornClass *iface = klass->interfaces[j];
        // An interface that is still an open definition is replaced by its canonical instance,
        // because the type arguments are read from a generic instance type below.
        VornType *ty = vorn_class_is_gtd(iface) ? vorn_class_gtd_get_canonical_inst(iface) : &iface->byval_arg;
        g_assert(ty->type == VORN_TYPE_GENERICINST);
        // The helpers are generic methods (T InternalArray__get_Item<T>(int)): the interface's
        // arguments instantiate the method's own parameters, so a helper's signature reads like
        // the interface method it stands for.
        VornGenericContext context = {nullptr, ty->data.generic_class->context.class_inst};
        for (int k = 0; k < helpers; k++) {
            VornError error;
            error_init(&error);
            VornMethod *inflated = vorn_class_inflate_generic_method_checked(helper_table[k].array_method, &context, &error);
            g_assertf(is_ok(&error), "%s", "setup_generic_array_ifaces");
            VornMethod *wrapper = nullptr;
            for (auto &p : seen)
                if (p.first == inflated)
                    wrapper = p.second;
            if (!wrapper) {
                wrapper = vorn_metadata_upcalls()->get_generic_array_helper(klass, helper_table[k].qualified_name, inflated);
                seen.emplace_back(inflated, wrapper);
            }
            methods[first + j * helpers + k] = wrapper;
        }
    }
}

// The table holds the array's own methods followed by interface_count blocks of helpers. For int[]
// with 2 interfaces and 10 helpers that is 4 + 2 * 10 = 24 methods, plus one null entry at the
// end.
bool setup_array_methods(VornClass *klass, VornMethod ***out, uint32_t *count)
{
    // An array's interfaces are bound from the core library's definitions and never fail.
    bool interfaces_ready = class_interfaces_ready(klass);
    g_assert(interfaces_ready);
    // interface_count can be trusted only after the interfaces are set up above. An array without
    // interfaces skips the helper table altogether.
    int helpers = klass->interface_count ? generic_array_methods(klass) : 0;
    int base = 3 + array_constructor_count(klass);
    int total = base + klass->interface_count * helpers;
    auto **methods = static_cast<VornMethod **>(m_class_alloc0(klass, sizeof(VornMethod *) * (total + 1)));
    fill_array_methods(klass, methods);
    fill_array_helpers(klass, methods, base, helpers);
    *out = methods;
    *count = static_cast<uint32_t>(total);
    return true;
}

// Inflates the definition's methods one for one, so entry i here matches entry i of the
// definition. Slot lookup and vorn_class_get_inflated_method depend on that shared numbering.
bool setup_ginst_methods(VornClass *klass, VornMethod ***out, uint32_t *count)
{
    VornClass *gtd = definition_of(klass);
    vorn_class_init_sizes(gtd);
    if (!gtd->has_failure)
        vorn_class_setup_methods(gtd);
    // A failure of the definition is passed on to the instance, whose method table then stays
    // unset.
    if (gtd->has_failure) {
        vorn_class_set_type_load_failure(klass, "Generic type definition failed to load");
        return false;
    }
    uint32_t n = vorn_class_get_method_count(gtd);
    auto **methods = static_cast<VornMethod **>(m_class_alloc0(klass, sizeof(VornMethod *) * (n + 1)));
    for (uint32_t i = 0; i < n; i++) {
        // A hole in the definition's table stays a hole at the same index, which keeps the two
        // tables aligned.
        if (!gtd->methods[i])
            continue;
        VornError error;
        error_init(&error);
        methods[i] = vorn_class_inflate_generic_method_full_checked(gtd->methods[i], klass, vorn_class_get_context(klass),
                                                                    &error);
        // One method that cannot be inflated fails the whole instance, and the partly filled table
        // is not published. The message is built before the error it quotes is cleaned up.
        if (!is_ok(&error)) {
            char *name = vorn_method_full_name(gtd->methods[i], true);
            vorn_class_set_type_load_failure(klass, "Could not inflate method %s due to %s", name,
                                             vorn_error_get_message(&error));
            vorneg_g_free(name);
            vorn_error_cleanup(&error);
            return false;
        }
    }
    *out = methods;
    *count = n;
    return true;
}

// Loads the class's run of Method rows. A method that fails to load marks the class as failed, but
// the loop goes on and the table is still published with a null in that place, so users of the
// table have to check entries for null.
void setup_def_methods(VornClass *klass, VornMethod ***out, uint32_t *count)
{
    uint32_t n = vorn_class_get_method_count(klass), first = vorn_class_get_first_method_idx(klass);
    auto **methods = static_cast<VornMethod **>(m_class_alloc0(klass, sizeof(VornMethod *) * (n + 1)));
    for (uint32_t i = 0; i < n; i++) {
        // first counts from zero while token rows count from one, hence the + 1: with first 10,
        // entry 0 is row 11 before translation.
        uint32_t row = vorn_metadata_translate_token_index(klass->image, VORN_TABLE_METHOD, first + i + 1);
        VornError error;
        error_init(&error);
        methods[i] = vorn_get_method_checked(klass->image, (VORN_TABLE_METHOD << 24) | row, klass, nullptr, &error);
        // A null method can come back without an error being set, in which case the message ends
        // with an empty reason.
        if (!methods[i])
            vorn_class_set_type_load_failure(klass, "Could not load method %d due to %s", static_cast<int>(i),
                                             is_ok(&error) ? "" : vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
    }
    *out = methods;
    *count = n;
}

// Gives an interface's virtual methods consecutive slots from 0 in table order and leaves other
// classes alone. For a virtual A, a non-virtual B, an abstract final C and a virtual D, A gets
// slot 0, D gets slot 1, and B and C get none.
void number_interface_methods(VornClass *klass, VornMethod **methods, uint32_t count)
{
    if (!m_class_is_interface(klass))
        return;
    int16_t slot = 0;
    for (uint32_t i = 0; i < count; i++) {
        VornMethod *m = methods[i];
        if (!m || !(m->flags & METHOD_ATTRIBUTE_VIRTUAL))
            continue;
        // Abstract and final together mark an interface method that makes an inherited one
        // abstract again. It stands for the inherited method's slot, so it takes no number of its
        // own.
        if ((m->flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_FINAL)) == (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_FINAL)) {
            if (!m->is_inflated)
                vorn_method_set_is_reabstracted(m);
            continue;
        }
        m->slot = slot++;
    }
}

// Maps a one-based Method row to the class's table entry, or to null when the row belongs to
// another class or the table is not set up. With first 10 and count 3, rows 11 to 13 give entries
// 0 to 2.
VornMethod *method_of_row(VornClass *klass, uint32_t method_row)
{
    uint32_t first = vorn_class_get_first_method_idx(klass), count = vorn_class_get_method_count(klass);
    // The order matters because the arithmetic is unsigned: zero and rows before the run are ruled
    // out first, otherwise the subtractions would wrap to large numbers.
    if (method_row == 0 || method_row - 1 < first || method_row - 1 - first >= count || !klass->methods)
        return nullptr;
    return klass->methods[method_row - 1 - first];
}

// Finds the getter and setter through the MethodSemantics rows tied to the property. The class's
// methods must be set up already, or method_of_row answers null for every row. Should a role occur
// twice, the later row wins.
void property_accessors(VornClass *klass, VornProperty *prop, uint32_t property_index)
{
    VornImage *image = klass->image;
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[VORN_TABLE_METHODSEMANTICS]);
    uint32_t start = vorn_metadata_methods_from_property(image, property_index, &end);
    for (uint32_t r = start; r < end && r < rows; r++) {
        uint32_t cols[VORN_METHODSEMANTICS_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_METHODSEMANTICS], static_cast<int>(r), cols, VORN_METHODSEMANTICS_SIZE);
        VornMethod *method = method_of_row(klass, cols[VORN_METHODSEMANTICS_METHOD]);
        if (cols[VORN_METHODSEMANTICS_SEMANTICS] == 1)
            prop->set = method;
        else if (cols[VORN_METHODSEMANTICS_SEMANTICS] == 2)
            prop->get = method;
    }
}

// Grows a null-terminated array by one entry. The old pointer may be invalid afterwards, so the
// caller must store the result back; a null array starts a new list.
VornMethod **append_other(VornMethod **other, VornMethod *method)
{
    int n = 0;
    while (other && other[n])
        n++;
    // Room for the n old entries, the new one and the terminator: with 2 entries present, 4
    // places.
    other = static_cast<VornMethod **>(vorneg_realloc(other, sizeof(VornMethod *) * (n + 2)));
    other[n] = method;
    other[n + 1] = nullptr;
    return other;
}

// Works as property_accessors does, with the same need for the method table. An event has one add,
// remove and raise method, but may have several other methods, which are collected in a list.
void event_accessors(VornClass *klass, VornEvent *event, uint32_t event_index)
{
    VornImage *image = klass->image;
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[VORN_TABLE_METHODSEMANTICS]);
    uint32_t start = vorn_metadata_methods_from_event(image, event_index, &end);
    for (uint32_t r = start; r < end && r < rows; r++) {
        uint32_t cols[VORN_METHODSEMANTICS_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_METHODSEMANTICS], static_cast<int>(r), cols, VORN_METHODSEMANTICS_SIZE);
        VornMethod *method = method_of_row(klass, cols[VORN_METHODSEMANTICS_METHOD]);
        switch (cols[VORN_METHODSEMANTICS_SEMANTICS]) {
        case 0x8: event->add = method; break;
        case 0x10: event->remove = method; break;
        case 0x20: event->raise = method; break;
        case 0x4: event->other = append_other(event->other, method); break;
        default: break;
        }
    }
}

// A missing accessor stays null. Failure to inflate an existing one stops the process, since
// callers have no way to report it.
VornMethod *inflate_for(VornClass *klass, VornMethod *method)
{
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *result = vorn_class_inflate_generic_method_full_checked(method, klass, vorn_class_get_context(klass), &error);
    g_assert(is_ok(&error));
    return result;
}

// Initialises the definition and copies its failure to the instance, so that the instance is not
// filled from a broken definition.
bool definition_ready(VornClass *klass)
{
    VornClass *gtd = definition_of(klass);
    vorn_class_init_sizes(gtd);
    if (gtd->has_failure) {
        vorn_class_set_type_load_failure(klass, "Generic type definition failed to load");
        return false;
    }
    return true;
}

// Tokens count rows from one, while the lookups of property and event runs take a zero-based
// index: row 5 gives 4.
uint32_t typedef_index(VornClass *klass) { return vorn_metadata_token_index(klass->type_token) - 1; }

} // namespace

void vorn_class_setup_methods(VornClass *klass)
{
    // The acquire load pairs with the release store below, so a thread that sees the table also
    // sees its contents. This is the path without a lock once the table exists.
    if (__atomic_load_n(&klass->methods, __ATOMIC_ACQUIRE))
        return;
    VornMethod **methods = nullptr;
    uint32_t count = 0;
    if (vorn_class_is_ginst(klass)) {
        if (!setup_ginst_methods(klass, &methods, &count))
            return;
    } else if (klass->rank) {
        setup_array_methods(klass, &methods, &count);
    } else if (vorn_class_has_static_metadata(klass)) {
        setup_def_methods(klass, &methods, &count);
    } else {
        // A class without rows, instance or rank gets an empty table. The pointer is non-null, so
        // the next call returns at once.
        methods = static_cast<VornMethod **>(m_class_alloc0(klass, sizeof(VornMethod *)));
    }
    // Slots are numbered before the table is published, so a thread that finds the table finds the
    // slots set as well.
    number_interface_methods(klass, methods, count);
    VornImage *image = klass->image;
    vorn_image_lock(image);
    // Another thread may have published first while this one was building; its table then stays
    // and this one is ignored.
    if (!klass->methods) {
        // An array's method count is known only once its table is built, and it is stored before
        // the pointer so that a reader of the table also has the right count.
        if (klass->rank)
            vorn_class_set_method_count(klass, count);
        full_barrier();
        __atomic_store_n(&klass->methods, methods, __ATOMIC_RELEASE);
    }
    vorn_image_unlock(image);
}

// Collects the InternalArray__ methods of the array's parent class, pairs each with the full name
// of the interface method it stands for, and returns how many there are. A count of zero reads as
// not built yet, so a parent without such methods is scanned again on the next call.
int generic_array_methods(VornClass *klass)
{
    int ready = helper_count.load(std::memory_order_acquire);
    if (ready)
        return ready;
    VornClass *array = klass->parent;
    if (!array)
        return 0;
    vorn_class_setup_methods(array);
    g_assert(!vorn_class_has_failure(klass->parent));
    vorn_loader_lock();
    // Checked again under the lock, because another thread may have built the table between the
    // first test and here.
    if ((ready = helper_count.load(std::memory_order_relaxed)) != 0) {
        vorn_loader_unlock();
        return ready;
    }
    struct Prefix {
        const char *prefix;
        VornClass *iface;
    };
    // The bare prefix has to stay last, since it matches every helper name. The longer ones are
    // tried first so that InternalArray__ICollection_get_Count goes to ICollection`1 as get_Count
    // and is not looked up in the list interface.
    Prefix prefixes[] = {
        {"InternalArray__ICollection_", collections_interface("ICollection`1")},
        {"InternalArray__IEnumerable_", collections_interface("IEnumerable`1")},
        {"InternalArray__IReadOnlyList_", vorn_defaults.generic_ireadonlylist_class},
        {"InternalArray__IReadOnlyCollection_", collections_interface("IReadOnlyCollection`1")},
        {"InternalArray__", vorn_defaults.generic_ilist_class},
    };
    uint32_t count = vorn_class_get_method_count(array);
    auto *table = static_cast<ArrayHelper *>(vorn_image_alloc0(array->image, sizeof(ArrayHelper) * (count ? count : 1)));
    int n = 0;
    for (uint32_t i = 0; i < count; i++) {
        VornMethod *m = array->methods[i];
        if (!m || strncmp(m->name, "InternalArray__", 15) != 0)
            continue;
        for (const Prefix &p : prefixes) {
            if (strncmp(m->name, p.prefix, strlen(p.prefix)) != 0)
                continue;
            const char *iname = m->name + strlen(p.prefix);
            bool found = false;
            if (p.iface) {
                void *iter = nullptr;
                // Only names that the interface really declares become helpers; an internal method
                // that merely shares the prefix is left out.
                while (VornMethod *im = vorn_class_get_methods(p.iface, &iter))
                    found |= strcmp(im->name, iname) == 0;
            }
            if (found) {
                // The name takes the form System.Collections.Generic.ICollection`1.get_Count. It
                // is copied into image memory because the table outlives this temporary string.
                char *qname = vorneg_g_strdup_printf("%s.%s.%s", p.iface->name_space, p.iface->name, iname);
                table[n].array_method = m;
                table[n].qualified_name = vorn_image_strdup(array->image, qname);
                vorneg_g_free(qname);
                n++;
            }
            // The first matching prefix decides, even when the interface lacks the method, so a
            // name does not fall through to the bare prefix.
            break;
        }
    }
    helper_table = table;
    // The release store comes after the table pointer is set, which lets the unlocked check at the
    // top use the table as soon as it sees the count.
    helper_count.store(n, std::memory_order_release);
    vorn_loader_unlock();
    return n;
}

bool class_interfaces_ready(VornClass *klass)
{
    VornError error;
    vorn_class_setup_interfaces(klass, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok;
}

// Fills in the interfaces of a one-dimensional array or a generic instance. On failure
// interfaces_inited stays 0, so nothing is published and a later call tries again.
void vorn_class_setup_interfaces(VornClass *klass, VornError *error)
{
    error_init(error);
    if (klass->interfaces_inited)
        return;
    VornClass **interfaces = nullptr;
    int count = 0;
    // Generic collection interfaces need the core library's classes; without the table the
    // array implements none.
    if (klass->rank == 1 && vorn_defaults.corlib && klass->byval_arg.type != VORN_TYPE_ARRAY) {
        VornClass *definitions[3] = {vorn_defaults.generic_ilist_class, vorn_defaults.generic_ireadonlylist_class, nullptr};
        if (!definitions[0])
            definitions[0] = collections_interface("ICollection`1");
        if (!definitions[1])
            definitions[1] = collections_interface("IReadOnlyCollection`1");
        if (!vorn_defaults.generic_ilist_class && !vorn_defaults.generic_ireadonlylist_class)
            definitions[2] = collections_interface("IEnumerable`1");
        VornClass *eclass = klass->element_class;
        // An enum element whose element_class is another class is bound twice. An array of an enum
        // E over int thus implements IList<E> and also IList<int>.
        bool twice = eclass->enumtype && eclass->element_class && eclass->element_class != eclass;
        // Six is the upper limit: three definitions, each bound at most twice.
        interfaces = static_cast<VornClass **>(vorn_image_alloc0(klass->image, sizeof(VornClass *) * 6));
        for (VornClass *def : definitions) {
            if (!def)
                continue;
            interfaces[count++] = bind_generic_parameters(def, &eclass->byval_arg);
            if (twice)
                interfaces[count++] = bind_generic_parameters(def, &eclass->element_class->byval_arg);
        }
    } else if (vorn_class_is_ginst(klass)) {
        VornClass *gtd = definition_of(klass);
        // The definition's interfaces come first, since the instance's are those same interfaces
        // with its type arguments put in.
        vorn_class_setup_interfaces(gtd, error);
        if (!is_ok(error)) {
            vorn_class_set_type_load_failure(klass, "Could not setup the interfaces");
            return;
        }
        count = gtd->interface_count;
        interfaces = static_cast<VornClass **>(m_class_alloc0(klass, sizeof(VornClass *) * (count ? count : 1)));
        for (int i = 0; i < count; i++) {
            interfaces[i] = vorn_class_inflate_generic_class_checked(gtd->interfaces[i], vorn_class_get_context(klass), error);
            if (!is_ok(error)) {
                vorn_class_set_type_load_failure(klass, "Could not setup the interfaces");
                return;
            }
        }
    }
    vorn_loader_lock();
    if (!klass->interfaces_inited) {
        klass->interface_count = static_cast<uint16_t>(count);
        klass->interfaces = interfaces;
        // The flag is raised only after the count and the array are in place, so a thread that
        // sees it set can read both.
        full_barrier();
        klass->interfaces_inited = 1;
    }
    vorn_loader_unlock();
}

// The run [first, first + count) of a TypeDef's Property or Event rows, clamped to the table.
// Their accessors are methods, so a non-empty run sets up the class's methods first; false
// when that fails.
static bool typedef_member_run(VornClass *klass, int table, uint32_t (*rows_from_typedef)(VornImage *, uint32_t, uint32_t *),
                               uint32_t *first, uint32_t *count)
{
    VornImage *image = klass->image;
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[table]);
    *first = rows_from_typedef(image, typedef_index(klass), &end);
    // Keeps a run that reaches past the table inside it: with 20 rows, a run from 18 to 25 is cut
    // to end at 20 and counts 2. A start at or beyond the end gives a count of 0.
    end = end > rows ? rows : end;
    *count = end > *first ? end - *first : 0;
    if (*count == 0)
        return true;
    vorn_class_setup_methods(klass);
    return !klass->has_failure;
}

// Builds the property table and publishes it whole. If the definition or the class's methods fail,
// it returns without publishing, and the property info stays absent.
void vorn_class_setup_properties(VornClass *klass)
{
    if (vorn_class_get_property_info(klass))
        return;
    auto *info = static_cast<VornClassPropertyInfo *>(m_class_alloc0(klass, sizeof(VornClassPropertyInfo)));
    if (vorn_class_is_ginst(klass)) {
        if (!definition_ready(klass))
            return;
        VornClass *gtd = definition_of(klass);
        vorn_class_setup_properties(gtd);
        VornClassPropertyInfo *ginfo = vorn_class_get_property_info(gtd);
        // The definition's info can still be absent here if its own setup failed, in which case
        // the instance gets an empty table.
        info->first = ginfo ? ginfo->first : 0;
        info->count = ginfo ? ginfo->count : 0;
        info->properties = static_cast<VornProperty *>(m_class_alloc0(klass, sizeof(VornProperty) * (info->count + 1)));
        for (uint32_t i = 0; i < info->count; i++) {
            // The whole entry is copied first, so name and attributes are those of the definition;
            // parent and accessors are then replaced by the instance's own.
            info->properties[i] = ginfo->properties[i];
            info->properties[i].parent = klass;
            info->properties[i].get = inflate_for(klass, ginfo->properties[i].get);
            info->properties[i].set = inflate_for(klass, ginfo->properties[i].set);
        }
    } else if (vorn_class_has_static_metadata(klass)) {
        VornImage *image = klass->image;
        uint32_t first, count;
        if (!typedef_member_run(klass, VORN_TABLE_PROPERTY, vorn_metadata_properties_from_typedef, &first, &count))
            return;
        info->first = first;
        info->count = count;
        info->properties = static_cast<VornProperty *>(m_class_alloc0(klass, sizeof(VornProperty) * (count + 1)));
        for (uint32_t i = 0; i < count; i++) {
            uint32_t cols[VORN_PROPERTY_SIZE];
            vorn_metadata_decode_row(&image->tables[VORN_TABLE_PROPERTY], static_cast<int>(first + i), cols, VORN_PROPERTY_SIZE);
            VornProperty *prop = &info->properties[i];
            prop->parent = klass;
            prop->attrs = cols[VORN_PROPERTY_FLAGS];
            prop->name = vorn_metadata_string_heap(image, cols[VORN_PROPERTY_NAME]);
            property_accessors(klass, prop, first + i);
        }
    }
    // A class that is neither an instance nor backed by metadata arrives here with a zeroed info
    // and publishes zero properties, so it is not examined again.
    full_barrier();
    vorn_class_set_property_info(klass, info);
}

// Follows the same steps as the property setup, including the early returns that publish nothing,
// but has to build the list of other methods afresh for an instance.
void vorn_class_setup_events(VornClass *klass)
{
    if (vorn_class_get_event_info(klass))
        return;
    auto *info = static_cast<VornClassEventInfo *>(m_class_alloc0(klass, sizeof(VornClassEventInfo)));
    if (vorn_class_is_ginst(klass)) {
        if (!definition_ready(klass))
            return;
        VornClass *gtd = definition_of(klass);
        vorn_class_setup_events(gtd);
        VornClassEventInfo *ginfo = vorn_class_get_event_info(gtd);
        info->first = ginfo ? ginfo->first : 0;
        info->count = ginfo ? ginfo->count : 0;
        info->events = static_cast<VornEvent *>(m_class_alloc0(klass, sizeof(VornEvent) * (info->count + 1)));
        for (uint32_t i = 0; i < info->count; i++) {
            VornEvent *src = &ginfo->events[i], *dst = &info->events[i];
            *dst = *src;
            dst->parent = klass;
            dst->add = inflate_for(klass, src->add);
            dst->remove = inflate_for(klass, src->remove);
            dst->raise = inflate_for(klass, src->raise);
            // The copied pointer still refers to the definition's list. It must be cleared before
            // appending, because append_other reallocates the list it is given and would pull the
            // definition's memory away.
            dst->other = nullptr;
            for (int k = 0; src->other && src->other[k]; k++)
                dst->other = append_other(dst->other, inflate_for(klass, src->other[k]));
        }
    } else if (vorn_class_has_static_metadata(klass)) {
        VornImage *image = klass->image;
        uint32_t first, count;
        if (!typedef_member_run(klass, VORN_TABLE_EVENT, vorn_metadata_events_from_typedef, &first, &count))
            return;
        info->first = first;
        info->count = count;
        info->events = static_cast<VornEvent *>(m_class_alloc0(klass, sizeof(VornEvent) * (count + 1)));
        for (uint32_t i = 0; i < count; i++) {
            uint32_t cols[VORN_EVENT_SIZE];
            vorn_metadata_decode_row(&image->tables[VORN_TABLE_EVENT], static_cast<int>(first + i), cols, VORN_EVENT_SIZE);
            VornEvent *event = &info->events[i];
            event->parent = klass;
            event->attrs = cols[VORN_EVENT_FLAGS];
            event->name = vorn_metadata_string_heap(image, cols[VORN_EVENT_NAME]);
            event_accessors(klass, event, first + i);
        }
    }
    full_barrier();
    vorn_class_set_event_info(klass, info);
}

// Walks the NestedClass rows that name this class as the encloser and creates each nested class.
// Generic instances get no list of their own.
void vorn_class_setup_nested_types(VornClass *klass)
{
    if (klass->nested_classes_inited)
        return;
    GList *list = nullptr;
    if (klass->type_token && !vorn_class_is_ginst(klass)) {
        VornImage *image = klass->image;
        uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_NESTEDCLASS]);
        uint32_t row = vorn_metadata_nesting_typedef(image, klass->type_token, 1);
        // Rows count from one and 0 ends the search, so the decode below uses row - 1 and each new
        // search starts at row + 1.
        while (row && row <= rows) {
            uint32_t nested = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_NESTEDCLASS], row - 1, VORN_NESTEDCLASS_NESTED);
            VornError error;
            error_init(&error);
            VornClass *nclass = vorn_class_create_from_typedef(image, (VORN_TABLE_TYPEDEF << 24) | nested, &error);
            vorn_error_cleanup(&error);
            // A nested class that cannot be created is left out and its error dropped; the others
            // are still listed.
            if (nclass)
                list = vorn_g_list_prepend_image(image, list, nclass);
            row = vorn_metadata_nesting_typedef(image, klass->type_token, row + 1);
        }
        // Prepending built the list backwards, so this restores the order of the rows.
        list = vorneg_g_list_reverse(list);
    }
    vorn_loader_lock();
    if (!klass->nested_classes_inited) {
        if (list)
            vorn_class_set_nested_classes_property(klass, list);
        // Even a class without nested types gets the flag, after the list is stored, so the rows
        // are searched once and a reader that sees the flag finds the list.
        full_barrier();
        klass->nested_classes_inited = 1;
    }
    vorn_loader_unlock();
}
