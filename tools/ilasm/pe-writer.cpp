// PE/COFF layout and headers (PE32 and PE32+).
#include "pe-writer.h"

#include "diagnostics.h"

#include <cstring>

namespace ilasm {

namespace {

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

uint32_t align_up(uint32_t v, uint32_t a) { return (v + a - 1) & ~(a - 1); }

void put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put64(std::vector<uint8_t> &out, uint64_t v)
{
    for (int i = 0; i < 8; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Section {
    char name[8];
    uint32_t rva, virtual_size, raw_size, raw_offset, characteristics;
    const std::vector<uint8_t> *bytes;
};

void put_section_header(std::vector<uint8_t> &out, const Section &s)
{
    out.insert(out.end(), s.name, s.name + 8);
    put32(out, s.virtual_size);
    put32(out, s.rva);
    put32(out, s.raw_size);
    put32(out, s.raw_offset);
    put32(out, 0);
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, s.characteristics);
}

void put_optional_header(std::vector<uint8_t> &out, const PeLayout &l, const Section &text, uint32_t data_raw,
                         uint32_t data_rva, uint32_t image_size, uint32_t headers_size, uint32_t cli_rva)
{
    uint64_t base = l.image_base ? l.image_base : 0x400000;
    put16(out, l.pe32 ? 0x10B : 0x20B);
    out.push_back(8);  // linker version
    out.push_back(0);
    put32(out, text.raw_size);
    put32(out, data_raw);
    put32(out, 0);
    put32(out, 0);          // no native entry point
    put32(out, text.rva);
    if (l.pe32) {
        put32(out, data_rva ? data_rva : text.rva);
        put32(out, static_cast<uint32_t>(base));
    } else {
        put64(out, base);
    }
    put32(out, pe_section_alignment);
    put32(out, l.file_alignment);
    put16(out, 4);  // OS version
    put16(out, 0);
    put16(out, 0);  // image version
    put16(out, 0);
    put16(out, 4);  // subsystem version
    put16(out, 0);
    put32(out, 0);
    put32(out, image_size);
    put32(out, headers_size);
    put32(out, 0);  // checksum
    put16(out, l.subsystem);
    put16(out, l.pe32 ? 0x8540 : 0x8560);
    uint64_t sizes[4] = {l.stack_reserve, 0x1000, 0x100000, 0x1000};
    for (uint64_t s : sizes) {
        if (l.pe32) put32(out, static_cast<uint32_t>(s));
        else put64(out, s);
    }
    put32(out, 0);
    put32(out, 16);
    for (int i = 0; i < 16; i++) {
        put32(out, i == 14 ? cli_rva : 0);
        put32(out, i == 14 ? cli_header_size : 0);
    }
}

std::vector<uint8_t> build_text(const PeContents &c, uint32_t text_rva, uint32_t corflags, uint32_t &metadata_start)
{
    std::vector<uint8_t> text(cli_header_size, 0);
    text.insert(text.end(), c.il.begin(), c.il.end());
    while (text.size() % 8) text.push_back(0);
    uint32_t resources_start = static_cast<uint32_t>(text.size());
    text.insert(text.end(), c.resources.begin(), c.resources.end());
    while (text.size() % 4) text.push_back(0);
    metadata_start = static_cast<uint32_t>(text.size());
    text.insert(text.end(), c.metadata.begin(), c.metadata.end());
    if (text.size() > 0x7FFF0000u) fail({}, "image too large");

    std::vector<uint8_t> cli;
    put32(cli, cli_header_size);
    put16(cli, 2);
    put16(cli, 5);
    put32(cli, text_rva + metadata_start);
    put32(cli, static_cast<uint32_t>(c.metadata.size()));
    put32(cli, corflags);
    put32(cli, c.entry_point);
    put32(cli, c.resources.empty() ? 0 : text_rva + resources_start);
    put32(cli, static_cast<uint32_t>(c.resources.size()));
    cli.resize(cli_header_size, 0);
    std::memcpy(text.data(), cli.data(), cli_header_size);
    return text;
}

} // namespace

uint32_t pe_text_rva(const PeLayout &layout)
{
    if (layout.data_size == 0) return pe_first_section_rva;
    return pe_first_section_rva + align_up(layout.data_size, pe_section_alignment);
}

std::vector<uint8_t> write_pe_image(const PeLayout &l, const PeContents &c, size_t &metadata_offset)
{
    if (l.pe32 && l.image_base > 0xFFFFFFFFull) fail({}, "image base too large for PE32");
    uint32_t text_rva = pe_text_rva(l);
    uint32_t metadata_start = 0;
    std::vector<uint8_t> text = build_text(c, text_rva, l.corflags, metadata_start);

    std::vector<Section> sections;
    if (!c.data.empty()) sections.push_back({{'.', 's', 'd', 'a', 't', 'a', 0, 0}, pe_first_section_rva,
                                             static_cast<uint32_t>(c.data.size()), 0, 0, 0xC0000040, &c.data});
    sections.push_back({{'.', 't', 'e', 'x', 't', 0, 0, 0}, text_rva, static_cast<uint32_t>(text.size()), 0, 0,
                        0x60000020, &text});
    uint32_t optional_size = l.pe32 ? 224 : 240;
    uint32_t headers_raw = 128 + 4 + 20 + optional_size + 40 * static_cast<uint32_t>(sections.size());
    uint32_t headers_size = align_up(headers_raw, l.file_alignment);
    uint32_t file_pos = headers_size;
    for (Section &s : sections) {
        s.raw_offset = file_pos;
        s.raw_size = align_up(s.virtual_size, l.file_alignment);
        file_pos += s.raw_size;
    }
    const Section &text_section = sections.back();
    uint32_t data_raw = sections.size() > 1 ? sections[0].raw_size : 0;
    uint32_t image_size = align_up(text_section.rva + text_section.virtual_size, pe_section_alignment);

    std::vector<uint8_t> image;
    image.reserve(headers_size + file_pos);
    image.resize(sizeof(dos_header));
    std::memcpy(image.data(), dos_header, sizeof(dos_header));
    put32(image, 0x00004550);  // "PE\0\0"
    put16(image, l.pe32 ? 0x14C : 0x8664);
    put16(image, static_cast<uint32_t>(sections.size()));
    put32(image, 0);  // timestamp: fixed for reproducible output
    put32(image, 0);
    put32(image, 0);
    put16(image, optional_size);
    put16(image, 0x0002 | (l.pe32 ? 0x0100 : 0x0020) | (l.dll ? 0x2000 : 0));
    put_optional_header(image, l, text_section, data_raw, sections.size() > 1 ? pe_first_section_rva : 0,
                        image_size, headers_size, text_rva);
    for (const Section &s : sections) put_section_header(image, s);
    image.resize(headers_size, 0);
    for (const Section &s : sections) {
        image.insert(image.end(), s.bytes->begin(), s.bytes->end());
        image.resize(s.raw_offset + s.raw_size, 0);
    }
    metadata_offset = text_section.raw_offset + metadata_start;
    return image;
}

} // namespace ilasm
