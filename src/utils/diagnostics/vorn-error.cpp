// Error records: setters, getters, cleanup, move, box and restore. Every setter runs the same
// prologue: a clear record has its pointer fields zeroed; a record that is already set first
// releases what it owns, so setting a record twice neither leaks nor leaves the first
// setter's strings behind (which could otherwise be freed as owned when they are constants);
// a cleaned record is fatal. Owned strings are freed on cleanup; a boxed copy lives in its
// image's pool and is never cleaned. Exception instances and class names come from tables the
// layers above register (vorn-error-services.h); this file calls nothing above the foundation.
#include "utils/diagnostics/vorn-error.h"

#include <cstring>
#include <initializer_list>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "utils/diagnostics/vorn-error-services.h"

namespace {

// Process-wide tables with no locking here. The installed flags, not the pointers, tell whether a
// table may be called, so code below tests or asserts the flag first.
VornErrorTypeSystemCallbacks type_system;
bool type_system_installed;
VornErrorExceptionCallbacks exception_support;
bool exception_support_installed;

// VornError and VornErrorInternal are two views of the same memory, so their layouts have to stay
// in step.
VornErrorInternal *internal_of(VornError *error) { return reinterpret_cast<VornErrorInternal *>(error); }
const VornErrorInternal *internal_of(const VornError *error) {
    return reinterpret_cast<const VornErrorInternal *>(error);
}

bool is_managed_exception(const VornErrorInternal *error) {
    return error->error_code == VORN_ERROR_EXCEPTION_INSTANCE;
}

bool is_boxed_error_flags(uint16_t flags) { return (flags & VORN_ERROR_MEMPOOL_BOXED) != 0; }

// Drops the pointers without freeing them; whatever the record owned must have gone through
// release_owned before.
void clear_fields(VornErrorInternal *error) {
    error->type_name = nullptr;
    error->assembly_name = nullptr;
    error->member_name = nullptr;
    error->exception_name_space = nullptr;
    error->exception_name = nullptr;
    error->exn.klass = nullptr;
    error->full_message = nullptr;
    error->full_message_with_fields = nullptr;
    error->first_argument = nullptr;
}

void free_const(const char *text) { vorneg_g_free(const_cast<char *>(text)); }

// Releases what a set record owns (its GC handle, messages and owned names).
void release_owned(VornErrorInternal *error, uint16_t error_code, uint16_t flags) {
    // The code decides how exn is read: as a GC handle for an exception instance, as a class
    // pointer otherwise. Freeing goes through the registered table, and 0 means there is no
    // handle.
    if (error_code == VORN_ERROR_EXCEPTION_INSTANCE && error->exn.instance_handle && exception_support_installed)
        exception_support.gchandle_free(VornGCHandle(error->exn.instance_handle));
    // Both messages are freed whatever the flags say, so a setter may only store heap strings in
    // them.
    vorneg_g_free(error->full_message);
    vorneg_g_free(error->full_message_with_fields);
    error->full_message = nullptr;
    error->full_message_with_fields = nullptr;
    // The flag covers all six names at once. Without it they are borrowed, like the "System"
    // literals of the generic setters, and must not be freed.
    if (flags & VORN_ERROR_FREE_STRINGS) {
        for (const char **name : {&error->type_name, &error->assembly_name, &error->member_name,
                                  &error->exception_name_space, &error->exception_name, &error->first_argument}) {
            free_const(*name);
            *name = nullptr;
        }
        error->exn.klass = nullptr;
    }
}

// Pointers are released only when the code says the record is set, since the fields of a clear
// record may not have been filled in. The code itself is left for the caller to store. Because old
// strings are freed here, before a new message is formatted, format arguments must not point into
// the same record.
void error_prepare(VornErrorInternal *error) {
    g_assert(error->error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL);
    if (error->error_code != VORN_ERROR_NONE)
        release_owned(error, error->error_code, error->flags);
    error->flags = 0;
    clear_fields(error);
}

// A null format simply means no message. A failed allocation instead marks the record
// VORN_ERROR_INCOMPLETE, so the error code survives even when its text does not.
void set_message(VornErrorInternal *error, const char *format, va_list args) {
    if (!format)
        return;
    error->full_message = vorneg_g_strdup_vprintf(format, args);
    if (!error->full_message)
        error->flags |= VORN_ERROR_INCOMPLETE;
}

// The two names are stored without a copy and VORN_ERROR_FREE_STRINGS stays unset, so they must
// outlive the record.
void set_generic_errorv(VornError *error, const char *name_space, const char *name, const char *format, va_list args) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = VORN_ERROR_GENERIC;
    record->exception_name_space = name_space;
    record->exception_name = name;
    set_message(record, format, args);
}

void set_code_and_messagev(VornError *error, uint16_t code, const char *format, va_list args) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = code;
    set_message(record, format, args);
}

// A heap copy that reports failure instead of ending the process.
char *try_strdup(const char *text) {
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(vorneg_try_malloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

// Each target is set to null first, so memory that was not zeroed ends up with valid fields. A
// failed copy adds VORN_ERROR_INCOMPLETE and the remaining strings are still tried. Callers must
// therefore assign to->flags before the call, or the mark would be overwritten. Target is a
// deduced type because the messages and names differ in constness.
template <typename Copy> void copy_strings(const VornErrorInternal *from, VornErrorInternal *to, Copy copy) {
    auto one = [&](const char *source, auto &target) {
        target = nullptr;
        if (!source)
            return;
        target = copy(source);
        if (!target)
            to->flags |= VORN_ERROR_INCOMPLETE;
    };
    one(from->type_name, to->type_name);
    one(from->assembly_name, to->assembly_name);
    one(from->member_name, to->member_name);
    one(from->exception_name_space, to->exception_name_space);
    one(from->exception_name, to->exception_name);
    one(from->full_message, to->full_message);
    one(from->full_message_with_fields, to->full_message_with_fields);
    one(from->first_argument, to->first_argument);
}

// Null covers three cases: another error code, a handle of 0, and no registered table to resolve
// the handle with.
VornObject *exception_instance_of(const VornErrorInternal *error) {
    if (error->error_code != VORN_ERROR_EXCEPTION_INSTANCE || !error->exn.instance_handle ||
        !exception_support_installed)
        return nullptr;
    return exception_support.gchandle_get_target(VornGCHandle(error->exn.instance_handle));
}

// For an exception instance the class comes from the live object; reading exn.klass there would
// take a handle for a class pointer.
VornClass *class_of_error(const VornErrorInternal *error) {
    if (error->error_code == VORN_ERROR_EXCEPTION_INSTANCE) {
        VornObject *exc = exception_instance_of(error);
        return exc ? exception_support.object_get_class(exc) : nullptr;
    }
    return error->exn.klass;
}

// A handle only when a table is registered (one that holds an object is never 0).
void set_exception_object(VornError *error, VornObject *exc) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = VORN_ERROR_EXCEPTION_INSTANCE;
    // The handle keeps the exception alive until release_owned frees it, so the record must be
    // cleaned up or set again for the object to become collectable.
    record->exn.instance_handle = exception_support_installed ? exception_support.gchandle_new(exc) : 0;
}

const char *or_null_text(const char *text) { return text ? text : "(null)"; }

}  // namespace

// Expects a parameter named format in the enclosing variadic function and makes args visible to
// setter_body. The body may consume args only once, and must not return, or va_end would be
// skipped.
#define VORN_ERROR_FORMAT_SETTER(setter_body)  \
    do {                                       \
        va_list args;                          \
        va_start(args, format);                \
        setter_body;                           \
        va_end(args);                          \
    } while (0)

void vorn_error_set_error(VornError *error, int error_code, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, uint16_t(error_code), format, args));
}

// The message is taken over, not copied or formatted: it must come from the heap that
// vorneg_g_free serves, and the caller must not free it afterwards.
void vorn_error_set_specific(VornError *error, int error_code, char *message) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = uint16_t(error_code);
    record->full_message = message;
    record->flags |= VORN_ERROR_FREE_STRINGS;
}

void vorn_error_vset_type_load_class(VornError *error, VornClass *klass, const char *format, va_list args) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = VORN_ERROR_TYPE_LOAD;
    // The class is borrowed; nothing here keeps it alive for the record.
    record->exn.klass = klass;
    set_message(record, format, args);
}

void vorn_error_set_type_load_class(VornError *error, VornClass *klass, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(vorn_error_vset_type_load_class(error, klass, format, args));
}

// Both names pass to the record, which frees them through VORN_ERROR_FREE_STRINGS. They must be
// separate heap strings, not literals and not the record's current names, which error_prepare has
// already released.
void vorn_error_set_type_load_name(VornError *error, char *type_name, char *assembly_name, const char *format, ...) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = VORN_ERROR_TYPE_LOAD;
    record->type_name = type_name;
    record->assembly_name = assembly_name;
    record->flags |= VORN_ERROR_FREE_STRINGS;
    VORN_ERROR_FORMAT_SETTER(set_message(record, format, args));
}

void vorn_error_set_generic_error(VornError *error, const char *name_space, const char *name, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_generic_errorv(error, name_space, name, format, args));
}

void vorn_error_set_not_implemented(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_generic_errorv(error, "System", "NotImplementedException", format, args));
}

void vorn_error_set_execution_engine(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_generic_errorv(error, "System", "ExecutionEngineException", format, args));
}

void vorn_error_set_not_supported(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_generic_errorv(error, "System", "NotSupportedException", format, args));
}

void vorn_error_set_ambiguous_implementation(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(
        set_generic_errorv(error, "System.Runtime", "AmbiguousImplementationException", format, args));
}

void vorn_error_set_invalid_operation(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_generic_errorv(error, "System", "InvalidOperationException", format, args));
}

void vorn_error_set_invalid_cast(VornError *error) {
    vorn_error_set_generic_error(error, "System", "InvalidCastException", "%s", "");
}

void vorn_error_set_out_of_memory(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_OUT_OF_MEMORY, format, args));
}

void vorn_error_set_invalid_program(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_INVALID_PROGRAM, format, args));
}

void vorn_error_set_member_access(VornError *error, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_MEMBER_ACCESS, format, args));
}

void vorn_error_set_argument_format(VornError *error, const char *argument, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_ARGUMENT, format, args));
    // Stored after the setter has run, because error_prepare clears the field. The text is
    // borrowed and must outlive the record.
    internal_of(error)->first_argument = argument;
}

void vorn_error_set_argument(VornError *error, const char *argument, const char *message) {
    VornErrorInternal *record = internal_of(error);
    error_prepare(record);
    record->error_code = VORN_ERROR_ARGUMENT;
    record->first_argument = argument;
    // The text is copied as it stands, so a percent sign in it has no special meaning. A null or
    // empty message leaves full_message null.
    if (message && message[0])
        record->full_message = vorneg_strdup(message);
}

void vorn_error_set_argument_null(VornError *error, const char *argument, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_ARGUMENT_NULL, format, args));
    internal_of(error)->first_argument = argument;
}

void vorn_error_set_not_verifiable(VornError *error, VornMethod *method, const char *format, ...) {
    VORN_ERROR_FORMAT_SETTER(set_code_and_messagev(error, VORN_ERROR_NOT_VERIFIABLE, format, args));
    // Without a method, or before the type system has registered, the record is still a complete
    // error with its code and message; only the class and member name are missing.
    if (!method)
        return;
    VornErrorInternal *record = internal_of(error);
    if (!type_system_installed)
        return;
    record->exn.klass = type_system.method_get_class(method);
    // The member name is a new heap string: the record owns it.
    record->member_name = type_system.method_full_name(method, true);
    record->flags |= VORN_ERROR_FREE_STRINGS;
}

void vorn_error_set_exception_instance(VornError *error, VornObject *exc) { set_exception_object(error, exc); }

// A null handle and a handle whose slot is null are treated alike: the record gets the exception
// code with no object.
void vorn_error_set_exception_handle(VornError *error, VornObject **exc) {
    set_exception_object(error, exc ? *exc : nullptr);
}

// Adds to the record without calling error_prepare, so the code and message already there are
// kept.
void vorn_error_set_first_argument(VornError *error, const char *text) {
    VornErrorInternal *record = internal_of(error);
    if (record->flags & VORN_ERROR_FREE_STRINGS)
        free_const(record->first_argument);
    record->first_argument = vorneg_strdup(text);
    record->flags |= VORN_ERROR_FREE_STRINGS;
}

uint16_t vorn_error_get_error_code(VornError *error) { return internal_of(error)->error_code; }

// Only the generic setters, or a restore from a boxed generic error, fill this in, so records with
// other codes answer null. The string belongs to the record.
const char *vorn_error_get_exception_name(VornError *error) {
    const VornErrorInternal *record = internal_of(error);
    return record->error_code == VORN_ERROR_NONE ? nullptr : record->exception_name;
}

const char *vorn_error_get_exception_name_space(VornError *error) {
    const VornErrorInternal *record = internal_of(error);
    return record->error_code == VORN_ERROR_NONE ? nullptr : record->exception_name_space;
}

// The result belongs to the record and lasts until cleanup or the next setter, so callers must not
// free it. The text with fields is built on the first call and cached. A type-load record with
// message "x", assembly "A" and type "T" gives "x assembly:A type:T member:(null)".
const char *vorn_error_get_message(VornError *error) {
    VornErrorInternal *record = internal_of(error);
    uint16_t error_code = record->error_code;
    if (error_code == VORN_ERROR_NONE)
        return nullptr;
    g_assert(error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL);
    // These codes answer with the bare message, which may be null, and never build the text with
    // fields.
    switch (error_code) {
    case VORN_ERROR_MISSING_METHOD:
    case VORN_ERROR_MISSING_FIELD:
    case VORN_ERROR_FILE_NOT_FOUND:
    case VORN_ERROR_BAD_IMAGE:
        return record->full_message;
    default:
        break;
    }
    if (record->full_message_with_fields)
        return record->full_message_with_fields;
    // Names stored in the record win; the class only fills in those that are missing, and needs
    // the registered type system to do so.
    VornClass *klass = class_of_error(record);
    const char *assembly = record->assembly_name;
    if (!assembly && klass && type_system_installed)
        assembly = type_system.image_get_name(type_system.class_get_image(klass));
    const char *type = record->type_name;
    if (!type && klass && type_system_installed)
        type = type_system.class_get_name(klass);
    record->full_message_with_fields =
        vorneg_g_strdup_printf("%s assembly:%s type:%s member:%s", or_null_text(record->full_message),
                               assembly ? assembly : "<unknown assembly>", type ? type : "<unknown type>",
                               or_null_text(record->member_name));
    // If building the text failed, the plain message is the fallback, and the next call tries
    // again because nothing was cached.
    return record->full_message_with_fields ? record->full_message_with_fields : record->full_message;
}

void vorn_error_cleanup(VornError *error) {
    VornErrorInternal *record = internal_of(error);
    uint16_t error_code = record->error_code;
    uint16_t error_flags = record->flags;
    g_assert(error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL);
    g_assert(!is_boxed_error_flags (error_flags));
    // Code and flags were saved above because release_owned needs the old values. The sentinel is
    // stored even for a clear record, so a second cleanup or a later setter asserts unless the
    // record is initialised again first.
    record->error_code = VORN_ERROR_CLEANUP_CALLED_SENTINEL;
    record->flags = 0;
    if (error_code == VORN_ERROR_NONE)
        return;
    release_owned(record, error_code, error_flags);
}

// A raw copy that carries ownership of strings and handle along. Whatever dest held is overwritten
// without being released, so it must own nothing. Initialising src again leaves dest as the only
// owner; the two must be different records.
void vorn_error_move(VornError *dest, VornError *src) {
    memcpy(internal_of(dest), internal_of(src), sizeof(VornErrorInternal));
    error_init(src);
}

VornErrorBoxed *vorn_error_box(const VornError *error, VornImage *image) {
    const VornErrorInternal *from = internal_of(error);
    // A boxed copy is never cleaned up, so a GC handle inside it would never be released.
    g_assert(!is_managed_exception (from));
    g_assert(type_system_installed);
    auto *boxed = static_cast<VornErrorBoxed *>(type_system.image_alloc(image, sizeof(VornErrorBoxed)));
    VornErrorInternal *to = &boxed->error;
    to->error_code = from->error_code;
    // Assigned rather than merged, so the source's VORN_ERROR_FREE_STRINGS does not carry over to
    // pool strings, and set before copy_strings, which may add VORN_ERROR_INCOMPLETE.
    to->flags = VORN_ERROR_MEMPOOL_BOXED;
    copy_strings(from, to, [image](const char *text) { return type_system.image_strdup(image, text); });
    to->exn = from->exn;
    boxed->image = image;
    return boxed;
}

bool vorn_error_set_from_boxed(VornError *error, const VornErrorBoxed *boxed) {
    const VornErrorInternal *from = &boxed->error;
    g_assert(!is_managed_exception (from));
    VornErrorInternal *to = internal_of(error);
    error_prepare(to);
    // Each string below becomes a heap copy of the record's own, so the record can be cleaned up
    // normally while the boxed one stays usable for further restores. The flag goes in before
    // copying so that even a partial copy is freed.
    to->flags |= VORN_ERROR_FREE_STRINGS;
    to->error_code = from->error_code;
    copy_strings(from, to, try_strdup);
    to->exn = from->exn;
    // False means some string could not be copied; the record is set all the same and still needs
    // cleanup.
    return !(to->flags & VORN_ERROR_INCOMPLETE);
}

void vorn_error_install_type_system_callbacks(const VornErrorTypeSystemCallbacks *callbacks) {
    type_system_installed = callbacks != nullptr;
    // Unregistering also empties the copy, so no pointers into the departed layer remain.
    type_system = callbacks ? *callbacks : VornErrorTypeSystemCallbacks{};
}

const VornErrorTypeSystemCallbacks *vorn_error_type_system_callbacks(void) {
    return type_system_installed ? &type_system : nullptr;
}

void vorn_error_install_exception_callbacks(const VornErrorExceptionCallbacks *callbacks) {
    // Handles made through one table are later read and freed through whichever is registered
    // then, so a replacement must understand the existing handles.
    exception_support_installed = callbacks != nullptr;
    exception_support = callbacks ? *callbacks : VornErrorExceptionCallbacks{};
}

VornObject *vorn_error_get_exception_instance(const VornError *error) {
    return exception_instance_of(internal_of(error));
}
