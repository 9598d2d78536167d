// vorn-objc's bridge start-up (see objc-bridge-start.h) and its assembly lookup: an assembly of
// the application is the file of that name beside the program (the bundle lookup of the host
// replaces this), and one that is missing or does not open ends the process with the host's
// messages.
#include "objc-bridge-start.h"

#include <sys/stat.h>

#include <cerrno>

#include "bridge/class-checks.h"
#include "bridge/exceptions.h"
#include "bridge/initialize.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "engine/exception-dispatch.h"
#include "engine/system-unwinder.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "vm/exception-handling.h"

namespace {

std::string assembly_directory;

void ftnptr_exception_callback(uint32_t handle) { quorvex_ftnptr_exception_handler(handle); }

}  // namespace

void vorn_objc_bridge_prepare(void)
{
    quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_THROW_MANAGED;
    // The process's pool, drained never: objects autoreleased outside any inner pool live on.
    objc_send(objc_send(QUORVEX_CLASS("NSAutoreleasePool"), QUORVEX_SELECTOR("alloc")), QUORVEX_SELECTOR("init"));
    vorn_install_unhandled_exception_hook(quorvex_unhandled_exception_handler, nullptr);
    vorn_install_ftnptr_eh_callback(ftnptr_exception_callback);
    // Objective-C exception mode 1 unwinds through managed frames.
    vorn_system_unwinder_register_compiled_code();
}

void vorn_objc_bridge_start(const std::string &program_directory)
{
    assembly_directory = program_directory;
    quorvex_initialize();
}

VornAssembly *quorvex_open_assembly(const char *name)
{
    std::string path = assembly_directory + "/" + name;
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        quorvex_assertion_message("Could not find the assembly '%s' in the app. This is usually fixed by cleaning and "
                                  "rebuilding your project; if that doesn't work, please file a bug report: %s",
                                  name, quorvex_issue_tracker);
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus open_status;
    VornAssembly *assembly = vorn_assembly_request_open(path.c_str(), &request, &open_status);
    if (!assembly)
        quorvex_assertion_message("Failed to open the assembly '%s' from the app: %i (errno: %i). This is usually fixed "
                                  "by cleaning and rebuilding your project; if that doesn't work, please file a bug "
                                  "report: %s",
                                  path.c_str(), static_cast<int>(open_status), errno, quorvex_issue_tracker);
    return assembly;
}
