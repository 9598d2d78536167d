// What the bridge tests share: the engine started once per process as the host starts it (the
// calling thread stays GC-safe between calls, as the host's does), the platform binding's
// classes taken from the IL fixture, and a callback table of C++ functions standing in for
// managed start-up's. The stand-ins make real managed exceptions (System.Exception, message
// "code N: text" for product and runtime exceptions), answer modes and rethrow exceptions the
// test sets in `callbacks`, and count their calls.
#pragma once

#include <string>

#include "bridge/bridge-types.h"

namespace bridge_test {

struct CallbackSettings {
    int32_t objc_exception_mode = 0;         // what on_marshal_objectivec_exception answers
    int32_t managed_exception_mode = 0;      // what on_marshal_managed_exception answers
    GCHandle rethrow = 0;                    // what get_rethrow_exception hands back (0: none)
    id unwrapped = nil;                      // what unwrap_nsexception answers
    bool product_exception_raises = false;   // create_product_exception raises instead
    int unregister_calls = 0;
    id unregistered = nil;
    GCHandle unregistered_handle = 0;
    id last_wrapped = nil;                   // the NSException create_nsexception_wrapper saw
    int unhandled_objc_calls = 0;
};

extern CallbackSettings callbacks;

// Starts the engine once, installs the stand-in callback table with default settings and lets
// NSLog print again.
void start();
// A new managed System.Exception with the message, as a handle the caller owns.
GCHandle new_exception(const char *message);
// The message of a handle's exception ("" for none).
std::string message_of(GCHandle handle);
std::string message_of_object(VornObject *exception);
// The calling thread's pending exception's message, which is cleared ("" when none).
std::string take_pending_message();
// A new instance of the fixture class (namespace, name); a handle the caller owns.
GCHandle new_fixture_object(const char *name_space, const char *name);
VornClass *fixture_class(const char *name_space, const char *name);
// A class of the core library ("System", "Double").
VornClass *corlib_class(const char *name_space, const char *name);
// A boxed copy of the value type's data; a handle the caller owns.
GCHandle new_boxed(VornClass *klass, const void *data);
// [NSString stringWithUTF8String:]
id nsstring(const char *text);

}  // namespace bridge_test
