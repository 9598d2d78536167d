// Conversion helpers (see jit-helpers.h). Unsigned 64-bit results above 2^63 are produced the
// way the hardware allows: subtract 2^63, convert signed, flip bit 63; an out-of-range or NaN
// input then yields the indefinite value with bit 63 flipped, which is 0.
#include "engine/helpers/jit-helpers.h"

#include <immintrin.h>

#include <cmath>

#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/threads.h"

namespace {

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
// The double just below -2^63 (the spacing there is 2^11).
constexpr double kBelowMinI64 = -9223372036854777856.0;
constexpr uint64_t kBit63 = 0x8000000000000000ull;

int64_t truncate_sd(double v) { return _mm_cvttsd_si64(_mm_set_sd(v)); }

int64_t truncate_ss(float v) { return _mm_cvttss_si64(_mm_set_ss(v)); }

void raise_system_exception(const char *name)
{
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, "System", name, "%s", "");
    vorn_error_set_pending_exception(&error);  // converting releases the record
}

bool in_i8_range(double v) { return v > kBelowMinI64 && v < kTwo63; }

bool in_u8_range(double v) { return v > -1.0 && v < kTwo64; }

} // namespace

uint64_t vorn_fconv_u8(double v)
{
    if (v < kTwo63)
        return (uint64_t)truncate_sd(v);
    return (uint64_t)truncate_sd(v - kTwo63) ^ kBit63;
}

uint64_t vorn_rconv_u8(float v)
{
    if (v < (float)kTwo63)
        return (uint64_t)truncate_ss(v);
    return (uint64_t)truncate_ss(v - (float)kTwo63) ^ kBit63;
}

uint32_t vorn_fconv_u4(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return 0;
    return (uint32_t)(uint64_t)truncate_sd(v);
}

uint32_t vorn_rconv_u4(float v)
{
    if (std::isnan(v) || std::isinf(v))
        return 0;
    return (uint32_t)(uint64_t)truncate_ss(v);
}

int64_t vorn_fconv_ovf_i8(double v)
{
    if (in_i8_range(v))
        return truncate_sd(v);
    raise_system_exception("OverflowException");
    return 0;
}

int64_t vorn_rconv_ovf_i8(float v)
{
    return vorn_fconv_ovf_i8((double)v);
}

uint64_t vorn_fconv_ovf_u8(double v)
{
    if (in_u8_range(v))
        return vorn_fconv_u8(v);
    raise_system_exception("OverflowException");
    return 0;
}

uint64_t vorn_rconv_ovf_u8(float v)
{
    return vorn_fconv_ovf_u8((double)v);
}

double vorn_conv_to_r8_un(uint32_t v)
{
    return _mm_cvtsd_f64(_mm_cvtsi64_sd(_mm_setzero_pd(), (int64_t)v));
}

double vorn_fmod(double a, double b)
{
    return std::fmod(a, b);
}

double vorn_ckfinite(double d)
{
    if (std::isnan(d) || std::isinf(d))
        raise_system_exception("ArithmeticException");
    return d;
}
