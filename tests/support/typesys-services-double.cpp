// Test double of the runtime-core, marshalling, reflection and engine services the type
// system uses. The property bag is the real algorithm (sorted singly linked list, compare-and-
// swap insertion, older item of a tag wins) since class publication depends on it.
#include "support/typesys-services-double.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/method-signature.h"
#include "metadata/image-storage.h"
#include "metadata/type-names.h"

// All zero until fill_defaults() runs, so vorn_get_corlib() returns null before that.
VornDefaults vorn_defaults;
VornStats vorn_stats;
int64_t vorn_inflated_methods_size;
int vorn_simd_register_size = 16;
int vorn_align_small_structs;

namespace {

// Plain counters raised with relaxed atomic adds: concurrent raises are not lost, but they order
// no other memory. reset_class_events() is an ordinary assignment, so call it while no thread is
// loading classes.
typesys_double::ClassEvents events;
std::atomic<bool> events_enabled;
std::atomic<int> helpers_made;

// Records the failure on the class itself and returns true. The message goes through "%s" so that
// a percent sign in a type name is not taken as a format directive.
bool deferred_type_load_failure(VornClass *klass, const char *message)
{
    vorn_class_set_type_load_failure(klass, "%s", message);
    return true;
}

// Class-init callback, active only while set_init_class_hook(true) is in force. It marks classes
// of the core library alone, so a type of the same name in another image stays an ordinary struct.
void simd_hook(VornClass *klass)
{
    if (klass->image != vorn_defaults.corlib)
        return;
    if (vorn_class_is_ginst(klass)) {
        static const char *const names[] = {"Vector`1", "Vector64`1", "Vector128`1", "Vector256`1", "Vector512`1"};
        VornGenericInst *inst = vorn_class_get_generic_class(klass)->context.class_inst;
        VornType *arg = inst->type_argv[0];
        // The element type decides: Vector128 over Int32 is marked, while Boolean is excluded by
        // hand, and so is a struct or a still open type parameter, neither being primitive.
        bool primitive = vorn_type_is_primitive(arg) && arg->type != VORN_TYPE_BOOLEAN;
        for (const char *n : names)
            if (primitive && strcmp(klass->name, n) == 0)
                vorn_class_set_is_simd_type(klass, true);
        // Generic instances end here, marked or not; the name checks below are for non-generic
        // classes.
        return;
    }
    if (strcmp(klass->name_space, "System.Numerics") == 0 &&
        (strcmp(klass->name, "Vector4") == 0 || strcmp(klass->name, "Quaternion") == 0 ||
         strcmp(klass->name, "Plane") == 0))
        vorn_class_set_is_simd_type(klass, true);
}

// init_class starts out null and is switched by set_init_class_hook(). The object is handed out by
// address, so a switch reaches callers that kept the pointer.
VornRuntimeCallbacks callbacks = {nullptr, nullptr, nullptr, deferred_type_load_failure};

// The name is a fresh string owned by this function, hence the free after the copy.
void append_type(GString *str, VornType *type)
{
    char *name = vorn_type_get_name(type);
    vorneg_g_string_append(str, name);
    vorneg_g_free(name);
}

// Class String in namespace System with member Foo gives "System.String.Foo". An empty namespace
// is left out, so no leading dot appears; a null class reads "<unknown type>.Foo", and a null
// member takes the caller's placeholder.
void append_member(GString *str, VornClass *klass, const char *member, const char *unknown_member)
{
    if (klass && klass->name_space && *klass->name_space)
        vorneg_g_string_append_printf(str, "%s.", klass->name_space);
    vorneg_g_string_append_printf(str, "%s.%s", klass ? klass->name : "<unknown type>", member ? member : unknown_member);
}

// A null or empty format adds nothing, not even the " Due to: " prefix. The caller keeps ownership
// of args and must still call va_end.
void append_due_to(GString *str, const char *format, va_list args)
{
    if (!format || !*format)
        return;
    vorneg_g_string_append(str, " Due to: ");
    vorneg_g_string_append_vprintf(str, format, args);
}

// Lookup errors are dropped and show only as a null result, so a small core library that lacks
// some classes can still fill the rest of the table.
VornClass *core(VornImage *corlib, const char *nspace, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(corlib, nspace, name, &error);
    vorn_error_cleanup(&error);
    return klass;
}

} // namespace

// Lock-free insert into a list kept in ascending tag order. The caller must go on with the
// returned item, not its own: if the tag is already present, the existing item comes back and
// value is left unlinked.
void *vorn_property_bag_add(VornPropertyBag *bag, void *value)
{
    auto *item = static_cast<VornPropertyBagItem *>(value);
    for (;;) {
        VornPropertyBagItem **link = &bag->head;
        VornPropertyBagItem *next = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        while (next && next->tag < item->tag) {
            link = &next->next;
            next = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        }
        if (next && next->tag == item->tag)
            return next;
        // Must be set before the swap below, since readers walk the list without a lock and could
        // otherwise reach an item whose tail is not attached.
        item->next = next;
        // Adding tag 3 to 1, 5 stops with link at item 1's next field and next at item 5; the swap
        // turns that field from 5 to 3. If another thread has put 4 there meanwhile, the swap
        // fails and the loop searches again from the head, which also catches a rival item with
        // the same tag.
        if (__atomic_compare_exchange_n(link, &next, item, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return item;
    }
}

void *vorn_property_bag_get(VornPropertyBag *bag, uint32_t tag)
{
    for (VornPropertyBagItem *item = __atomic_load_n(&bag->head, __ATOMIC_ACQUIRE); item;
         item = __atomic_load_n(&item->next, __ATOMIC_ACQUIRE)) {
        if (item->tag == tag)
            return item;
        // Ascending order allows an early stop: a search for 3 in 1, 5 ends at 5.
        if (item->tag > tag)
            return nullptr;
    }
    return nullptr;
}

VornRuntimeCallbacks *vorn_get_runtime_callbacks(void) { return &callbacks; }

// The flag only answers this query. The raise functions below count without looking at it, so
// honouring it is up to the caller.
bool vorn_profiler_class_events_enabled(void) { return events_enabled.load(); }
void vorn_profiler_raise_class_loading(VornClass *) { __atomic_fetch_add(&events.loading, 1, __ATOMIC_RELAXED); }
void vorn_profiler_raise_class_loaded(VornClass *) { __atomic_fetch_add(&events.loaded, 1, __ATOMIC_RELAXED); }
void vorn_profiler_raise_class_failed(VornClass *) { __atomic_fetch_add(&events.failed, 1, __ATOMIC_RELAXED); }

// Size of the class's data without the object header, as when embedded in a field or array
// element. A class that has already failed reports size 0 and alignment 1 without having its
// layout computed; align may be null.
int32_t vorn_class_value_size(VornClass *klass, uint32_t *align)
{
    if (klass->has_failure) {
        if (align)
            *align = 1;
        return 0;
    }
    // Has to come before the reads below, which use the sizes it computes.
    vorn_class_init_sizes(klass);
    // instance_size counts the header too: with a 16-byte header, an instance size of 24 gives a
    // value size of 8.
    int32_t size = klass->instance_size - VORN_OBJECT_HEADER_SIZE;
    g_assert(size >= 0);
    if (align)
        *align = klass->min_align ? klass->min_align : 1;
    return size;
}

VornImage *vorn_get_corlib(void) { return vorn_defaults.corlib; }
VornClass *vorn_get_typed_reference_class(void) { return vorn_defaults.typed_reference_class; }

// Builds "Field not found: <type> <namespace>.<class>.<field> Due to: <reason>". The type is left
// out when sig is null, and the reason when format is null or empty.
void vorn_error_set_field_missing(VornError *error, VornClass *klass, const char *field_name, VornType *sig,
                                  const char *format, ...)
{
    GString *str = vorneg_g_string_new("Field not found: ");
    if (sig) {
        append_type(str, sig);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, field_name, "<unknown field>");
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    // Freeing with false releases only the GString wrapper and returns its characters, which
    // become the error's message.
    vorn_error_set_specific(error, VORN_ERROR_MISSING_FIELD, vorneg_g_string_free(str, false));
}

// Same scheme as the field version, with the return type in front and the parameter list behind.
// With a null sig the message stops at the method name, without parentheses, which keeps it
// distinct from a method known to take no parameters, shown as "()".
void vorn_error_set_method_missing(VornError *error, VornClass *klass, const char *method_name,
                                   VornMethodSignature *sig, const char *format, ...)
{
    GString *str = vorneg_g_string_new("Method not found: ");
    if (sig) {
        append_type(str, sig->ret);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, method_name, "<unknown method>");
    if (sig && sig->generic_param_count) {
        vorneg_g_string_append_c(str, '<');
        // Type parameters are printed by position, since the signature holds only their count: two
        // of them give "<!0,!1>".
        for (int i = 0; i < sig->generic_param_count; i++)
            vorneg_g_string_append_printf(str, "%s!%d", i ? "," : "", i);
        vorneg_g_string_append_c(str, '>');
    }
    if (sig) {
        vorneg_g_string_append_c(str, '(');
        for (int i = 0; i < sig->param_count; i++) {
            if (i)
                vorneg_g_string_append_c(str, ',');
            append_type(str, sig->params[i]);
        }
        vorneg_g_string_append_c(str, ')');
    }
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    vorn_error_set_specific(error, VORN_ERROR_MISSING_METHOD, vorneg_g_string_free(str, false));
}

void vorn_error_set_simple_file_not_found(VornError *error, const char *assembly_name)
{
    vorn_error_set_error(error, VORN_ERROR_FILE_NOT_FOUND, "Could not load file or assembly '%s' or one of its dependencies.",
                         assembly_name);
}

// Returns a stub that carries identity only: class, name, flags and signature, with all other
// fields zero. Each call allocates a new one, so array_helpers_made() counts calls, not distinct
// helpers.
VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method)
{
    auto *wrapper = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
    wrapper->method.klass = klass;
    // Copied, so the stub does not depend on how long the caller's string lives.
    wrapper->method.name = vorneg_strdup(name);
    wrapper->method.wrapper_type = 14;
    wrapper->method.flags = 0x0046;
    wrapper->method.slot = -1;
    // Shared with method rather than copied, so that signature must outlive the stub.
    wrapper->method.signature = method->signature;
    helpers_made.fetch_add(1);
    return &wrapper->method;
}

// No token can be resolved here. With valid_token set, the caller insists that the token exists,
// and g_error ends the process; otherwise the failure is reported through error with a null
// result.
void *vorn_reflection_lookup_dynamic_token(VornImage *, uint32_t token, bool valid_token, VornClass **, VornGenericContext *,
                                           VornError *error)
{
    if (valid_token)
        g_error("Could not find required dynamic token 0x%08x", token);
    vorn_error_set_execution_engine(error, "Could not find dynamic token 0x%08x", token);
    return nullptr;
}

namespace typesys_double {

ClassEvents &class_events() { return events; }
void reset_class_events() { events = {}; }
void set_class_events_enabled(bool enabled) { events_enabled.store(enabled); }
int array_helpers_made() { return helpers_made.load(); }

// Affects only classes initialized from now on; flags that simd_hook has already set stay.
void set_init_class_hook(bool installed) { callbacks.init_class = installed ? simd_hook : nullptr; }

void clear_defaults() { memset(&vorn_defaults, 0, sizeof(vorn_defaults)); }

void fill_defaults(VornImage *corlib)
{
    // Clearing first keeps pointers into a previously used core library from surviving when the
    // new one lacks a class.
    clear_defaults();
    // Set before the lookups, because simd_hook compares a class's image with this field and would
    // skip any class initialized while it was still null.
    vorn_defaults.corlib = corlib;
    VornDefaults &d = vorn_defaults;
    d.object_class = core(corlib, "System", "Object");
    d.byte_class = core(corlib, "System", "Byte");
    d.void_class = core(corlib, "System", "Void");
    d.boolean_class = core(corlib, "System", "Boolean");
    d.sbyte_class = core(corlib, "System", "SByte");
    d.int16_class = core(corlib, "System", "Int16");
    d.uint16_class = core(corlib, "System", "UInt16");
    d.int32_class = core(corlib, "System", "Int32");
    d.uint32_class = core(corlib, "System", "UInt32");
    d.int_class = core(corlib, "System", "IntPtr");
    d.uint_class = core(corlib, "System", "UIntPtr");
    d.int64_class = core(corlib, "System", "Int64");
    d.uint64_class = core(corlib, "System", "UInt64");
    d.single_class = core(corlib, "System", "Single");
    d.double_class = core(corlib, "System", "Double");
    d.char_class = core(corlib, "System", "Char");
    d.string_class = core(corlib, "System", "String");
    d.enum_class = core(corlib, "System", "Enum");
    d.array_class = core(corlib, "System", "Array");
    d.typed_reference_class = core(corlib, "System", "TypedReference");
    d.runtimetype_class = core(corlib, "System", "RuntimeType");
    d.systemtype_class = core(corlib, "System", "Type");
    d.attribute_class = core(corlib, "System", "Attribute");
    d.typehandle_class = core(corlib, "System", "RuntimeTypeHandle");
    d.fieldhandle_class = core(corlib, "System", "RuntimeFieldHandle");
    d.methodhandle_class = core(corlib, "System", "RuntimeMethodHandle");
    // Generic types are stored in metadata with their arity after a backquote, so plain "IList"
    // would not be found.
    d.generic_ilist_class = core(corlib, "System.Collections.Generic", "IList`1");
    d.generic_ireadonlylist_class = core(corlib, "System.Collections.Generic", "IReadOnlyList`1");
}

} // namespace typesys_double
