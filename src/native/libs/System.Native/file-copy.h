// Whole-file copy between two open descriptors.
#pragma once

#include <cstdint>

extern "C" int32_t SystemNative_CopyFile(intptr_t sourceFd, intptr_t destinationFd, int64_t sourceLength);
