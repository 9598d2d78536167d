// vorn-objc's bridge start-up (see objc-bridge-start.h). The program's directory stands for the
// application bundle and its assembly directory, so the host's bundle lookup finds the
// application's assemblies beside the program; one that is missing or does not open ends the
// process with the host's messages.
#include "objc-bridge-start.h"

#include "bridge/class-checks.h"
#include "bridge/exceptions.h"
#include "bridge/host-bundle.h"
#include "bridge/initialize.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/unwind/system-unwinder.h"
#include "vm/exceptions/exception-handling.h"

namespace {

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
    quorvex_set_bundle_paths(program_directory.c_str(), program_directory.c_str());
    quorvex_initialize();
}
