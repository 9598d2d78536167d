// Byte-level builders for debug-information tests: portable debug data (a bare metadata root
// with the "#Pdb" stream and the Document, MethodDebugInformation and CustomDebugInformation
// tables), sequence-point blobs record by record, and assembly images whose PE debug directory
// carries CodeView, embedded (raw deflate) and checksum entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pe-image-builder.h"

namespace pdb_test {

using pe_builder::Bytes;

// ECMA-335 compressed unsigned and signed integers.
void put_compressed(Bytes &out, uint32_t value);
void put_compressed_signed(Bytes &out, int32_t value);

// A sequence-point blob, written record by record.
struct SeqPointsBlob {
    Bytes bytes;
    bool first = true;
    bool seen_visible = false;
    int32_t line = 0, column = 0;

    explicit SeqPointsBlob(uint32_t initial_document = 0); // 0: the row names the document
    SeqPointsBlob &visible(uint32_t delta_il, int32_t line, int32_t column, uint32_t delta_lines = 0,
                           int32_t delta_columns = 1);
    SeqPointsBlob &hidden(uint32_t delta_il);
    SeqPointsBlob &document(uint32_t row);
};

struct Document {
    std::vector<std::string> parts;
    char separator = '/';
};

struct MethodDebug {
    uint32_t document = 0; // 0: the blob's initial document
    Bytes seq_points;      // empty: no blob
};

struct CustomDebug {
    uint32_t method_row;
    uint8_t kind[16];
    Bytes value;
};

// The GUID a PdbSpec carries unless a test sets another.
inline constexpr uint8_t kGuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

struct PdbSpec {
    uint8_t guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; // kGuid
    uint32_t stamp = 0x12345678;
    uint32_t method_defs = 4; // MethodDef rows of the assembly
    std::vector<Document> documents;
    std::vector<MethodDebug> methods;
    std::vector<CustomDebug> custom;
};

extern const uint8_t kAsyncKind[16];

// The bare metadata root of portable debug data.
Bytes build_pdb(const PdbSpec &blueprint);

// Raw deflate (no zlib header) of bytes.
Bytes deflate_raw(const Bytes &bytes);

struct DebugEntry {
    uint32_t type;
    uint16_t major, minor;
    uint32_t timestamp;
    Bytes data;
};

DebugEntry codeview_entry(const uint8_t *guid, uint32_t stamp, const std::string &path, int32_t age = 1);
// An embedded entry: "MPDB", the declared size, the deflated bytes.
DebugEntry embedded_entry(const Bytes &pdb, uint32_t declared_size = 0);
DebugEntry checksum_entry(const std::string &algorithm, const Bytes &sum);

// A minimal assembly image whose debug directory lists the entries, in order; a non-zero
// override replaces the directory size written into the PE header.
Bytes image_with_debug_directory(const std::vector<DebugEntry> &entries, uint32_t directory_size_override = 0);

} // namespace pdb_test
