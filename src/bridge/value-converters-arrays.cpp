// Strings and arrays between managed code and Foundation (see value-converters-arrays.h). The
// element-wise engines run GC-unsafe: they hold managed elements and the result array while they
// send messages and call converters.
#include "bridge/value-converters-arrays.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge/class-checks.h"
#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/peers.h"
#include "metadata/class/class-members-query.h"
#include "reflection/reflection-objects.h"
#include "utils/os/vorn-proclib.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/gc-handles-public.h"

namespace {

using UnsafeRegion = QuorvexUnsafeRegion;

id nsstring_class_object() { return QUORVEX_CLASS("NSString"); }

// NSArray cannot hold nil, so this object takes the place of null elements.
id nsnull() { return objc_send(QUORVEX_CLASS("NSNull"), QUORVEX_SELECTOR("null")); }

bool is_string(id value)
{
    return objc_send<BOOL>(value, QUORVEX_SELECTOR("isKindOfClass:"), nsstring_class_object());
}

// Replaces an element's error by 8036 for its index, with the element's error inside.
void element_failed(uintptr_t index, GCHandle *exception_gchandle)
{
    // The element's handle is saved before the slot is overwritten and freed only after the new
    // exception has been created from it. Callers must therefore come here with an error already
    // set, and afterwards own just the new handle.
    GCHandle inner = *exception_gchandle;
    char *message =
        quorvex_strdup_printf("Failed to marshal the value at index %lu.", static_cast<unsigned long>(index));
    *exception_gchandle = quorvex_create_product_exception_with_inner_exception(QUORVEX_ERROR_ELEMENT_FAILED, inner,
                                                                                message);
    quorvex_free(message);
    quorvex_gchandle_free(inner);
}

// Reports that the element class has no array conversion (code, format naming the class).
void unsupported_element(VornClass *element_class, int32_t code, const char *format, GCHandle *exception_gchandle)
{
    char *name = quorvex_class_get_full_name(element_class, exception_gchandle);
    // If looking up the name fails, that error is left in place for the caller instead of the
    // unsupported-element one.
    if (*exception_gchandle) {
        free(name);
        return;
    }
    char *message = quorvex_strdup_printf(format, name ? name : "");
    *exception_gchandle = quorvex_create_product_exception(code, message);
    // The two strings come from different allocators: the formatted message goes to quorvex_free
    // and the class name to free.
    quorvex_free(message);
    free(name);
}

// The managed element at index: boxed for a value-type element class, else the reference.
VornObject *managed_element(VornArray *array, VornClass *element_class, int32_t slot_size, uintptr_t index)
{
    char *slot = vorn_array_addr_with_size(array, slot_size, index);
    // A value-type slot holds the value's own bytes, so it is boxed to give the converter an
    // object. A reference slot holds a pointer that may be null.
    if (vorn_class_is_valuetype(element_class))
        return vorn_value_box(vorn_domain_get(), element_class, slot);
    return *reinterpret_cast<VornObject **>(slot);
}

id string_element(VornObject *element, uintptr_t, GCHandle *)
{
    return quorvex_string_to_nsstring(reinterpret_cast<VornString *>(element), false);
}

id nsobject_element(VornObject *element, uintptr_t, GCHandle *) { return quorvex_get_nsobject_handle(element); }

id inativeobject_element(VornObject *element, uintptr_t, GCHandle *exception_gchandle)
{
    return quorvex_get_handle_for_inativeobject(element, exception_gchandle);
}

// The class wins when the caller has one; array_type is read only when array_class is null.
VornClass *array_class_of(VornType *array_type, VornClass *array_class)
{
    return array_class ? array_class : vorn_class_from_vorn_type(array_type);
}

}  // namespace

id quorvex_string_to_nsstring(VornString *value, bool retain)
{
    if (!value)
        return nil;
    // The region closes before the Foundation messages below, so only the managed string is read
    // in GC-unsafe mode. The UTF-8 copy no longer depends on the managed object.
    char *text;
    {
        UnsafeRegion region;
        text = vorn_string_to_utf8(value);
    }
    if (!text)
        return nil;
    // With retain the caller owns the alloc/init result and must release it; without it the string
    // is autoreleased. Both initialisers copy the bytes, so text can be freed right after.
    id result = retain ? objc_send(objc_send(nsstring_class_object(), QUORVEX_SELECTOR("alloc")),
                                   QUORVEX_SELECTOR("initWithUTF8String:"), static_cast<const char *>(text))
                       : objc_send(nsstring_class_object(), QUORVEX_SELECTOR("stringWithUTF8String:"),
                                   static_cast<const char *>(text));
    vorn_free(text);
    return result;
}

VornString *quorvex_nsstring_to_string(VornDomain *domain, id value)
{
    // Anything that is not an NSString gives null and no error, so
    // quorvex_convert_nsstring_to_string turns such array elements into null strings.
    if (!value || !is_string(value))
        return nullptr;
    const char *text = quorvex_utf8(value);
    if (!text)
        return nullptr;
    UnsafeRegion region;
    return vorn_string_new(domain ? domain : vorn_domain_get(), text);
}

void *quorvex_convert_nsstring_to_string(id value, void *, VornClass *, uintptr_t, GCHandle *)
{
    return quorvex_nsstring_to_string(nullptr, value);
}

// context is the address of the QuorvexArrayElement on the stack of
// quorvex_nsarray_to_managed_array, so it is valid only while that conversion runs.
void *quorvex_nsobject_to_object(id value, void *, VornClass *, uintptr_t context, GCHandle *exception_gchandle)
{
    auto *element = reinterpret_cast<const QuorvexArrayElement *>(context);
    return quorvex_get_nsobject_with_type_for_ptr(value, false, element->element_type, exception_gchandle);
}

void *quorvex_nsobject_to_inativeobject(id value, void *, VornClass *, uintptr_t context, GCHandle *exception_gchandle)
{
    auto *element = reinterpret_cast<const QuorvexArrayElement *>(context);
    return quorvex_get_inative_object_dynamic(value, false, element->element_reflection_type, exception_gchandle);
}

// Shared engine for arrays going to Foundation. The error slot is cleared first because the loop
// tests it after each element. A null array gives nil, while an empty one gives an empty NSArray.
id quorvex_convert_managed_to_nsarray_with_func(VornArray *array, QuorvexToNativeConverter convert, uintptr_t context,
                                                GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    if (!array)
        return nil;
    UnsafeRegion region;
    uintptr_t count = vorn_array_length(array);
    if (count == 0)
        return objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("array"));
    VornClass *array_class = vorn_object_get_class(reinterpret_cast<VornObject *>(array));
    VornClass *element_class = vorn_class_get_element_class(array_class);
    int32_t slot_size = vorn_array_element_size(array_class);
    // Plain pointers that own nothing; arrayWithObjects:count: retains the elements when it builds
    // the array.
    std::vector<id> objects(count);
    for (uintptr_t index = 0; index < count; index++) {
        VornObject *element = managed_element(array, element_class, slot_size, index);
        // Null elements never reach the converter, so converters need not handle them. A null
        // element and a nil result both become NSNull, which keeps every index in step with the
        // managed array.
        id converted = element ? convert(element, context, exception_gchandle) : nil;
        if (*exception_gchandle) {
            element_failed(index, exception_gchandle);
            return nil;
        }
        objects[index] = converted ? converted : nsnull();
    }
    return objc_send(QUORVEX_CLASS("NSArray"), QUORVEX_SELECTOR("arrayWithObjects:count:"),
                     static_cast<const id *>(objects.data()), static_cast<unsigned long>(count));
}

id quorvex_managed_string_array_to_nsarray(VornArray *array, GCHandle *exception_gchandle)
{
    return quorvex_convert_managed_to_nsarray_with_func(array, string_element, 0, exception_gchandle);
}

id quorvex_managed_nsobject_array_to_nsarray(VornArray *array, GCHandle *exception_gchandle)
{
    return quorvex_convert_managed_to_nsarray_with_func(array, nsobject_element, 0, exception_gchandle);
}

id quorvex_managed_inativeobject_array_to_nsarray(VornArray *array, GCHandle *exception_gchandle)
{
    return quorvex_convert_managed_to_nsarray_with_func(array, inativeobject_element, 0, exception_gchandle);
}

id quorvex_managed_array_to_nsarray(VornArray *array, VornType *array_type, VornClass *array_class,
                                    GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    UnsafeRegion region;
    // The converter is chosen from the declared element class, not from the elements, and the
    // first matching test wins. An unsupported class is therefore reported even when array is
    // null.
    VornClass *element_class = vorn_class_get_element_class(array_class_of(array_type, array_class));
    if (quorvex_is_class_string(element_class))
        return quorvex_managed_string_array_to_nsarray(array, exception_gchandle);
    if (quorvex_is_class_nsobject(element_class))
        return quorvex_managed_nsobject_array_to_nsarray(array, exception_gchandle);
    if (quorvex_is_class_inativeobject(element_class))
        return quorvex_managed_inativeobject_array_to_nsarray(array, exception_gchandle);
    unsupported_element(element_class, QUORVEX_ERROR_MANAGED_ELEMENT_TYPE,
                        "Unable to convert from a managed array of %s to an NSArray.", exception_gchandle);
    return nil;
}

// Shared engine for arrays coming from Foundation. The converter returns an object for reference
// elements, or a pointer to the value's bytes for value types.
VornArray *quorvex_convert_nsarray_to_managed_with_func(id array, VornClass *element_class,
                                                        QuorvexToManagedConverter convert, uintptr_t context,
                                                        GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    if (!array)
        return nullptr;
    UnsafeRegion region;
    auto count = objc_send<unsigned long>(array, QUORVEX_SELECTOR("count"));
    VornArray *result = vorn_array_new(vorn_domain_get(), element_class, count);
    // An empty NSArray gives an empty managed array, whereas nil gave null above.
    if (!result || count == 0)
        return result;
    bool value_elements = vorn_class_is_valuetype(element_class);
    size_t value_size = value_elements ? size_t(vorn_class_value_size(element_class, nullptr)) : 0;
    int32_t slot_size = vorn_array_element_size(vorn_object_get_class(reinterpret_cast<VornObject *>(result)));
    void *buffer = nullptr;
    for (unsigned long index = 0; index < count; index++) {
        id element = objc_send(array, QUORVEX_SELECTOR("objectAtIndex:"), index);
        // The first call for value elements passes null, and later calls pass the memory returned
        // before, so one allocation can serve the whole array. That memory must suit quorvex_free,
        // which releases it after the loop.
        void *given = value_elements ? buffer : nullptr;
        void *converted = convert(element, given, element_class, context, exception_gchandle);
        if (*exception_gchandle) {
            element_failed(index, exception_gchandle);
            // Leaving the loop instead of returning lets the buffer be freed. A failure at index 2
            // still returns the array with slots 0 and 1 filled, so callers must test the
            // exception handle before using the result.
            break;
        }
        char *slot = vorn_array_addr_with_size(result, slot_size, index);
        if (value_elements) {
            buffer = converted ? converted : buffer;
            if (buffer)
                std::memcpy(slot, buffer, value_size);
        } else {
            // The collector has to learn of references stored in a heap array, so they go through
            // the write barrier and not a plain assignment.
            vorn_gc_wbarrier_set_arrayref(result, slot, static_cast<VornObject *>(converted));
        }
    }
    quorvex_free(buffer);
    return result;
}

VornArray *quorvex_nsarray_to_managed_array(id array, VornType *array_type, VornClass *array_class,
                                            GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    UnsafeRegion region;
    VornClass *element_class = vorn_class_get_element_class(array_class_of(array_type, array_class));
    VornType *element_type = vorn_class_get_type(element_class);
    // Built once for the whole array, so the type and its reflection object are not looked up
    // again for each element. It must outlive the engine call, which receives only its address.
    QuorvexArrayElement element{vorn_domain_get(), element_type, element_class, vorn_type_get_object(element_type)};
    auto context = reinterpret_cast<uintptr_t>(&element);
    // The string converter ignores its context, hence the 0; the other two read the element
    // description through it.
    if (quorvex_is_class_string(element_class))
        return quorvex_convert_nsarray_to_managed_with_func(array, element_class, quorvex_convert_nsstring_to_string, 0,
                                                            exception_gchandle);
    if (quorvex_is_class_nsobject(element_class))
        return quorvex_convert_nsarray_to_managed_with_func(array, element_class, quorvex_nsobject_to_object, context,
                                                            exception_gchandle);
    if (quorvex_is_class_inativeobject(element_class))
        return quorvex_convert_nsarray_to_managed_with_func(array, element_class, quorvex_nsobject_to_inativeobject,
                                                            context, exception_gchandle);
    unsupported_element(element_class, QUORVEX_ERROR_NSARRAY_ELEMENT_TYPE,
                        "Unable to convert from an NSArray to a managed array of %s.", exception_gchandle);
    return nullptr;
}
