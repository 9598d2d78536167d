// The functions the internal-call table holds for the class library's String class: the
// handle-style entries, whose string arguments arrive in handles and whose body runs inside a
// handle frame with an error record that becomes the calling thread's pending exception; the
// result is the object itself.
//
// VORN_STRING_ICALL_ENTRY prefixes each declaration: the table declares them weak, so binaries
// that run on a stand-in of the runtime core see these entries empty (a missing internal call).
#pragma once

#include <cstdint>

#ifndef VORN_STRING_ICALL_ENTRY
#define VORN_STRING_ICALL_ENTRY
#endif

struct VornString;

VORN_STRING_ICALL_ENTRY VornString *ves_icall_System_String_FastAllocateString_raw(int32_t length);
VORN_STRING_ICALL_ENTRY VornString *ves_icall_System_String_InternalIntern_raw(VornString **str);
VORN_STRING_ICALL_ENTRY VornString *ves_icall_System_String_InternalIsInterned_raw(VornString **str);
