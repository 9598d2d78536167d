// What the pending-exception double (pending-exception-double.cpp) records besides the calling
// thread's message (runtime_double::take_pending_exception): the class of the last pending
// exception of the process and how many there were, for tests that count the errors a helper
// turned into pending exceptions.
#pragma once

#include <atomic>
#include <string>

namespace runtime_double {

// "Namespace.Name" of the last error made pending, and the count so far.
std::string &pending_exception_class();
std::atomic<int> &pending_exception_count();

} // namespace runtime_double
