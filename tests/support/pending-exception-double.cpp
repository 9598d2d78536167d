// The runtime core's conversion of an error record into the calling thread's pending exception,
// for binaries on the runtime-core double that do not link the runtime core: the pending
// exception is the message of the error it came from; the process keeps the last one's class and
// the count (pending-exception-double.h). Binaries that link the runtime core link
// vorn_runtime_core_double_beside_vm, which leaves this file out.
#include <atomic>
#include <string>

#include "icall/icall-services.h"
#include "support/pending-exception-double.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-error.h"

namespace {

thread_local std::string pending_exception;
thread_local bool has_pending_exception;

} // namespace

bool vorn_error_set_pending_exception_slow(VornError *error)
{
    if (is_ok(error))
        return false;
    const char *message = vorn_error_get_message(error);
    pending_exception = message ? message : "";
    has_pending_exception = true;
    const char *ns = vorn_error_get_exception_name_space(error);
    const char *name = vorn_error_get_exception_name(error);
    runtime_double::pending_exception_class() = std::string(ns ? ns : "") + "." + (name ? name : "");
    runtime_double::pending_exception_count()++;
    vorn_error_cleanup(error);
    return true;
}

namespace runtime_double {

std::string &pending_exception_class()
{
    static std::string name;
    return name;
}

std::atomic<int> &pending_exception_count()
{
    static std::atomic<int> count{0};
    return count;
}

bool take_pending_exception(std::string *message)
{
    const bool had = has_pending_exception;
    if (message)
        *message = had ? pending_exception : "";
    has_pending_exception = false;
    pending_exception.clear();
    return had;
}

} // namespace runtime_double
