// The table through which the runtime resolves platform invokes of
// "libSystem.Globalization.Native" to functions linked into the executable.
#pragma once

#include <stddef.h>

struct GlobalizationEntryPoint {
    const char* name;
    const void* method;
};

constexpr size_t kGlobalizationEntryPointCount = 51;

extern const GlobalizationEntryPoint s_globalizationNative[kGlobalizationEntryPointCount];

extern "C" {

// The function of the row whose name equals entrypointName exactly, or null.
const void* GlobalizationResolveDllImport(const char* entrypointName);
}
