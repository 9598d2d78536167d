// Conventions shared by every ICU-backed globalisation function: the four-valued result code,
// the boolean reading of an ICU status, the conversion of a managed UTF-16 locale name into an
// ICU locale identifier, the copy of ICU's ASCII strings into UTF-16 buffers, and the error log.
// Managed names are checked before ICU sees them: only ASCII without '/' is accepted.
#pragma once

#include <stdint.h>
#include <unicode/uloc.h>
#include <unicode/utypes.h>

// The result of the globalisation functions that report a code rather than a boolean.
enum GlobalizationResultCode : int32_t {
    GlobalizationResultCode_Success = 0,
    GlobalizationResultCode_UnknownError = 1,
    GlobalizationResultCode_InsufficientBuffer = 2,
    GlobalizationResultCode_OutOfMemory = 3,
};

static_assert(ULOC_FULLNAME_CAPACITY == 157, "locale identifiers are held in 157-byte buffers");
static_assert(ULOC_LANG_CAPACITY == 12, "language parts are checked against 12 bytes");

// The result code an ICU status stands for.
GlobalizationResultCode GetResultCode(UErrorCode status);

// True when the status is success or a warning other than U_STRING_NOT_TERMINATED_WARNING.
bool UErrorCodeToBool(UErrorCode status);

// Turns a managed locale name into an ICU locale identifier in localeNameResult; returns the
// length ICU reports. A failure is left in *err.
int32_t GetLocale(const UChar* localeName, char* localeNameResult, int32_t localeNameResultLength,
                  bool canonicalize, UErrorCode* err);

// Copies an ASCII text with its NUL into a UTF-16 buffer, or sets U_BUFFER_OVERFLOW_ERROR.
void u_charsToUChars_safe(const char* str, UChar* value, int32_t valueLength, UErrorCode* err);

// Replaces '_' by '-' up to the first NUL or the capacity; returns where it stopped.
int32_t FixupLocaleName(UChar* value, int32_t valueLength);

// Writes one formatted line to the standard error stream.
void log_shim_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
