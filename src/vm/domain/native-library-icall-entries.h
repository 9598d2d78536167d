// The functions the internal-call table holds for System.Runtime.InteropServices.NativeLibrary:
// load a library by path or by name (probed as platform invoke probes), look a symbol up, free
// a library. With throw_on_error false a failure answers 0 and raises nothing.
#pragma once

#include <cstdint>

struct VornObject;

intptr_t
ves_icall_System_Runtime_InteropServices_NativeLibrary_LoadFromPath_raw(VornObject **path, bool throw_on_error);
intptr_t ves_icall_System_Runtime_InteropServices_NativeLibrary_LoadByName_raw(
    VornObject **name, VornObject **assembly, bool has_flags, uint32_t flags, bool throw_on_error);
intptr_t ves_icall_System_Runtime_InteropServices_NativeLibrary_GetSymbol_raw(
    intptr_t handle, VornObject **symbol, bool throw_on_error);
void ves_icall_System_Runtime_InteropServices_NativeLibrary_FreeLib_raw(
    intptr_t handle);
