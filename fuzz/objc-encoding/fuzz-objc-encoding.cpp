// Fuzz target of the type-encoding measures. Input: the bytes of an encoding (cut at the first
// NUL). Each checked measure must either succeed inside the string or report an error: a skip
// ends at most at the terminating NUL, a length never runs past it, and walking the string type
// by type as a method encoding (as the frame-length measure does) ends; the native layout either
// fails or gives a register-passed value at most 16 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/argument-layout.h"
#include "bridge/type-encoding.h"

// The Objective-C runtime and GNUstep, linked in with the bridge, keep their class records for
// the life of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libobjc\nleak:libgnustep-base\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string encoding(reinterpret_cast<const char *>(data), size);
    const char *text = encoding.c_str();
    size_t length = strlen(text);
    QuorvexEncodingError error;
    size_t type_size;
    quorvex_objc_type_size_checked(text, &type_size, &error);
    if (const char *end = objc_skip_type_checked(text, &error)) {
        if (end < text || end > text + length)
            abort();
    }
    QuorvexArgumentLayout layout;
    if (quorvex_argument_layout(text, &layout) && !layout.in_memory && layout.size > 16)
        abort();
    const char *p = text;
    while (*p) {
        int type_length;
        char missing;
        if (!get_type_description_length_checked(p, &type_length, &missing, &error))
            break;
        if (type_length <= 0 || static_cast<size_t>(type_length) > strlen(p))
            abort();
        quorvex_objc_type_size_checked(p, &type_size, &error);
        p += type_length;
    }
    return 0;
}
