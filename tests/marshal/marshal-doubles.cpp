// Doubles of later subsystems' services used by the marshalling layer, and the image fixture.
#include "marshal-doubles.h"

#include <mutex>
#include <set>
#include <string>

#include "eglib/gmem.h"
#include "marshal/marshal-init.h"
#include "marshal/marshal-lightweight.h"
#include "marshal/marshal-ilgen.h"
#include "marshal/marshal-services.h"
#include "vm/component-interfaces.h"
#include "marshal/method-builder.h"
#include "marshal/wrapper-caches.h"
#include "metadata/method-free.h"
#include "metadata/method-signature.h"
#include "metadata/assignability.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "support/pending-exception-double.h"
#include "support/test-host.h"
#include "vm/gc-services.h"
#include "vm/runtime-callback-calls.h"
#include "metadata/assembly-load-context.h"

namespace marshal_double {


std::string &last_pending_exception() { return runtime_double::pending_exception_class(); }

std::atomic<int> &pending_exceptions() { return runtime_double::pending_exception_count(); }

std::atomic<int> &freed_dynamic_methods()
{
    static std::atomic<int> count{0};
    return count;
}

namespace {

std::mutex freed_signatures_lock;
std::set<VornMethodSignature *> freed_signature_set;

// The marshalling layer's wrappers hook, counted: it runs once for each dynamic method freed.
void count_and_drop_wrappers(VornMethod *method)
{
    {
        std::lock_guard<std::mutex> hold(freed_signatures_lock);
        freed_signature_set.insert(method->signature);
    }
    freed_dynamic_methods()++;
    vorn_marshal_free_dynamic_wrappers(method);
}

} // namespace

bool signature_was_freed(VornMethodSignature *sig)
{
    std::lock_guard<std::mutex> hold(freed_signatures_lock);
    return freed_signature_set.count(sig) != 0;
}

void forget_freed_signatures()
{
    std::lock_guard<std::mutex> hold(freed_signatures_lock);
    freed_signature_set.clear();
}

VornMethodSignature *heap_signature(VornMethodSignature *sig) { return vorn_metadata_signature_dup(sig); }

// Where the build put the core library and the fixture (the working directory otherwise).
std::string corlib_dir()
{
#ifdef VORN_CORELIB_DIR
    return VORN_CORELIB_DIR;
#else
    return ".";
#endif
}

std::string fixture_dir()
{
#ifdef MARSHAL_FIXTURE_DIR
    return MARSHAL_FIXTURE_DIR;
#else
    return ".";
#endif
}

const Images &images()
{
    static Images im = [] {
        Images r{};
        r.corlib = test_host::load_corlib(corlib_dir() + "/System.Private.CoreLib.dll");
        if (!r.corlib)
            return r;
        test_host::add_search_dir(fixture_dir());
        VornAssembly *assembly = test_host::probe(vorn_alc_get_default(), "MarshalFix", "");
        r.fixture = assembly ? vorn_assembly_get_image(assembly) : nullptr;
        VornAssembly *no_runtime = test_host::probe(vorn_alc_get_default(), "MarshalNoRuntime", "");
        r.no_runtime_marshalling = no_runtime ? vorn_assembly_get_image(no_runtime) : nullptr;
        return r;
    }();
    return im;
}

const Images &start()
{
    static const Images &im = [] () -> const Images & {
        const Images &loaded = images();
        vorn_marshal_init();
        vorn_method_free_install_wrappers_hook(count_and_drop_wrappers);
        vorn_marshal_lightweight_init();
        auto *ilgen = reinterpret_cast<VornComponentMarshalIlgen *>(vorn_component_marshal_ilgen_init());
        ilgen->install_callbacks_vorn(vorn_marshal_get_vorn_callbacks_for_ilgen());
        return loaded;
    }();
    return im;
}

VornClass *fixture_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(images().fixture, name_space, name);
}

VornMethod *fixture_method(const char *class_name, const char *method_name)
{
    VornClass *klass = fixture_class("Tests", class_name);
    return klass ? vorn_class_get_method_from_name(klass, method_name, -1) : nullptr;
}

} // namespace marshal_double

// Internal calls by name prefix: "Handles" use handles, "Foreign" run GC-safe, "NoExc" raise
// no exception, "Missing" have no address; every other one gets a fixed fake address.
void *vorn_lookup_internal_call_full_with_flags(VornMethod *method, bool, uint32_t *flags)
{
    static char fake_function;
    std::string name = method->name ? method->name : "";
    *flags = 0;
    if (name.rfind("Handles", 0) == 0)
        *flags |= VORN_ICALL_FLAGS_USES_HANDLES;
    if (name.rfind("Foreign", 0) == 0)
        *flags |= VORN_ICALL_FLAGS_FOREIGN;
    if (name.rfind("NoExc", 0) == 0)
        *flags |= VORN_ICALL_FLAGS_NO_EXCEPTION;
    if (method->klass == vorn_defaults.string_class && method->string_ctor)
        return vorn_string_ctor_redirect_address();
    return name.rfind("Missing", 0) == 0 ? nullptr : &fake_function;
}

// The runtime core's release of a dynamic method: the delegate conversions call it; these tests
// never compile. (Their finalizer registrations go to the real collector.)
void vorn_runtime_free_method(VornMethod *method) { vorn_free_method(method); }

// Objects of the tests are {vtable, sync} with a vtable whose first word is the class; a class
// with a recorded failure cannot be tested.
VornObject *vorn_object_isinst_checked(VornObject *obj, VornClass *klass, VornError *error)
{
    if (klass->has_failure) {
        vorn_error_set_generic_error(error, "System", "TypeLoadException", "%s", "class failed");
        return nullptr;
    }
    auto *vtable = *reinterpret_cast<VornClass ***>(obj);
    return vorn_class_is_assignable_from(klass, vtable[0]) ? obj : nullptr;
}


