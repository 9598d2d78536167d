// Turns a parsed Program into metadata tables, method bodies, field data and resources.
// Names are resolved here: classes to TypeDef/TypeRef/TypeSpec tokens, methods and fields
// to definitions of this module or to MemberRefs. The image layout is fixed in advance
// (bodies start at `il_rva`, .data contents at `data_rva`), so RVAs are final when rows
// are written.
#pragma once

#include "metadata-writer.h"
#include "module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm {

struct EmitOptions {
    bool dll = true;
    std::string output_name = "out.dll";   // default module name
};

struct EmitResult {
    MetadataBuilder metadata;
    std::vector<uint8_t> il;          // method bodies, placed at il_rva
    std::vector<uint8_t> resources;   // embedded manifest resources
    uint32_t entry_point = 0;         // token or 0
};

// Builds everything for an image whose method bodies start at `il_rva` and whose .data
// contents start at `data_rva`. Throws AsmError.
void emit_program(const Program &program, const EmitOptions &options, uint32_t il_rva, uint32_t data_rva,
                  EmitResult &result);

} // namespace ilasm
