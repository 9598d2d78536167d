// Heaps, coded indexes and the "#~" tables stream.
#include "metadata-writer.h"

#include "byte-output.h"

#include <cstring>

namespace ilasm {

namespace {

// Column kinds: a table id below T_Count is a simple index into that table.
enum : uint8_t { C_U16 = 0x80, C_U32, C_Str, C_Guid, C_Blob, C_Coded0 = 0xA0 };

// A coded column carries its Coded value on top of C_Coded0, and tables_stream subtracts that base
// again to find the tag layout when it needs the column width.
constexpr uint8_t coded(Coded c) { return static_cast<uint8_t>(C_Coded0 + static_cast<uint8_t>(c)); }

// The position of a table in the list is its tag value, and bits is the number of low bits the tag
// takes.
struct CodedInfo {
    uint8_t bits;
    std::vector<int> tables;  // -1 for unused tags
};

// The array is indexed by the numeric value of Coded, so its entries must stay in the order of the
// enumerators. Unused tags keep their place as -1, since removing one would renumber the tags
// after it.
const CodedInfo &coded_info(Coded kind)
{
    static const CodedInfo infos[] = {
        {2, {T_TypeDef, T_TypeRef, T_TypeSpec}},
        {2, {T_Field, T_Param, T_Property}},
        {5, {T_MethodDef, T_Field, T_TypeRef, T_TypeDef, T_Param, T_InterfaceImpl, T_MemberRef, T_Module,
             T_DeclSecurity, T_Property, T_Event, T_StandAloneSig, T_ModuleRef, T_TypeSpec, T_Assembly,
             T_AssemblyRef, T_File, T_ExportedType, T_ManifestResource, T_GenericParam,
             T_GenericParamConstraint, T_MethodSpec}},
        {1, {T_Field, T_Param}},
        {2, {T_TypeDef, T_MethodDef, T_Assembly}},
        {3, {T_TypeDef, T_TypeRef, T_ModuleRef, T_MethodDef, T_TypeSpec}},
        {1, {T_Event, T_Property}},
        {1, {T_MethodDef, T_MemberRef}},
        {1, {T_Field, T_MethodDef}},
        {2, {T_File, T_AssemblyRef, T_ExportedType}},
        {3, {-1, -1, T_MethodDef, T_MemberRef, -1}},
        {2, {T_Module, T_ModuleRef, T_AssemblyRef, T_TypeRef}},
        {1, {T_TypeDef, T_MethodDef}},
    };
    return infos[static_cast<int>(kind)];
}

// Gives the columns of a table in file order, indexed by table id. Tables that are not written
// have an empty list, which also holds the place of ids 0x2D to 0x2F so that Document lands on
// 0x30. Values passed to add_row must follow the same order.
const std::vector<uint8_t> &schema(int table)
{
    static const std::vector<uint8_t> schemas[T_Count] = {
        /* Module */ {C_U16, C_Str, C_Guid, C_Guid, C_Guid},
        /* TypeRef */ {coded(Coded::ResolutionScope), C_Str, C_Str},
        /* TypeDef */ {C_U32, C_Str, C_Str, coded(Coded::TypeDefOrRef), T_Field, T_MethodDef},
        /* FieldPtr */ {},
        /* Field */ {C_U16, C_Str, C_Blob},
        /* MethodPtr */ {},
        /* MethodDef */ {C_U32, C_U16, C_U16, C_Str, C_Blob, T_Param},
        /* ParamPtr */ {},
        /* Param */ {C_U16, C_U16, C_Str},
        /* InterfaceImpl */ {T_TypeDef, coded(Coded::TypeDefOrRef)},
        /* MemberRef */ {coded(Coded::MemberRefParent), C_Str, C_Blob},
        /* Constant */ {C_U16, coded(Coded::HasConstant), C_Blob},
        /* CustomAttribute */ {coded(Coded::HasCustomAttribute), coded(Coded::CustomAttributeType), C_Blob},
        /* FieldMarshal */ {coded(Coded::HasFieldMarshal), C_Blob},
        /* DeclSecurity */ {C_U16, coded(Coded::HasDeclSecurity), C_Blob},
        /* ClassLayout */ {C_U16, C_U32, T_TypeDef},
        /* FieldLayout */ {C_U32, T_Field},
        /* StandAloneSig */ {C_Blob},
        /* EventMap */ {T_TypeDef, T_Event},
        /* EventPtr */ {},
        /* Event */ {C_U16, C_Str, coded(Coded::TypeDefOrRef)},
        /* PropertyMap */ {T_TypeDef, T_Property},
        /* PropertyPtr */ {},
        /* Property */ {C_U16, C_Str, C_Blob},
        /* MethodSemantics */ {C_U16, T_MethodDef, coded(Coded::HasSemantics)},
        /* MethodImpl */ {T_TypeDef, coded(Coded::MethodDefOrRef), coded(Coded::MethodDefOrRef)},
        /* ModuleRef */ {C_Str},
        /* TypeSpec */ {C_Blob},
        /* ImplMap */ {C_U16, coded(Coded::MemberForwarded), C_Str, T_ModuleRef},
        /* FieldRVA */ {C_U32, T_Field},
        /* ENCLog */ {},
        /* ENCMap */ {},
        /* Assembly */ {C_U32, C_U16, C_U16, C_U16, C_U16, C_U32, C_Blob, C_Str, C_Str},
        /* AssemblyProcessor */ {},
        /* AssemblyOS */ {},
        /* AssemblyRef */ {C_U16, C_U16, C_U16, C_U16, C_U32, C_Blob, C_Str, C_Str, C_Blob},
        /* AssemblyRefProcessor */ {},
        /* AssemblyRefOS */ {},
        /* File */ {C_U32, C_Str, C_Blob},
        /* ExportedType */ {C_U32, C_U32, C_Str, C_Str, coded(Coded::Implementation)},
        /* ManifestResource */ {C_U32, C_U32, C_Str, coded(Coded::Implementation)},
        /* NestedClass */ {T_TypeDef, T_TypeDef},
        /* GenericParam */ {C_U16, C_U16, coded(Coded::TypeOrMethodDef), C_Str},
        /* MethodSpec */ {coded(Coded::MethodDefOrRef), C_Blob},
        /* GenericParamConstraint */ {T_GenericParam, coded(Coded::TypeDefOrRef)},
        /* 0x2D-0x2F */ {}, {}, {},
        /* Document */ {C_Blob, C_Guid, C_Blob, C_Guid},
        /* MethodDebugInformation */ {T_Document, C_Blob},
    };
    return schemas[table];
}

void pad4(std::vector<uint8_t> &out)
{
    while (out.size() % 4) out.push_back(0);
}

// The string holds the full length, zero bytes included, so two blobs share a key only if all
// their bytes match.
std::string key_of(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

// Shifts the row number left and puts the table's tag in the low bits: row 3 of TypeRef as
// TypeDefOrRef is (3 << 2) | 1 = 13. A zero token gives the null index, and a table outside the
// list is an error.
uint32_t coded_index(Coded kind, uint32_t token)
{
    if (token == 0) return 0;
    const CodedInfo &info = coded_info(kind);
    for (size_t tag = 0; tag < info.tables.size(); tag++)
        if (info.tables[tag] == token_table(token)) return (token_row(token) << info.bits) | static_cast<uint32_t>(tag);
    fail({}, "internal: token of the wrong table for a coded index");
}

// Splits at the last dot, so "System.IO.Path" gives "System.IO" and "Path". A name whose last dot
// is its first or final character, such as ".ctor", stays whole with an empty namespace. ns must
// not be the same string as full, because it is assigned before name is cut out.
void split_name(const std::string &full, std::string &ns, std::string &name)
{
    size_t dot = full.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == full.size()) {
        ns.clear();
        name = full;
    } else {
        ns = full.substr(0, dot);
        name = full.substr(dot + 1);
    }
}

// Writes one, two or four bytes, high byte first, with the width marked in the top bits of the
// first: 0x7F is 7F, 0x80 is 80 80, and 0x4000 is C0 00 40 00. Values above 0x1FFFFFFF have no
// encoding and fail.
void put_compressed_u32(std::vector<uint8_t> &out, uint32_t v, SrcPos pos)
{
    if (v <= 0x7F) {
        out.push_back(static_cast<uint8_t>(v));
    } else if (v <= 0x3FFF) {
        out.push_back(static_cast<uint8_t>(0x80 | (v >> 8)));
        out.push_back(static_cast<uint8_t>(v));
    } else if (v <= 0x1FFFFFFF) {
        out.push_back(static_cast<uint8_t>(0xC0 | (v >> 24)));
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    } else {
        fail(pos, "value too large for a compressed integer");
    }
}

void put_compressed_i32(std::vector<uint8_t> &out, int32_t v, SrcPos pos)
{
    // Rotate the sign bit into bit 0 within the width the magnitude needs (II.23.2).
    uint32_t rotated;
    // In seven bits, 3 becomes 6 and -3 becomes 0x7B: shifting -3 left and masking gives 0x7A,
    // then the sign goes into bit 0.
    if (v >= -64 && v <= 63) {
        rotated = ((static_cast<uint32_t>(v) << 1) & 0x7F) | (v < 0 ? 1u : 0u);
    } else if (v >= -8192 && v <= 8191) {
        rotated = ((static_cast<uint32_t>(v) << 1) & 0x3FFF) | (v < 0 ? 1u : 0u);
    } else if (v >= -268435456 && v <= 268435455) {
        rotated = ((static_cast<uint32_t>(v) << 1) & 0x1FFFFFFF) | (v < 0 ? 1u : 0u);
    } else {
        fail(pos, "value too large for a compressed signed integer");
    }
    // The width must come from v and not from rotated. -8192 rotates to 1, which must be written
    // as 80 01; as the single byte 01 it would read back as -64.
    if (v >= -64 && v <= 63) {
        out.push_back(static_cast<uint8_t>(rotated));
    } else if (v >= -8192 && v <= 8191) {
        out.push_back(static_cast<uint8_t>(0x80 | (rotated >> 8)));
        out.push_back(static_cast<uint8_t>(rotated));
    } else {
        out.push_back(static_cast<uint8_t>(0xC0 | (rotated >> 24)));
        out.push_back(static_cast<uint8_t>(rotated >> 16));
        out.push_back(static_cast<uint8_t>(rotated >> 8));
        out.push_back(static_cast<uint8_t>(rotated));
    }
}

MetadataBuilder::MetadataBuilder() {}

// Equal strings share one entry, and the empty string is offset 0. Entries end with a NUL, so a
// NUL inside a name would cut it short for readers and is refused.
uint32_t MetadataBuilder::add_string(const std::string &s)
{
    if (s.empty()) return 0;
    if (s.find('\0') != std::string::npos) fail({}, "name contains a NUL character");
    auto it = string_index_.find(s);
    if (it != string_index_.end()) return it->second;
    uint32_t offset = static_cast<uint32_t>(strings_.size());
    strings_.insert(strings_.end(), s.begin(), s.end());
    strings_.push_back(0);
    string_index_.emplace(s, offset);
    return offset;
}

// The offset returned is that of the length prefix, not of the first data byte. Equal blobs share
// one entry, and an empty blob is offset 0.
uint32_t MetadataBuilder::add_blob(const std::vector<uint8_t> &b)
{
    if (b.empty()) return 0;
    std::string key = key_of(b);
    auto it = blob_index_.find(key);
    if (it != blob_index_.end()) return it->second;
    uint32_t offset = static_cast<uint32_t>(blobs_.size());
    put_compressed_u32(blobs_, static_cast<uint32_t>(b.size()));
    blobs_.insert(blobs_.end(), b.begin(), b.end());
    blob_index_.emplace(std::move(key), offset);
    return offset;
}

// Unlike the other heaps, an empty string gets a real entry here, 01 00. The stored length counts
// the marker byte as well: "A" is written as 03 41 00 00.
uint32_t MetadataBuilder::add_user_string(const std::vector<uint8_t> &utf16)
{
    std::string key = key_of(utf16);
    auto it = us_index_.find(key);
    if (it != us_index_.end()) return it->second;
    uint32_t offset = static_cast<uint32_t>(user_strings_.size());
    // An ldstr token has only 24 bits for the offset, so the start of an entry must fit in them.
    if (offset > 0xFFFFFF) fail({}, "too many user strings (#US heap above 16 MiB)");
    // The final byte marks strings needing more than 8-bit handling (II.24.2.4).
    uint8_t special = 0;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        uint8_t lo = utf16[i], hi = utf16[i + 1];
        if (hi != 0 || (lo >= 0x01 && lo <= 0x08) || (lo >= 0x0E && lo <= 0x1F) || lo == 0x27 || lo == 0x2D ||
            lo == 0x7F)
            special = 1;
    }
    put_compressed_u32(user_strings_, static_cast<uint32_t>(utf16.size() + 1));
    user_strings_.insert(user_strings_.end(), utf16.begin(), utf16.end());
    user_strings_.push_back(special);
    us_index_.emplace(std::move(key), offset);
    return offset;
}

void MetadataBuilder::set_mvid(const uint8_t mvid[16]) { std::memcpy(mvid_.data(), mvid, 16); }

// Returns the row number, which counts from 1 because 0 means no row. Values must already be heap
// offsets, row numbers or coded indexes; their count is checked only in tables_stream. Tokens keep
// 24 bits for the row, hence the limit.
uint32_t MetadataBuilder::add_row(Table table, std::vector<uint32_t> values)
{
    rows_[table].push_back(std::move(values));
    if (rows_[table].size() > 0xFFFFFF) fail({}, "too many rows in a metadata table");
    return static_cast<uint32_t>(rows_[table].size());
}

// Index widths depend on the final heap sizes and row counts, so this must run after everything
// has been added.
std::vector<uint8_t> MetadataBuilder::tables_stream() const
{
    bool wide_str = strings_.size() >= 0x10000, wide_blob = blobs_.size() >= 0x10000;
    // The #GUID heap is just mvid_, so two bytes are enough for its index.
    bool wide_guid = false;
    auto rows_of = [&](int t) { return static_cast<uint32_t>(rows_[t].size()); };
    auto width = [&](uint8_t col) -> int {
        if (col < T_Count) return rows_of(col) >= 0x10000 ? 4 : 2;
        switch (col) {
        case C_U16: return 2;
        case C_U32: return 4;
        case C_Str: return wide_str ? 4 : 2;
        case C_Guid: return wide_guid ? 4 : 2;
        case C_Blob: return wide_blob ? 4 : 2;
        default: {
            const CodedInfo &info = coded_info(static_cast<Coded>(col - C_Coded0));
            uint32_t most = 0;
            for (int t : info.tables)
                if (t >= 0 && rows_of(t) > most) most = rows_of(t);
            // The tag uses up part of the 16 bits. With two tag bits, 14 remain for the row, so
            // 16383 rows still fit in two bytes and 16384 need four. The largest table of the
            // group decides.
            return most >= (1u << (16 - info.bits)) ? 4 : 2;
        }
        }
    };
    std::vector<uint8_t> out;
    put_u32(out, 0);
    out.push_back(2);  // major version
    out.push_back(0);
    out.push_back(static_cast<uint8_t>((wide_str ? 1 : 0) | (wide_guid ? 2 : 0) | (wide_blob ? 4 : 0)));
    out.push_back(1);
    // Bit t is set if table t has rows. The row counts and then the rows follow in ascending table
    // order, and empty tables get no count, so all three loops must agree.
    uint64_t valid = 0;
    for (int t = 0; t < T_Count; t++)
        if (!rows_[t].empty()) valid |= 1ull << t;
    put_u64(out, valid);
    // Nothing here sorts: rows go out in the order they were added, so tables the format wants
    // sorted must be filled in key order.
    put_u64(out, sorted_);
    for (int t = 0; t < T_Count; t++)
        if (!rows_[t].empty()) put_u32(out, rows_of(t));
    for (int t = 0; t < T_Count; t++) {
        const std::vector<uint8_t> &cols = schema(t);
        for (const std::vector<uint32_t> &row : rows_[t]) {
            if (row.size() != cols.size()) fail({}, "internal: row of the wrong shape");
            for (size_t c = 0; c < cols.size(); c++) {
                if (width(cols[c]) == 4) put_u32(out, row[c]);
                else put_u16(out, row[c]);
            }
        }
    }
    pad4(out);
    return out;
}

// Joins the root header, the stream headers and the five streams into one block. mvid_offset is
// counted from the start of that block.
std::vector<uint8_t> MetadataBuilder::serialize(size_t &mvid_offset) const
{
    struct Stream {
        const char *name;
        std::vector<uint8_t> data;
    };
    std::vector<Stream> streams;
    streams.push_back({"#~", tables_stream()});
    // Padding goes on a copy, so the heap itself keeps its length and later offsets.
    std::vector<uint8_t> strings = strings_;
    pad4(strings);
    streams.push_back({"#Strings", std::move(strings)});
    std::vector<uint8_t> us = user_strings_;
    pad4(us);
    streams.push_back({"#US", std::move(us)});
    streams.push_back({"#GUID", std::vector<uint8_t>(mvid_.begin(), mvid_.end())});
    std::vector<uint8_t> blobs = blobs_;
    pad4(blobs);
    streams.push_back({"#Blob", std::move(blobs)});

    static const char version[] = "v4.0.30319";
    std::vector<uint8_t> root;
    put_u32(root, 0x424A5342);  // "BSJB"
    put_u16(root, 1);
    put_u16(root, 1);
    put_u32(root, 0);
    put_u32(root, 12);  // version string length, padded to 4
    // Sixteen bytes come before the version. Its ten characters end at 26, and two zeros bring the
    // size to 28.
    root.insert(root.end(), version, version + sizeof(version) - 1);
    while (root.size() < 16 + 12) root.push_back(0);
    put_u16(root, 0);  // flags
    put_u16(root, static_cast<uint32_t>(streams.size()));
    size_t header_size = root.size();
    // Stream offsets count from the root, so the size of all headers must be known before the
    // first is written. Each takes eight bytes plus its name with NUL, rounded up to four:
    // "#Strings" needs 8 + 12. The five add 76 to the 32 bytes before them, so "#~" starts at 108.
    for (const Stream &s : streams) {
        size_t name_len = std::strlen(s.name) + 1;
        header_size += 8 + ((name_len + 3) & ~size_t(3));
    }
    uint32_t offset = static_cast<uint32_t>(header_size);
    for (const Stream &s : streams) {
        put_u32(root, offset);
        put_u32(root, static_cast<uint32_t>(s.data.size()));
        size_t name_len = std::strlen(s.name) + 1;
        root.insert(root.end(), s.name, s.name + name_len);
        pad4(root);
        offset += static_cast<uint32_t>(s.data.size());
    }
    // The data must follow in the order of the headers, since their offsets were summed in that
    // order.
    for (const Stream &s : streams) {
        if (std::strcmp(s.name, "#GUID") == 0) mvid_offset = root.size();
        root.insert(root.end(), s.data.begin(), s.data.end());
    }
    return root;
}

} // namespace ilasm
