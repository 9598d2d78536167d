// StringBuilder helper calls of marshalling bodies: a builder's text to a native UTF-16 or
// UTF-8 buffer sized to its capacity, and native text back into a builder's chunks, cut to
// its capacity. A builder is a chain of chunks from the last back to the first; the chain comes
// from managed code, so a chunk whose offset, length or array disagrees with the chain is
// refused (ExecutionEngineException pending) instead of trusted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/objects/object-layout.h"

// The core library's StringBuilder chunk, field for field.
struct VornStringBuilder {
    VornObject object;
    VornArray *chunk_chars;
    VornStringBuilder *chunk_previous;
    int32_t chunk_length;
    int32_t chunk_offset;
};
static_assert(offsetof(VornStringBuilder, chunk_chars) == 16 && offsetof(VornStringBuilder, chunk_previous) == 24);
static_assert(offsetof(VornStringBuilder, chunk_length) == 32 && offsetof(VornStringBuilder, chunk_offset) == 36);

uint16_t *vorn_string_builder_to_utf16(VornStringBuilder *sb);
char *vorn_string_builder_to_utf8(VornStringBuilder *sb);
void vorn_string_utf16_to_builder(VornStringBuilder *sb, const uint16_t *text);
void vorn_string_utf8_to_builder(VornStringBuilder *sb, const char *text);

// A new builder of capacity characters (0 when negative), made by StringBuilder's .ctor(int);
// null with the failure pending when it cannot be made.
VornStringBuilder *vorn_string_builder_new(int32_t capacity);
// Builders holding a native text (null for null), as large as the text.
VornStringBuilder *vorn_string_utf16_to_builder2(const uint16_t *text);
VornStringBuilder *vorn_string_utf8_to_builder2(const char *text);
