// Exported deflate, inflate and CRC-32 wrappers for the managed compression streams.
// Managed code owns a CompressionStream whose layout it fixes; the zlib stream lives in native
// memory behind the record's internal-state pointer, and every call copies the buffer fields in
// and out so managed code never sees zlib's own structure.
#pragma once

#include <cstddef>
#include <cstdint>

struct CompressionStream {
    uint8_t *nextIn;
    uint8_t *nextOut;
    char *msg;
    void *internalState;
    uint32_t availIn;
    uint32_t availOut;
};

static_assert(offsetof(CompressionStream, nextIn) == 0);
static_assert(offsetof(CompressionStream, nextOut) == 8);
static_assert(offsetof(CompressionStream, msg) == 16);
static_assert(offsetof(CompressionStream, internalState) == 24);
static_assert(offsetof(CompressionStream, availIn) == 32);
static_assert(offsetof(CompressionStream, availOut) == 36);
static_assert(sizeof(CompressionStream) == 40);

extern "C" {
int32_t CompressionNative_DeflateInit2_(CompressionStream *stream, int32_t level, int32_t method,
                                        int32_t windowBits, int32_t memLevel, int32_t strategy);
int32_t CompressionNative_Deflate(CompressionStream *stream, int32_t flush);
int32_t CompressionNative_DeflateEnd(CompressionStream *stream);
int32_t CompressionNative_InflateInit2_(CompressionStream *stream, int32_t windowBits);
int32_t CompressionNative_Inflate(CompressionStream *stream, int32_t flush);
int32_t CompressionNative_InflateEnd(CompressionStream *stream);
uint32_t CompressionNative_Crc32(uint32_t crc, uint8_t *buffer, int32_t len);
}
