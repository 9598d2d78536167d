// UnsafeAccessor target lookup (see unsafe-accessor.h). The fast search walks MethodDef rows of
// a class whose method table is not set up yet; the slow search walks the method table and the
// methods added by metadata updates. Both compare signatures ignoring custom modifiers first and
// repeat the search with exact comparison only when two candidates tie.
#include "metadata/class/unsafe-accessor.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"

namespace {

// Uses the generic error code on purpose: is_ambiguity recognises a tie by that code alone, so the
// two functions have to change together.
void set_ambiguous(VornError *error)
{
    vorn_error_set_generic_error(error, "System.Reflection", "AmbiguousMatchException",
                                 "Ambiguity in binding of UnsafeAccessorAttribute.");
}

bool is_ambiguity(VornError *error)
{
    return !is_ok(error) && vorn_error_get_error_code(error) == VORN_ERROR_GENERIC;
}

// With ignore_cmods set, two signatures that differ only in custom modifiers compare equal, which
// is how one search can end up with more than one candidate.
bool plain_equal(VornMethodSignature *a, VornMethodSignature *b, bool ignore_cmods)
{
    return ignore_cmods ? vorn_metadata_signature_equal_ignore_custom_modifier(a, b)
                        : vorn_metadata_signature_equal(a, b);
}

// The convention of the wanted signature picks the comparison. Vararg signatures need their own
// equality functions, and these take the candidate first and the wanted signature second.
bool slow_equal(VornMethodSignature *wanted, VornMethodSignature *candidate, bool ignore_cmods)
{
    if (wanted->call_convention == VORN_CALL_VARARG)
        return ignore_cmods ? vorn_metadata_signature_equal_vararg_ignore_custom_modifier(candidate, wanted)
                            : vorn_metadata_signature_equal_vararg(candidate, wanted);
    return plain_equal(candidate, wanted, ignore_cmods);
}

// Rows can stand in for methods only when the class is its own definition: a typedef in a
// non-dynamic image, neither an array nor a generic instance, and the same class as from_class.
// Once klass->methods is set this is false, and the lookup goes through find_method_slow.
bool fast_search_applies(VornClass *klass, VornClass *from_class)
{
    return klass->type_token && klass->image && !klass->image->dynamic && !klass->methods && klass == from_class &&
           !klass->rank && !vorn_class_is_ginst(klass) && vorn_class_get_method_count(klass) > 0;
}

} // namespace

// A null result with no error means either no match or that the fast search does not apply, so the
// caller still has to run the slow search. Null with an error is final.
VornMethod *find_method_simple(VornClass *klass, const char *name, VornMethodSignature *sig, VornClass *from_class,
                               bool ignore_cmods, VornError *error)
{
    if (!fast_search_applies(klass, from_class) || !name)
        return nullptr;
    VornImage *image = klass->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_METHOD];
    uint32_t first, count;
    if (!vorn_class_method_rows(klass, &first, &count))
        return nullptr;
    VornMethod *found = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        int row = static_cast<int>(first + i);
        // Names are compared straight from the string heap, so a method is loaded only for rows
        // whose name already matches.
        const char *row_name = vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(table, row, VORN_METHOD_NAME));
        if (!row_name || strcmp(row_name, name) != 0)
            continue;
        // Rows count from 0 while tokens count from 1, hence the extra 1. With first = 4 and i =
        // 0, row 4 is decoded and the method is loaded with token 0x06000005.
        VornMethod *m = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | (first + i + 1), klass, nullptr, error);
        if (!is_ok(error))
            return nullptr;
        if (!m)
            continue;
        VornMethodSignature *msig = vorn_method_signature_checked_slow(m, error);
        if (!is_ok(error))
            return nullptr;
        if (!msig || !plain_equal(msig, sig, ignore_cmods))
            continue;
        if (!found) {
            found = m;
            continue;
        }
        // A second candidate starts the whole walk again with exact comparison. If the candidates
        // return int with a modifier and plain int, and plain int is wanted, only the latter
        // survives. The recursion goes one level deep, because the exact pass skips this block and
        // reports its own tie as ambiguous.
        if (ignore_cmods) {
            VornMethod *exact = find_method_simple(klass, name, sig, from_class, false, error);
            if (exact || !is_ok(error))
                return exact;
        }
        set_ambiguous(error);
        return nullptr;
    }
    return found;
}

// Returns null only on error. When nothing matches, the caller gets an allocated result with
// matched false and index -1, and must free it as well.
VornUnsafeAccessorMatch *find_method_slow(VornClass *klass, const char *name, VornMethodSignature *sig,
                                          bool ignore_cmods, VornError *error)
{
    auto *res = g_new0(VornUnsafeAccessorMatch, 1);
    res->index = -1;
    if (!name)
        return res;
    void *iter = nullptr;
    int index = -1;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        // Counted before the name test, so the index is the position among all iterated methods
        // and not among those with this name.
        ++index;
        if (!m->name || strcmp(m->name, name) != 0)
            continue;
        VornMethodSignature *msig = vorn_method_signature_checked_slow(m, error);
        if (!is_ok(error)) {
            vorneg_g_free(res);
            return nullptr;
        }
        if (!msig || !slow_equal(sig, msig, ignore_cmods))
            continue;
        if (!res->matched) {
            res->index = index;
            res->method = m;
            res->matched = true;
            continue;
        }
        if (ignore_cmods) {
            VornUnsafeAccessorMatch *exact = find_method_slow(klass, name, sig, false, error);
            if (exact && exact->matched) {
                vorneg_g_free(res);
                return exact;
            }
            // The exact pass either found nothing or failed. A failure returns its own error,
            // while an empty result falls through to the ambiguity error below.
            vorneg_g_free(exact);
            if (!is_ok(error)) {
                vorneg_g_free(res);
                return nullptr;
            }
        }
        set_ambiguous(error);
        vorneg_g_free(res);
        return nullptr;
    }
    return res;
}

VornMethod *find_method_in_class_unsafe_accessor(VornClass *klass, const char *name, VornMethodSignature *sig,
                                                 VornClass *from_class, VornError *error)
{
    // The fast search compares with plain_equal, which has no vararg form, so vararg signatures go
    // directly to the slow search.
    if (sig->call_convention != VORN_CALL_VARARG) {
        VornMethod *m = find_method_simple(klass, name, sig, from_class, true, error);
        if (m)
            return m;
        if (is_ambiguity(error))
            return nullptr;
        if (!is_ok(error))
            return nullptr;
    }
    // The method table must exist before the slow search iterates it, and its absence or a class
    // failure is reported as a type load error.
    vorn_class_setup_methods(klass);
    if (!klass->methods || klass->has_failure) {
        VornError cause;
        error_init(&cause);
        const char *message = "";
        if (klass->has_failure) {
            vorn_error_set_for_class_failure(&cause, klass);
            message = vorn_error_get_message(&cause);
        }
        vorn_error_set_type_load_class(error, klass, "Could not find method '%s' due to a type load error: %s",
                                       name ? name : "", message ? message : "");
        // The message text belongs to cause, so cause is cleaned up only after the text has been
        // formatted into the caller's error.
        vorn_error_cleanup(&cause);
        return nullptr;
    }
    VornUnsafeAccessorMatch *res = find_method_slow(klass, name, sig, true, error);
    if (!res || !is_ok(error)) {
        vorneg_g_free(res);
        return nullptr;
    }
    VornMethod *result = nullptr;
    if (res->matched) {
        // An index inside the method table names the same slot in from_class, so the match on
        // klass is mapped by position. Methods past the table have no slot there and are inflated
        // with the context of from_class. With a method count of 5, index 3 is looked up by slot
        // and index 6 is inflated.
        if (res->index >= 0 && static_cast<uint32_t>(res->index) < vorn_class_get_method_count(klass)) {
            result = vorn_class_get_method_by_index(from_class, res->index);
        } else {
            result = vorn_class_inflate_generic_method_full_checked(res->method, from_class,
                                                                    vorn_class_get_context(from_class), error);
            g_assert(is_ok(error));
            g_assert(result != nullptr);
            g_assert(result->klass == from_class);
            g_assert(result->is_inflated);
        }
    }
    vorneg_g_free(res);
    return result;
}

// The fixed name selects instance constructors only, since a type initializer is named .cctor.
VornMethod *vorn_unsafe_accessor_find_ctor(VornClass *klass, VornMethodSignature *sig, VornClass *from_class,
                                           VornError *error)
{
    return find_method_in_class_unsafe_accessor(klass, ".ctor", sig, from_class, error);
}

// A null name is not an error: both searches refuse it and the result is null with no error set,
// provided the class loads.
VornMethod *vorn_unsafe_accessor_find_method(VornClass *klass, const char *name, VornMethodSignature *sig,
                                             VornClass *from_class, VornError *error)
{
    return find_method_in_class_unsafe_accessor(klass, name, sig, from_class, error);
}
