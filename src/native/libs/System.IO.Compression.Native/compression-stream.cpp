// Deflate, inflate and CRC-32 on the system zlib, reached through the managed stream record.
// The zlib stream is one zero-filled calloc block (so zlib picks its default allocator) owned by
// the record from init to end. A record without a zlib stream, or a null record, is answered with
// Z_STREAM_ERROR instead of being dereferenced; every other result is zlib's code unchanged.
#include "native/libs/System.IO.Compression.Native/compression-stream.h"

#include <zlib.h>

#include <cstdlib>

static_assert(sizeof(z_stream) == 112, "the managed side passes zlib's stream size as 112");

namespace {

// The version text the managed library was built against; zlib checks its major number.
constexpr const char kZlibVersion[] = "1.2.12";

z_stream *zlib_stream_of(CompressionStream *stream)
{
    return stream ? static_cast<z_stream *>(stream->internalState) : nullptr;
}

void copy_in(const CompressionStream *stream, z_stream *zs)
{
    zs->next_in = stream->nextIn;
    zs->avail_in = stream->availIn;
    zs->next_out = stream->nextOut;
    zs->avail_out = stream->availOut;
}

void copy_out(CompressionStream *stream, const z_stream *zs)
{
    stream->nextIn = zs->next_in;
    stream->availIn = zs->avail_in;
    stream->nextOut = zs->next_out;
    stream->availOut = zs->avail_out;
    stream->msg = zs->msg;
}

// Allocates and attaches the zlib stream; false (with the state cleared) when memory is short.
bool attach_zlib_stream(CompressionStream *stream)
{
    auto *zs = static_cast<z_stream *>(calloc(1, sizeof(z_stream)));
    stream->internalState = zs;
    if (!zs)
        return false;
    copy_in(stream, zs);
    return true;
}

// Attaches a fresh zlib stream and runs zlib's init call on it.
template <typename Init>
int32_t init_stream(CompressionStream *stream, Init init)
{
    if (!stream)
        return Z_STREAM_ERROR;
    if (!attach_zlib_stream(stream))
        return Z_MEM_ERROR;
    z_stream *zs = zlib_stream_of(stream);
    int32_t result = init(zs);
    copy_out(stream, zs);
    return result;
}

// One deflate or inflate step over the record's current buffers.
int32_t step_stream(CompressionStream *stream, int32_t flush, int (*step)(z_streamp, int))
{
    z_stream *zs = zlib_stream_of(stream);
    if (!zs)
        return Z_STREAM_ERROR;
    copy_in(stream, zs);
    int32_t result = step(zs, flush);
    copy_out(stream, zs);
    return result;
}

int32_t end_stream(CompressionStream *stream, int (*end)(z_streamp))
{
    z_stream *zs = zlib_stream_of(stream);
    if (!zs)
        return Z_STREAM_ERROR;
    copy_in(stream, zs);
    int32_t result = end(zs);
    free(zs);
    stream->internalState = nullptr;
    return result;
}

} // namespace

extern "C" int32_t CompressionNative_DeflateInit2_(CompressionStream *stream, int32_t level,
                                                   int32_t method, int32_t windowBits,
                                                   int32_t memLevel, int32_t strategy)
{
    return init_stream(stream, [&](z_stream *zs) {
        return deflateInit2_(zs, level, method, windowBits, memLevel, strategy, kZlibVersion,
                             static_cast<int>(sizeof(z_stream)));
    });
}

extern "C" int32_t CompressionNative_Deflate(CompressionStream *stream, int32_t flush)
{
    return step_stream(stream, flush, deflate);
}

extern "C" int32_t CompressionNative_DeflateEnd(CompressionStream *stream)
{
    return end_stream(stream, deflateEnd);
}

extern "C" int32_t CompressionNative_InflateInit2_(CompressionStream *stream, int32_t windowBits)
{
    return init_stream(stream, [&](z_stream *zs) {
        return inflateInit2_(zs, windowBits, kZlibVersion, static_cast<int>(sizeof(z_stream)));
    });
}

extern "C" int32_t CompressionNative_Inflate(CompressionStream *stream, int32_t flush)
{
    return step_stream(stream, flush, inflate);
}

extern "C" int32_t CompressionNative_InflateEnd(CompressionStream *stream)
{
    return end_stream(stream, inflateEnd);
}

extern "C" uint32_t CompressionNative_Crc32(uint32_t crc, uint8_t *buffer, int32_t len)
{
    // A negative length or a missing buffer has nothing to checksum: the value carries on.
    if (len <= 0 || !buffer)
        return crc;
    return static_cast<uint32_t>(crc32(crc, buffer, static_cast<uInt>(len)));
}
