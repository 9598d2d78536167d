// The raw-byte walk behind vorn-metadump's "not a valid image" line (see image-diagnosis.h).
// PE offsets are those of ECMA-335 Partition II, 25: the optional header follows the 20-byte
// file header, its CLI directory entry is the fifteenth, and section headers are 40 bytes.
#include "image-diagnosis.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Sentinel for "no section holds this RVA". Zero would not do, since file offset 0 can be computed
// from section headers, so callers compare with this value before they read anything.
constexpr uint32_t NO_OFFSET = 0xFFFFFFFFu;

// The whole file in memory. The u16 and u32 readers do no bounds check of their own, so a caller
// has to cover the range with has() or a length test first.
struct Raw {
    std::vector<uint8_t> bytes;

    // Written as a subtraction so that a huge size cannot wrap the sum: the first test guarantees
    // that bytes.size() - at does not underflow. With 100 bytes, has(96, 4) holds and has(97, 4)
    // does not.
    bool has(uint64_t at, uint64_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
    // Bytes are assembled low byte first, so the result depends on neither the host's byte order
    // nor alignment: 4D 5A reads as 0x5A4D.
    uint32_t u16(uint64_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
    uint32_t u32(uint64_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

struct Sections {
    uint64_t table = 0;
    uint32_t count = 0;
};

std::string text(const char *format, uint64_t a, uint64_t b = 0)
{
    char buf[160];
    snprintf(buf, sizeof buf, format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return buf;
}

// The file offset of an RVA through the section headers, or NO_OFFSET.
uint32_t file_offset(const Raw &raw, const Sections &sections, uint32_t rva)
{
    for (uint32_t i = 0; i < sections.count; i++) {
        // These reads are unchecked here; check_pe has already verified that each of the count
        // headers lies inside the file.
        uint64_t at = sections.table + uint64_t(i) * 40;
        uint32_t va = raw.u32(at + 12), raw_size = raw.u32(at + 16), raw_ptr = raw.u32(at + 20);
        // The range test uses the section's raw size, so an RVA in a part with no bytes in the
        // file counts as unmapped. With va 0x2000, raw size 0x400 and raw pointer 0x200, RVA
        // 0x2008 gives offset 0x208.
        if (rva >= va && uint64_t(rva) < uint64_t(va) + raw_size)
            return rva - va + raw_ptr;
    }
    return NO_OFFSET;
}

// The PE headers; on success the section table and the CLI directory's RVA.
std::string check_pe(const Raw &raw, Sections *sections, uint32_t *cli_rva)
{
    // This minimum also covers the fixed read at 0x3C below.
    if (raw.bytes.size() < 128)
        return text("the file is %llu bytes long, shorter than the 128 bytes of the DOS and PE headers",
                    raw.bytes.size());
    if (raw.bytes[0] != 'M' || raw.bytes[1] != 'Z')
        return "the file does not start with the \"MZ\" signature";
    uint32_t pe = raw.u32(0x3C);
    // 24 bytes of signature and file header plus the 2-byte magic, which is read before the
    // optional header's full size is known.
    if (!raw.has(pe, 24 + 2))
        return text("the PE header at 0x%llx lies beyond the end of the file", pe);
    if (memcmp(&raw.bytes[pe], "PE\0\0", 4) != 0)
        return text("no \"PE\" signature at 0x%llx", pe);
    uint32_t optional_size = raw.u16(pe + 20), magic = raw.u16(pe + 24);
    if (magic != 0x10B && magic != 0x20B)
        return text("unknown optional header magic 0x%llx", magic);
    // Both sizes include sixteen 8-byte data directories. The CLI entry is the second to last, so
    // it starts 16 bytes before the end of the header, whichever magic is used.
    uint32_t expected = magic == 0x10B ? 224 : 240;
    if (optional_size != expected || !raw.has(pe + 24, expected))
        return text("the optional header of magic 0x%llx is %llu bytes or runs past the end of the file", magic,
                    optional_size);
    sections->table = pe + 24 + uint64_t(optional_size);
    sections->count = raw.u16(pe + 6);
    for (uint32_t i = 0; i < sections->count; i++)
        if (!raw.has(sections->table + uint64_t(i) * 40, 40))
            return text("section header %llu lies beyond the end of the file", i);
    *cli_rva = raw.u32(pe + 24 + optional_size - 16);
    return "";
}

// The CLI header and the metadata block it names; on success the block's offset and size.
std::string check_cli(const Raw &raw, const Sections &sections, uint32_t cli_rva, uint32_t *md_at, uint32_t *md_size)
{
    uint32_t cli = file_offset(raw, sections, cli_rva);
    if (cli == NO_OFFSET)
        return text("the CLI header RVA 0x%llx lies in no section", cli_rva);
    if (!raw.has(cli, 72))
        return text("the CLI header at 0x%llx runs past the end of the file", cli);
    uint32_t md_rva = raw.u32(cli + 8);
    *md_size = raw.u32(cli + 12);
    *md_at = file_offset(raw, sections, md_rva);
    if (*md_at == NO_OFFSET)
        return text("the metadata RVA 0x%llx lies in no section", md_rva);
    if (!raw.has(*md_at, *md_size))
        return text("the metadata at 0x%llx (0x%llx bytes) runs past the end of the file", *md_at, *md_size);
    return "";
}

// The metadata root and stream headers; a bare metadata root (a portable PDB) needs no #GUID.
std::string check_streams(const Raw &raw, uint32_t md_at, uint32_t md_size, bool bare)
{
    // The size test comes first so that the signature and the length field at offset 12 are inside
    // the block when they are read.
    if (md_size < 16 || memcmp(&raw.bytes[md_at], "BSJB", 4) != 0)
        return "the metadata does not start with the \"BSJB\" signature";
    uint32_t version_length = raw.u32(md_at + 12);
    // Rounds the end of the version string up to a multiple of four: a length of 12 gives 28. The
    // 64-bit sum keeps a huge length from wrapping past the next check.
    uint64_t at = (16 + uint64_t(version_length) + 3) & ~uint64_t(3);
    if (at + 4 > md_size)
        return "the metadata version string runs past the metadata";
    uint32_t count = raw.u16(md_at + at + 2);
    at += 4;
    bool guid = false, tables = false;
    for (uint32_t i = 0; i < count; i++) {
        if (at + 8 > md_size)
            return text("stream header %llu runs past the metadata", i);
        uint32_t offset = raw.u32(md_at + at), size = raw.u32(md_at + at + 4);
        const char *name = reinterpret_cast<const char *>(&raw.bytes[md_at + at + 8]);
        // Bounded by the rest of the metadata, so a name with no terminator is not followed beyond
        // the block. A result equal to the limit means no NUL was found.
        size_t name_length = strnlen(name, md_size - at - 8);
        if (name_length == md_size - at - 8)
            return text("the name of stream %llu runs past the metadata", i);
        if (uint64_t(offset) + size > md_size)
            return text("stream %llu lies beyond the metadata (offset 0x%llx)", i, offset);
        // A stream counts only when its name and minimum size both match; a #GUID stream of 8
        // bytes is treated as absent.
        guid |= strcmp(name, "#GUID") == 0 && size >= 16;
        tables |= (strcmp(name, "#~") == 0 || strcmp(name, "#-") == 0) && size >= 24;
        // Skips the two 4-byte fields, the name and its NUL, then aligns to four. For "#~" at 32
        // that is 8 + 2 + 1, ending at 43, so the next header is at 44.
        at = (at + 8 + name_length + 1 + 3) & ~uint64_t(3);
    }
    if (!guid && !bare)
        return "there is no #GUID stream of at least 16 bytes";
    if (!tables)
        return "there is no #~ table stream of at least 24 bytes";
    return "";
}

} // namespace

std::string vorn_metadump_rejection(const char *path)
{
    Raw raw;
    if (FILE *f = fopen(path, "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            raw.bytes.insert(raw.bytes.end(), buf, buf + n);
        fclose(f);
    }
    // A file that could not be opened leaves no bytes, so it is not taken as bare and check_pe
    // reports its length.
    bool bare = raw.has(0, 4) && memcmp(raw.bytes.data(), "BSJB", 4) == 0;
    Sections sections;
    // A bare root has no PE or CLI header to locate it: the metadata starts at offset 0 and spans
    // the file.
    uint32_t cli_rva = 0, md_at = 0, md_size = bare ? uint32_t(raw.bytes.size()) : 0;
    std::string reason = bare ? "" : check_pe(raw, &sections, &cli_rva);
    if (reason.empty() && !bare)
        reason = check_cli(raw, sections, cli_rva, &md_at, &md_size);
    // Each stage relies on offsets the one before has validated, so a stage runs only while no
    // reason has been found.
    if (reason.empty())
        reason = check_streams(raw, md_at, md_size, bare);
    return reason.empty() ? "the table rows do not fit the #~ stream (a row count or heap size is out of range)"
                          : reason;
}
