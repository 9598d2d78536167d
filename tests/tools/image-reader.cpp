// Test-side image reader. Every offset is checked against the file size; a malformed
// image gives an error string, never an out-of-bounds read.
#include "image-reader.h"

#include <cstring>

namespace ilasm_test {

namespace {

// Decodes a PE file with CLI metadata into an Image and answers lookups on it. read_image checks
// the headers, collects the sections and finds the CLI header; parse_metadata then locates the
// streams, and parse_tables works out row counts, column widths and table positions. The lookups
// rely on those results, so check the error string first. Rows count from 1, and the find
// functions return 0 for no match. The rd helpers read little-endian values without a bounds
// check, so their callers must check first.
uint32_t rd16(const std::vector<uint8_t> &b, size_t o) { return b[o] | (b[o + 1] << 8); }
uint32_t rd32(const std::vector<uint8_t> &b, size_t o)
{
    // The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24
    // does not fit a signed int.
    return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
}
uint64_t rd64(const std::vector<uint8_t> &b, size_t o) { return rd32(b, o) | (static_cast<uint64_t>(rd32(b, o + 4)) << 32); }

// Column codes: 0..63 table index, 100 u16, 101 u32, 102 string, 103 guid, 104 blob, 200+k coded kind k.
enum { U16 = 100, U32, STR, GUID, BLOB, CODED = 200 };

// A coded index packs a table tag into its low bits and a row number above them. Only the tag size
// and the set of possible tables are kept, as that is enough to find the column width.
struct Coded {
    int bits;
    std::vector<int> tables;
};

// The position in this array is the k of CODED + k in the schemas, so entries must not be moved or
// inserted in the middle.
const Coded coded_kinds[] = {
    {2, {2, 1, 0x1B}},                                                                        // TypeDefOrRef
    {2, {4, 8, 0x17}},                                                                        // HasConstant
    {5, {6, 4, 1, 2, 8, 9, 0xA, 0, 0xE, 0x17, 0x14, 0x11, 0x1A, 0x1B, 0x20, 0x23, 0x26, 0x27, 0x28, 0x2A, 0x2C, 0x2B}},
    {1, {4, 8}},                                                                              // HasFieldMarshal
    {2, {2, 6, 0x20}},                                                                        // HasDeclSecurity
    {3, {2, 1, 0x1A, 6, 0x1B}},                                                               // MemberRefParent
    {1, {0x14, 0x17}},                                                                        // HasSemantics
    {1, {6, 0xA}},                                                                            // MethodDefOrRef
    {1, {4, 6}},                                                                              // MemberForwarded
    {2, {0x26, 0x23, 0x27}},                                                                  // Implementation
    {3, {6, 0xA}},                                                                            // CustomAttributeType
    {2, {0, 0x1A, 0x23, 1}},                                                                  // ResolutionScope
    {1, {2, 6}},                                                                              // TypeOrMethodDef
};

// Lists the columns of a table in stored order. The order is a contract with the lookups, which
// pick values by position. An empty list means the table is not supported, and parse_tables
// rejects an image that has rows in it.
std::vector<int> schema_of(int t)
{
    switch (t) {
    case 0x00: return {U16, STR, GUID, GUID, GUID};
    case 0x01: return {CODED + 11, STR, STR};
    // find_typedef reads columns 1 and 2 as name and namespace, and find_method reads column 5 as
    // the first method row.
    case 0x02: return {U32, STR, STR, CODED + 0, 4, 6};
    case 0x04: return {U16, STR, BLOB};
    // Column 0 is the RVA of the body and column 3 the name.
    case 0x06: return {U32, U16, U16, STR, BLOB, 8};
    case 0x08: return {U16, U16, STR};
    case 0x09: return {2, CODED + 0};
    case 0x0A: return {CODED + 5, STR, BLOB};
    case 0x0B: return {U16, CODED + 1, BLOB};
    case 0x0C: return {CODED + 2, CODED + 10, BLOB};
    case 0x0D: return {CODED + 3, BLOB};
    case 0x0E: return {U16, CODED + 4, BLOB};
    case 0x0F: return {U16, U32, 2};
    case 0x10: return {U32, 4};
    case 0x11: return {BLOB};
    case 0x12: return {2, 0x14};
    case 0x14: return {U16, STR, CODED + 0};
    case 0x15: return {2, 0x17};
    case 0x17: return {U16, STR, BLOB};
    case 0x18: return {U16, 6, CODED + 6};
    case 0x19: return {2, CODED + 7, CODED + 7};
    case 0x1A: return {STR};
    case 0x1B: return {BLOB};
    case 0x1C: return {U16, CODED + 8, STR, 0x1A};
    case 0x1D: return {U32, 4};
    case 0x20: return {U32, U16, U16, U16, U16, U32, BLOB, STR, STR};
    case 0x23: return {U16, U16, U16, U16, U32, BLOB, STR, STR, BLOB};
    case 0x26: return {U32, STR, BLOB};
    case 0x27: return {U32, U32, STR, STR, CODED + 9};
    case 0x28: return {U32, U32, STR, CODED + 9};
    case 0x29: return {2, 2};
    case 0x2A: return {U16, U16, CODED + 12, STR};
    case 0x2B: return {CODED + 7, BLOB};
    case 0x2C: return {0x2A, CODED + 0};
    default: return {};
    }
}

// Works in two passes, because the width of an index column depends on the row count of the table
// it points to, which may come later in the list.
bool parse_tables(Image &img)
{
    const std::vector<uint8_t> &b = img.bytes;
    if (img.tables_size < 24) return false;
    size_t p = img.tables;
    img.heap_sizes = b[p + 6];
    img.valid = rd64(b, p + 8);
    img.sorted = rd64(b, p + 16);
    size_t q = p + 24;
    for (int t = 0; t < 64; t++) {
        // A row count is stored just for tables whose bit is set, so the cursor must not move for
        // the others.
        if (!(img.valid >> t & 1)) continue;
        if (q + 4 > p + img.tables_size) return false;
        img.rows[t] = rd32(b, q);
        q += 4;
    }
    // Gives a column's size in bytes, 2 or 4; it is valid once all row counts have been read.
    auto width = [&](int col) {
        if (col < 64) return img.rows[col] >= 0x10000 ? 4 : 2;
        if (col == U16) return 2;
        if (col == U32) return 4;
        if (col == STR) return (img.heap_sizes & 1) ? 4 : 2;
        if (col == GUID) return (img.heap_sizes & 2) ? 4 : 2;
        if (col == BLOB) return (img.heap_sizes & 4) ? 4 : 2;
        const Coded &c = coded_kinds[col - CODED];
        uint32_t most = 0;
        for (int t : c.tables) most = std::max(most, img.rows[t]);
        // The tag bits reduce the room for the row number. With 2 tag bits, 14 remain, so a
        // largest table of 16384 rows already needs four bytes.
        return most >= (1u << (16 - c.bits)) ? 4 : 2;
    };
    for (int t = 0; t < 64; t++) {
        if (!img.rows[t]) continue;
        std::vector<int> cols = schema_of(t);
        if (cols.empty()) return false;
        img.row_size[t] = 0;
        for (int c : cols) {
            img.col_width[t].push_back(width(c));
            img.row_size[t] += static_cast<uint32_t>(width(c));
        }
        // Tables follow each other without gaps in ascending number, so each base is the end of
        // the previous table. A method row with narrow indexes takes 4 + 2 + 2 + 2 + 2 + 2 = 14
        // bytes.
        img.table_base[t] = q;
        q += static_cast<size_t>(img.rows[t]) * img.row_size[t];
        if (q > p + img.tables_size) return false;
    }
    return true;
}

bool parse_metadata(Image &img)
{
    const std::vector<uint8_t> &b = img.bytes;
    size_t root = rva_to_offset(img, img.metadata_rva);
    if (root == SIZE_MAX || root + img.metadata_size > b.size() || img.metadata_size < 32) return false;
    // The metadata signature, the bytes "BSJB" read as a little-endian number.
    if (rd32(b, root) != 0x424A5342) return false;
    img.metadata_offset = root;
    uint32_t vlen = rd32(b, root + 12);
    if (vlen > 256) return false;
    // The stored length includes zero padding, which strnlen cuts off.
    img.version = std::string(reinterpret_cast<const char *>(&b[root + 16]), strnlen(reinterpret_cast<const char *>(&b[root + 16]), vlen));
    size_t p = root + 16 + vlen;
    uint32_t streams = rd16(b, p + 2);
    p += 4;
    for (uint32_t i = 0; i < streams; i++) {
        if (p + 8 > root + img.metadata_size) return false;
        uint32_t off = rd32(b, p), size = rd32(b, p + 4);
        p += 8;
        std::string name;
        while (p < root + img.metadata_size && b[p]) name.push_back(static_cast<char>(b[p++]));
        // Names are zero-terminated and padded to four bytes, counted from the metadata root and
        // not from the file start. A "#~" at root + 40 ends at 42, and (42 + 1 + 3) & ~3 moves on
        // to 44.
        p = root + ((p + 1 - root + 3) & ~size_t(3));
        if (static_cast<size_t>(off) + size > img.metadata_size) return false;
        size_t at = root + off;
        if (name == "#~") img.tables = at, img.tables_size = size;
        else if (name == "#Strings") img.strings = at, img.strings_size = size;
        else if (name == "#US") img.us = at, img.us_size = size;
        else if (name == "#Blob") img.blob = at, img.blob_size = size;
        else if (name == "#GUID") img.guid = at, img.guid_size = size;
        else return false;
    }
    // Streams may come in any order, so the tables are parsed after the loop, when all heaps are
    // known.
    return parse_tables(img);
}

} // namespace

// Compares with the raw size, because an address beyond it has no bytes in the file. With a
// section at RVA 0x2000 and file offset 0x200, RVA 0x2050 gives 0x250. SIZE_MAX means that no
// section holds the address.
size_t rva_to_offset(const Image &img, uint32_t rva)
{
    for (const ImageSection &s : img.sections)
        if (rva >= s.rva && rva < s.rva + s.raw_size) return rva - s.rva + s.raw_offset;
    return SIZE_MAX;
}

Image read_image(const std::vector<uint8_t> &bytes)
{
    Image img;
    // The image keeps its own copy, so lookups still work after the caller's vector is gone.
    img.bytes = bytes;
    const std::vector<uint8_t> &b = img.bytes;
    auto bad = [&](const char *why) {
        img.error = why;
        return img;
    };
    if (b.size() < 128 || b[0] != 'M' || b[1] != 'Z') return bad("no DOS header");
    uint32_t pe = rd32(b, 0x3C);
    // 24 bytes cover the four-byte signature and the 20-byte file header read below.
    if (static_cast<size_t>(pe) + 24 > b.size() || rd32(b, pe) != 0x00004550) return bad("no PE signature");
    img.machine = static_cast<uint16_t>(rd16(b, pe + 4));
    uint32_t nsections = rd16(b, pe + 6);
    uint32_t opt_size = rd16(b, pe + 20);
    img.characteristics = static_cast<uint16_t>(rd16(b, pe + 22));
    size_t opt = pe + 24;
    if (opt + opt_size > b.size()) return bad("truncated optional header");
    uint32_t magic = rd16(b, opt);
    // Both accepted sizes imply 16 data directories of 8 bytes: 112 + 128 = 240 for PE32+ and 96 +
    // 128 = 224 for PE32.
    if (magic == 0x20B && opt_size == 240) img.pe32plus = true;
    else if (!(magic == 0x10B && opt_size == 224)) return bad("bad optional header");
    size_t dirs = opt + (img.pe32plus ? 112 : 96);
    // Directory 14 is the CLI header entry, an RVA followed by a size.
    img.cli_rva = rd32(b, dirs + 14 * 8);
    img.cli_size = rd32(b, dirs + 14 * 8 + 4);
    size_t sec = opt + opt_size;
    for (uint32_t i = 0; i < nsections; i++) {
        size_t h = sec + 40 * i;
        if (h + 40 > b.size()) return bad("truncated section table");
        ImageSection s;
        // An eight-character name fills the field with no terminator, hence the length limit.
        s.name = std::string(reinterpret_cast<const char *>(&b[h]), strnlen(reinterpret_cast<const char *>(&b[h]), 8));
        s.virtual_size = rd32(b, h + 8);
        s.rva = rd32(b, h + 12);
        s.raw_size = rd32(b, h + 16);
        s.raw_offset = rd32(b, h + 20);
        // With this check, an offset that rva_to_offset takes from a section lies inside the file.
        if (static_cast<size_t>(s.raw_offset) + s.raw_size > b.size()) return bad("section beyond the file");
        img.sections.push_back(s);
    }
    size_t cli = rva_to_offset(img, img.cli_rva);
    if (cli == SIZE_MAX || cli + 72 > b.size()) return bad("no CLI header");
    img.metadata_rva = rd32(b, cli + 8);
    img.metadata_size = rd32(b, cli + 12);
    img.cli_flags = rd32(b, cli + 16);
    img.entry_point = rd32(b, cli + 20);
    img.resources_rva = rd32(b, cli + 24);
    img.resources_size = rd32(b, cli + 28);
    if (!parse_metadata(img)) return bad("bad metadata");
    return img;
}

// Returns an empty vector for row 0 or a row past the end. Row 3 of a table with 14-byte rows
// starts 28 bytes after the base.
std::vector<uint8_t> table_row_bytes(const Image &img, int table, uint32_t row)
{
    if (row == 0 || row > img.rows[table]) return {};
    size_t at = img.table_base[table] + static_cast<size_t>(row - 1) * img.row_size[table];
    return std::vector<uint8_t>(img.bytes.begin() + static_cast<long>(at), img.bytes.begin() + static_cast<long>(at + img.row_size[table]));
}

// Splits a row into values by the widths found in parse_tables. A bad row number gives an empty
// result, so check it before indexing unless the row is known to exist.
std::vector<uint32_t> table_row(const Image &img, int table, uint32_t row)
{
    std::vector<uint8_t> bytes = table_row_bytes(img, table, row);
    std::vector<uint32_t> values;
    size_t p = 0;
    for (int w : img.col_width[table]) {
        if (p + static_cast<size_t>(w) > bytes.size()) return {};
        values.push_back(w == 2 ? rd16(bytes, p) : rd32(bytes, p));
        p += static_cast<size_t>(w);
    }
    return values;
}

std::string heap_string(const Image &img, uint32_t index)
{
    if (index >= img.strings_size) return "<bad string index>";
    const char *s = reinterpret_cast<const char *>(&img.bytes[img.strings + index]);
    // The search for the terminator stops at the end of the heap.
    return std::string(s, strnlen(s, img.strings_size - index));
}

// Reads a length of one, two or four bytes, chosen by the top bits of the first. 03 gives 3, 81 02
// gives 0x102, and C0 00 40 00 gives 0x4000. The pointer moves just on success.
bool decode_compressed(const uint8_t *&p, const uint8_t *end, uint32_t &value)
{
    if (p >= end) return false;
    uint8_t b = *p;
    if (b < 0x80) {
        value = b;
        p += 1;
    } else if (b < 0xC0) {
        if (end - p < 2) return false;
        value = ((b & 0x3Fu) << 8) | p[1];
        p += 2;
    } else {
        if (end - p < 4) return false;
        value = ((b & 0x1Fu) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
        p += 4;
    }
    return true;
}

// A bad index or length gives the same empty result as a blob of length zero.
std::vector<uint8_t> heap_blob(const Image &img, uint32_t index)
{
    if (index >= img.blob_size) return {};
    const uint8_t *p = &img.bytes[img.blob + index], *end = &img.bytes[img.blob] + img.blob_size;
    uint32_t len;
    if (!decode_compressed(p, end, len) || static_cast<size_t>(end - p) < len) return {};
    return std::vector<uint8_t>(p, p + len);
}

std::u16string user_string(const Image &img, uint32_t index)
{
    if (index >= img.us_size) return u"<bad>";
    const uint8_t *p = &img.bytes[img.us + index], *end = &img.bytes[img.us] + img.us_size;
    uint32_t len;
    if (!decode_compressed(p, end, len) || static_cast<size_t>(end - p) < len || len == 0) return u"<bad>";
    std::u16string s;
    // The length counts one flag byte after the UTF-16 data. For "s" it is 3: the loop takes bytes
    // 0 and 1, then stops at i = 2 because 3 < 3 is false.
    for (uint32_t i = 0; i + 1 < len; i += 2) s.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
    return s;
}

uint32_t find_typedef(const Image &img, const std::string &ns, const std::string &name)
{
    for (uint32_t r = 1; r <= img.rows[2]; r++) {
        std::vector<uint32_t> row = table_row(img, 2, r);
        if (heap_string(img, row[1]) == name && heap_string(img, row[2]) == ns) return r;
    }
    return 0;
}

uint32_t find_method(const Image &img, uint32_t typedef_row, const std::string &name)
{
    std::vector<uint32_t> row = table_row(img, 2, typedef_row);
    if (row.empty()) return 0;
    uint32_t first = row[5];
    // A type's methods run up to the first method of the next type, and those of the last type to
    // the end of the table. If Program is the last type, starts at 1 and there are two methods,
    // the range is 1 to 2.
    uint32_t last = typedef_row < img.rows[2] ? table_row(img, 2, typedef_row + 1)[5] : img.rows[6] + 1;
    for (uint32_t m = first; m < last; m++)
        if (heap_string(img, table_row(img, 6, m)[3]) == name) return m;
    return 0;
}

// Expects a fresh body, since fields that do not apply to the format found are left as they were.
bool read_method_body(const Image &img, uint32_t rva, MethodBody &body)
{
    size_t at = rva_to_offset(img, rva);
    const std::vector<uint8_t> &b = img.bytes;
    if (at == SIZE_MAX || at >= b.size()) return false;
    // Low bits 2 mark the one-byte header, whose upper six bits hold the code size: 0x0A means 2
    // bytes of code. That format stores no stack depth, so 8 is implied.
    if ((b[at] & 3) == 2) {
        body.tiny = true;
        body.code_size = b[at] >> 2;
        body.max_stack = 8;
        body.header.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 1));
        at += 1;
    } else {
        if (at + 12 > b.size() || (b[at] & 3) != 3) return false;
        body.flags = static_cast<uint16_t>(rd16(b, at));
        body.max_stack = static_cast<uint16_t>(rd16(b, at + 2));
        body.code_size = rd32(b, at + 4);
        body.local_sig = rd32(b, at + 8);
        body.header.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 12));
        at += 12;
    }
    if (at + body.code_size > b.size()) return false;
    body.code.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + body.code_size));
    at += body.code_size;
    // Flag 0x8 announces exception data after the code.
    if (body.tiny || !(body.flags & 0x8)) return true;
    at = (at + 3) & ~size_t(3);
    if (at + 4 > b.size()) return false;
    uint8_t kind = b[at];
    body.fat_sections = kind & 0x40;
    // The fat form has a 24-bit size above the kind byte, the small form a single byte.
    uint32_t size = body.fat_sections ? (rd32(b, at) >> 8) : b[at + 1];
    // Rejecting sizes below 4 also keeps the subtraction in the clause count from wrapping.
    if (at + size > b.size() || size < 4) return false;
    body.sections.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size));
    // The size includes the four-byte section header, so one clause gives 16 in the small form and
    // 28 in the fat one.
    size_t n = body.fat_sections ? (size - 4) / 24 : (size - 4) / 12;
    size_t p = at + 4;
    for (size_t i = 0; i < n; i++) {
        MethodBody::Clause c;
        if (body.fat_sections) {
            c = {rd32(b, p), rd32(b, p + 4), rd32(b, p + 8), rd32(b, p + 12), rd32(b, p + 16), rd32(b, p + 20)};
            p += 24;
        } else {
            // The small layout mixes widths, 2 + 2 + 1 + 2 + 1 + 4 = 12 bytes, which puts the
            // fourth field at the odd offset 5.
            c = {rd16(b, p), rd16(b, p + 2), b[p + 4], rd16(b, p + 5), b[p + 7], rd32(b, p + 8)};
            p += 12;
        }
        body.clauses.push_back(c);
    }
    return true;
}

} // namespace ilasm_test
