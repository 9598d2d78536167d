// Builders of portable debug data and of images with PE debug directories, written from the
// file formats byte by byte so tests control every field.
#include "metadata/pdb-test-support.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pdb_test {

using namespace pe_builder;

// Writes portable debug data from the innermost bytes outward. The compressed-integer writers feed
// the sequence-point blobs, build_pdb gathers those blobs with names and GUIDs into heaps and
// table rows, and its result can be wrapped by embedded_entry and placed in an image beside other
// debug entries. A SeqPointsBlob keeps state between calls, because later visible points are
// stored as differences, so its calls must come in record order. Heap indexes are written as two
// bytes, which limits these builders to small heaps.
const uint8_t kAsyncKind[16] = {0xC5, 0x2A, 0xFD, 0x54, 0x25, 0xE9, 0x1A, 0x40,
                                0x9C, 0x2A, 0xF9, 0x4F, 0x17, 0x10, 0x72, 0xF8};

// The first byte's top bits tell the length: 0x12C becomes 81 2C, and 0x4000 becomes C0 00 40 00.
// Values must stay below 0x20000000, or their high bits would run into the tag.
void put_compressed(Bytes &out, uint32_t value)
{
    if (value < 0x80) {
        out.push_back(uint8_t(value));
    } else if (value < 0x4000) {
        out.push_back(uint8_t(0x80 | (value >> 8)));
        out.push_back(uint8_t(value));
    } else {
        out.push_back(uint8_t(0xC0 | (value >> 24)));
        out.push_back(uint8_t(value >> 16));
        out.push_back(uint8_t(value >> 8));
        out.push_back(uint8_t(value));
    }
}

void put_compressed_signed(Bytes &out, int32_t value)
{
    // The sign goes into the lowest bit of the value's width.
    if (value >= -0x40 && value < 0x40) {
        // Masking drops the sign extension before the sign goes into bit 0: -3 shifts and masks to
        // 7A and is stored as 7B, while 3 is stored as 06.
        uint32_t v = (uint32_t(value) << 1) & 0x7F;
        put_compressed(out, value < 0 ? v | 1 : v);
    } else if (value >= -0x2000 && value < 0x2000) {
        uint32_t v = (uint32_t(value) << 1) & 0x3FFF;
        put_compressed(out, value < 0 ? v | 1 : v);
    } else {
        uint32_t v = (uint32_t(value) << 1) & 0x1FFFFFFF;
        put_compressed(out, value < 0 ? v | 1 : v);
    }
}

SeqPointsBlob::SeqPointsBlob(uint32_t initial_document)
{
    put_compressed(bytes, 0); // local signature
    // With a document in the method's table row, a reader would take this number for the first IL
    // delta.
    if (initial_document)
        put_compressed(bytes, initial_document);
}

SeqPointsBlob &SeqPointsBlob::visible(uint32_t delta_il, int32_t l, int32_t c, uint32_t delta_lines,
                                      int32_t delta_columns)
{
    put_compressed(bytes, delta_il);
    put_compressed(bytes, delta_lines);
    // Within one line the column delta cannot be negative, so it is stored unsigned. Both deltas
    // zero would read as a hidden point, which the default delta_columns of 1 avoids.
    if (delta_lines == 0)
        put_compressed(bytes, uint32_t(delta_columns));
    else
        put_compressed_signed(bytes, delta_columns);
    // The first visible point carries absolute positions, later ones signed differences: after
    // (10, 5), a point at (12, 3) stores +2 as 04 and -2 as 7D.
    if (!seen_visible) {
        put_compressed(bytes, uint32_t(l));
        put_compressed(bytes, uint32_t(c));
    } else {
        put_compressed_signed(bytes, l - line);
        put_compressed_signed(bytes, c - column);
    }
    seen_visible = true;
    first = false;
    line = l;
    column = c;
    return *this;
}

SeqPointsBlob &SeqPointsBlob::hidden(uint32_t delta_il)
{
    // line, column and seen_visible stay as they are, so the next visible point still counts from
    // the last visible one.
    put_compressed(bytes, delta_il);
    put_compressed(bytes, 0);
    put_compressed(bytes, 0);
    first = false;
    return *this;
}

SeqPointsBlob &SeqPointsBlob::document(uint32_t row)
{
    // An IL delta of zero marks a document change in any record but the first, so this needs a
    // point before it.
    put_compressed(bytes, 0);
    put_compressed(bytes, row);
    return *this;
}

static Bytes pdb_stream(const PdbSpec &blueprint)
{
    Bytes out(blueprint.guid, blueprint.guid + 16);
    put32(out, blueprint.stamp);
    put32(out, 0);                     // entry point
    put64(out, uint64_t(1) << 0x06);   // referenced tables: MethodDef
    put32(out, blueprint.method_defs);
    return out;
}

Bytes build_pdb(const PdbSpec &blueprint)
{
    Heaps heaps;
    TablesSpec tables;
    uint8_t zero_guid[16] = {0x11};
    uint32_t language = heaps.add_guid(Bytes(zero_guid, zero_guid + 16));
    Bytes documents;
    for (const Document &doc : blueprint.documents) {
        // The name blob is the separator and then one blob index per part, so the parts must enter
        // the heap first. An empty part gets index 0: {"", "src"} with '/' reads as /src.
        Bytes name{uint8_t(doc.separator)};
        for (const std::string &part : doc.parts)
            put_compressed(name, part.empty() ? 0 : heaps.add_blob(Bytes(part.begin(), part.end())));
        put16(documents, uint16_t(heaps.add_blob(name)));
        put16(documents, uint16_t(language));
        put16(documents, uint16_t(heaps.add_blob(Bytes{0xAB, 0xCD})));
        put16(documents, uint16_t(language));
    }
    Bytes methods;
    for (const MethodDebug &m : blueprint.methods) {
        put16(methods, uint16_t(m.document));
        // Rows match MethodDef rows by position, so the order of methods decides which method a
        // blob belongs to.
        put16(methods, uint16_t(m.seq_points.empty() ? 0 : heaps.add_blob(m.seq_points)));
    }
    std::vector<CustomDebug> custom = blueprint.custom;
    // The format wants this table in parent order; the stable sort keeps one method's entries in
    // the order the test gave.
    std::stable_sort(custom.begin(), custom.end(),
                     [](const CustomDebug &a, const CustomDebug &b) { return a.method_row < b.method_row; });
    Bytes custom_rows;
    for (const CustomDebug &c : custom) {
        // The low five bits are the parent's table tag, 0 for MethodDef: row 3 becomes 0x60. Rows
        // above 2047 would not fit the two bytes.
        put16(custom_rows, uint16_t(c.method_row << 5));
        put16(custom_rows, uint16_t(heaps.add_guid(Bytes(c.kind, c.kind + 16))));
        put16(custom_rows, uint16_t(heaps.add_blob(c.value)));
    }
    if (!blueprint.documents.empty()) {
        tables.rows[0x30] = uint32_t(blueprint.documents.size());
        tables.row_data[0x30] = documents;
    }
    if (!blueprint.methods.empty()) {
        tables.rows[0x31] = uint32_t(blueprint.methods.size());
        tables.row_data[0x31] = methods;
    }
    if (!custom.empty()) {
        tables.rows[0x37] = uint32_t(custom.size());
        tables.row_data[0x37] = custom_rows;
    }
    MetadataSpec metadata = standard_metadata(tables, heaps);
    metadata.version = "PDB v1.0";
    metadata.streams.insert(metadata.streams.begin(), Stream{"#Pdb", pdb_stream(blueprint)});
    return build_metadata(metadata);
}

Bytes deflate_raw(const Bytes &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete; total_out then trims the
    // buffer.
    Bytes out(deflateBound(&stream, uLong(bytes.size())));
    stream.next_in = const_cast<Bytef *>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

DebugEntry codeview_entry(const uint8_t *guid, uint32_t stamp, const std::string &path, int32_t age)
{
    Bytes data;
    data.reserve(28 + path.size());
    for (char c : std::string("RSDS"))
        data.push_back(uint8_t(c));
    for (int i = 0; i < 16; ++i)
        data.push_back(guid[i]);
    put32(data, uint32_t(age));
    data.insert(data.end(), path.begin(), path.end());
    data.push_back(0);
    return {2, 0x100, 0x504D, stamp, data};
}

DebugEntry embedded_entry(const Bytes &pdb, uint32_t declared_size)
{
    Bytes data{'M', 'P', 'D', 'B'};
    // A non-zero declared_size replaces the true unpacked length, so a test can declare a wrong
    // one.
    put32(data, declared_size ? declared_size : uint32_t(pdb.size()));
    Bytes packed = deflate_raw(pdb);
    data.insert(data.end(), packed.begin(), packed.end());
    return {17, 0x100, 0x100, 0, data};
}

DebugEntry checksum_entry(const std::string &algorithm, const Bytes &sum)
{
    Bytes data(algorithm.begin(), algorithm.end());
    data.push_back(0);
    data.insert(data.end(), sum.begin(), sum.end());
    return {19, 1, 0, 0, data};
}

Bytes image_with_debug_directory(const std::vector<DebugEntry> &entries, uint32_t directory_size_override)
{
    // The body starts right after the 72-byte CLI header at the start of the one section.
    const uint32_t body_file_offset = 0x200 + 72;
    uint32_t data_offset = uint32_t(entries.size() * 28);
    Bytes directory, data;
    for (const DebugEntry &e : entries) {
        // Offsets count from the start of the body, past all directory rows: with two entries and
        // a first payload of 30 bytes, the payloads start at 56 and 88.
        uint32_t at = data_offset + uint32_t(data.size());
        put32(directory, 0);
        put32(directory, e.timestamp);
        put16(directory, e.major);
        put16(directory, e.minor);
        put32(directory, e.type);
        put32(directory, uint32_t(e.data.size()));
        put32(directory, kBodyRva + at);
        put32(directory, body_file_offset + at);
        data.insert(data.end(), e.data.begin(), e.data.end());
        // Padding stays out of the recorded size and keeps the next payload on a four-byte
        // boundary.
        while (data.size() % 4)
            data.push_back(0);
    }
    Heaps heaps;
    uint32_t module_name = heaps.add_string("App.dll");
    uint32_t type_name = heaps.add_string("<Module>");
    TablesSpec tables;
    tables.rows[0x00] = 1;
    tables.rows[0x02] = 1;
    Bytes module_row;
    put16(module_row, 0);
    put16(module_row, uint16_t(module_name));
    // GUID index 1 is the mvid added below, which must stay the heap's first GUID.
    put16(module_row, 1);
    put16(module_row, 0);
    put16(module_row, 0);
    tables.row_data[0x00] = module_row;
    Bytes typedef_row;
    put32(typedef_row, 0);
    put16(typedef_row, uint16_t(type_name));
    put16(typedef_row, 0);
    put16(typedef_row, 0);
    put16(typedef_row, 1);
    put16(typedef_row, 1);
    tables.row_data[0x02] = typedef_row;
    uint8_t mvid[16] = {0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    heaps.add_guid(Bytes(mvid, mvid + 16));
    ImageSpec blueprint;
    blueprint.body = directory;
    blueprint.body.insert(blueprint.body.end(), data.begin(), data.end());
    blueprint.metadata = build_metadata(standard_metadata(tables, heaps));
    Layout layout;
    Bytes image = build_image(blueprint, &layout);
    // The signature takes 4 bytes, the file header 20 and the PE32 optional header 96 before its
    // directories; debug is number 6, at eight bytes each.
    uint32_t dir_entry = layout.pe_offset + 120 + 6 * 8;
    set32(image, dir_entry, entries.empty() ? 0 : kBodyRva);
    set32(image, dir_entry + 4, directory_size_override ? directory_size_override : uint32_t(directory.size()));
    return image;
}

} // namespace pdb_test
