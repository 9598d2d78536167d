// What vorn installs into the engine as the host does: the platform-invoke override that serves
// "__Internal" and the class library's native libraries from the executable itself, and the
// callback for an exception that reaches a native frame through a reverse wrapper.
#pragma once

#include <cstdint>

// (library, entry point) -> the executable's own export, or null to let the engine resolve it.
void *vorn_driver_pinvoke_override(const char *library_name, const char *entry_point);
// Prints the unhandled-exception report for the exception the GC handle holds and exits 1.
[[noreturn]] void vorn_driver_native_frame_exception(uint32_t gchandle);
// Raises the managed process-exit event once, as the host does after Main returns.
void vorn_driver_raise_process_exit(void);
