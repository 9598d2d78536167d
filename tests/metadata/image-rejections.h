// The ways a minimal image is spoiled that every image open must refuse as an invalid image,
// shared by the image-loading tests and the loader-event tests.
#pragma once

#include <cstring>
#include <functional>

#include "support/pe-image-builder.h"

namespace image_test {

using namespace pe_builder;

// One rejection: a description and how to spoil a minimal image.
struct Rejection {
    const char *what;
    // Gets the bytes by reference, so it can shorten the image as well as overwrite fields; the
    // Layout must describe those same bytes.
    std::function<void(Bytes &, const Layout &)> spoil;
};

// Overwrites the offset and size in one stream header, counted from 0. Names vary in length, so
// the earlier headers have to be walked to find it. The index is not compared with the stream
// count, so it must name an existing header.
inline void set_stream_header(Bytes &bytes, const Layout &layout, int stream, uint32_t offset, uint32_t size)
{
    // Stream headers follow the 32-byte root ("v4.0.30319" pads to 12) and flags/count.
    size_t at = layout.metadata_offset + 32;
    for (int i = 0; i < stream; i++) {
        // Two 32-bit fields precede a NUL-terminated name padded to 4 bytes: "#~" takes 8 + 4 = 12
        // bytes, "#Strings" 8 + 12 = 20.
        size_t name_len = strlen(reinterpret_cast<const char *>(&bytes[at + 8]));
        at += 8 + ((name_len + 1 + 3) & ~size_t(3));
    }
    set32(bytes, at, offset);
    set32(bytes, at + 4, size);
}

// Entries edit the image in place, so each needs a fresh one. The value 0xFFFFFFF0 tests 32-bit
// sums: adding 24 wraps to 8, which would look like a position inside the data.
inline const Rejection rejections[] = {
    {"no MZ", [](Bytes &b, const Layout &) { b[0] = 'X'; }},
    {"shorter than 128 bytes", [](Bytes &b, const Layout &) { b.resize(127); }},
    {"PE header beyond the data", [](Bytes &b, const Layout &) { set32(b, 0x3C, uint32_t(b.size()) - 100); }},
    {"PE header offset near 4 GiB", [](Bytes &b, const Layout &) { set32(b, 0x3C, 0xFFFFFFF0u); }},
    {"no PE signature", [](Bytes &b, const Layout &l) { b[l.pe_offset + 1] = 'X'; }},
    {"wrong magic", [](Bytes &b, const Layout &l) { set16(b, l.pe_offset + 24, 0x107); }},
    {"PE32 with 240-byte optional header", [](Bytes &b, const Layout &l) { set16(b, l.pe_offset + 20, 240); }},
    {"section header beyond the data",
     [](Bytes &b, const Layout &l) { set16(b, l.pe_offset + 6, 2000); }},
    {"CLI header RVA in no section",
     [](Bytes &b, const Layout &l) { set32(b, l.pe_offset + 24 + 96 + 14 * 8, 0x9000); }},
    {"section raw data claimed past the end, CLI header beyond the data",
     [](Bytes &b, const Layout &l) {
         // With the raw size enlarged, the section appears to cover the RVA set next, so the
         // comparison with the real data length has to reject it.
         set32(b, l.section_table_offset + 16, 0x100000);
         // Directory entry 14 of a PE32 image: 24 bytes of signature and file header, 96 of
         // optional header fields, then 8 bytes per entry.
         set32(b, l.pe_offset + 24 + 96 + 14 * 8, kSectionRva + uint32_t(b.size()));
     }},
    {"metadata RVA in no section", [](Bytes &b, const Layout &l) { set32(b, l.cli_header_offset + 8, 0x100); }},
    {"metadata beyond the data", [](Bytes &b, const Layout &l) { set32(b, l.cli_header_offset + 12, 0x7FFFFFFF); }},
    {"no BSJB", [](Bytes &b, const Layout &l) { b[l.metadata_offset] = 'X'; }},
    {"version length beyond the metadata", [](Bytes &b, const Layout &l) { set32(b, l.metadata_offset + 12, 0xFFFFFFF0u); }},
    {"stream count beyond the metadata", [](Bytes &b, const Layout &l) { set16(b, l.metadata_offset + 30, 500); }},
    {"stream extent beyond the metadata",
     [](Bytes &b, const Layout &l) { set_stream_header(b, l, 1, 0x40, 0xFFFFFF00u); }},
    {"GUID heap shorter than 16 bytes", [](Bytes &b, const Layout &l) {
         // Borrowing the offset of stream 0 keeps the extent inside the metadata, so only the
         // length of 8 is wrong.
         set_stream_header(b, l, 3, get32(b, l.metadata_offset + 32), 8);
     }},
    {"tables stream shorter than its header", [](Bytes &b, const Layout &l) {
         // The stream keeps its own offset; 20 bytes cannot hold the 24 fixed bytes that precede
         // the row counts.
         set_stream_header(b, l, 0, get32(b, l.metadata_offset + 32), 20);
     }},
};

} // namespace image_test
