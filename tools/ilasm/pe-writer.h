// PE/COFF image writer: DOS stub, PE32 or PE32+ headers, an optional .sdata section for
// field data and a .text section holding the CLI header, method bodies, resources and
// metadata. A PE32 image also gets the runtime-start import (_CorExeMain/_CorDllMain of
// mscoree.dll), its jump stub as entry point and a .reloc section for the stub; a PE32+
// image has none of these. The timestamp is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ilasm {

struct PeLayout {
    bool pe32 = false;
    bool dll = true;
    uint32_t file_alignment = 0x200;
    uint64_t image_base = 0;           // 0: the default for the format
    uint16_t subsystem = 3;
    uint64_t stack_reserve = 0x100000;
    uint32_t corflags = 1;
    uint32_t data_size = 0;            // bytes of .data (placed first, at section_rva(0))
};

constexpr uint32_t pe_section_alignment = 0x2000;
constexpr uint32_t pe_first_section_rva = 0x2000;
constexpr uint32_t cli_header_size = 72;

// RVA of the .text section for a layout (after .sdata when there is field data).
uint32_t pe_text_rva(const PeLayout &layout);
// RVA where the method bodies start (after the import address table and the CLI header).
uint32_t pe_il_rva(const PeLayout &layout);

struct PeContents {
    std::vector<uint8_t> data;         // .sdata contents
    std::vector<uint8_t> il;           // at pe_il_rva
    std::vector<uint8_t> resources;
    std::vector<uint8_t> metadata;
    uint32_t entry_point = 0;
};

// The complete image. `metadata_offset` receives the file offset of the metadata root.
std::vector<uint8_t> write_pe_image(const PeLayout &layout, const PeContents &contents, size_t &metadata_offset);

} // namespace ilasm
