// The body of every Objective-C method implemented in managed code, independent of the
// processor: it finds the managed method for the selector (the managed lookup fills a
// MethodDescription), converts each argument the architecture layer's iterator reads into what
// the managed parameter expects, invokes the method, writes changed out and ref objects back to
// the caller's variables, hands the converted result to the architecture layer's writer, frees
// everything it took and only then raises a pending error on the Objective-C side (raising does
// not return). Arguments live in 8-byte cells on the stack, sized from the cells the parameters
// fill; managed objects the call holds stay on the stack, where the collector scans them.
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// Filled by the managed lookup; zeroed and sized by the trampoline.
struct MethodDescription {
    GCHandle method;        // the managed method's reflection object
    uint32_t semantic;      // QuorvexMethodSemantic bits
    int32_t bindas_count;   // the selector's argument count, receiver and selector included
    GCHandle bindas[];      // bind-as type objects: 0 the return value, n+1 Objective-C parameter n
};

enum QuorvexMethodSemantic {
    QUORVEX_SEMANTIC_ARGUMENT_MASK = 0x3,
    QUORVEX_SEMANTIC_ARGUMENT_COPY = 0x1,        // object arguments are copied before wrapping
    QUORVEX_SEMANTIC_RETAIN_RETURN = 0x400,      // the result is handed over retained
    QUORVEX_SEMANTIC_RECEIVER_ARGUMENT = 0x800,  // the receiver's peer is managed parameter 0
};

enum IteratorAction {
    IterateInit = 0,
    IterateNext = 1,
    IterateFinish = 2,
};

// The architecture layer's argument reader and return writer (trampolines.h).
typedef void (*QuorvexIteratorFunction)(enum IteratorAction action, void *context, const char *type, size_t size,
                                        void *target, GCHandle *exception_gchandle);
typedef void (*QuorvexWriterFunction)(void *context, const char *type, size_t size, struct VornObject *value,
                                      struct VornType *return_type, bool retain, struct VornMethod *method,
                                      struct MethodDescription *desc, GCHandle *exception_gchandle);

// Codes of the product exceptions the body creates.
enum QuorvexInvokeError {
    QUORVEX_ERROR_PARAMETER_TO_MANAGED = 8029,
    QUORVEX_ERROR_PARAMETER_WRITE_BACK = 8030,
    QUORVEX_ERROR_RETURN_VALUE = 8033,
    QUORVEX_ERROR_MARSHALLING_INFORMATION = 8034,
    QUORVEX_ERROR_INVALID_ENCODING = 8040,
    QUORVEX_ERROR_BASE_CONSTRUCTOR = 8058,
};

void quorvex_invoke_trampoline(uint32_t kind, id self, SEL selector, QuorvexIteratorFunction iterator,
                               QuorvexWriterFunction writer, void *context);

// The native value of an object-like result (codes '@', '#', ':', '*', '^'); null with
// *exception_gchandle set when it cannot be converted.
void *quorvex_marshal_return_value(SEL selector, struct VornType *return_type, const char *type,
                                   struct VornObject *value, bool retain, struct VornMethod *method,
                                   struct MethodDescription *desc, GCHandle *exception_gchandle);

// The product exception for parameter `index` (0-based) that could not be converted.
GCHandle quorvex_get_exception_for_parameter(int32_t code, GCHandle inner, const char *reason, SEL selector,
                                             struct VornMethod *method, struct VornType *parameter_type,
                                             int32_t index, bool to_managed);

QUORVEX_END_DECLS

#ifdef __cplusplus
static_assert(offsetof(MethodDescription, method) == 0);
static_assert(offsetof(MethodDescription, semantic) == 8);
static_assert(offsetof(MethodDescription, bindas_count) == 12);
static_assert(offsetof(MethodDescription, bindas) == 16);
#endif
