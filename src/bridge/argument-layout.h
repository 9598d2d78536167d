// The native layout of an Objective-C type encoding as the C compiler lays the type out (members
// at their natural alignment, the size a multiple of the alignment), and its System V x86-64
// classification: a value of at most 16 bytes travels as one or two eight-byte words, each in an
// integer register when any integer-like member overlaps it and in a vector register when only
// float and double members do; a larger value, or one holding a long double, travels in memory.
// This differs from quorvex_objc_type_size, which counts every member as at least 8 bytes: the
// registers and the managed value types both follow the real layout. Encodings are untrusted:
// the walk stops at the NUL, nesting and counts are bounded, and a type it cannot measure is
// reported, never guessed.
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

enum QuorvexWordClass {
    QUORVEX_WORD_NONE = 0,     // padding only
    QUORVEX_WORD_INTEGER = 1,
    QUORVEX_WORD_VECTOR = 2,
};

struct QuorvexArgumentLayout {
    size_t size;        // bytes of the value in its native layout
    size_t alignment;   // its natural alignment (at least 1)
    bool in_memory;     // passed and returned through memory
    enum QuorvexWordClass words[2];  // the eight-byte words' classes when not in memory
};

// False for an encoding that cannot be measured (truncated, unknown code, too deep or too large).
bool quorvex_argument_layout(const char *type, struct QuorvexArgumentLayout *layout);

// The number of eight-byte words of a register-passed value of this layout.
int quorvex_argument_word_count(const struct QuorvexArgumentLayout *layout);

QUORVEX_END_DECLS
