// Metadata stream writer: the four heaps (#Strings, #US, #Blob, #GUID), the table rows
// and their serialisation into a metadata root with a compressed "#~" stream. Heap and
// index widths are chosen from the final sizes exactly as a reader computes them, so rows
// are stored as plain 32-bit values until the end.
#pragma once

#include "diagnostics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ilasm {

enum Table : uint8_t {
    T_Module = 0x00, T_TypeRef = 0x01, T_TypeDef = 0x02, T_Field = 0x04, T_MethodDef = 0x06,
    T_Param = 0x08, T_InterfaceImpl = 0x09, T_MemberRef = 0x0A, T_Constant = 0x0B,
    T_CustomAttribute = 0x0C, T_FieldMarshal = 0x0D, T_DeclSecurity = 0x0E, T_ClassLayout = 0x0F,
    T_FieldLayout = 0x10, T_StandAloneSig = 0x11, T_EventMap = 0x12, T_Event = 0x14,
    T_PropertyMap = 0x15, T_Property = 0x17, T_MethodSemantics = 0x18, T_MethodImpl = 0x19,
    T_ModuleRef = 0x1A, T_TypeSpec = 0x1B, T_ImplMap = 0x1C, T_FieldRVA = 0x1D, T_Assembly = 0x20,
    T_AssemblyRef = 0x23, T_File = 0x26, T_ExportedType = 0x27, T_ManifestResource = 0x28,
    T_NestedClass = 0x29, T_GenericParam = 0x2A, T_MethodSpec = 0x2B, T_GenericParamConstraint = 0x2C,
    T_Document = 0x30, T_MethodDebugInformation = 0x31, // debug tables kept in the image itself
    T_Count = 0x32,
};

enum class Coded : uint8_t {
    TypeDefOrRef, HasConstant, HasCustomAttribute, HasFieldMarshal, HasDeclSecurity, MemberRefParent,
    HasSemantics, MethodDefOrRef, MemberForwarded, Implementation, CustomAttributeType,
    ResolutionScope, TypeOrMethodDef,
};

inline uint32_t make_token(uint8_t table, uint32_t row) { return (static_cast<uint32_t>(table) << 24) | row; }
inline uint8_t token_table(uint32_t token) { return static_cast<uint8_t>(token >> 24); }
inline uint32_t token_row(uint32_t token) { return token & 0xFFFFFF; }

// Coded index value of `token` (0 for a null token). The token's table must belong to `kind`.
uint32_t coded_index(Coded kind, uint32_t token);

// Splits a dotted full type name at its last dot into the namespace and name columns; a
// name without an inner dot has an empty namespace.
void split_name(const std::string &full, std::string &ns, std::string &name);

// Appends a compressed unsigned integer (II.23.2); values above 0x1FFFFFFF are an error.
void put_compressed_u32(std::vector<uint8_t> &out, uint32_t value, SrcPos pos = {});
// Appends a compressed signed integer (array lower bounds).
void put_compressed_i32(std::vector<uint8_t> &out, int32_t value, SrcPos pos = {});

class MetadataBuilder {
public:
    MetadataBuilder();

    uint32_t add_string(const std::string &s);          // #Strings offset
    uint32_t add_blob(const std::vector<uint8_t> &b);   // #Blob offset
    uint32_t add_user_string(const std::vector<uint8_t> &utf16le);  // #US offset
    void set_mvid(const uint8_t mvid[16]);

    // Appends a row; returns its 1-based row number.
    uint32_t add_row(Table table, std::vector<uint32_t> values);
    std::vector<std::vector<uint32_t>> &rows(Table table) { return rows_[table]; }
    uint32_t row_count(Table table) const { return static_cast<uint32_t>(rows_[table].size()); }

    // Tables whose rows the caller sorted (the Sorted mask of the tables stream).
    void mark_sorted(Table table) { sorted_ |= 1ull << table; }

    // The complete metadata root (II.24.2.1) with its streams. `mvid_offset` receives the
    // offset of the module GUID inside the result.
    std::vector<uint8_t> serialize(size_t &mvid_offset) const;

private:
    std::vector<uint8_t> tables_stream() const;

    std::vector<uint8_t> strings_{0};
    std::vector<uint8_t> blobs_{0};
    std::vector<uint8_t> user_strings_{0};
    std::array<uint8_t, 16> mvid_{};
    std::unordered_map<std::string, uint32_t> string_index_;
    std::unordered_map<std::string, uint32_t> blob_index_;
    std::unordered_map<std::string, uint32_t> us_index_;
    std::vector<std::vector<uint32_t>> rows_[T_Count];
    uint64_t sorted_ = 0;
};

} // namespace ilasm
