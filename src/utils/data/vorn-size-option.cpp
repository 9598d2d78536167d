// Size-suffix parsing: the suffix is the last character; without one (a digit last) the text
// after the number is not examined.
#include "utils/data/vorn-size-option.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The shift of the suffix character, 0 for a digit, -1 for anything else.
int shift_of_suffix(char last)
{
    switch (last) {
    case 'k':
    case 'K':
        return 10;
    case 'm':
    case 'M':
        return 20;
    case 'g':
    case 'G':
        return 30;
    default:
        return isdigit(static_cast<unsigned char>(last)) ? 0 : -1;
    }
}

} // namespace

bool vorn_gc_parse_environment_string_extract_number(const char* str, uint64_t* out)
{
    size_t len = strlen(str);
    if (len == 0)
        return false;
    int shift = shift_of_suffix(str[len - 1]);
    if (shift < 0)
        return false;
    char* endptr;
    errno = 0;
    long long val = strtoll(str, &endptr, 10);
    if ((errno == ERANGE && (val == LLONG_MAX || val == LLONG_MIN)) || (errno != 0 && val == 0) || endptr == str)
        return false;
    if (shift) {
        if (endptr != str + len - 1)
            return false;
        uint64_t unshifted = static_cast<uint64_t>(val);
        uint64_t shifted = unshifted << shift;
        if ((shifted >> shift) != unshifted)
            return false;
        *out = shifted;
        return true;
    }
    *out = static_cast<uint64_t>(val);
    return true;
}
