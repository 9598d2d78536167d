// Shared set-up of the internal-call tests: the whole engine started once per process as the
// host starts it (our core library and the IL fixture IcallFix on the trusted list), finders for
// classes and methods, and readings of the calling thread's state (its handles, its pending
// exception) and of string objects.
#pragma once

#include <cstddef>
#include <string>

struct VornClass;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornString;

namespace icall_test {

// The core library's image; fails the calling test when the engine did not start.
VornImage *load_corlib();
// The fixture's image, opened through the default load context.
VornImage *load_fixture();
// Start-up already ran the internal-call layer's and reflection's: only checks that it did.
void start_icall();

// Handle slots in use on the calling thread's handle stack.
size_t handle_count();
// Takes the calling thread's pending exception (an error a handle-style wrapper converted), as
// the thread's next interruption checkpoint would: whether there was one, and its message.
bool take_pending_exception(std::string *message);
// A new string object holding text; the text of a string object ("<null>" for null).
VornObject *new_string(const char *text);
std::string string_text(VornObject *str);
std::string string_text(VornString *str);

// A class by namespace and name; nested classes as "Outer/Inner" paths of names.
VornClass *find_class(VornImage *image, const char *name_space, const char *name);
// The method of that name whose parameter description (namespaces included) is desc, or the
// only one of that name when desc is NULL.
VornMethod *find_method(VornClass *klass, const char *name, const char *desc = nullptr);

} // namespace icall_test
