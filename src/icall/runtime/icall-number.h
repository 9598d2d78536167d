// Text of floating-point values for the class library's ToString: the shortest decimal that
// reads back as the same value, in the invariant culture's general form.
#pragma once

#include <cstddef>

#include "utils/diagnostics/vorn-error.h"

struct VornObject;

// Writes the text of value into buffer (at least VORN_DOUBLE_TEXT_MAX bytes, terminated):
// "NaN", "Infinity", "-Infinity", "-0" for negative zero; otherwise the shortest round-trip
// digits, in fixed notation while the decimal exponent lies in [-4, 14], else as d[.ddd]E+XX /
// E-XX (at least two exponent digits).
constexpr size_t VORN_DOUBLE_TEXT_MAX = 32;
void vorn_format_double_invariant(double value, char *buffer);

VornObject **ves_icall_System_Number_FormatDouble(double value, VornError *error);
VornObject *ves_icall_System_Number_FormatDouble_raw(double value);
