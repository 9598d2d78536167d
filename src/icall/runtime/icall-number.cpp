// Shortest round-trip text of doubles (see icall-number.h). The digits and exponent come from
// the C++ library's shortest scientific form; the layout (fixed or exponent notation, exponent
// sign and width) is the invariant general format's.
#include "icall/runtime/icall-number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "icall/registry/icall-wrappers.h"
#include "vm/objects/string.h"

namespace {

// Decimal exponents from -4 to 14 print in fixed notation.
constexpr int kFixedMinExponent = -4;
constexpr int kFixedMaxExponent = 14;

// The significant digits (no point, no sign) and the decimal exponent of the first one.
struct Digits {
    char text[24];
    int count;
    int exponent;
};

Digits shortest_digits(double magnitude)
{
    char sci[VORN_DOUBLE_TEXT_MAX];
    auto result = std::to_chars(sci, sci + sizeof sci - 1, magnitude, std::chars_format::scientific);
    *result.ptr = '\0';
    Digits d{};
    const char *p = sci;
    for (; *p && *p != 'e'; p++)
        if (*p != '.')
            d.text[d.count++] = *p;
    d.exponent = *p == 'e' ? atoi(p + 1) : 0;
    while (d.count > 1 && d.text[d.count - 1] == '0')
        d.count--;
    return d;
}

char *put_fixed(char *out, const Digits &d)
{
    if (d.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > d.exponent; i--)
            *out++ = '0';
        memcpy(out, d.text, static_cast<size_t>(d.count));
        return out + d.count;
    }
    for (int i = 0; i <= d.exponent || i < d.count; i++) {
        if (i == d.exponent + 1)
            *out++ = '.';
        *out++ = i < d.count ? d.text[i] : '0';
    }
    return out;
}

char *put_exponential(char *out, const Digits &d)
{
    *out++ = d.text[0];
    if (d.count > 1) {
        *out++ = '.';
        memcpy(out, d.text + 1, static_cast<size_t>(d.count - 1));
        out += d.count - 1;
    }
    *out++ = 'E';
    *out++ = d.exponent < 0 ? '-' : '+';
    int magnitude = std::abs(d.exponent);
    if (magnitude < 10)
        *out++ = '0';
    auto result = std::to_chars(out, out + 4, magnitude);
    return result.ptr;
}

}  // namespace

void vorn_format_double_invariant(double value, char *buffer)
{
    if (std::isnan(value)) {
        strcpy(buffer, "NaN");
        return;
    }
    char *out = buffer;
    if (std::signbit(value))
        *out++ = '-';
    double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        strcpy(out, "Infinity");
        return;
    }
    if (magnitude == 0) {
        strcpy(out, "0");
        return;
    }
    Digits d = shortest_digits(magnitude);
    bool fixed = d.exponent >= kFixedMinExponent && d.exponent <= kFixedMaxExponent;
    out = fixed ? put_fixed(out, d) : put_exponential(out, d);
    *out = '\0';
}

VornObject **ves_icall_System_Number_FormatDouble(double value, VornError *error)
{
    char text[VORN_DOUBLE_TEXT_MAX];
    vorn_format_double_invariant(value, text);
    return vorn_string_new_handle(text, error);
}

VornObject *ves_icall_System_Number_FormatDouble_raw(double value)
{
    return VornIcallRaw<ves_icall_System_Number_FormatDouble>::call(value);
}
