// Drives parsing, emission and image writing, and turns errors into diagnostics.
#include "assembler.h"

#include "emitter.h"
#include "parser.h"
#include "pe-writer.h"

#include <cstring>
#include <new>

namespace ilasm {

namespace {

// 128-bit content hash (two independent FNV-1a lanes with a final mix) for the MVID.
void content_hash(const std::vector<uint8_t> &bytes, uint8_t out[16])
{
    // The second lane starts from the first one's basis with its 32-bit halves swapped, so the two
    // lanes differ from the first byte on.
    uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    for (uint8_t byte : bytes) {
        a = (a ^ byte) * 0x100000001b3ull;
        // The cast wraps the shifted byte to 8 bits: 0xFF + 0x5D = 0x15C gives 0x5C.
        b = (b ^ static_cast<uint8_t>(byte + 0x5D)) * 0x100000001b3ull;
        // A multiplication carries bits only upwards; this rotation by 7 brings the top bits back
        // down.
        b = (b << 7) | (b >> 57);
    }
    auto mix = [](uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    // The length enters here, and b then takes in the mixed a, so the second half of the result
    // depends on both lanes.
    a = mix(a ^ bytes.size());
    b = mix(b + a);
    std::memcpy(out, &a, 8);
    std::memcpy(out + 8, &b, 8);
    // Only the high nibble of byte 7 and the top two bits of byte 8 are forced: 0xAB becomes 0x4B,
    // and 0xC5 in byte 8 becomes 0x85.
    out[7] = static_cast<uint8_t>((out[7] & 0x0F) | 0x40);  // version 4 layout
    out[8] = static_cast<uint8_t>((out[8] & 0x3F) | 0x80);
}

std::vector<uint8_t> build_image(const std::vector<SourceFile> &files, const AssembleOptions &options)
{
    Program program;
    parse_program(files, program);

    PeLayout layout;
    layout.pe32 = options.pe32;
    layout.dll = options.dll;
    layout.file_alignment = program.file_alignment;
    layout.image_base = program.image_base;
    layout.subsystem = static_cast<uint16_t>(program.subsystem);
    layout.stack_reserve = program.stack_reserve;
    layout.corflags = program.corflags;
    layout.data_size = static_cast<uint32_t>(program.data.size());

    EmitOptions emit_options;
    emit_options.dll = options.dll;
    emit_options.output_name = options.output_name;
    EmitResult result;
    // The layout must be complete by now, data size included: the emitter is given the IL address
    // computed from it, and the same layout later places the sections.
    emit_program(program, emit_options, pe_il_rva(layout), pe_first_section_rva, result);

    PeContents contents;
    contents.data = program.data;
    contents.il = std::move(result.il);
    contents.resources = std::move(result.resources);
    size_t mvid_in_metadata = 0;
    contents.metadata = result.metadata.serialize(mvid_in_metadata);
    contents.entry_point = result.entry_point;
    size_t metadata_offset = 0;
    std::vector<uint8_t> image = write_pe_image(layout, contents, metadata_offset);
    uint8_t mvid[16];
    // The hash covers the image before the MVID is patched in, so identical images get identical
    // MVIDs. The patch position is the metadata's offset in the image plus the MVID's offset
    // within the metadata.
    content_hash(image, mvid);
    std::memcpy(image.data() + metadata_offset + mvid_in_metadata, mvid, 16);
    return image;
}

} // namespace

bool assemble(const std::vector<SourceFile> &files, const AssembleOptions &options, std::vector<uint8_t> &image,
              std::string &diagnostic)
{
    try {
        // If anything throws, the caller's image keeps its previous contents, as the assignment
        // happens only after a complete build.
        image = build_image(files, options);
        return true;
    } catch (const AsmError &e) {
        // A file index out of range falls back to the first file.
        std::string file = files.empty() ? "<input>" : files[e.pos.file < files.size() ? e.pos.file : 0].name;
        diagnostic = file + ":" + std::to_string(e.pos.line) + ":" + std::to_string(e.pos.column) + ": error: " + e.what();
    } catch (const std::bad_alloc &) {
        // This handler has to precede the std::exception one, which would also catch
        // std::bad_alloc. Neither has a source position, hence 0:0.
        diagnostic = (files.empty() ? std::string("<input>") : files[0].name) + ":0:0: error: out of memory";
    } catch (const std::exception &e) {
        diagnostic = (files.empty() ? std::string("<input>") : files[0].name) + ":0:0: error: internal error: " + e.what();
    }
    return false;
}

} // namespace ilasm
