// The functions the internal-call table holds for the class library's String class: the
// handle-style entries, whose string arguments arrive in handles and whose body runs inside a
// handle frame with an error record that becomes the calling thread's pending exception; the
// result is the object itself.
#pragma once

#include <cstdint>

struct VornString;

VornString *ves_icall_System_String_FastAllocateString_raw(int32_t length);
VornString *ves_icall_System_String_InternalIntern_raw(VornString **str);
VornString *ves_icall_System_String_InternalIsInterned_raw(VornString **str);
