// Byte-level writer of PE/CLI images for tests: a DOS header, a PE32 or PE32+ header with one
// ".text" section holding the CLI header, caller-supplied body bytes (method bodies, field
// data, resources) and a metadata root with any set of streams. Row data of the tables stream
// is given as raw bytes, so any layout, valid or not, can be written; the answer also reports
// where each part landed, so tests can corrupt single fields afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pe_builder {

using Bytes = std::vector<uint8_t>;

void put16(Bytes &out, uint16_t value);
void put32(Bytes &out, uint32_t value);
void put64(Bytes &out, uint64_t value);
void set16(Bytes &out, size_t at, uint16_t value);
void set32(Bytes &out, size_t at, uint32_t value);
uint32_t get32(const Bytes &in, size_t at);

// The "#~" stream: header, row counts of the present tables, then the given row bytes
// concatenated in table order.
struct TablesSpec {
    uint8_t heap_sizes = 0;
    std::map<uint32_t, uint32_t> rows;       // table id (may exceed 0x37) -> row count
    std::map<uint32_t, Bytes> row_data;      // table id -> its rows, already encoded
};
Bytes build_tables_stream(const TablesSpec &blueprint);

struct Stream {
    std::string name;
    Bytes data;
};

// Heaps whose entries the tests add and refer to by the returned index.
struct Heaps {
    Bytes strings{0};
    Bytes blob{0};
    Bytes us{0};
    Bytes guid;
    uint32_t add_string(const std::string &text);
    uint32_t add_blob(const Bytes &data);
    uint32_t add_guid(const Bytes &sixteen);
};

struct MetadataSpec {
    std::string version = "v4.0.30319";
    std::vector<Stream> streams;
};
// The metadata root "BSJB" with its stream headers and streams.
Bytes build_metadata(const MetadataSpec &blueprint);
// The usual five streams: "#~", "#Strings", "#US", "#GUID" (one GUID when empty), "#Blob".
MetadataSpec standard_metadata(const TablesSpec &tables, const Heaps &heaps);

struct ImageSpec {
    bool pe32_plus = false;
    uint64_t stack_reserve = 0x100000;
    uint64_t image_base = 0x400000;
    Bytes body;       // placed right after the CLI header; see Layout::body_rva
    Bytes metadata;   // a root built with build_metadata
    uint32_t entry_point_token = 0;
    uint32_t resources_offset_in_body = 0; // resources directory inside body (size 0: none)
    uint32_t resources_size = 0;
};

struct Layout {
    uint32_t pe_offset;
    uint32_t section_table_offset;
    uint32_t section_file_offset;
    uint32_t section_rva;
    uint32_t cli_header_offset; // file offset
    uint32_t body_rva;
    uint32_t body_offset;       // file offset
    uint32_t metadata_offset;   // file offset
    uint32_t metadata_rva;
};

constexpr uint32_t kSectionRva = 0x2000;
// Body RVA: the CLI header is 72 bytes, padded so the body starts 8-byte aligned.
constexpr uint32_t kBodyRva = kSectionRva + 72;

Bytes build_image(const ImageSpec &blueprint, Layout *layout = nullptr);

// A minimal valid image: a Module row, a "<Module>" TypeDef, and the given extra bytes.
Bytes minimal_image(bool pe32_plus = false, Layout *layout = nullptr);

} // namespace pe_builder
