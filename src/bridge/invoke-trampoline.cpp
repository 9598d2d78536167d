// The invoke trampoline: see invoke-trampoline.h. One InvokeCall record on the stack carries a
// call from the lookup to the clean-up; every step reports through its two error channels (a GC
// handle for the bridge's errors, an object for a managed exception) and the first error skips
// to the clean-up. The argument cells and the argument array are stack memory the entry point
// reserves once the parameters are measured, so the managed objects in them stay visible to the
// collector's stack scan.
//
// Strings, arrays and bind-as values go through the value converters; the buffers a bind-as
// conversion allocates join the call's free list.
#include "bridge/invoke-trampoline.h"

#include <alloca.h>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge/blocks.h"
#include "bridge/class-checks.h"
#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/gchandles.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/peers.h"
#include "bridge/trampolines.h"
#include "bridge/type-encoding.h"
#include "bridge/value-converters-arrays.h"
#include "bridge/value-converters.h"
#include "eglib/gmem.h"
#include "eglib/gslist.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "platform/objc/block-autorelease.h"
#include "platform/objc/objc-refcount.h"
#include "reflection/reflection-objects.h"
#include "vm/domain/root-domain.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

constexpr uint32_t NO_TOKEN = QUORVEX_INVALID_TOKEN;
// Argument storage beyond this is refused: no real method comes near it, and the stack is finite.
constexpr size_t MAX_ARGUMENT_BYTES = 64 * 1024;
constexpr char PARAMETER[] = "Unable to marshal the parameter";
constexpr char ARRAY_PARAMETER[] = "Unable to marshal the array parameter";
constexpr char BYREF_PARAMETER[] = "Unable to marshal the byref parameter";
constexpr char OUT_REF_PARAMETER[] = "Unable to marshal the out/ref parameter";

struct InvokeCall {
    uint32_t kind;
    id self;
    SEL selector;
    QuorvexIteratorFunction iterator;
    QuorvexWriterFunction writer;
    void *context;

    GCHandle error = 0;                // the bridge's error
    VornObject *exception = nullptr;   // a managed exception, or out of memory
    VornDomain *domain = nullptr;
    id signature = nil;
    int nargs = 0;
    MethodDescription *desc = nullptr;
    VornObject *reflection_method = nullptr;
    VornMethod *method = nullptr;
    VornMethodSignature *msig = nullptr;
    VornObject *this_object = nullptr;
    uint32_t semantic = 0;
    int offset = 0;                    // 1 when the receiver's peer is managed parameter 0
    const char **types = nullptr;      // the Objective-C parameters' encodings, qualifiers skipped
    size_t *sizes = nullptr;           // and their measures
    uint64_t *cells = nullptr;
    void **arguments = nullptr;
    VornObject **handed = nullptr;     // by-reference objects as handed to the method
    uint8_t *write_back = nullptr;     // which managed parameters are written back
    std::vector<void *> free_list;
    std::vector<GCHandle> transient;   // peers created for transient parameters
};

bool is_static(const InvokeCall &call) { return call.kind & QUORVEX_TRAMPOLINE_KIND_STATIC; }
bool is_constructor(const InvokeCall &call) { return call.kind == QUORVEX_TRAMPOLINE_KIND_CONSTRUCTOR; }
bool failed(const InvokeCall &call) { return call.error || call.exception; }
bool copies_arguments(const InvokeCall &call)
{
    return (call.semantic & QUORVEX_SEMANTIC_ARGUMENT_MASK) == QUORVEX_SEMANTIC_ARGUMENT_COPY;
}

const char *class_name_of(id object) { return class_getName(objc_opt_class(object)); }

const char *argument_type(const InvokeCall &call, int index)
{
    return quorvex_skip_encoding_flags(
        objc_send<const char *>(call.signature, QUORVEX_SELECTOR("getArgumentTypeAtIndex:"), static_cast<uintptr_t>(index)));
}

VornType *managed_parameter(const InvokeCall &call, int index) { return call.msig->params[index]; }

// The class a parameter's value has (the element class of a by-reference parameter).
VornClass *class_of(VornType *type) { return vorn_class_from_vorn_type(type); }

id copied(const InvokeCall &call, id value)
{
    if (!copies_arguments(call) || !value)
        return value;
    return objc_autorelease(objc_send(value, QUORVEX_SELECTOR("copy")));
}

// The parameter's product exception becomes the call's error; the inner exception's handle is
// released once the product exception holds it.
void parameter_error(InvokeCall &call, int32_t code, GCHandle inner, const char *reason, VornType *type, int index,
                     bool to_managed)
{
    call.error = quorvex_get_exception_for_parameter(code, inner, reason, call.selector, call.method, type, index,
                                                     to_managed);
    if (inner != call.error)
        quorvex_gchandle_free(inner);
}

// A constructor of an object that already has a managed peer runs the superclass's.
// True when that settled the call (or failed); false when the managed constructor runs.
bool constructed_already(InvokeCall &call)
{
    bool has_peer = quorvex_has_nsobject(call.self, &call.error);
    if (call.error)
        return true;
    if (!has_peer)
        return false;
    const char *name = sel_getName(call.selector);
    if (strchr(name, ':')) {
        char *message = quorvex_strdup_printf(
            "The dynamic registrar does not support calling base Objective-C constructors with arguments (type: %s, "
            "selector: %s). Please use any of the static registrars.",
            class_name_of(call.self), name);
        call.error = quorvex_create_product_exception(QUORVEX_ERROR_BASE_CONSTRUCTOR, message ? message : "");
        quorvex_free(message);
        return true;
    }
    id result = quorvex_invoke_objc_method_implementation(call.self, call.selector,
                                                          reinterpret_cast<IMP>(quorvex_ctor_trampoline));
    call.writer(call.context, "|", 8, reinterpret_cast<VornObject *>(result), nullptr, false, nullptr, nullptr,
                &call.error);
    return true;
}

id method_signature(const InvokeCall &call)
{
    if (!is_static(call))
        return objc_send(call.self, QUORVEX_SELECTOR("methodSignatureForSelector:"), call.selector);
    Method method = class_getClassMethod(reinterpret_cast<Class>(call.self), call.selector);
    const char *types = method ? method_getTypeEncoding(method) : nullptr;
    if (!types)
        return nil;
    return objc_send(QUORVEX_CLASS("NSMethodSignature"), QUORVEX_SELECTOR("signatureWithObjCTypes:"), types);
}

void lookup_failed(InvokeCall &call)
{
    char *message = quorvex_strdup_printf("%s\nAdditional information:\n\tSelector: %s\n\tType: %s\n",
                                          "Failed to lookup the required marshalling information.",
                                          sel_getName(call.selector), class_name_of(call.self));
    GCHandle inner = call.error;
    call.error = quorvex_create_product_exception_with_inner_exception(QUORVEX_ERROR_MARSHALLING_INFORMATION, inner,
                                                                       message ? message : "");
    quorvex_gchandle_free(inner);
    quorvex_free(message);
}

// The signature, the description, the managed method and its `this`.
void find_method(InvokeCall &call)
{
    call.signature = method_signature(call);
    if (!call.signature)
        return lookup_failed(call);
    call.nargs = static_cast<int>(objc_send<uintptr_t>(call.signature, QUORVEX_SELECTOR("numberOfArguments")));
    call.desc = static_cast<MethodDescription *>(quorvex_calloc(sizeof(MethodDescription) +
                                                                static_cast<size_t>(call.nargs) * sizeof(GCHandle)));
    if (!call.desc) {
        call.exception = vorn_get_exception_out_of_memory();
        return;
    }
    call.desc->bindas_count = call.nargs;
    call.free_list.push_back(call.desc);
    Class klass = objc_opt_class(call.self);
    if (is_constructor(call) || is_static(call)) {
        quorvex_get_method_for_selector(klass, call.selector, is_static(call), call.desc, &call.error);
    } else {
        GCHandle receiver = 0;
        quorvex_get_method_and_object_for_selector(klass, call.selector, is_static(call), call.self, &receiver,
                                                   call.desc, &call.error);
        call.this_object = quorvex_take_object(receiver);
    }
    if (call.error)
        return lookup_failed(call);
    call.reflection_method = quorvex_gchandle_get_target(call.desc->method);
    call.method = call.reflection_method ? quorvex_get_reflection_method_method(call.reflection_method) : nullptr;
    call.msig = call.method ? vorn_method_signature(call.method) : nullptr;
    call.semantic = call.desc->semantic;
    call.offset = (call.semantic & QUORVEX_SEMANTIC_RECEIVER_ARGUMENT) ? 1 : 0;
    // The managed method must take exactly the Objective-C parameters (and the receiver's peer).
    if (!call.msig || call.nargs < 2 || call.msig->param_count != call.offset + call.nargs - 2)
        lookup_failed(call);
}

// Measures every Objective-C parameter once; answers the cells they fill: one for a value of up
// to 8 bytes, its size in whole cells for a larger one.
size_t measure_parameters(InvokeCall &call)
{
    size_t cells = 0;
    for (int i = 0; i + 2 < call.nargs; i++) {
        call.types[i] = argument_type(call, i + 2);
        call.sizes[i] = quorvex_objc_type_size(call.types[i]);
        if (call.sizes[i] > MAX_ARGUMENT_BYTES)
            return MAX_ARGUMENT_BYTES;  // refused by the caller, without overflowing the sum
        cells += call.sizes[i] > 8 ? (call.sizes[i] + 7) / 8 : 1;
    }
    return cells;
}

// More argument storage than the stack can spare: the method is refused as badly encoded.
void refuse_storage(InvokeCall &call)
{
    GCHandle raised = 0;
    GCHandle created =
        quorvex_create_runtime_exception(QUORVEX_ERROR_INVALID_ENCODING, "Invalid type encoding for parameter", &raised);
    call.error = raised ? raised : created;
}

// The Objective-C parameters to measure; 0 after an error, and an error when there are more than
// the stack can take.
size_t parameter_count(InvokeCall &call)
{
    size_t count = failed(call) ? 0 : static_cast<size_t>(call.nargs - 2);
    if (count * (sizeof(const char *) + sizeof(size_t)) > MAX_ARGUMENT_BYTES)
        refuse_storage(call);
    return failed(call) ? 0 : count;
}

// The managed arguments; 0 after an error, and an error when they and the cells need more than
// the stack can take.
size_t argument_count(InvokeCall &call, size_t cells)
{
    size_t count = failed(call) ? 0 : call.msig->param_count;
    if ((cells + count) * sizeof(uint64_t) > MAX_ARGUMENT_BYTES)
        refuse_storage(call);
    return failed(call) ? 0 : count;
}

// The receiver's peer as managed parameter 0.
void pass_receiver(InvokeCall &call)
{
    GCHandle error = 0;
    VornType *type = managed_parameter(call, 0);
    call.arguments[0] = quorvex_get_nsobject_with_type_for_ptr(call.self, false, type, &error);
    if (error)
        parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, error, PARAMETER, type, 0, true);
}

// An object argument ('@') by the managed parameter's class.
void *object_argument(InvokeCall &call, int i, uint64_t v, VornType *p, uint64_t *cell)
{
    VornClass *klass = class_of(p);
    id object = reinterpret_cast<id>(v);
    GCHandle error = 0;
    if (quorvex_is_class_intptr(klass) || quorvex_is_class_nativehandle(klass)) {
        *cell = v;
        return cell;
    }
    if (!object)
        return nullptr;
    if (quorvex_is_class_string(klass))
        return quorvex_nsstring_to_string(call.domain, object);
    if (quorvex_is_class_array(klass)) {
        VornArray *array = quorvex_nsarray_to_managed_array(object, p, klass, &error);
        if (error)
            parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, error, ARRAY_PARAMETER, p, i, true);
        return error ? nullptr : array;
    }
    if (quorvex_is_class_nsobject(klass)) {
        int32_t created = 0;
        VornObject *peer = quorvex_get_nsobject_with_type_for_ptr_created(copied(call, object), false, p, &created, &error);
        if (error) {
            parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, error, PARAMETER, p, i, true);
            return nullptr;
        }
        if (created && quorvex_is_parameter_transient(call.reflection_method, i, &call.error) && peer)
            call.transient.push_back(quorvex_gchandle_new(peer, false));
        return peer;
    }
    if (quorvex_is_class_inativeobject(klass))
        return quorvex_get_inative_object_dynamic(copied(call, object), false, vorn_type_get_object(p), &call.error);
    if (vorn_class_is_delegate(klass))
        return quorvex_get_delegate_for_block_parameter(call.method, NO_TOKEN, i, object, &call.error);
    return quorvex_get_nsobject_with_type_for_ptr(copied(call, object), false, p, &call.error);
}

// A by-reference object parameter ('^@', '^#', '^:'): the method gets a cell that starts as
// null (out) or as the caller's object converted (ref).
void *byref_object_argument(InvokeCall &call, int i, uint64_t v, VornType *p, uint64_t *cell)
{
    int index = call.offset + i;
    bool out = quorvex_is_parameter_out(call.reflection_method, i, &call.error);
    if (call.error)
        return nullptr;
    size_t count = call.msig->param_count;
    if (!call.handed) {
        call.handed = static_cast<VornObject **>(calloc(count, sizeof(VornObject *)));
        call.write_back = static_cast<uint8_t *>(calloc(count, 1));
        if (!call.handed || !call.write_back) {
            call.exception = vorn_get_exception_out_of_memory();
            return nullptr;
        }
    }
    *cell = 0;
    call.write_back[index] = 1;
    auto *variable = reinterpret_cast<id *>(v);
    if (out) {
        if (variable)
            *variable = nil;
        return cell;
    }
    id object = variable ? *variable : nil;
    VornClass *klass = class_of(p);
    VornType *element = vorn_class_get_type(klass);
    GCHandle error = 0;
    VornObject *value = nullptr;
    if (quorvex_is_class_nsobject(klass)) {
        value = quorvex_get_nsobject_with_type_for_ptr(object, false, element, &error);
        if (error)
            parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, error, BYREF_PARAMETER, p, i, true);
    } else if (quorvex_is_class_inativeobject(klass)) {
        value = quorvex_get_inative_object_dynamic(object, false, vorn_type_get_object(element), &call.error);
    } else if (quorvex_is_class_string(klass)) {
        value = reinterpret_cast<VornObject *>(quorvex_nsstring_to_string(call.domain, object));
    } else if (quorvex_is_class_array(klass)) {
        value = reinterpret_cast<VornObject *>(quorvex_nsarray_to_managed_array(object, element, klass, &error));
        if (error)
            parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, error, BYREF_PARAMETER, p, i, true);
        value = error ? nullptr : value;
    } else {
        parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, 0, BYREF_PARAMETER, p, i, true);
    }
    *cell = reinterpret_cast<uint64_t>(value);
    call.handed[index] = value;
    return cell;
}

bool is_pointer_type(VornType *type)
{
    return !type->byref && (type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR);
}

// A pointer argument ('^' and a pointee other than an object).
void *pointer_argument(InvokeCall &call, int i, uint64_t v, VornType *p, uint64_t *cell)
{
    VornClass *klass = class_of(p);
    if (vorn_class_is_delegate(klass))
        return quorvex_get_delegate_for_block_parameter(call.method, NO_TOKEN, i, reinterpret_cast<void *>(v), &call.error);
    if (quorvex_is_class_inativeobject(klass))
        return quorvex_get_inative_object_dynamic(copied(call, reinterpret_cast<id>(v)), false, vorn_type_get_object(p),
                                                  &call.error);
    *cell = v;
    if (p->byref || is_pointer_type(p))
        return reinterpret_cast<void *>(v);
    if (vorn_class_is_valuetype(klass))
        return cell;
    // A native address is never handed over as a managed reference.
    parameter_error(call, QUORVEX_ERROR_PARAMETER_TO_MANAGED, 0, PARAMETER, p, i, true);
    return nullptr;
}

// A value of at most 8 bytes by the first character of its encoding.
void *small_argument(InvokeCall &call, int i, const char *type, uint64_t v, VornType *p, uint64_t *cell)
{
    switch (type[0]) {
    case '#':
        return v ? quorvex_get_class(reinterpret_cast<Class>(v), &call.error) : nullptr;
    case '*':
        return v ? vorn_string_new(call.domain, reinterpret_cast<const char *>(v)) : nullptr;
    case ':':
        return v ? quorvex_get_selector(reinterpret_cast<SEL>(v), &call.error) : nullptr;
    case '@':
        return object_argument(call, i, v, p, cell);
    case '^':
        if (type[1] == '^') {
            *cell = v;
            return p->byref ? reinterpret_cast<void *>(v) : cell;
        }
        if (type[1] == '@' || type[1] == '#' || type[1] == ':') {
            if (p->byref)
                return byref_object_argument(call, i, v, p, cell);
            GCHandle raised = 0;
            GCHandle created = quorvex_create_runtime_exception(QUORVEX_ERROR_INVALID_ENCODING,
                                                                "Invalid type encoding for parameter", &raised);
            call.error = raised ? raised : created;
            return nullptr;
        }
        return pointer_argument(call, i, v, p, cell);
    default:
        *cell = v;
        return cell;
    }
}

// The engine type of the reflection type object a bind-as handle holds.
VornType *bindas_type(GCHandle handle)
{
    return reinterpret_cast<VornReflectionType *>(quorvex_gchandle_get_target(handle))->type;
}

// A parameter that travels as its bind-as type; the converted buffer joins the free list.
void *bindas_argument(InvokeCall &call, int i, uint64_t v, VornType *p)
{
    GSList *buffers = nullptr;
    void *argument = quorvex_generate_conversion_to_managed(reinterpret_cast<id>(v), bindas_type(call.desc->bindas[i + 1]),
                                                            p, call.method, &call.error, NO_TOKEN, &buffers);
    for (GSList *node = buffers; node; node = node->next)
        call.free_list.push_back(node->data);
    vorneg_g_slist_free(buffers);
    return argument;
}

// Every Objective-C parameter read and converted, until the first error.
void convert_arguments(InvokeCall &call)
{
    call.iterator(IterateInit, call.context, nullptr, 0, nullptr, &call.error);
    size_t cell = 0;
    for (int i = 0; i + 2 < call.nargs && !failed(call); i++) {
        const char *type = call.types[i];
        size_t size = call.sizes[i];
        VornType *p = managed_parameter(call, call.offset + i);
        void **argument = &call.arguments[call.offset + i];
        if (size > 8) {
            call.iterator(IterateNext, call.context, type, size, &call.cells[cell], &call.error);
            *argument = &call.cells[cell];
            cell += (size + 7) / 8;
            continue;
        }
        uint64_t v = 0;
        call.iterator(IterateNext, call.context, type, size, &v, &call.error);
        if (call.desc->bindas[i + 1])
            *argument = bindas_argument(call, i, v, p);
        else
            *argument = small_argument(call, i, type, v, p, &call.cells[cell]);
        cell++;
    }
    call.iterator(IterateFinish, call.context, nullptr, 0, nullptr, &call.error);
}

// The managed call; for a constructor, on a new managed peer of the Objective-C object.
VornObject *invoke(InvokeCall &call)
{
    VornObject **slot = quorvex_is_managed_exception_marshaling_disabled() ? nullptr : &call.exception;
    if (!is_constructor(call))
        return vorn_runtime_invoke(call.method, call.this_object, call.arguments, slot);
    VornObject *peer = quorvex_new_nsobject(call.self, vorn_method_get_class(call.method), &call.error);
    if (call.error)
        return nullptr;
    return vorn_runtime_invoke(call.method, peer, call.arguments, slot);
}

// The native object for a by-reference value the method changed.
id written_back_value(InvokeCall &call, int i, VornObject *value, VornType *p)
{
    if (!value)
        return nil;
    VornClass *klass = class_of(p);
    if (quorvex_is_class_string(klass))
        return quorvex_string_to_nsstring(reinterpret_cast<VornString *>(value), false);
    if (quorvex_is_class_nsobject(klass))
        return quorvex_get_handle(value, &call.error);
    if (quorvex_is_class_inativeobject(klass))
        return quorvex_get_handle_for_inativeobject(value, &call.error);
    if (quorvex_is_class_array(klass)) {
        GCHandle error = 0;
        id array = quorvex_managed_array_to_nsarray(reinterpret_cast<VornArray *>(value), vorn_class_get_type(klass),
                                                    klass, &error);
        if (error)
            parameter_error(call, QUORVEX_ERROR_PARAMETER_WRITE_BACK, error, OUT_REF_PARAMETER, p, i, false);
        return error ? nil : array;
    }
    parameter_error(call, QUORVEX_ERROR_PARAMETER_WRITE_BACK, 0, OUT_REF_PARAMETER, p, i, false);
    return nil;
}

// A second pass of the iterator finds the caller's variables again.
void write_back(InvokeCall &call)
{
    call.iterator(IterateInit, call.context, nullptr, 0, nullptr, &call.error);
    size_t cell = 0;
    for (int i = 0; i + 2 < call.nargs && !failed(call); i++) {
        const char *type = call.types[i];
        size_t size = call.sizes[i];
        int index = call.offset + i;
        if (size > 8 || !call.write_back[index]) {
            call.iterator(IterateNext, call.context, type, size, nullptr, &call.error);
            cell += size > 8 ? (size + 7) / 8 : 1;
            continue;
        }
        uint64_t v = 0;
        call.iterator(IterateNext, call.context, type, size, &v, &call.error);
        VornType *p = managed_parameter(call, index);
        auto *value = reinterpret_cast<VornObject *>(call.cells[cell++]);
        if (!v)
            continue;
        if (type[0] != '^' || (type[1] != '@' && type[1] != '#' && type[1] != ':')) {
            parameter_error(call, QUORVEX_ERROR_PARAMETER_WRITE_BACK, 0, OUT_REF_PARAMETER, p, i, false);
            break;
        }
        if (value == call.handed[index])
            continue;
        id native = written_back_value(call, i, value, p);
        if (!call.error)
            *reinterpret_cast<id *>(v) = native;
    }
    call.iterator(IterateFinish, call.context, nullptr, 0, nullptr, &call.error);
}

// The result written back to the Objective-C caller.
void write_result(InvokeCall &call, VornObject *result)
{
    if (is_constructor(call)) {
        call.writer(call.context, "|", 8, reinterpret_cast<VornObject *>(call.self), nullptr, false, nullptr, nullptr,
                    &call.error);
        return;
    }
    const char *rtype =
        quorvex_skip_encoding_flags(objc_send<const char *>(call.signature, QUORVEX_SELECTOR("methodReturnType")));
    if (rtype[0] == 'v')
        return;
    size_t length = objc_send<uintptr_t>(call.signature, QUORVEX_SELECTOR("methodReturnLength"));
    bool retain = call.semantic & QUORVEX_SEMANTIC_RETAIN_RETURN;
    call.writer(call.context, rtype, length, result, vorn_signature_get_return_type(call.msig), retain, call.method,
                call.desc, &call.error);
}

void dispose_transient(InvokeCall &call)
{
    for (GCHandle handle : call.transient) {
        VornObject *peer = quorvex_gchandle_get_target(handle);
        GCHandle error = 0;
        quorvex_dispose(peer, &error);
        if (error && failed(call)) {
            quorvex_printf("Halvergen.MacCatalyst: An exception occurred while disposing the object %p:", peer);
            quorvex_printf("%@", quorvex_print_all_exceptions(error));
            quorvex_gchandle_free(error);
        } else if (error) {
            call.error = error;
        }
        quorvex_gchandle_free(handle);
    }
    call.transient.clear();
}

// Releases the transient storage, the description's handles and the blocks the call allocated.
void clean_up(InvokeCall &call)
{
    dispose_transient(call);
    if (call.desc) {
        quorvex_gchandle_free(call.desc->method);
        for (int i = 0; i < call.nargs; i++)
            quorvex_gchandle_free(call.desc->bindas[i]);
    }
    for (void *block : call.free_list)
        quorvex_free(block);
    call.free_list.clear();
    free(call.handed);
    free(call.write_back);
    quorvex_bridge_free_vorn_signature(&call.msig);
}

// Receiver, arguments, call and write-back, with the storage the entry point reserved.
void run(InvokeCall &call)
{
    if (call.offset)
        pass_receiver(call);
    if (!failed(call))
        convert_arguments(call);
    VornObject *result = nullptr;
    if (!failed(call))
        result = invoke(call);
    if (!failed(call) && call.handed)
        write_back(call);
    if (!failed(call))
        write_result(call, result);
}

// Raising does not return.
void leave(GCHandle error, VornObject *exception)
{
    if (error)
        quorvex_process_managed_exception_gchandle(error);
    else
        quorvex_process_managed_exception(exception);
}

// The pointer a boxed pointer-sized value holds; false for a value that is no such box.
bool boxed_pointer(VornObject *value, void **pointer)
{
    VornClass *klass = vorn_object_get_class(value);
    if (!vorn_class_is_valuetype(klass) || vorn_class_value_size(klass, nullptr) != sizeof *pointer)
        return false;
    memcpy(pointer, vorn_object_unbox(value), sizeof *pointer);
    return true;
}

// '@': by the class of the returned object.
void *object_result(VornObject *value, bool retain, VornMethod *method, MethodDescription *desc, GCHandle *error)
{
    VornClass *klass = vorn_object_get_class(value);
    void *pointer = nullptr;
    if (desc && desc->bindas_count > 0 && desc->bindas[0])
        return quorvex_generate_conversion_to_native(value, vorn_class_get_type(klass), bindas_type(desc->bindas[0]),
                                                     method, NO_TOKEN, error);
    if (quorvex_is_class_string(klass))
        return quorvex_string_to_nsstring(reinterpret_cast<VornString *>(value), retain);
    if (quorvex_is_class_array(klass)) {
        id array = quorvex_managed_array_to_nsarray(reinterpret_cast<VornArray *>(value), nullptr, klass, error);
        return retain && array ? objc_retain(array) : array;
    }
    if (quorvex_is_class_nsobject(klass)) {
        id handle = quorvex_get_handle(value, error);
        if (*error || !handle)
            return handle;
        quorvex_framework_peer_waypoint();
        objc_retain(handle);
        return retain ? handle : objc_autorelease(handle);
    }
    if (quorvex_is_class_inativeobject(klass)) {
        id handle = quorvex_get_handle_for_inativeobject(value, error);
        if (*error || !handle)
            return handle;
        if (retain)
            quorvex_retain_nativeobject(value, error);
        else if (quorvex_attempt_retain_nsobject(value, error))
            objc_autorelease(handle);
        return handle;
    }
    if ((quorvex_is_class_intptr(klass) || quorvex_is_class_nativehandle(klass)) && boxed_pointer(value, &pointer))
        return pointer;
    quorvex_assertion_message("Don't know how to marshal a return value of type '%s.%s'. Please file a bug with a test "
                              "case at %s\n",
                              vorn_class_get_namespace(klass), vorn_class_get_name(klass), quorvex_issue_tracker);
}

// The block for a returned delegate. Its one reference is the caller's when the method returns
// retained; otherwise the current autorelease pool takes it, as for any returned object.
void *block_result(VornMethod *method, VornObject *value, bool retain, GCHandle *error)
{
    void *block = quorvex_get_block_for_delegate(method, value, nullptr, NO_TOKEN, error);
    return retain || *error ? block : vorn_block_autorelease(block);
}

void *native_result(VornType *return_type, const char *type, VornObject *value, bool retain, VornMethod *method,
                    MethodDescription *desc, GCHandle *error)
{
    void *pointer = nullptr;
    switch (type[0]) {
    case '#':
    case ':':
        return quorvex_get_handle_for_inativeobject(value, error);
    case '*':
        if (quorvex_is_class_string(vorn_object_get_class(value)))
            return vorn_string_to_utf8(reinterpret_cast<VornString *>(value));
        break;
    case '^':
        if (vorn_class_is_delegate(vorn_class_from_vorn_type(return_type)))
            return block_result(method, value, retain, error);
        break;
    case '@':
        return object_result(value, retain, method, desc, error);
    default:
        break;
    }
    if (boxed_pointer(value, &pointer))
        return pointer;
    // An object is never handed to native code as a raw pointer.
    *error = quorvex_create_exception_handle(quorvex_strdup_printf(
        "Internal error: can't convert from '%s.%s' to a native pointer",
        vorn_class_get_namespace(vorn_object_get_class(value)), vorn_class_get_name(vorn_object_get_class(value))));
    return nullptr;
}

}  // namespace

void *quorvex_marshal_return_value(SEL selector, VornType *return_type, const char *type, VornObject *value,
                                   bool retain, VornMethod *method, MethodDescription *desc,
                                   GCHandle *exception_gchandle)
{
    GCHandle error = 0;
    void *result = native_result(return_type, type, value, retain, method, desc, &error);
    if (!error)
        return result;
    GCHandle name_error = 0;
    char *type_name = quorvex_type_get_full_name(return_type, &name_error);
    if (name_error) {
        free(type_name);
        quorvex_gchandle_free(error);
        *exception_gchandle = name_error;
        return nullptr;
    }
    char *method_name = vorn_method_full_name(method, true);
    char *message = quorvex_strdup_printf(
        "Unable to marshal the return value of type '%s' to Objective-C.\nAdditional information:\n\tSelector: "
        "%s\n\tMethod: %s\n",
        type_name ? type_name : "", sel_getName(selector), method_name ? method_name : "");
    *exception_gchandle =
        quorvex_create_product_exception_with_inner_exception(QUORVEX_ERROR_RETURN_VALUE, error, message ? message : "");
    quorvex_gchandle_free(error);
    quorvex_free(message);
    vorneg_g_free(method_name);
    free(type_name);
    return nullptr;
}

GCHandle quorvex_get_exception_for_parameter(int32_t code, GCHandle inner, const char *reason, SEL selector,
                                             VornMethod *method, VornType *parameter_type, int32_t index,
                                             bool to_managed)
{
    GCHandle name_error = 0;
    char *type_name = quorvex_type_get_full_name(parameter_type, &name_error);
    if (name_error) {
        free(type_name);
        return name_error;
    }
    char *method_name = vorn_method_full_name(method, true);
    char *message = quorvex_strdup_printf(
        "%s #%i whose managed type is '%s' %s.\nAdditional information:\n\tSelector: %s\n\tMethod: %s\n", reason,
        index + 1, type_name ? type_name : "", to_managed ? "to managed" : "to Objective-C", sel_getName(selector),
        method_name ? method_name : "");
    GCHandle exception =
        quorvex_create_product_exception_with_inner_exception(code, inner, message ? message : "");
    quorvex_free(message);
    vorneg_g_free(method_name);
    free(type_name);
    return exception;
}

void quorvex_invoke_trampoline(uint32_t kind, id self, SEL selector, QuorvexIteratorFunction iterator,
                               QuorvexWriterFunction writer, void *context)
{
    InvokeCall call;
    call.kind = kind;
    call.self = self;
    call.selector = selector;
    call.iterator = iterator;
    call.writer = writer;
    call.context = context;
    if (is_constructor(call) && constructed_already(call))
        return leave(call.error, nullptr);
    vorn_jit_thread_attach(nullptr);
    call.domain = vorn_domain_get();
    {
        QuorvexUnsafeRegion region;
        find_method(call);
        // The stack areas live in this frame, for the whole call.
        size_t parameters = parameter_count(call);
        call.types = static_cast<const char **>(alloca(parameters * sizeof(const char *) + 8));
        call.sizes = static_cast<size_t *>(alloca(parameters * sizeof(size_t) + 8));
        size_t cells = failed(call) ? 0 : measure_parameters(call);
        size_t arguments = argument_count(call, cells);
        size_t cell_bytes = (failed(call) ? 1 : cells + 1) * sizeof(uint64_t);
        size_t argument_bytes = (arguments + 1) * sizeof(void *);
        call.cells = static_cast<uint64_t *>(memset(alloca(cell_bytes), 0, cell_bytes));
        call.arguments = static_cast<void **>(memset(alloca(argument_bytes), 0, argument_bytes));
        if (!failed(call))
            run(call);
        clean_up(call);
    }
    leave(call.error, call.exception);
}
