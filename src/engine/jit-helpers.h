// The engine's JIT helper calls for conversions the back end does not emit inline. Every
// conversion goes through the SSE truncating instructions, whose results for NaN and
// out-of-range values are defined (the integer indefinite value), never through a C++ cast.
// The checked forms leave an exception pending and return 0 (ckfinite returns its argument).
#pragma once

#include <cstdint>

uint64_t vorn_fconv_u8(double v);
uint64_t vorn_rconv_u8(float v);
uint32_t vorn_fconv_u4(double v);
uint32_t vorn_rconv_u4(float v);
int64_t vorn_fconv_ovf_i8(double v);
int64_t vorn_rconv_ovf_i8(float v);
uint64_t vorn_fconv_ovf_u8(double v);
uint64_t vorn_rconv_ovf_u8(float v);
double vorn_conv_to_r8_un(uint32_t v);
double vorn_fmod(double a, double b);
double vorn_ckfinite(double d);
