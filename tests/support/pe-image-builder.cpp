// Byte-level PE/CLI image writer for tests. See pe-image-builder.h.
#include "support/pe-image-builder.h"

#include <cstring>

namespace pe_builder {

// Writes PE/CLI images byte by byte, each multi-byte number low byte first whatever the host's
// byte order. Heaps collect strings, blobs and GUIDs and hand back the indexes that row bytes
// refer to; the table rows and heaps then become streams, the streams a metadata root, and the
// root the tail of the image's one section. Most fields are simply appended, so the order of the
// calls is the file layout, and offsets that point forward are computed before the data they point
// to is written. The minimal image runs through this whole path.
void put16(Bytes &out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(Bytes &out, uint32_t value)
{
    put16(out, uint16_t(value));
    put16(out, uint16_t(value >> 16));
}

void put64(Bytes &out, uint64_t value)
{
    put32(out, uint32_t(value));
    put32(out, uint32_t(value >> 32));
}

void set16(Bytes &out, size_t at, uint16_t value)
{
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void set32(Bytes &out, size_t at, uint32_t value)
{
    set16(out, at, uint16_t(value));
    set16(out, at + 2, uint16_t(value >> 16));
}

uint32_t get32(const Bytes &in, size_t at)
{
    return in[at] | (uint32_t(in[at + 1]) << 8) | (uint32_t(in[at + 2]) << 16) | (uint32_t(in[at + 3]) << 24);
}

// Pads by the total size of the buffer, not of the last item, so it aligns an item only when the
// buffer itself starts the aligned structure.
static void pad_to(Bytes &out, size_t alignment)
{
    while (out.size() % alignment)
        out.push_back(0);
}

// Row counts and row bytes come from two separate maps and are not compared, so a test can
// announce more or fewer rows than it supplies.
Bytes build_tables_stream(const TablesSpec &blueprint)
{
    Bytes out;
    put32(out, 0);     // reserved
    out.push_back(2);  // major
    out.push_back(0);  // minor
    out.push_back(blueprint.heap_sizes);
    out.push_back(1);  // reserved
    // One bit per table id: rows for tables 0 and 2 give the mask 0x5. Readers match the counts
    // below to the set bits from the lowest up, which is the order a std::map iterates its keys
    // in.
    uint64_t valid = 0;
    for (auto &[table, rows] : blueprint.rows)
        valid |= uint64_t(1) << table;
    put64(out, valid);
    put64(out, 0); // sorted
    for (auto &[table, rows] : blueprint.rows)
        put32(out, rows);
    for (auto &[table, data] : blueprint.row_data)
        out.insert(out.end(), data.begin(), data.end());
    pad_to(out, 4);
    return out;
}

// The index is the byte offset before the append. The heap starts with one zero byte, so index 0
// stays the empty string and the first added string gets 1.
uint32_t Heaps::add_string(const std::string &text)
{
    uint32_t index = uint32_t(strings.size());
    strings.insert(strings.end(), text.begin(), text.end());
    strings.push_back(0);
    return index;
}

// Prefixes the data with its ECMA-335 compressed length, whose top bits tell how many bytes it
// takes. A length of 0x1234 becomes 0x92 0x34, and 0x4000 becomes 0xC0 0x00 0x40 0x00. The last
// form holds lengths up to 0x1FFFFFFF.
uint32_t Heaps::add_blob(const Bytes &data)
{
    uint32_t index = uint32_t(blob.size());
    size_t n = data.size();
    if (n < 0x80) {
        blob.push_back(uint8_t(n));
    } else if (n < 0x4000) {
        blob.push_back(uint8_t(0x80 | (n >> 8)));
        blob.push_back(uint8_t(n));
    } else {
        blob.push_back(uint8_t(0xC0 | (n >> 24)));
        blob.push_back(uint8_t(n >> 16));
        blob.push_back(uint8_t(n >> 8));
        blob.push_back(uint8_t(n));
    }
    blob.insert(blob.end(), data.begin(), data.end());
    return index;
}

// GUID indexes count 16-byte entries from 1, so the size after the append gives the new entry's
// index. This holds only if each call adds exactly 16 bytes.
uint32_t Heaps::add_guid(const Bytes &sixteen)
{
    guid.insert(guid.end(), sixteen.begin(), sixteen.end());
    return uint32_t(guid.size() / 16);
}

Bytes build_metadata(const MetadataSpec &blueprint)
{
    Bytes out;
    put32(out, 0x424A5342); // "BSJB"
    put16(out, 1);
    put16(out, 1);
    put32(out, 0);
    // Room for the text and its terminating zero, rounded up to 4: "v4.0.30319" has 10 characters,
    // needs 11 bytes and gets 12. The zero-filled buffer below supplies both terminator and
    // padding.
    uint32_t version_len = uint32_t((blueprint.version.size() + 1 + 3) & ~size_t(3));
    put32(out, version_len);
    Bytes version(version_len, 0);
    memcpy(version.data(), blueprint.version.data(), blueprint.version.size());
    out.insert(out.end(), version.begin(), version.end());
    put16(out, 0); // flags
    put16(out, uint16_t(blueprint.streams.size()));
    // Stream offsets count from the start of the root, so the size of all headers must be known
    // before the first one is written. A header is 8 bytes plus the padded name: 12 for "#~", 20
    // for "#Strings".
    size_t headers_size = 0;
    for (auto &stream : blueprint.streams)
        headers_size += 8 + ((stream.name.size() + 1 + 3) & ~size_t(3));
    uint32_t data_offset = uint32_t(out.size() + headers_size);
    for (auto &stream : blueprint.streams) {
        put32(out, data_offset);
        put32(out, uint32_t(stream.data.size()));
        out.insert(out.end(), stream.name.begin(), stream.name.end());
        out.push_back(0);
        pad_to(out, 4);
        // Must advance by the same rounding that pad_to applies after each stream's data below, or
        // later offsets would miss their streams. The header itself keeps the unrounded size.
        data_offset += uint32_t((stream.data.size() + 3) & ~size_t(3));
    }
    for (auto &stream : blueprint.streams) {
        out.insert(out.end(), stream.data.begin(), stream.data.end());
        pad_to(out, 4);
    }
    return out;
}

MetadataSpec standard_metadata(const TablesSpec &tables, const Heaps &heaps)
{
    MetadataSpec blueprint;
    // A filler GUID keeps index 1 valid for callers that add none, as minimal_image does in its
    // Module row.
    Bytes guid = heaps.guid.empty() ? Bytes(16, 0x11) : heaps.guid;
    blueprint.streams = {{"#~", build_tables_stream(tables)},
                    {"#Strings", heaps.strings},
                    {"#US", heaps.us},
                    {"#GUID", guid},
                    {"#Blob", heaps.blob}};
    return blueprint;
}

// Replaces whatever the buffer held. The offset must leave room for the four bytes at 0x3C, where
// loaders find the position of the PE signature.
static void put_dos_header(Bytes &out, uint32_t pe_offset)
{
    out.assign(pe_offset, 0);
    out[0] = 'M';
    out[1] = 'Z';
    set32(out, 0x3C, pe_offset);
}

static void put_optional_header(Bytes &out, const ImageSpec &blueprint, uint32_t image_size, uint32_t cli_rva)
{
    put16(out, blueprint.pe32_plus ? 0x20B : 0x10B);
    out.push_back(8);
    out.push_back(0);
    put32(out, 0x1000); // code size
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);           // entry point
    put32(out, kSectionRva); // code base
    // PE32+ has no data base field and widens the image base to 8 bytes, so both forms take the
    // same space here. Only the four stack and heap sizes below make the PE32+ header 16 bytes
    // longer.
    if (blueprint.pe32_plus) {
        put64(out, blueprint.image_base);
    } else {
        put32(out, 0); // data base
        put32(out, uint32_t(blueprint.image_base));
    }
    put32(out, 0x2000); // section alignment
    put32(out, 0x200);  // file alignment
    for (int i = 0; i < 6; i++)
        put16(out, i == 0 ? 4 : i == 4 ? 4 : 0);
    put32(out, 0);
    put32(out, image_size);
    put32(out, 0x200); // headers
    put32(out, 0);     // checksum
    put16(out, 3);     // console
    put16(out, 0x8540);
    uint64_t sizes[4] = {blueprint.stack_reserve, 0x1000, 0x100000, 0x1000};
    for (uint64_t size : sizes)
        blueprint.pe32_plus ? put64(out, size) : put32(out, uint32_t(size));
    put32(out, 0);  // loader flags
    put32(out, 16); // directory count
    // Only directory 14, the CLI header, is filled in; 72 is that header's size.
    for (int i = 0; i < 16; i++) {
        put32(out, i == 14 ? cli_rva : 0);
        put32(out, i == 14 ? 72 : 0);
    }
}

Bytes build_image(const ImageSpec &blueprint, Layout *layout)
{
    Layout l{};
    l.pe_offset = 0x80;
    l.section_rva = kSectionRva;
    l.section_file_offset = 0x200;
    l.body_rva = kBodyRva;
    // The padded body keeps the metadata root 4-byte aligned: a 10-byte body takes 12 bytes, which
    // puts the metadata at RVA 0x2048 + 12 = 0x2054.
    uint32_t body_size = uint32_t((blueprint.body.size() + 3) & ~size_t(3));
    l.metadata_rva = l.body_rva + body_size;
    uint32_t section_size = 72 + body_size + uint32_t(blueprint.metadata.size());
    uint32_t raw_size = (section_size + 0x1FF) & ~0x1FFu;

    Bytes out;
    put_dos_header(out, l.pe_offset);
    out.insert(out.end(), {'P', 'E', 0, 0});
    put16(out, blueprint.pe32_plus ? 0x8664 : 0x14C);
    put16(out, 1); // one section
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Must equal the number of bytes put_optional_header appends, since readers use it to find the
    // section table.
    put16(out, blueprint.pe32_plus ? 240 : 224);
    put16(out, 0x2022);
    put_optional_header(out, blueprint, kSectionRva + ((section_size + 0x1FFF) & ~0x1FFFu), kSectionRva);
    l.section_table_offset = uint32_t(out.size());
    const char name[8] = {'.', 't', 'e', 'x', 't', 0, 0, 0};
    out.insert(out.end(), name, name + 8);
    put32(out, section_size);
    put32(out, kSectionRva);
    put32(out, raw_size);
    put32(out, l.section_file_offset);
    put32(out, 0);
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0x60000020);
    // The headers end at byte 416 for PE32 and 432 for PE32+, so this only ever pads up to the
    // section's file offset of 512.
    out.resize(l.section_file_offset, 0);

    l.cli_header_offset = uint32_t(out.size());
    put32(out, 72);
    put16(out, 2);
    put16(out, 5);
    put32(out, l.metadata_rva);
    put32(out, uint32_t(blueprint.metadata.size()));
    put32(out, 1); // IL only
    put32(out, blueprint.entry_point_token);
    put32(out, blueprint.resources_size ? l.body_rva + blueprint.resources_offset_in_body : 0);
    put32(out, blueprint.resources_size);
    out.resize(l.cli_header_offset + 72, 0);
    l.body_offset = uint32_t(out.size());
    out.insert(out.end(), blueprint.body.begin(), blueprint.body.end());
    out.resize(l.body_offset + body_size, 0);
    l.metadata_offset = uint32_t(out.size());
    out.insert(out.end(), blueprint.metadata.begin(), blueprint.metadata.end());
    out.resize(l.section_file_offset + raw_size, 0);
    if (layout)
        *layout = l;
    return out;
}

Bytes minimal_image(bool pe32_plus, Layout *layout)
{
    Heaps heaps;
    uint32_t module_name = heaps.add_string("minimal.dll");
    uint32_t type_name = heaps.add_string("<Module>");
    TablesSpec tables;
    tables.rows[0x00] = 1;
    tables.rows[0x02] = 1;
    Bytes module_row;
    put16(module_row, 0);
    put16(module_row, uint16_t(module_name));
    put16(module_row, 1);
    put16(module_row, 0);
    put16(module_row, 0);
    tables.row_data[0x00] = module_row;
    // With heap_sizes 0 all heap and table indexes here are two bytes wide. The field and method
    // lists start at row 1 of absent tables, which means the type has no members.
    Bytes typedef_row;
    put32(typedef_row, 0);
    put16(typedef_row, uint16_t(type_name));
    put16(typedef_row, 0);
    put16(typedef_row, 0);
    put16(typedef_row, 1);
    put16(typedef_row, 1);
    tables.row_data[0x02] = typedef_row;
    ImageSpec blueprint;
    blueprint.pe32_plus = pe32_plus;
    blueprint.metadata = build_metadata(standard_metadata(tables, heaps));
    return build_image(blueprint, layout);
}

} // namespace pe_builder
