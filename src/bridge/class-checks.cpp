// The cached managed classes and the class checks of class-checks.h.
#include "bridge/class-checks.h"

#include "bridge/output.h"
#include "metadata/assignability.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"

// Holds the process-wide cache of the binding's managed classes and answers class questions by
// comparing against it. The cache variables start null and are read on each call, so the checks
// are meaningful only after start-up has filled them. Getters and checks of mandatory classes go
// through required, which ends the process on a null entry, while the NSNumber and NSValue checks
// test for null themselves. Array, native-integer and string checks ask the engine for the class
// and need no cache.
VornClass *runtime_class;
VornClass *inativeobject_class;
VornClass *nativehandle_class;
VornClass *nsobject_class;
VornClass *nsnumber_class;
VornClass *nsvalue_class;
VornClass *nsstring_class;
VornAssembly *entry_assembly;

const char quorvex_issue_tracker[] = "https://vorn.invalid/issues";

// Ends the process: the named class of the platform binding is not there.
[[noreturn]] static void linked_away(const char *name)
{
    quorvex_assertion_message("Internal consistency error, please file a bug (%s). Additional data: can't get the %s "
                              "class because it's been linked away.\n",
                              quorvex_issue_tracker, name);
}

static VornClass *required(VornClass *klass, const char *name)
{
    // linked_away does not return, so callers can use the result without a null test.
    if (!klass)
        linked_away(name);
    return klass;
}

VornClass *quorvex_get_nsobject_class(void) { return required(nsobject_class, "NSObject"); }

VornType *quorvex_get_nsvalue_type(void) { return vorn_class_get_type(required(nsvalue_class, "NSValue")); }

VornType *quorvex_get_nsnumber_type(void) { return vorn_class_get_type(required(nsnumber_class, "NSNumber")); }

static bool is_or_derives(VornClass *klass, VornClass *base) { return vorn_class_is_subclass_of(klass, base, false); }

bool quorvex_is_class_nsobject(VornClass *klass) { return is_or_derives(klass, required(nsobject_class, "NSObject")); }

bool quorvex_is_class_inativeobject(VornClass *klass)
{
    // Passes true where is_or_derives passes false, so this check cannot be folded into that
    // helper.
    return vorn_class_is_subclass_of(klass, required(inativeobject_class, "INativeObject"), true);
}

// Compares identity, so a class derived from NativeHandle does not count.
bool quorvex_is_class_nativehandle(VornClass *klass) { return klass == required(nativehandle_class, "NativeHandle"); }

// The null test comes first so that a binding without NSNumber answers false instead of handing a
// null base to the engine.
bool quorvex_is_class_nsnumber(VornClass *klass) { return nsnumber_class && is_or_derives(klass, nsnumber_class); }

bool quorvex_is_class_nsvalue(VornClass *klass) { return nsvalue_class && is_or_derives(klass, nsvalue_class); }

bool quorvex_is_class_nsstring(VornClass *klass) { return is_or_derives(klass, required(nsstring_class, "NSString")); }

bool quorvex_is_class_array(VornClass *klass) { return is_or_derives(klass, vorn_get_array_class()); }

bool quorvex_is_class_intptr(VornClass *klass) { return klass == vorn_get_intptr_class(); }

bool quorvex_is_class_string(VornClass *klass) { return klass == vorn_get_string_class(); }

bool quorvex_is_class_nullable(VornClass *klass, VornClass **element_class)
{
    if (!vorn_class_is_nullable(klass))
        return false;
    // Callers that need only the yes or no pass null; on a false answer *element_class is left
    // unwritten.
    if (element_class)
        *element_class = vorn_class_get_nullable_param(klass);
    return true;
}

void quorvex_bridge_free_vorn_signature(VornMethodSignature **signature) { *signature = nullptr; }
