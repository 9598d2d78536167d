// Portable error codes of the class library and their translation to and from this platform's
// errno values, plus the errno and message accessors managed code uses after a failed call.
#pragma once

#include <cstdint>

// The portable code space: 0 success, 0x10000 + n for the listed errors, and three specials.
enum PortableErrorCode : int32_t {
    Error_SUCCESS = 0,
    Error_ENONSTANDARD = 0x1FFFF,
    Error_EHOSTNOTFOUND = 0x20001,
    Error_ESOCKETERROR = 0x20002,
};

extern "C" {
int32_t SystemNative_ConvertErrorPlatformToPal(int32_t platformErrno);
int32_t SystemNative_ConvertErrorPalToPlatform(int32_t error);
const char *SystemNative_StrErrorR(int32_t platformErrno, char *buffer, int32_t bufferSize);
int32_t SystemNative_GetErrNo(void);
void SystemNative_SetErrNo(int32_t errorCode);
}
