// Error record to managed exception. Each code maps to one core-library exception class and
// constructor; failures while building (a string or message that cannot be made, a missing
// exception name, an unknown code) are reported through error_out, and conversion then
// builds the exception for that failure instead. All intermediate objects live in one handle
// frame that is closed before the raw exception pointer is returned.
#include "vm/exceptions/error-exception.h"

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/handle-stack.h"

#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/exceptions/exception.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
namespace {

// The message field of the managed exception record: the second word after the two-word
// object header (the first belongs to the class library).
constexpr size_t exception_message_offset = 3 * sizeof(void *);

// Turns an error record into a managed exception object by switching on its code and calling a
// builder for that kind of failure. Builders return null and fill a second record when they cannot
// finish; the conversion entry point then runs the same switch on that second record. Preparing
// leaves the source record alone, whereas converting cleans it up, so a caller must take what it
// needs from the record first. The last two functions wrap conversion for callers that want a
// handle or start from a failed class.
VornErrorInternal *internal_of(VornError *error) { return reinterpret_cast<VornErrorInternal *>(error); }

// Tells records carrying the mempool flag apart, because conversion ends by cleaning up its target
// and refuses such records.
bool is_boxed(const VornErrorInternal *error) { return (error->flags & VORN_ERROR_MEMPOOL_BOXED) != 0; }

// Keeps a null pointer from reaching a %s in the message format below.
const char *or_null_text(const char *text) { return text ? text : "(null)"; }

VornObject *object_of(VornObject **handle) { return handle ? *handle : nullptr; }

// A managed string handle, or null with error_out set to out of memory with failure_message.
VornObject **string_or_report(const char *text, VornError *error_out, const char *failure_message) {
    // The creation error goes into a local record, so its details are dropped and the caller sees
    // out of memory with its own message instead. A handle that is null or holds null counts as a
    // failure as well, even when no error was set.
    VornError local;
    error_init(&local);
    VornObject **handle = vorn_string_new_handle(text, &local);
    if (is_ok(&local) && object_of(handle))
        return handle;
    if (!is_ok(&local))
        vorn_error_cleanup(&local);
    vorn_error_set_out_of_memory(error_out, "%s", failure_message);
    return nullptr;
}

// Prefers the name stored in the record and asks the type system for the class's name only when
// there is none. Without a stored name the class must be non-null, which type_load_exception
// checks before calling. Missing callbacks or a null name are reported as out of memory.
VornObject **type_name_handle(const VornErrorInternal *error, VornError *error_out) {
    const char *failure = "Could not allocate type name";
    if (error->type_name)
        return string_or_report(error->type_name, error_out, failure);
    const VornErrorTypeSystemCallbacks *type_system = vorn_error_type_system_callbacks();
    char *full_name = type_system ? type_system->class_full_name(error->exn.klass) : nullptr;
    if (!full_name) {
        vorn_error_set_out_of_memory(error_out, "%s", failure);
        return nullptr;
    }
    VornObject **handle = string_or_report(full_name, error_out, failure);
    // The native name is owned here and is freed whether or not the managed string could be made.
    vorneg_g_free(full_name);
    return handle;
}

VornObject *type_load_exception(const VornErrorInternal *error, VornError *error_out) {
    // With no class to derive a name from, both stored names are required; otherwise only the
    // message is used. For example, a type name "N.C" with neither assembly name nor class takes
    // this path, while a class with no stored names goes on below with its derived name and an
    // empty assembly name.
    if ((!error->type_name || !error->assembly_name) && !error->exn.klass)
        return object_of(vorn_exception_new_by_name_msg(vorn_get_corlib(), "System", "TypeLoadException",
                                                        error->full_message, error_out));
    VornObject **type_name = type_name_handle(error, error_out);
    if (!type_name)
        return nullptr;
    VornObject **assembly_name = vorn_string_empty_handle();
    if (error->assembly_name) {
        assembly_name = string_or_report(error->assembly_name, error_out, "Could not allocate assembly name");
        if (!assembly_name)
            return nullptr;
    }
    VornObject *exc = object_of(vorn_exception_from_name_two_strings_checked(
        vorn_get_corlib(), "System", "TypeLoadException", type_name, assembly_name, error_out));
    // A null or empty message leaves the exception with whatever text its constructor gave it.
    if (!exc || !is_ok(error_out) || !error->full_message || !error->full_message[0])
        return exc;
    VornObject **message = string_or_report(error->full_message, error_out, "Could not allocate exception object");
    if (!message)
        return nullptr;
    // The two-string constructor takes no message, so the text is stored into the field directly,
    // at byte 24 with 8-byte pointers. The store goes through the write barrier because the
    // collector has to learn of a reference written into an existing object.
    auto *field = reinterpret_cast<char *>(exc) + exception_message_offset;
    vorn_gc_wbarrier_set_field_internal(exc, field, *message);
    return exc;
}

// The class is optional, but when there is one, failing to get its name is an error. For class
// N.C, member M and message "bad" the text is "Error in N.C:M bad"; without a class it is "Error
// in (null):M bad".
VornObject *verification_exception(const VornErrorInternal *error, VornError *error_out) {
    char *type_name = nullptr;
    if (error->exn.klass) {
        const VornErrorTypeSystemCallbacks *type_system = vorn_error_type_system_callbacks();
        type_name = type_system ? type_system->type_get_full_name(error->exn.klass) : nullptr;
        if (!type_name) {
            vorn_error_set_out_of_memory(error_out, "Could not allocate message");
            return nullptr;
        }
    }
    char *message = vorneg_g_strdup_printf("Error in %s:%s %s", or_null_text(type_name),
                                           or_null_text(error->member_name), or_null_text(error->full_message));
    vorneg_g_free(type_name);
    if (!message) {
        vorn_error_set_out_of_memory(error_out, "Could not allocate message");
        return nullptr;
    }
    VornObject *exc = object_of(
        vorn_exception_new_by_name_msg(vorn_get_corlib(), "System.Security", "VerificationException", message, error_out));
    vorneg_g_free(message);
    return exc;
}

// Prefers the domain's preallocated object, since allocating a new one may fail when memory has
// run out. A new one is requested only when there is no current domain or it holds no such object.
VornObject *out_of_memory_exception() {
    VornDomain *domain = vorn_domain_get();
    VornObject *preallocated = domain ? vorn_domain_get_out_of_memory_ex(domain) : nullptr;
    return preallocated ? preallocated : object_of(vorn_get_exception_out_of_memory_handle());
}

// Shared by the codes whose exception takes the record's message and first argument.
VornObject *corlib_exception(const char *name_space, const char *name, const VornErrorInternal *error,
                             VornError *error_out) {
    return object_of(
        vorn_corlib_exception_new_with_args(name_space, name, error->full_message, error->first_argument, error_out));
}

// Returns null with error_out set when building fails. A builder may also return null without
// setting it; the caller turns that into out of memory, so new cases need not check for it.
VornObject *build_exception(const VornErrorInternal *error, VornError *error_out) {
    uint16_t error_code = error->error_code;
    switch (error_code) {
    case VORN_ERROR_MISSING_METHOD:
        return corlib_exception("System", "MissingMethodException", error, error_out);
    case VORN_ERROR_MISSING_FIELD:
        return corlib_exception("System", "MissingFieldException", error, error_out);
    case VORN_ERROR_FILE_NOT_FOUND:
        return corlib_exception("System.IO", "FileNotFoundException", error, error_out);
    case VORN_ERROR_BAD_IMAGE:
        return corlib_exception("System", "BadImageFormatException", error, error_out);
    case VORN_ERROR_TYPE_LOAD:
        return type_load_exception(error, error_out);
    case VORN_ERROR_OUT_OF_MEMORY:
        return out_of_memory_exception();
    case VORN_ERROR_ARGUMENT:
        return object_of(vorn_exception_new_argument(error->first_argument, error->full_message, error_out));
    case VORN_ERROR_ARGUMENT_NULL:
        return object_of(vorn_exception_new_argument_null(error->first_argument, error_out));
    case VORN_ERROR_ARGUMENT_OUT_OF_RANGE:
        return object_of(vorn_exception_new_argument_out_of_range(error->first_argument, error->full_message, error_out));
    case VORN_ERROR_NOT_VERIFIABLE:
        return verification_exception(error, error_out);
    case VORN_ERROR_GENERIC:
        // Only null is rejected here, so an empty namespace string still counts as supplied.
        if (error->exception_name_space && error->exception_name)
            return object_of(vorn_exception_new_by_name_msg(vorn_get_corlib(), error->exception_name_space,
                                                            error->exception_name, error->full_message, error_out));
        vorn_error_set_execution_engine(error_out, "VornError with generic error but no exception name was supplied");
        return nullptr;
    case VORN_ERROR_EXCEPTION_INSTANCE:
        // Nothing is built here: the result is the exception object the record already refers to,
        // so its identity is kept.
        return vorn_error_get_exception_instance(reinterpret_cast<const VornError *>(error));
    case VORN_ERROR_INVALID_PROGRAM:
        // A record flagged incomplete gives an empty message in place of its stored text.
        return object_of(vorn_exception_new_by_name_msg(vorn_get_corlib(), "System", "InvalidProgramException",
                                                        (error->flags & VORN_ERROR_INCOMPLETE) ? "" : error->full_message,
                                                        error_out));
    case VORN_ERROR_MEMBER_ACCESS:
        return object_of(vorn_exception_new_by_name_msg(vorn_get_corlib(), "System", "MemberAccessException",
                                                        error->full_message, error_out));
    case VORN_ERROR_CLEANUP_CALLED_SENTINEL:
        // Inside this case the condition is false by construction, so a record reused after
        // clean-up stops at the assertion.
        g_assert(error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL);
        return nullptr;
    default:
        vorn_error_set_execution_engine(error_out, "Invalid error-code %d", error_code);
        return nullptr;
    }
}

}  // namespace

// Initialises error_out itself, so callers may pass an uninitialised record. A null result has two
// meanings: with error_out ok the source held no error, otherwise building failed and error_out
// says why.
VornObject *vorn_error_prepare_exception(VornError *error, VornError *error_out) {
    error_init(error_out);
    const VornErrorInternal *record = internal_of(error);
    if (record->error_code == VORN_ERROR_NONE)
        return nullptr;
    VornHandleFrame frame;
    VornObject *exc = build_exception(record, error_out);
    if (!is_ok(error_out))
        return nullptr;
    // Catches a builder that gave no object and no reason, so that a real error is never mistaken
    // for the no-error result.
    if (!exc)
        vorn_error_set_out_of_memory(error_out, "Could not allocate exception object");
    return exc;
}

// Returns null only for a record without an error; otherwise it yields an exception and leaves the
// record cleaned up. For example, a generic error without an exception name makes the first
// attempt fail with an execution-engine error, and the second attempt builds the exception for
// that one.
VornObject *vorn_error_convert_to_exception(VornError *target_error) {
    g_assert(!is_boxed ((VornErrorInternal*)target_error));
    if (is_ok(target_error))
        return nullptr;
    VornError error_out;
    VornObject *exc = vorn_error_prepare_exception(target_error, &error_out);
    if (!is_ok(&error_out)) {
        VornError second_chance_record;
        VornError *second_chance = &second_chance_record;
        // There is one retry only: if the replacement cannot be built either, the assertion stops
        // the process. The first failure's record is cleaned up afterwards because the second
        // attempt reads its text.
        exc = vorn_error_prepare_exception(&error_out, second_chance);
        g_assert(is_ok (second_chance));
        vorn_error_cleanup(&error_out);
    }
    vorn_error_cleanup(target_error);
    return exc;
}

VornObject **vorn_error_convert_to_exception_handle(VornError *error)
{
    // The frame used while building is closed by now, so the raw result gets a new handle in the
    // frame current at this call.
    return vorn_handle_new(vorn_error_convert_to_exception(error), nullptr);
}

VornObject *vorn_class_get_exception_for_failure(VornClass *klass)
{
    if (!vorn_class_has_failure(klass))
        return nullptr;
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    // Conversion cleans up the local record, so no separate clean-up is needed here.
    return vorn_error_convert_to_exception(&error);
}
