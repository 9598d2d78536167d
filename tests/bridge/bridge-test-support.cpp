// The bridge tests' engine and their C++ stand-ins for the managed callbacks (see
// bridge-test-support.h). The stand-ins run, as managed callbacks do, on a thread that may be
// GC-safe: each makes or reads managed objects in a GC-unsafe region of its own.
#include "bridge-test-support.h"

#include <pthread.h>

#include <cstring>
#include <mutex>

#include "bridge-objc-fixtures.h"
#include "bridge/class-checks.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"
#include "bridge/initialize.h"
#include "bridge/objc-send.h"
#include "bridge/peers.h"
#include "eglib/glib.h"
#include "engine/unwind/system-unwinder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/object-public.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

// GNUstep and the Objective-C runtime keep their class and thread records for the life of the
// process; bundle paths the host tests replace are never freed (a reader may still hold them).
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its exact C name. It expects one "leak:pattern" per line,
    // so each entry needs its newline; the macro has to be a string literal for the concatenation
    // to work.
    return VORN_TEST_START_UP_LEAKS "leak:libgnustep-base\nleak:libobjc\nleak:quorvex_set_bundle_paths\n";
}

namespace bridge_test {

CallbackSettings callbacks;

namespace {

// Holds the calling thread in a GC-unsafe region for a scope. The members' order matters: cookie's
// initialiser passes stackdata's address, so stackdata must be built first. Since stackdata also
// stores its own address, a copy of this object would be wrong. Scopes nest, as when message_of
// calls message_of_object.
struct Unsafe {
    VornStackData stackdata;
    void *cookie;
    Unsafe() : stackdata{&stackdata, "bridge test"}, cookie(vorn_threads_enter_gc_unsafe_region_internal(&stackdata)) {}
    ~Unsafe() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
};

// Set once by start(); fixture_class reads it, so no fixture class can be looked up earlier.
VornImage *fixture_image;

// Code 8 with "bad" gives the message "code 8: bad", so a test can check both values from the text
// alone.
GCHandle coded_exception(int32_t code, const char *message)
{
    std::string text = "code " + std::to_string(code) + ": " + message;
    return new_exception(text.c_str());
}

GCHandle create_product_exception(int32_t code, GCHandle, const char *message, GCHandle *exception)
{
    // Lets a test see what the bridge does when making the exception itself fails: the out
    // parameter is set and no handle is returned.
    if (callbacks.product_exception_raises) {
        *exception = new_exception("the product exception callback raised");
        return 0;
    }
    return coded_exception(code, message);
}

GCHandle create_runtime_exception(int32_t code, const char *message, GCHandle *) { return coded_exception(code, message); }

char *print_all_exceptions(GCHandle handle, GCHandle *) { return strdup(("printed: " + message_of(handle)).c_str()); }

char *get_exception_type_name(GCHandle, GCHandle *) { return strdup("System.Exception"); }

int32_t on_marshal_managed_exception(GCHandle, GCHandle *) { return callbacks.managed_exception_mode; }

int32_t on_marshal_objectivec_exception(id, bool, GCHandle *) { return callbacks.objc_exception_mode; }

void get_rethrow_exception(GCHandle, GCHandle *exception)
{
    // With nothing to rethrow, the out parameter is left as the caller set it.
    if (!callbacks.rethrow)
        return;
    // Covers the moment when the object is held only as a raw pointer between the two handle
    // calls. The new handle is separate from callbacks.rethrow, which stays the test's own.
    Unsafe unsafe;
    *exception = vorn_gchandle_new(vorn_gchandle_get_target(callbacks.rethrow), false);
}

GCHandle create_nsexception_wrapper(id exception, GCHandle *)
{
    // Kept so that a test can compare the very exception object that reached the callback.
    callbacks.last_wrapped = exception;
    std::string text = std::string("wrapped ") + bridge_exception_name(exception) + ": " + bridge_exception_reason(exception);
    return new_exception(text.c_str());
}

id unwrap_nsexception(GCHandle, GCHandle *) { return callbacks.unwrapped; }

void unregister_nsobject(id object, GCHandle handle, GCHandle *)
{
    callbacks.unregister_calls++;
    callbacks.unregistered = object;
    callbacks.unregistered_handle = handle;
}

void on_unhandled_objc_exception(id) { callbacks.unhandled_objc_calls++; }

void install_callbacks()
{
    // Starts from an empty table so that entries a previous test replaced or added, such as the
    // block callbacks, do not carry over.
    quorvex_delegates = QuorvexDelegates();
    quorvex_delegates.create_product_exception = create_product_exception;
    quorvex_delegates.create_runtime_exception = create_runtime_exception;
    quorvex_delegates.print_all_exceptions = print_all_exceptions;
    quorvex_delegates.get_exception_type_name = get_exception_type_name;
    quorvex_delegates.on_marshal_managed_exception = on_marshal_managed_exception;
    quorvex_delegates.on_marshal_objectivec_exception = on_marshal_objectivec_exception;
    quorvex_delegates.get_rethrow_exception = get_rethrow_exception;
    quorvex_delegates.create_nsexception_wrapper = create_nsexception_wrapper;
    quorvex_delegates.unwrap_nsexception = unwrap_nsexception;
    quorvex_delegates.unregister_nsobject = unregister_nsobject;
    quorvex_delegates.on_unhandled_objc_exception = on_unhandled_objc_exception;
}


}  // namespace

void start()
{
    static std::once_flag once;
    // The engine starts once per process, however many tests call this; what follows the block
    // runs on every call.
    std::call_once(once, [] {
        vorn_system_unwinder_register_compiled_code();
        test_host_start::start_engine_as_host(BRIDGE_FIXTURE_DIR, BRIDGE_FIXTURE_DLL);
        // This pool is not drained: it catches what the first calling thread autoreleases outside
        // a test's own pool.
        objc_send(objc_send(QUORVEX_CLASS("NSAutoreleasePool"), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init"));
        // The image must be open before the class lookups below, which search it.
        fixture_image = test_host_start::open_assembly_image(BRIDGE_FIXTURE_DLL);
        nsobject_class = fixture_class("Foundation", "NSObject");
        nsstring_class = fixture_class("Foundation", "NSString");
        inativeobject_class = fixture_class("ObjCRuntime", "INativeObject");
        nativehandle_class = fixture_class("ObjCRuntime", "NativeHandle");
        quorvex_framework_peer_release_lock_init();
    });
    // Resets modes and counters for the next test. Handles stored in the settings are not freed
    // here, so a test frees its own.
    callbacks = CallbackSettings();
    install_callbacks();
    bridge_log_release();
}

GCHandle new_exception(const char *message)
{
    Unsafe unsafe;
    return vorn_gchandle_new(vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", message), false);
}

std::string message_of_object(VornObject *exception)
{
    Unsafe unsafe;
    auto *typed = reinterpret_cast<VornException *>(exception);
    // A null object and an exception without a message both read as the empty string.
    if (!typed || !typed->message)
        return "";
    // The conversion returns allocated text, which is copied into the result before it is freed.
    char *text = vorn_string_to_utf8(typed->message);
    std::string result = text ? text : "";
    vorneg_g_free(text);
    return result;
}

std::string message_of(GCHandle handle)
{
    Unsafe unsafe;
    // The target is a raw object pointer, so the region has to last until its message has been
    // read.
    return message_of_object(quorvex_gchandle_get_target(handle));
}

std::string take_pending_message()
{
    Unsafe unsafe;
    VornThreadInternal *thread = vorn_thread_internal_current();
    std::string message = message_of_object(thread->pending_exception);
    // Cleared after reading, so that the exception is not taken for a later test's or raised by
    // later managed code on this thread.
    thread->pending_exception = nullptr;
    return message;
}

VornClass *fixture_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(fixture_image, name_space, name);
}

GCHandle new_fixture_object(const char *name_space, const char *name)
{
    Unsafe unsafe;
    VornError error;
    VornObject *object = vorn_object_new_checked(fixture_class(name_space, name), &error);
    return vorn_gchandle_new(object, false);
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(vorn_get_corlib(), name_space, name);
}

GCHandle new_boxed(VornClass *klass, const void *data)
{
    Unsafe unsafe;
    return vorn_gchandle_new(vorn_value_box(vorn_domain_get(), klass, const_cast<void *>(data)), false);
}

id nsstring(const char *text) { return quorvex_nsstring(text); }

}  // namespace bridge_test
