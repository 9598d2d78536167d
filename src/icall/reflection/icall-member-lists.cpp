// The member lists of System.RuntimeType (see icall-member-lists.h). A walk starts at the type's
// class and climbs through its parents unless declared-only is asked; a class with a load
// failure in the walk ends the call with that class's error and no list.
#include "icall/reflection/icall-member-lists.h"

#include <cstring>
#include <memory>
#include <vector>

#include "eglib/glib.h"
#include "eglib/gptrarray.h"
#include "eglib/gstr.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/relations/vtable-setup.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Answers which fields, methods, constructors, properties, events and nested types a runtime type
// has, as native arrays of metadata pointers. A query resolves the type object to its class, runs
// the class's member iterator and adds the members that pass its tests to a new array. A
// by-reference type gives an empty array, not an error. The method, property and event queries set
// up a class's methods and vtable before reading its members, because they compare slots or
// accessors. On a load failure fail_for_class frees the partial array, so the caller gets either a
// list it must free or null with the error set.
enum BindingFlag : uint32_t {
    kIgnoreCase = 1,
    kDeclaredOnly = 2,
    kInstance = 4,
    kStatic = 8,
    kPublic = 16,
    kNonPublic = 32,
    kFlattenHierarchy = 64,
};
enum ListKind : int32_t { kAll = 0, kCaseSensitive = 1, kCaseInsensitive = 2 };

// The access values of fields and methods. Nested types are read through the same mask but number
// their visibility differently, hence kNestedPublic.
constexpr uint32_t kAccessMask = 7, kAccessPrivate = 1, kAccessPublic = 6;
constexpr uint32_t kStaticFlag = 0x10;
// Special name (0x200) and runtime special name (0x400) together; a field with either bit passes
// the test.
constexpr uint32_t kFieldSpecialNames = 0x600;
constexpr uint32_t kNestedPublic = 2;
// Equals 28 and is compared for equality, so one more or one fewer binding flag turns the delegate
// shortcut off.
constexpr uint32_t kDelegateShortcutFlags = kInstance | kStatic | kPublic;
constexpr uint32_t kStackSlotBits = 256;

// One query's name and binding flags, asked once per member. With honour_ignore_case set, the
// kIgnoreCase flag folds case even for a kCaseSensitive list; the property and event queries clear
// it, so there the list kind alone decides.
struct Filter {
    const char *name;
    uint32_t flags;
    int32_t kind;
    bool honour_ignore_case;

    bool matches(const char *member) const
    {
        // A name passed together with kAll filters nothing.
        if (!name || kind == kAll)
            return true;
        // Kind 1 with flag 1 folds for fields, methods and nested types but compares exactly for
        // properties and events. Both comparisons return 0 on a match.
        bool fold = kind == kCaseInsensitive || (honour_ignore_case && (flags & kIgnoreCase));
        return fold ? !vorneg_ascii_strcasecmp(name, member) : !strcmp(name, member);
    }
    // Visibility of a field or method by its access bits.
    bool visible(uint32_t access, bool in_start) const
    {
        // Public members depend on kPublic alone, wherever in the hierarchy they were found.
        if (access == kAccessPublic)
            return flags & kPublic;
        // A private member counts only in the class the walk began with. With flags 36 (instance,
        // non-public) a base class's private field is left out, while its protected one is kept.
        return (flags & kNonPublic) && (access != kAccessPrivate || in_start);
    }
    bool staticness(bool is_static, bool in_start) const
    {
        // Inherited statics need kFlattenHierarchy: flags 24 (static, public) leave out a base
        // class's static members, flags 88 include them. Instance members are inherited without
        // it.
        if (is_static)
            return (flags & kStatic) && (in_start || (flags & kFlattenHierarchy));
        return flags & kInstance;
    }
};

bool is_byref(VornObject **type) { return vorn_reflection_type_of(type)->byref; }

// Takes over the list and frees it, so the caller must not touch it afterwards. The class must
// already carry a failure, otherwise the assertion stops the process. The null result lets callers
// return this call directly.
GPtrArray *fail_for_class(GPtrArray *list, VornClass *klass, VornError *error)
{
    vorneg_g_ptr_array_free(list, true);
    g_assertf(vorn_class_has_failure(klass), "%s", "vorn_class_has_failure (klass)");
    vorn_error_set_for_class_failure(error, klass);
    return nullptr;
}

bool is_ctor_name(const char *name) { return !strcmp(name, ".ctor") || !strcmp(name, ".cctor"); }

// The slots a class's walk may mark as overridden.
int32_t slot_count(VornClass *klass, VornType *type)
{
    // A generic parameter is measured by its parent's vtable; without a parent the count is 0, and
    // the method walk then skips every method that has a slot.
    if (!type->byref && (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR))
        return klass->parent ? klass->parent->vtable_size : 0;
    // For an interface the bit set is sized by its method count instead of a vtable size.
    if ((vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE) || type->byref)
        return static_cast<int32_t>(vorn_class_get_method_count(klass));
    return klass->vtable_size;
}

// A bit set of taken vtable slots: on the stack below 256 slots, on the heap above.
struct SlotSet {
    uint32_t stack_bits[kStackSlotBits / 32] = {};
    std::unique_ptr<uint32_t[]> heap_bits;
    // Points either at the heap block or into this same object, so a SlotSet must stay where it
    // was constructed: a moved one would still refer to the old object's stack_bits.
    uint32_t *bits;
    int32_t count;

    explicit SlotSet(int32_t n) : count(n)
    {
        // 255 slots still fit the eight stack words; 256 go to the heap.
        if (static_cast<uint32_t>(n) < kStackSlotBits) {
            bits = stack_bits;
        } else {
            // The extra word covers the remainder: 300 slots need 300 / 32 + 1 = 10 words. The
            // trailing parentheses zero the block, which test relies on.
            heap_bits.reset(new uint32_t[static_cast<size_t>(n) / 32 + 1]());
            bits = heap_bits.get();
        }
    }
    // Slot 37 is bit 5 of word 1. There is no range check here, so callers must first rule out -1
    // and slots at or above count.
    bool test(int32_t slot) const { return bits[slot / 32] & (1u << (slot % 32)); }
    void set(int32_t slot) { bits[slot / 32] |= 1u << (slot % 32); }
};

// ---- properties ----

bool accessors_override(VornMethod *a, VornMethod *b)
{
    // A slot of -1 means the method has none, so two such methods must not count as sharing one.
    if (a->slot != -1 && a->slot == b->slot)
        return true;
    VornMethod *da = a, *db = b;
    VornGenericClass *ga = vorn_class_try_get_generic_class(a->klass);
    VornGenericClass *gb = vorn_class_try_get_generic_class(b->klass);
    // Two instances of one generic class are compared through their definitions. A getter
    // returning T in G<int> and in G<string> has different inflated signatures, but the same one
    // in G<T>.
    if (ga && gb && ga->container_class == gb->container_class && a->is_inflated && b->is_inflated) {
        da = reinterpret_cast<VornMethodInflated *>(a)->declaring;
        db = reinterpret_cast<VornMethodInflated *>(b)->declaring;
    }
    // Without a common slot an equal signature is enough, so a non-virtual accessor also hides the
    // one it redeclares.
    return vorn_metadata_signature_equal(vorn_method_signature(da), vorn_method_signature(db));
}

// Only accessors that both properties have are compared. A derived property that overrides just
// the getter therefore still matches a base property with getter and setter, while indexers with
// the same name but different parameter types stay apart.
bool same_property(VornProperty *a, VornProperty *b)
{
    if (strcmp(a->name, b->name))
        return false;
    if (a->get && b->get && !accessors_override(a->get, b->get))
        return false;
    if (a->set && b->set && !accessors_override(a->set, b->set))
        return false;
    return true;
}

// A missing accessor gives 0, which equals neither the public nor the private value.
uint32_t access_of(VornMethod *m) { return m ? (m->flags & kAccessMask) : 0; }

bool eligible_non_public(VornMethod *m, bool in_start)
{
    return m && access_of(m) != kAccessPublic && (access_of(m) != kAccessPrivate || in_start);
}

bool property_wanted(VornProperty *prop, const Filter &f, bool in_start)
{
    // The getter, or the setter when there is none, decides whether the property is static. A
    // property with neither accessor is never listed.
    VornMethod *judge = prop->get ? prop->get : prop->set;
    if (!judge)
        return false;
    bool is_public = access_of(prop->get) == kAccessPublic || access_of(prop->set) == kAccessPublic;
    if (is_public ? !(f.flags & kPublic) : !(eligible_non_public(prop->get, in_start) || eligible_non_public(prop->set, in_start)))
        return false;
    return f.staticness(judge->flags & kStaticFlag, in_start) && f.matches(prop->name);
}

// Takes add, then remove, then raise; null when the event has none of them.
VornMethod *first_event_accessor(VornEvent *event)
{
    return event->add ? event->add : event->remove ? event->remove : event->raise;
}

} // namespace

GPtrArray *ves_icall_RuntimeType_GetFields_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                  VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    if (is_byref(type))
        return list;
    Filter f{name, flags, kind, true};
    VornClass *start = vorn_reflection_class_of(type);
    // Fields do not hide each other: a base field with the same name as a derived one is listed
    // too, after it.
    for (VornClass *klass = start; klass; klass = (flags & kDeclaredOnly) ? nullptr : klass->parent) {
        void *iter = nullptr;
        while (VornClassField *field = vorn_class_get_fields_lazy(klass, &iter)) {
            uint32_t fflags = vorn_field_get_flags(field);
            // The special-name bits are required as well, so an ordinary field that happens to be
            // called _Deleted stays in the list.
            if ((fflags & kFieldSpecialNames) && !strcmp(field->name, "_Deleted"))
                continue;
            bool in_start = klass == start;
            if (f.visible(fflags & kAccessMask, in_start) && f.staticness(fflags & kStaticFlag, in_start) &&
                f.matches(field->name))
                vorneg_g_ptr_array_add(list, field);
        }
        // Tested after the iteration, so a failure recorded while the fields were being read also
        // discards the list.
        if (vorn_class_has_failure(klass))
            return fail_for_class(list, klass, error);
    }
    return list;
}

// Walks from the start class towards the root, so the most derived override of a slot is met first
// and hides those above it. Takes a class instead of a type object, and can include constructors
// when allow_ctors is set.
GPtrArray *vorn_class_get_methods_by_name(VornClass *start, const char *name, uint32_t flags, int32_t kind,
                                          bool allow_ctors, VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    // A delegate's Invoke is answered directly, without setting up methods and vtable or walking
    // the parents. The two base delegate classes are excluded because they declare no Invoke,
    // which the assertion below demands.
    if (name && flags == kDelegateShortcutFlags && !strcmp(name, "Invoke") && vorn_class_is_delegate(start) &&
        start != vorn_defaults.delegate_class && start != vorn_defaults.multicastdelegate_class) {
        VornMethod *invoke = vorn_get_delegate_invoke_internal(start);
        g_assertf(invoke, "%s", "method");
        vorneg_g_ptr_array_add(list, invoke);
        return list;
    }
    // Must come before the slot set is sized, since slot_count reads the vtable size and method
    // count this prepares.
    vorn_class_setup_methods(start);
    vorn_class_setup_vtable(start);
    if (vorn_class_has_failure(start))
        return fail_for_class(list, start, error);
    Filter f{name, flags, kind, true};
    SlotSet taken(slot_count(start, m_class_get_byval_arg(start)));
    for (VornClass *klass = start; klass; klass = (flags & kDeclaredOnly) ? nullptr : klass->parent) {
        vorn_class_setup_methods(klass);
        vorn_class_setup_vtable(klass);
        if (vorn_class_has_failure(klass))
            return fail_for_class(list, klass, error);
        void *iter = nullptr;
        bool in_start = klass == start;
        while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
            if (method->slot != -1) {
                if (method->slot >= taken.count)
                    continue; // a slot past the start class's table belongs to no override chain of it
                if (taken.test(method->slot))
                    continue;
                // Marked before the name and visibility tests, so an override that is itself
                // filtered out still hides its base method. If Derived.F overrides Base.F in slot
                // 5, Derived.F marks bit 5 and Base.F is skipped. A new-slot method starts its
                // chain and has no base method to hide, so it leaves the bit clear.
                if (!(method->flags & METHOD_ATTRIBUTE_NEW_SLOT))
                    taken.set(method->slot);
            }
            if (!allow_ctors && is_ctor_name(method->name))
                continue;
            if (f.visible(method->flags & kAccessMask, in_start) && f.staticness(method->flags & kStaticFlag, in_start) &&
                f.matches(method->name))
                vorneg_g_ptr_array_add(list, method);
        }
    }
    return list;
}

GPtrArray *ves_icall_RuntimeType_GetMethodsByName_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                         VornError *error)
{
    if (is_byref(type))
        return vorneg_g_ptr_array_new();
    return vorn_class_get_methods_by_name(vorn_reflection_class_of(type), name, flags, kind, false, error);
}

// Looks at the class itself and never at its parents, since constructors are not inherited. No
// slot is read, so the vtable is not set up.
GPtrArray *ves_icall_RuntimeType_GetConstructors_native(VornObject **type, uint32_t flags, VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    if (is_byref(type))
        return list;
    VornClass *klass = vorn_reflection_class_of(type);
    vorn_class_setup_methods(klass);
    if (vorn_class_has_failure(klass))
        return fail_for_class(list, klass, error);
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        if (!is_ctor_name(method->name))
            continue;
        bool is_public = (method->flags & kAccessMask) == kAccessPublic;
        bool is_static = method->flags & kStaticFlag;
        // Both tests must pass: flags 20 (instance, public) give the public instance constructors,
        // while a private static constructor needs 40 (static, non-public).
        if ((flags & (is_public ? kPublic : kNonPublic)) && (flags & (is_static ? kStatic : kInstance)))
            vorneg_g_ptr_array_add(list, method);
    }
    return list;
}

GPtrArray *ves_icall_RuntimeType_GetPropertiesByName_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                            VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    if (is_byref(type))
        return list;
    Filter f{name, flags, kind, false};
    VornClass *start = vorn_reflection_class_of(type);
    // Holds only properties already accepted, so unlike in the method walk, one that was filtered
    // out hides nothing above it.
    std::vector<VornProperty *> seen;
    for (VornClass *klass = start; klass; klass = (flags & kDeclaredOnly) ? nullptr : klass->parent) {
        vorn_class_setup_methods(klass);
        vorn_class_setup_vtable(klass);
        if (vorn_class_has_failure(klass))
            return fail_for_class(list, klass, error);
        void *iter = nullptr;
        while (VornProperty *prop = vorn_class_get_properties(klass, &iter)) {
            if (!property_wanted(prop, f, klass == start))
                continue;
            bool duplicate = false;
            // Because the walk starts at the most derived class, the first match kept is the most
            // derived declaration.
            for (VornProperty *p : seen)
                duplicate = duplicate || same_property(p, prop);
            if (duplicate)
                continue;
            seen.push_back(prop);
            vorneg_g_ptr_array_add(list, prop);
        }
    }
    return list;
}

GPtrArray *ves_icall_RuntimeType_GetEvents_native(VornObject **type, char *name, int32_t kind, VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    if (is_byref(type))
        return list;
    // The query takes no binding flags, so only the name test of this filter is used, and the walk
    // always climbs to the root.
    Filter f{name, 0, kind, false};
    VornClass *start = vorn_reflection_class_of(type);
    std::vector<const char *> seen;
    for (VornClass *klass = start; klass; klass = klass->parent) {
        vorn_class_setup_methods(klass);
        vorn_class_setup_vtable(klass);
        if (vorn_class_has_failure(klass))
            return fail_for_class(list, klass, error);
        void *iter = nullptr;
        while (VornEvent *event = vorn_class_get_events(klass, &iter)) {
            VornMethod *first = first_event_accessor(event);
            // An inherited event is dropped when its first accessor is private or it has no
            // accessor; the start class's own events are kept either way.
            if (klass != start && (!first || access_of(first) == kAccessPrivate))
                continue;
            if (!f.matches(event->name))
                continue;
            bool duplicate = false;
            // Events are matched by name alone, without the accessor comparison that properties
            // get. The names are borrowed from the events and not copied.
            for (const char *n : seen)
                duplicate = duplicate || !strcmp(n, event->name);
            if (duplicate)
                continue;
            seen.push_back(event->name);
            vorneg_g_ptr_array_add(list, event);
        }
    }
    return list;
}

GPtrArray *ves_icall_RuntimeType_GetNestedTypes_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                       VornError *error)
{
    GPtrArray *list = vorneg_g_ptr_array_new();
    if (is_byref(type))
        return list;
    VornClass *klass = vorn_reflection_class_of(type);
    // Nested types are looked up on the generic definition, so G<int> lists the same nested types
    // as G<T>.
    if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass))
        klass = gclass->container_class;
    Filter f{name, flags, kind, true};
    void *iter = nullptr;
    while (VornClass *nested = vorn_class_get_nested_types(klass, &iter)) {
        // Any nested visibility other than 2 counts as non-public. Parents are not searched.
        bool is_public = (vorn_class_get_flags(nested) & kAccessMask) == kNestedPublic;
        // The entries are types, where the other queries store the field, method, property or
        // event itself.
        if ((flags & (is_public ? kPublic : kNonPublic)) && f.matches(nested->name))
            vorneg_g_ptr_array_add(list, m_class_get_byval_arg(nested));
    }
    if (vorn_class_has_failure(klass))
        return fail_for_class(list, klass, error);
    return list;
}

void ves_icall_Vorn_RuntimeGPtrArrayHandle_GPtrArrayFree(GPtrArray *list)
{
    // Releases the array's own storage; the entries point to metadata that the list never owned.
    if (list)
        vorneg_g_ptr_array_free(list, true);
}

// A null handle and a handle holding null both give null without an error. The text returned
// otherwise belongs to the caller, who releases it with ves_icall_Vorn_SafeStringMarshal_GFree.
char *ves_icall_Vorn_SafeStringMarshal_StringToUtf8(VornString **str)
{
    if (!str || !*str)
        return nullptr;
    // There is no error parameter to report through, so a local record is turned into the pending
    // exception.
    VornError error;
    error_init(&error);
    char *text = vorn_string_to_utf8_checked_internal(*str, &error);
    if (!is_ok(&error)) {
        vorn_error_set_pending_exception_slow(&error);
        return nullptr;
    }
    return text;
}

void ves_icall_Vorn_SafeStringMarshal_GFree(void *text) { vorneg_g_free(text); }

// The raw forms lack the error parameter that the bodies take last; VornIcallRaw, given the body
// as its template argument, bridges the two signatures.
GPtrArray *ves_icall_RuntimeType_GetFields_native_raw(VornObject **type, char *name, uint32_t flags, int32_t kind)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetFields_native>::call(type, name, flags, kind);
}
GPtrArray *ves_icall_RuntimeType_GetMethodsByName_native_raw(VornObject **type, char *name, uint32_t flags, int32_t kind)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetMethodsByName_native>::call(type, name, flags, kind);
}
GPtrArray *ves_icall_RuntimeType_GetConstructors_native_raw(VornObject **type, uint32_t flags)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetConstructors_native>::call(type, flags);
}
GPtrArray *ves_icall_RuntimeType_GetPropertiesByName_native_raw(VornObject **type, char *name, uint32_t flags,
                                                                int32_t kind)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetPropertiesByName_native>::call(type, name, flags, kind);
}
GPtrArray *ves_icall_RuntimeType_GetEvents_native_raw(VornObject **type, char *name, int32_t kind)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetEvents_native>::call(type, name, kind);
}
GPtrArray *ves_icall_RuntimeType_GetNestedTypes_native_raw(VornObject **type, char *name, uint32_t flags, int32_t kind)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetNestedTypes_native>::call(type, name, flags, kind);
}
