// The trace filter: evaluation of an operation list against a method or an exception class, the
// text parser and the process's one filter. Parsed text is untrusted: a term that names nothing
// (an empty name, a "T:" or "E:" term without a dot, an "M:" description the matcher rejects) is
// refused whole, with the term handed back for the caller's message.
#include "engine/diagnostics/call-trace.h"

#include <cstring>

#include "eglib/glib.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/method-desc.h"

// Turns filter text into an array of operations and runs methods or exception classes through it.
// New options are parsed into a local filter that replaces the process's one only on success. The
// replacement also clears the program assembly, so vorn_trace_set_assembly must come after
// vorn_trace_set_options. The enabled flag lives in the same structure but governs output alone:
// evaluation does not read it.
bool vorn_jit_trace_calls;

namespace {

VornCallSpec trace_filter;

// A null value matches nothing; text must not be null.
bool same(const void *text, const char *value) { return value && strcmp(static_cast<const char *>(text), value) == 0; }

bool program_matches(VornMethod *method, const VornCallSpec *filter)
{
    return filter->assembly && m_class_get_image(method->klass) == filter->assembly->image;
}

bool method_desc_matches(VornMethodDesc *desc, VornMethod *method)
{
    return vorn_method_desc_is_full(desc) ? vorn_method_desc_full_match(desc, method)
                                          : vorn_method_desc_match(desc, method);
}

bool operation_matches(const VornTraceOperation &op, VornMethod *method, const VornCallSpec *filter)
{
    VornClass *klass = method->klass;
    switch (op.kind) {
    case VORN_TRACEOP_ALL: return true;
    case VORN_TRACEOP_PROGRAM: return program_matches(method, filter);
    case VORN_TRACEOP_METHOD: return method_desc_matches(static_cast<VornMethodDesc *>(op.first_arg), method);
    case VORN_TRACEOP_ASSEMBLY: return same(op.first_arg, vorn_image_get_name(m_class_get_image(klass)));
    case VORN_TRACEOP_CLASS:
        // Both parts must be equal, so "T:Foo", stored with an empty namespace, matches only a Foo
        // outside any namespace.
        return same(op.first_arg, m_class_get_name_space(klass)) && same(op.second_arg, m_class_get_name(klass));
    case VORN_TRACEOP_NAMESPACE: return same(op.first_arg, m_class_get_name_space(klass));
    case VORN_TRACEOP_WRAPPER:
        return method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED ||
               method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE;
    // Exception terms land here, so "E:all" alone selects no method.
    default: return false;
    }
}

bool exception_operation_matches(const VornTraceOperation &op, VornClass *klass)
{
    if (op.kind != VORN_TRACEOP_EXCEPTION)
        return false;
    const char *name = m_class_get_name(klass);
    // An empty namespace means none was given, and the class name decides alone: "E:IOException"
    // matches that name in any namespace, and "E:all" matches every class.
    if (!*static_cast<const char *>(op.first_arg))
        return same(op.second_arg, "all") || same(op.second_arg, name);
    return same(op.first_arg, m_class_get_name_space(klass)) && same(op.second_arg, name);
}

// Splits "namespace.Class" at its last dot ("Class" alone: the empty namespace); the class part
// must not be empty.
bool split_class_name(const char *text, VornTraceOperation *op)
{
    // "System.IO.File" becomes "System.IO" and "File", while "System." is refused before anything
    // is allocated.
    const char *dot = strrchr(text, '.');
    const char *name = dot ? dot + 1 : text;
    if (!*name)
        return false;
    // Without a dot the length is 0, which stores an empty string and not null;
    // exception_operation_matches reads its first character unchecked.
    op->first_arg = vorneg_g_strndup(text, dot ? static_cast<size_t>(dot - text) : 0);
    op->second_arg = vorneg_strdup(name);
    return true;
}

bool parse_exception_term(const char *text, VornTraceOperation *op)
{
    op->kind = VORN_TRACEOP_EXCEPTION;
    if (strcmp(text, "all") == 0) {
        // The pair of empty namespace and "all" is what exception_operation_matches recognises as
        // every class.
        op->first_arg = vorneg_strdup("");
        op->second_arg = vorneg_strdup("all");
        return true;
    }
    return split_class_name(text, op);
}

// Expects a zeroed operation, since it sets only the fields the term needs. Whole words are tried
// before prefixes, and an assembly name is the last resort.
bool parse_term(const char *term, VornTraceOperation *op)
{
    if (*term == '-') {
        op->exclude = 1;
        term++;
    }
    // Catches a lone "-" as well as the empty term in "a,,b".
    if (!*term)
        return false;
    if (strcmp(term, "all") == 0)
        op->kind = VORN_TRACEOP_ALL;
    else if (strcmp(term, "program") == 0)
        op->kind = VORN_TRACEOP_PROGRAM;
    else if (strcmp(term, "wrapper") == 0)
        op->kind = VORN_TRACEOP_WRAPPER;
    else if (strncmp(term, "N:", 2) == 0) {
        op->kind = VORN_TRACEOP_NAMESPACE;
        op->first_arg = vorneg_strdup(term + 2);
    } else if (strncmp(term, "T:", 2) == 0) {
        op->kind = VORN_TRACEOP_CLASS;
        return split_class_name(term + 2, op);
    } else if (strncmp(term, "M:", 2) == 0) {
        op->kind = VORN_TRACEOP_METHOD;
        op->first_arg = vorn_method_desc_new(term + 2, true);
        return op->first_arg != nullptr;
    } else if (strncmp(term, "E:", 2) == 0) {
        return parse_exception_term(term + 2, op);
    } else if (strchr(term, ':')) {
        return false;
    } else {
        op->kind = VORN_TRACEOP_ASSEMBLY;
        op->first_arg = vorneg_strdup(term);
    }
    return true;
}

void free_operation(VornTraceOperation *op)
{
    // The kind tells what first_arg owns: a parsed description for a method term, a plain string
    // or null for the others.
    if (op->kind == VORN_TRACEOP_METHOD)
        vorn_method_desc_free(static_cast<VornMethodDesc *>(op->first_arg));
    else
        vorneg_g_free(op->first_arg);
    vorneg_g_free(op->second_arg);
    *op = {};
}

}  // namespace

bool vorn_callspec_eval(VornMethod *method, const VornCallSpec *filter)
{
    // Every operation is tried, so order matters: for a method in System, "all,-N:System" ends
    // false and "-N:System,all" ends true. No match at all is false.
    bool traced = false;
    for (int32_t i = 0; i < filter->op_count; i++)
        if (operation_matches(filter->operations[i], method, filter))
            traced = !filter->operations[i].exclude;
    return traced;
}

bool vorn_callspec_eval_exception(VornClass *klass, const VornCallSpec *filter)
{
    if (!klass)
        return false;
    bool traced = false;
    for (int32_t i = 0; i < filter->op_count; i++)
        if (exception_operation_matches(filter->operations[i], klass))
            traced = !filter->operations[i].exclude;
    return traced;
}

// Overwrites the filter without freeing it, so it must not own operations on entry. On failure it
// is left empty.
bool vorn_callspec_parse(const char *text, VornCallSpec *filter, char **bad_term)
{
    *filter = {};
    *bad_term = nullptr;
    if (!text || !*text) {
        *bad_term = vorneg_strdup("");
        return false;
    }
    char **terms = vorneg_g_strsplit(text, ",", 0);
    int32_t count = 0;
    while (terms[count])
        count++;
    // At least one element is allocated, and zeroed as parse_term requires.
    filter->operations = g_new0(VornTraceOperation, count ? count : 1);
    for (int32_t i = 0; i < count; i++) {
        if (!parse_term(terms[i], &filter->operations[i])) {
            // The failed operation is not yet in op_count, so cleanup would miss it and it is
            // freed here.
            free_operation(&filter->operations[i]);
            *bad_term = vorneg_strdup(terms[i]);
            vorn_callspec_cleanup(filter);
            vorneg_g_strfreev(terms);
            return false;
        }
        // Counted only once parsed, so cleanup walks finished operations alone.
        filter->op_count = i + 1;
    }
    vorneg_g_strfreev(terms);
    filter->enabled = 1;
    return true;
}

// Leaves the filter zeroed, so a second call frees nothing twice. The assembly pointer is dropped,
// not released.
void vorn_callspec_cleanup(VornCallSpec *filter)
{
    for (int32_t i = 0; i < filter->op_count; i++)
        free_operation(&filter->operations[i]);
    vorneg_g_free(filter->operations);
    *filter = {};
}

bool vorn_trace_set_options(const char *text, char **bad_term)
{
    VornCallSpec parsed;
    if (!vorn_callspec_parse(text, &parsed, bad_term))
        return false;
    vorn_callspec_cleanup(&trace_filter);
    // The copy hands the operations array to trace_filter, so parsed must not be cleaned up.
    trace_filter = parsed;
    vorn_jit_trace_calls = true;
    return true;
}

void vorn_trace_set_assembly(VornAssembly *assembly) { trace_filter.assembly = assembly; }

VornCallSpec *vorn_trace_get_callspec(void) { return &trace_filter; }

bool vorn_trace_eval(VornMethod *method) { return vorn_callspec_eval(method, &trace_filter); }

bool vorn_trace_eval_exception(VornClass *klass) { return vorn_callspec_eval_exception(klass, &trace_filter); }

// Relaxed order is enough because the flag publishes no other data.
void vorn_trace_enable(bool enable) { __atomic_store_n(&trace_filter.enabled, enable ? 1 : 0, __ATOMIC_RELAXED); }

bool vorn_trace_is_enabled(void) { return __atomic_load_n(&trace_filter.enabled, __ATOMIC_RELAXED) != 0; }
