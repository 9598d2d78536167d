// PE/COFF layout and headers (PE32 and PE32+).
#include "pe-writer.h"

#include "byte-output.h"
#include "diagnostics.h"

#include <cstring>

namespace ilasm {

namespace {

// Lays out and serialises a managed PE image in memory. write_pe_image has the .text bytes built
// first, because the import, entry point and metadata positions are known only afterwards. It then
// lists the sections in ascending RVA order, assigns their file offsets, and writes headers and
// contents front to back. The Directories record carries addresses from the builders to the
// optional header. Offsets inside .text become RVAs by adding text_rva and file offsets by adding
// the section's raw offset.
const uint8_t dos_header[128] = {
    0x4d, 0x5a, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
    0xb8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
    0x0e, 0x1f, 0xba, 0x0e, 0x00, 0xb4, 0x09, 0xcd, 0x21, 0xb8, 0x01, 0x4c, 0xcd, 0x21, 0x54, 0x68,
    0x69, 0x73, 0x20, 0x70, 0x72, 0x6f, 0x67, 0x72, 0x61, 0x6d, 0x20, 0x63, 0x61, 0x6e, 0x6e, 0x6f,
    0x74, 0x20, 0x62, 0x65, 0x20, 0x72, 0x75, 0x6e, 0x20, 0x69, 0x6e, 0x20, 0x44, 0x4f, 0x53, 0x20,
    0x6d, 0x6f, 0x64, 0x65, 0x2e, 0x0d, 0x0d, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// `a` must be a power of two, since the mask clears the low bits. For v = 0x201 and a = 0x200 the
// result is 0x400; exact multiples and zero stay unchanged.
uint32_t align_up(uint32_t v, uint32_t a) { return (v + a - 1) & ~(a - 1); }

// Holds a borrowed pointer to the contents, so the vector behind `bytes` must outlive the section.
// raw_size and raw_offset stay zero until the layout loop in write_pe_image sets them.
struct Section {
    char name[8];
    uint32_t rva, virtual_size, raw_size, raw_offset, characteristics;
    const std::vector<uint8_t> *bytes;
};

void put_section_header(std::vector<uint8_t> &out, const Section &s)
{
    out.insert(out.end(), s.name, s.name + 8);
    put_u32(out, s.virtual_size);
    put_u32(out, s.rva);
    put_u32(out, s.raw_size);
    put_u32(out, s.raw_offset);
    // Relocation and line-number pointers and counts, which apply to object files and stay zero in
    // an image. They bring the header to the 40 bytes that the headers_raw sum counts per section.
    put_u32(out, 0);
    put_u32(out, 0);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u32(out, s.characteristics);
}

// A zero RVA means the item is absent. A PE32+ image therefore keeps every field but cli_rva at
// zero, the entry point included.
struct Directories {
    uint32_t cli_rva = 0;
    uint32_t import_rva = 0, import_size = 0, iat_rva = 0, iat_size = 0, reloc_rva = 0, reloc_size = 0;
    uint32_t entry_rva = 0;
};

void put_optional_header(std::vector<uint8_t> &out, const PeLayout &l, const Section &text, uint32_t data_raw,
                         uint32_t data_rva, uint32_t image_size, uint32_t headers_size, const Directories &d)
{
    uint64_t base = l.image_base ? l.image_base : 0x400000;
    put_u16(out, l.pe32 ? 0x10B : 0x20B);
    out.push_back(8);  // linker version
    out.push_back(0);
    put_u32(out, text.raw_size);
    put_u32(out, data_raw);
    put_u32(out, 0);
    put_u32(out, d.entry_rva);  // the PE32 jump stub, or none
    put_u32(out, text.rva);
    // PE32 has a 4-byte data base followed by a 4-byte image base; PE32+ drops the former and
    // widens the latter. Both forms take 8 bytes, so the fields after them line up.
    if (l.pe32) {
        put_u32(out, data_rva ? data_rva : text.rva);
        put_u32(out, static_cast<uint32_t>(base));
    } else {
        put_u64(out, base);
    }
    put_u32(out, pe_section_alignment);
    put_u32(out, l.file_alignment);
    put_u16(out, 4);  // OS version
    put_u16(out, 0);
    put_u16(out, 0);  // image version
    put_u16(out, 0);
    put_u16(out, 4);  // subsystem version
    put_u16(out, 0);
    put_u32(out, 0);
    put_u32(out, image_size);
    put_u32(out, headers_size);
    put_u32(out, 0);  // checksum
    put_u16(out, l.subsystem);
    // PE32+ adds only 0x0020, high-entropy address randomisation. Both values allow the image to
    // be moved, which is why the absolute address in the PE32 stub needs a relocation.
    put_u16(out, l.pe32 ? 0x8540 : 0x8560);
    // Stack reserve and commit, then heap reserve and commit. Their width, 4 or 8 bytes each,
    // accounts for the 16 bytes between optional header sizes 224 and 240.
    uint64_t sizes[4] = {l.stack_reserve, 0x1000, 0x100000, 0x1000};
    for (uint64_t s : sizes) {
        if (l.pe32) put_u32(out, static_cast<uint32_t>(s));
        else put_u64(out, s);
    }
    put_u32(out, 0);
    put_u32(out, 16);
    // Slots are fixed by the PE format: 1 import, 5 base relocation, 12 import address table, 14
    // CLI header. Unset slots must still be written as zeros because the count above promises 16.
    uint32_t dirs[16][2] = {};
    dirs[1][0] = d.import_rva, dirs[1][1] = d.import_size;
    dirs[5][0] = d.reloc_rva, dirs[5][1] = d.reloc_size;
    dirs[12][0] = d.iat_rva, dirs[12][1] = d.iat_size;
    dirs[14][0] = d.cli_rva, dirs[14][1] = cli_header_size;
    for (auto &dir : dirs) {
        put_u32(out, dir[0]);
        put_u32(out, dir[1]);
    }
}

// Import directory, lookup table, hint/name entry and DLL name of the runtime-start import,
// then the stub "jmp [IAT]". The IAT itself (8 bytes) is at the start of .text.
void put_imports(std::vector<uint8_t> &text, uint32_t text_rva, uint64_t image_base, bool dll, Directories &d)
{
    while (text.size() % 4) text.push_back(0);
    // These offsets are computed before anything is appended, so the writes below must follow
    // exactly this order and these sizes. The 40 bytes are one 20-byte import descriptor plus an
    // all-zero one that ends the list.
    uint32_t import_at = static_cast<uint32_t>(text.size());
    uint32_t lookup_at = import_at + 40;
    uint32_t hint_at = lookup_at + 8;
    const char *entry = dll ? "_CorDllMain" : "_CorExeMain";
    // Skips the 2-byte hint and the entry name; both possible names are 11 characters plus the
    // terminating zero, hence 12.
    uint32_t name_at = hint_at + 2 + 12;
    put_u32(text, text_rva + lookup_at);  // import lookup table
    put_u32(text, 0);
    put_u32(text, 0);
    put_u32(text, text_rva + name_at);
    put_u32(text, text_rva);              // import address table
    text.resize(text.size() + 20, 0);   // terminating entry
    put_u32(text, text_rva + hint_at);
    put_u32(text, 0);
    put_u16(text, 0);
    text.insert(text.end(), entry, entry + 12);
    static const char dll_name[] = "mscoree.dll";
    text.insert(text.end(), dll_name, dll_name + sizeof(dll_name));
    while (text.size() % 4 != 2) text.push_back(0);
    // The padding leaves the stub at 2 modulo 4, so that the address operand after its two opcode
    // bytes is 4-byte aligned.
    d.entry_rva = text_rva + static_cast<uint32_t>(text.size());
    text.push_back(0xFF);
    text.push_back(0x25);
    // In 32-bit code this jump takes an absolute address, so the image base is included, unlike in
    // the RVAs above.
    put_u32(text, static_cast<uint32_t>(image_base) + text_rva);
    d.import_rva = text_rva + import_at;
    d.import_size = 40;
    d.iat_rva = text_rva;
    // One 4-byte entry and its zero terminator, which is already there because build_text
    // zero-fills the start of .text.
    d.iat_size = 8;
    // The IAT entry points at the same hint/name entry as the lookup table.
    text[0] = static_cast<uint8_t>(text_rva + hint_at);
    text[1] = static_cast<uint8_t>((text_rva + hint_at) >> 8);
    text[2] = static_cast<uint8_t>((text_rva + hint_at) >> 16);
    text[3] = static_cast<uint8_t>((text_rva + hint_at) >> 24);
}

std::vector<uint8_t> build_text(const PeContents &c, const PeLayout &l, uint32_t text_rva, uint32_t &metadata_start,
                                Directories &d)
{
    // PE32 reserves 8 bytes for the import address table ahead of the CLI header. pe_il_rva
    // repeats this sum, so the two must change together or method body RVAs will be wrong.
    uint32_t cli_at = l.pe32 ? 8 : 0;
    d.cli_rva = text_rva + cli_at;
    std::vector<uint8_t> text(cli_at + cli_header_size, 0);
    text.insert(text.end(), c.il.begin(), c.il.end());
    while (text.size() % 8) text.push_back(0);
    uint32_t resources_start = static_cast<uint32_t>(text.size());
    text.insert(text.end(), c.resources.begin(), c.resources.end());
    while (text.size() % 4) text.push_back(0);
    metadata_start = static_cast<uint32_t>(text.size());
    text.insert(text.end(), c.metadata.begin(), c.metadata.end());
    if (l.pe32) put_imports(text, text_rva, l.image_base ? l.image_base : 0x400000, l.dll, d);
    if (text.size() > 0x7FFF0000u) fail({}, "image too large");

    // Built last because it needs the metadata and resource positions, then copied over the zeroed
    // space reserved for it. Directories not written here stay zero.
    std::vector<uint8_t> cli;
    put_u32(cli, cli_header_size);
    put_u16(cli, 2);
    put_u16(cli, 5);
    put_u32(cli, text_rva + metadata_start);
    put_u32(cli, static_cast<uint32_t>(c.metadata.size()));
    put_u32(cli, l.corflags);
    put_u32(cli, c.entry_point);
    put_u32(cli, c.resources.empty() ? 0 : text_rva + resources_start);
    put_u32(cli, static_cast<uint32_t>(c.resources.size()));
    cli.resize(cli_header_size, 0);
    std::memcpy(text.data() + cli_at, cli.data(), cli_header_size);
    return text;
}

// Base relocation block for the 32-bit address in the stub.
std::vector<uint8_t> build_relocations(uint32_t stub_rva)
{
    std::vector<uint8_t> reloc;
    // Steps over the two opcode bytes to the address itself. A stub at 0x2512 gives target 0x2514,
    // so the block covers page 0x2000 and its entry is 0x3514: type 3, a full 32-bit fixup, at
    // offset 0x514.
    uint32_t target = stub_rva + 2;
    put_u32(reloc, target & ~0xFFFu);
    // An 8-byte block header, one 2-byte entry and a 2-byte padding entry that keeps the block a
    // multiple of 4.
    put_u32(reloc, 12);
    put_u16(reloc, 0x3000 | (target & 0xFFF));
    put_u16(reloc, 0);
    return reloc;
}

} // namespace

uint32_t pe_text_rva(const PeLayout &layout)
{
    // Without field data .text takes the first section slot. Otherwise 0x10 bytes of data occupy a
    // whole 0x2000 step and .text starts at 0x4000. data_size must match the size of the data
    // later passed to write_pe_image, which places .sdata from the contents.
    if (layout.data_size == 0) return pe_first_section_rva;
    return pe_first_section_rva + align_up(layout.data_size, pe_section_alignment);
}

uint32_t pe_il_rva(const PeLayout &layout) { return pe_text_rva(layout) + (layout.pe32 ? 8 : 0) + cli_header_size; }

std::vector<uint8_t> write_pe_image(const PeLayout &l, const PeContents &c, size_t &metadata_offset)
{
    if (l.pe32 && l.image_base > 0xFFFFFFFFull) fail({}, "image base too large for PE32");
    uint32_t text_rva = pe_text_rva(l);
    uint32_t metadata_start = 0;
    Directories dirs;
    std::vector<uint8_t> text = build_text(c, l, text_rva, metadata_start, dirs);
    std::vector<uint8_t> reloc;
    // Must follow build_text, which sets entry_rva through put_imports.
    if (l.pe32) reloc = build_relocations(dirs.entry_rva);

    std::vector<Section> sections;
    if (!c.data.empty()) sections.push_back({{'.', 's', 'd', 'a', 't', 'a', 0, 0}, pe_first_section_rva,
                                             static_cast<uint32_t>(c.data.size()), 0, 0, 0xC0000040, &c.data});
    sections.push_back({{'.', 't', 'e', 'x', 't', 0, 0, 0}, text_rva, static_cast<uint32_t>(text.size()), 0, 0,
                        0x60000020, &text});
    // An index is kept rather than a reference, because adding .reloc may reallocate the vector.
    size_t text_index = sections.size() - 1;
    if (!reloc.empty()) {
        uint32_t reloc_rva = align_up(text_rva + static_cast<uint32_t>(text.size()), pe_section_alignment);
        sections.push_back({{'.', 'r', 'e', 'l', 'o', 'c', 0, 0}, reloc_rva, static_cast<uint32_t>(reloc.size()), 0, 0,
                            0x42000040, &reloc});
        dirs.reloc_rva = reloc_rva;
        dirs.reloc_size = static_cast<uint32_t>(reloc.size());
    }
    uint32_t optional_size = l.pe32 ? 224 : 240;
    // DOS header, signature, COFF header, optional header and section table. PE32 with .text and
    // .reloc gives 128 + 4 + 20 + 224 + 80 = 456, which rounds up to 512 at the default file
    // alignment.
    uint32_t headers_raw = 128 + 4 + 20 + optional_size + 40 * static_cast<uint32_t>(sections.size());
    uint32_t headers_size = align_up(headers_raw, l.file_alignment);
    uint32_t file_pos = headers_size;
    for (Section &s : sections) {
        s.raw_offset = file_pos;
        // virtual_size keeps the exact length while the file size is padded: 0x500 bytes of
        // content take 0x600 at alignment 0x200.
        s.raw_size = align_up(s.virtual_size, l.file_alignment);
        file_pos += s.raw_size;
    }
    const Section &text_section = sections[text_index];
    uint32_t data_raw = 0;
    for (size_t i = 0; i < sections.size(); i++)
        if (i != text_index) data_raw += sections[i].raw_size;
    const Section &last = sections.back();
    // Relies on the last section having the highest RVA. With only .text at 0x2000 and 0x500 bytes
    // long, 0x2500 rounds up to 0x4000.
    uint32_t image_size = align_up(last.rva + last.virtual_size, pe_section_alignment);

    std::vector<uint8_t> image;
    image.reserve(headers_size + file_pos);
    image.resize(sizeof(dos_header));
    std::memcpy(image.data(), dos_header, sizeof(dos_header));
    put_u32(image, 0x00004550);  // "PE\0\0"
    put_u16(image, l.pe32 ? 0x14C : 0x8664);
    put_u16(image, static_cast<uint32_t>(sections.size()));
    put_u32(image, 0);  // timestamp: fixed for reproducible output
    put_u32(image, 0);
    put_u32(image, 0);
    put_u16(image, optional_size);
    put_u16(image, 0x0002 | (l.pe32 ? 0x0100 : 0x0020) | (l.dll ? 0x2000 : 0));
    put_optional_header(image, l, text_section, data_raw, c.data.empty() ? 0 : pe_first_section_rva, image_size,
                        headers_size, dirs);
    for (const Section &s : sections) put_section_header(image, s);
    image.resize(headers_size, 0);
    // Sections follow each other without gaps in the order their offsets were assigned, so the
    // image already ends at raw_offset when each one is appended.
    for (const Section &s : sections) {
        image.insert(image.end(), s.bytes->begin(), s.bytes->end());
        image.resize(s.raw_offset + s.raw_size, 0);
    }
    metadata_offset = text_section.raw_offset + metadata_start;
    return image;
}

} // namespace ilasm
