// A small, independent reader of the images vorn-ilasm writes, for the assembler's tests:
// PE headers, sections, the CLI header, the metadata streams and table rows decoded by
// column. It is written separately from the assembler's writer (its own table schema) so
// that a fault in one is not mirrored in the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm_test {

struct ImageSection {
    std::string name;
    uint32_t rva, virtual_size, raw_size, raw_offset;
};

struct Image {
    std::vector<uint8_t> bytes;
    bool pe32plus = false;
    uint16_t machine = 0, characteristics = 0;
    std::vector<ImageSection> sections;
    uint32_t cli_rva = 0, cli_size = 0;
    uint32_t metadata_rva = 0, metadata_size = 0, cli_flags = 0, entry_point = 0;
    uint32_t resources_rva = 0, resources_size = 0;
    size_t metadata_offset = 0;  // file offset of the metadata root
    std::string version;
    size_t strings = 0, strings_size = 0, us = 0, us_size = 0, blob = 0, blob_size = 0, guid = 0, guid_size = 0;
    size_t tables = 0, tables_size = 0;
    uint8_t heap_sizes = 0;
    uint64_t valid = 0, sorted = 0;
    uint32_t rows[64] = {};
    size_t table_base[64] = {};
    uint32_t row_size[64] = {};
    std::vector<int> col_width[64];
    std::string error;  // set when parsing failed
};

// Parses an image; on failure `error` is set.
Image read_image(const std::vector<uint8_t> &bytes);

// File offset of an RVA, or SIZE_MAX.
size_t rva_to_offset(const Image &img, uint32_t rva);

// One row (1-based) of a table, one value per column.
std::vector<uint32_t> table_row(const Image &img, int table, uint32_t row);
// Raw bytes of a row.
std::vector<uint8_t> table_row_bytes(const Image &img, int table, uint32_t row);

std::string heap_string(const Image &img, uint32_t index);
std::vector<uint8_t> heap_blob(const Image &img, uint32_t index);
std::u16string user_string(const Image &img, uint32_t index);

// Decodes one compressed unsigned integer at p; advances p. Returns false on truncation.
bool decode_compressed(const uint8_t *&p, const uint8_t *end, uint32_t &value);

// TypeDef row (1-based) of the class with the given namespace and name, or 0.
uint32_t find_typedef(const Image &img, const std::string &ns, const std::string &name);
// MethodDef row of the first method with that name in the class, or 0.
uint32_t find_method(const Image &img, uint32_t typedef_row, const std::string &name);

// Method body at an RVA: header fields, code and exception clauses.
struct MethodBody {
    bool tiny = false;
    uint16_t flags = 0, max_stack = 0;
    uint32_t code_size = 0, local_sig = 0;
    std::vector<uint8_t> header;        // raw header bytes
    std::vector<uint8_t> code;
    std::vector<uint8_t> sections;      // raw extra sections (exception data)
    struct Clause {
        uint32_t flags, try_offset, try_length, handler_offset, handler_length, extra;
    };
    std::vector<Clause> clauses;
    bool fat_sections = false;
};
bool read_method_body(const Image &img, uint32_t rva, MethodBody &body);

} // namespace ilasm_test
