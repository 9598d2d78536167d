// PE/CLI image loading: DOS and PE headers (PE32+ folded into the PE32 shape), the section
// table, RVA mapping, the CLI header, the metadata root, its stream headers, the tables-stream
// header with its row counts, and the "#Pdb" stream. Every extent read from the file is
// checked in 64-bit arithmetic against the raw data, every stream against the metadata block,
// and the row counts and table extents against the tables stream, so later readers can rely
// on a loaded image's tables and heaps lying inside it.
#include "metadata/image/image.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "utils/diagnostics/vorn-logger.h"

// Hooks in the order a PE image meets them: do_vorn_image_load reaches the first three through
// load_image_parts, and the fourth is called back from vorn_image_load_metadata, which
// load_cli_data ends in.
const VornImageLoader pe_loader = {pe_image_match, pe_image_load_pe_data, pe_image_load_cli_data,
                                   pe_image_load_tables};

// The memcpy lets p sit at an odd address, which file offsets often give. Bytes are taken in host
// order, and nothing here checks bounds, so callers must have tested the extent first; the same
// holds for read32 and read64.
static uint16_t read16(const char *p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

static uint32_t read32(const char *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

static uint64_t read64(const char *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

// Subtracts instead of adding so that huge inputs cannot wrap. With offset 10, size 2^64-1 and
// limit 100, a sum would wrap to 9 and pass; here size is compared with 90 and refused. An empty
// extent exactly at the limit is accepted.
static bool fits(uint64_t offset, uint64_t size, uint64_t limit) { return offset <= limit && size <= limit - offset; }

bool pe_image_match(VornImage *image)
{
    return image->raw_data_len >= 2 && image->raw_data[0] == 'M' && image->raw_data[1] == 'Z';
}

// Places a PE32+ header (264 bytes from the signature) into the 248-byte PE32 shape.
static void fold_pe32_plus(const char *src, VornPEHeader *header)
{
    char *dst = reinterpret_cast<char *>(header);
    // Fields up to byte 48 and from 56 to 96 share their offsets in both formats, so a bulk copy
    // places them; the steps below overwrite what differs. They read from src, which the writes to
    // dst leave intact.
    memcpy(dst, src, 244);
    // The 64-bit image base starts at 48, where PE32 keeps another field, and its low half goes to
    // the PE32 slot at 52. A base of 0x140000000 is stored as 0x40000000.
    uint64_t image_base = read64(src + 48);
    uint32_t low = static_cast<uint32_t>(image_base);
    memcpy(dst + 52, &low, 4);
    // The four 64-bit stack and heap sizes at 96 to 127 shrink to 32 bits each and fill 96 to 111.
    // Upper halves are dropped.
    for (int i = 0; i < 4; i++) {
        uint32_t truncated = static_cast<uint32_t>(read64(src + 96 + 8 * i));
        memcpy(dst + 96 + 4 * i, &truncated, 4);
    }
    // After the narrowed sizes everything sits 16 bytes earlier: two 4-byte fields move from 128
    // to 112, then the 16 directory entries of 8 bytes move from 136 to 120 and end at 248.
    memcpy(dst + 112, src + 128, 8);
    memcpy(dst + 120, src + 136, 128);
}

// Returns the file offset of the section table, which follows the optional header, or -1 when the
// header is refused. PE32 gives 4 + 20 + 224 = 248 bytes from the signature, PE32+ gives 4 + 20 +
// 240 = 264. The magic lies at the same place in both, so the first copy is enough to tell them
// apart.
int do_load_header_internal(const char *raw_data, uint32_t raw_data_len, VornPEHeader *header, uint32_t offset)
{
    if (!fits(offset, sizeof(VornPEHeader), raw_data_len))
        return -1;
    const char *src = raw_data + offset;
    memcpy(header, src, sizeof(VornPEHeader));
    if (memcmp(header->pe_signature, "PE\0\0", 4) != 0)
        return -1;
    if (header->pe.pe_magic == 0x10B) {
        if (header->coff.coff_opt_header_size != 224)
            return -1;
        return static_cast<int>(offset + 248);
    }
    if (header->pe.pe_magic == 0x20B) {
        // The check at the top covered only the PE32 size; the fold reads up to byte 264, so the
        // larger extent is tested before it runs.
        if (header->coff.coff_opt_header_size != 240 || !fits(offset, 264, raw_data_len))
            return -1;
        fold_pe32_plus(src, header);
        // The section table offset must stay representable as the int result.
        if (uint64_t(offset) + 264 > INT32_MAX)
            return -1;
        return static_cast<int>(offset + 264);
    }
    return -1;
}

bool pe_image_load_pe_data(VornImage *image)
{
    VornCLIImageInfo *iinfo = image->image_info;
    // 128 bytes cover the DOS header, including the four bytes at 0x3C that give the offset of the
    // PE signature.
    if (image->raw_data_len < 128 || !pe_image_match(image))
        return false;
    uint32_t pe_offset = read32(image->raw_data + 0x3C);
    int offset = do_load_header_internal(image->raw_data, image->raw_data_len, &iinfo->cli_header, pe_offset);
    if (offset < 0)
        return false;
    int count = iinfo->cli_header.coff.coff_sections;
    iinfo->cli_section_count = count;
    // At least one element is requested, so a file with zero sections does not depend on what a
    // zero-size allocation returns. vorn_image_rva_map_size treats a null section table as an
    // image whose sections were never loaded.
    iinfo->cli_section_tables = static_cast<VornSectionTable *>(vorneg_malloc0(sizeof(VornSectionTable) * (count ? count : 1)));
    iinfo->cli_sections = static_cast<void **>(vorneg_malloc0(sizeof(void *) * (count ? count : 1)));
    for (int i = 0; i < count; i++) {
        uint64_t at = uint64_t(offset) + uint64_t(i) * sizeof(VornSectionTable);
        if (!fits(at, sizeof(VornSectionTable), image->raw_data_len))
            return false;
        memcpy(&iinfo->cli_section_tables[i], image->raw_data + at, sizeof(VornSectionTable));
    }
    return true;
}

// The section holding an RVA, or -1.
static int find_section(const VornCLIImageInfo *iinfo, uint32_t addr)
{
    // The first match wins. The range uses the size of the raw data, not the size in memory, so
    // addresses in a zero-filled tail are not found. The end is computed in 64 bits because start
    // plus size may pass 2^32.
    for (int i = 0; i < iinfo->cli_section_count; i++) {
        const VornSectionTable *st = &iinfo->cli_section_tables[i];
        uint64_t end = uint64_t(st->st_virtual_address) + st->st_raw_data_size;
        if (addr >= st->st_virtual_address && addr < end)
            return i;
    }
    return -1;
}

// Turns an RVA into a file offset without checking it against the file; callers must do that. With
// a section at RVA 0x2000 whose raw data starts at 0x200, RVA 0x2010 gives 0x210. An address in no
// section gives 0xFFFFFFFF, while a metadata-only image has no sections and uses the address as
// the offset.
uint32_t vorn_cli_rva_image_map(VornImage *image, uint32_t addr)
{
    if (image->metadata_only)
        return addr;
    const VornCLIImageInfo *iinfo = image->image_info;
    int i = find_section(iinfo, addr);
    if (i < 0)
        return 0xFFFFFFFFu;
    const VornSectionTable *st = &iinfo->cli_section_tables[i];
    return addr - st->st_virtual_address + st->st_raw_data_ptr;
}

// The mapped start of section i, checking on first use that its raw data lies in the image.
static const char *map_section(VornImage *image, int i)
{
    VornCLIImageInfo *iinfo = image->image_info;
    // No lock is needed: threads that race here compute the same pointer from the same table
    // entry, so storing it twice does no harm.
    void *mapped = __atomic_load_n(&iinfo->cli_sections[i], __ATOMIC_ACQUIRE);
    if (mapped)
        return static_cast<const char *>(mapped);
    const VornSectionTable *st = &iinfo->cli_section_tables[i];
    if (!fits(st->st_raw_data_ptr, st->st_raw_data_size, image->raw_data_len))
        return nullptr;
    mapped = const_cast<char *>(image->raw_data + st->st_raw_data_ptr);
    __atomic_store_n(&iinfo->cli_sections[i], mapped, __ATOMIC_RELEASE);
    return static_cast<const char *>(mapped);
}

const char *vorn_image_rva_map(VornImage *image, uint32_t addr)
{
    // Size 0 vouches only that the address itself lies in the image. A caller that reads a known
    // number of bytes should pass that number to vorn_image_rva_map_size.
    return vorn_image_rva_map_size(image, addr, 0);
}

const char *vorn_image_rva_map_size(VornImage *image, uint32_t addr, uint32_t size)
{
    if (image->metadata_only) {
        // The second test matters for size 0, where fits alone would accept an address one past
        // the last byte.
        if (!fits(addr, size, image->raw_data_len) || addr >= image->raw_data_len)
            return nullptr;
        return image->raw_data + addr;
    }
    const VornCLIImageInfo *iinfo = image->image_info;
    if (!iinfo || !iinfo->cli_section_tables)
        return nullptr;
    int i = find_section(iinfo, addr);
    if (i < 0)
        return nullptr;
    const char *base = map_section(image, i);
    if (!base)
        return nullptr;
    const VornSectionTable *st = &iinfo->cli_section_tables[i];
    // The requested bytes must end within the same section, even if the file continues after it.
    // find_section has already shown that the address is not below the section start, so the
    // subtraction cannot wrap.
    if (!fits(addr - st->st_virtual_address, size, st->st_raw_data_size))
        return nullptr;
    return base + (addr - st->st_virtual_address);
}

uint32_t vorn_image_get_entry_point(VornImage *image) { return image->image_info->cli_cli_header.ch_entry_point; }

bool pe_image_load_cli_data(VornImage *image)
{
    VornCLIImageInfo *iinfo = image->image_info;
    uint32_t rva = iinfo->cli_header.pe.pe_directories[VORN_PE_DIR_CLI_HEADER].rva;
    // A PE file without a CLI header normally has a zero RVA here; no ordinary section covers it,
    // so the mapping fails and the image is refused.
    uint32_t offset = vorn_cli_rva_image_map(image, rva);
    if (offset == 0xFFFFFFFFu || !fits(offset, sizeof(VornCLIHeader), image->raw_data_len))
        return false;
    memcpy(&iinfo->cli_cli_header, image->raw_data + offset, sizeof(VornCLIHeader));
    return vorn_image_load_metadata(image, iinfo);
}

// PE images need no extra table step, so this hook only reports success and lets
// vorn_image_load_metadata go on.
bool pe_image_load_tables(VornImage *) { return true; }

// Where each recognised stream goes; NULL for a name outside the set.
static VornStreamHeader *stream_for_name(VornImage *image, const char *name)
{
    if (strcmp(name, "#~") == 0)
        return &image->heap_tables;
    if (strcmp(name, "#Strings") == 0)
        return &image->heap_strings;
    if (strcmp(name, "#US") == 0)
        return &image->heap_us;
    if (strcmp(name, "#Blob") == 0)
        return &image->heap_blob;
    if (strcmp(name, "#GUID") == 0)
        return &image->heap_guid;
    if (strcmp(name, "#Pdb") == 0)
        return &image->heap_pdb;
    return nullptr;
}

// Rounds up to a multiple of 4: 17 becomes 20, and 20 stays 20.
static uint32_t align4(uint32_t offset) { return (offset + 3) & ~3u; }

// The name comes from the image: bytes outside printable ASCII (and the escape character
// itself) are logged as \xNN so a hostile name cannot write control sequences to the log.
static void log_unknown_stream(const char *name, uint32_t length)
{
    GString *escaped = vorneg_g_string_new(nullptr);
    for (uint32_t i = 0; i < length; i++) {
        // Without the unsigned cast, a byte such as 0x80 could be sign-extended and print as
        // \xffffff80 instead of \x80.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c >= 0x7F || c == '\\')
            vorneg_g_string_append_printf(escaped, "\\x%02x", c);
        else
            vorneg_g_string_append_c(escaped, static_cast<char>(c));
    }
    g_message("Unknown heap type: %s\n", escaped->str);
    vorneg_g_string_free(escaped, true);
}

// Reads the stream headers that start at offset; each stream must lie inside the metadata.
static bool load_streams(VornImage *image, const char *root, uint32_t md_size, uint32_t offset, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        if (!fits(offset, 8, md_size))
            return false;
        uint32_t stream_offset = read32(root + offset);
        uint32_t stream_size = read32(root + offset + 4);
        const char *name = root + offset + 8;
        // The search stops at the end of the metadata, so an unterminated name fails here and the
        // strcmp calls below cannot run past the block.
        const void *nul = memchr(name, 0, md_size - offset - 8);
        if (!nul)
            return false;
        uint32_t name_len = static_cast<uint32_t>(static_cast<const char *>(nul) - name);
        if (!fits(stream_offset, stream_size, md_size))
            return false;
        VornStreamHeader *heap = stream_for_name(image, name);
        if (heap) {
            // The heap points into the raw data and copies nothing, so it is valid only as long as
            // that data. If a stream name occurs twice, the later header replaces the earlier one.
            heap->data = root + stream_offset;
            heap->size = stream_size;
            if (heap == &image->heap_tables)
                image->uncompressed_metadata = 0;
        } else if (strcmp(name, "#-") == 0) {
            // Both table formats share heap_tables, so load_tables_header reads either; the flag
            // keeps the difference. Whichever of "#~" and "#-" comes last decides both the extent
            // and the flag.
            image->heap_tables.data = root + stream_offset;
            image->heap_tables.size = stream_size;
            image->uncompressed_metadata = 1;
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM,
                       "Assembly '%s' has the non-standard metadata heap #-.\nRecompile it correctly (without the "
                       "/incremental switch or in Release mode).",
                       image->name);
        } else if (strcmp(name, "#JTD") == 0) {
            // Must be known before load_tables_header, which then demands wide heap indexes, and
            // before read_names, which then skips the module name.
            image->minimal_delta = 1;
            vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_METADATA_UPDATE, "Image '%s' has a minimal delta marker",
                       image->name);
        } else {
            log_unknown_stream(name, name_len);
        }
        // Each header takes 8 bytes plus the name and its NUL, padded to 4. A "#~" header at 32
        // ends at 32 + 8 + 2 + 1 = 43, so the next starts at 44; the check at the loop top tests
        // it.
        offset = align4(offset + 8 + name_len + 1);
    }
    return true;
}

// Cuts the NUL bytes before a final NUL so the heap ends in exactly one.
static void trim_string_heap(VornImage *image)
{
    VornStreamHeader *heap = &image->heap_strings;
    // An empty heap counts as terminated, since it holds no string that could run off its end. A
    // heap whose last byte is not NUL keeps its size and is marked unterminated.
    if (heap->size == 0 || heap->data[heap->size - 1] != 0) {
        image->strings_terminated = heap->size == 0;
        return;
    }
    // Bytes 'a', 0, 0, 0 shrink from size 4 to 2. The size > 1 test keeps an all-zero heap at one
    // byte and stops the index from going below zero.
    while (heap->size > 1 && heap->data[heap->size - 2] == 0)
        heap->size--;
    image->strings_terminated = true;
}

static bool load_tables_header(VornImage *image)
{
    const VornStreamHeader *heap = &image->heap_tables;
    if (!heap->data || heap->size < 24)
        return false;
    const char *tables = heap->data;
    // Each of the low three bits selects wide indexes for one heap: 0x05 makes string and blob
    // indexes wide and leaves GUID indexes narrow. A minimal delta must have all three set.
    uint8_t heap_sizes = static_cast<uint8_t>(tables[6]);
    image->idx_string_wide = (heap_sizes & 0x01) != 0;
    image->idx_guid_wide = (heap_sizes & 0x02) != 0;
    image->idx_blob_wide = (heap_sizes & 0x04) != 0;
    if (image->minimal_delta && (heap_sizes & 0x07) != 0x07)
        return false;
    // Bit n says that table n is present, and only present tables have a row count, in ascending
    // order from byte 24. A mask of 0x5 means counts for table 0 at 24 and table 2 at 28, with row
    // data from 32.
    uint64_t valid = read64(tables + 8);
    uint32_t pos = 24;
    for (uint32_t table = 0; table < 64; table++) {
        if (!(valid & (uint64_t(1) << table)))
            continue;
        if (!fits(pos, 4, heap->size))
            return false;
        uint32_t rows = read32(tables + pos);
        // Advances before the table number is judged, so the count of an unknown table is still
        // stepped over and the start of the row data stays right.
        pos += 4;
        if (table >= VORN_TABLE_NUM) {
            g_warning("bits in valid must be zero above 0x37 (II - 23.1.6)");
            continue;
        }
        // A metadata token has 24 bits for the row number, so only that much of the count is kept.
        image->tables[table].rows_ = rows & 0xFFFFFF;
    }
    image->tables_base = tables + pos;
    return true;
}

static bool load_pdb_stream(VornImage *image)
{
    const VornStreamHeader *pdb = &image->heap_pdb;
    // The stream is optional: without it loading succeeds and no row-count array is allocated.
    if (!pdb->data || pdb->size == 0)
        return true;
    if (pdb->size < 32)
        return false;
    // The table mask fills bytes 24 to 31, and the counts follow from 32, one for each set bit, as
    // in the tables stream.
    image->referenced_tables = read64(pdb->data + 24);
    // One slot per mask bit lets a table number index the array directly; tables outside the mask
    // stay at zero.
    image->referenced_table_rows = static_cast<uint32_t *>(vorneg_malloc0(64 * sizeof(uint32_t)));
    uint32_t pos = 32;
    for (uint32_t table = 0; table < 64; table++) {
        if (!(image->referenced_tables & (uint64_t(1) << table)))
            continue;
        if (!fits(pos, 4, pdb->size))
            return false;
        image->referenced_table_rows[table] = read32(pdb->data + pos);
        pos += 4;
    }
    return true;
}

// The metadata block: its offset in the file and the bytes it may span. A metadata-only image
// has no reliable size in its (absent) CLI header, so the rest of the file bounds it.
static bool locate_metadata(VornImage *image, VornCLIImageInfo *iinfo, uint32_t *offset, uint32_t *size)
{
    uint32_t rva = iinfo->cli_cli_header.ch_metadata.rva;
    uint32_t md_size = iinfo->cli_cli_header.ch_metadata.size;
    uint32_t md_offset = vorn_cli_rva_image_map(image, rva);
    // For a metadata-only image this value is a plain offset and not a failure sign, so the bounds
    // check below judges it instead.
    if (md_offset == 0xFFFFFFFFu && !image->metadata_only)
        return false;
    if (!fits(md_offset, md_size, image->raw_data_len))
        return false;
    // The check above has shown that md_offset is not past the end of the file, so the subtraction
    // cannot wrap. It must stay after that check.
    if (image->metadata_only)
        md_size = image->raw_data_len - md_offset;
    *offset = md_offset;
    *size = md_size;
    return true;
}

static bool load_root(VornImage *image, const char *root, uint32_t md_size, uint32_t *streams_at, uint32_t *count)
{
    if (md_size < 16 || memcmp(root, "BSJB", 4) != 0)
        return false;
    image->md_version_major = read16(root + 4);
    image->md_version_minor = read16(root + 6);
    uint32_t version_len = read32(root + 12);
    if (!fits(16, version_len, md_size))
        return false;
    // The image gets its own terminated copy, because the field in the file need not end in a NUL.
    image->version = vorneg_g_strndup(root + 16, version_len);
    // Two bytes of flags, which are skipped, and a two-byte stream count follow the padded version
    // text. With a version length of 12, the flags are at 28, the count at 30 and the first stream
    // header at 32.
    uint32_t flags_at = align4(16 + version_len);
    if (!fits(flags_at, 4, md_size))
        return false;
    *count = read16(root + flags_at + 2);
    *streams_at = flags_at + 4;
    return true;
}

static bool load_guid_text(VornImage *image)
{
    // A metadata-only image may lack a GUID heap, so it gets the all-zero GUID text; other images
    // fail unless the heap holds at least one 16-byte GUID.
    if (image->metadata_only) {
        static const uint8_t zero[16] = {};
        image->guid = vorn_guid_to_string(zero);
        return true;
    }
    if (!image->heap_guid.data || image->heap_guid.size < 16)
        return false;
    image->guid = vorn_guid_to_string(reinterpret_cast<const uint8_t *>(image->heap_guid.data));
    return true;
}

// The order matters: the block is bounded before the root is read, the root says where the stream
// headers start, and the streams set the heaps and flags used by the later steps. Table bases come
// last because they depend on the row counts and index widths from load_tables_header. A failure
// leaves the image partly filled, and do_vorn_image_load then closes it.
bool vorn_image_load_metadata(VornImage *image, VornCLIImageInfo *iinfo)
{
    uint32_t md_offset, md_size, streams_at, count;
    if (!locate_metadata(image, iinfo, &md_offset, &md_size))
        return false;
    const char *root = image->raw_data + md_offset;
    image->raw_metadata = root;
    if (!load_root(image, root, md_size, &streams_at, &count))
        return false;
    if (!load_streams(image, root, md_size, streams_at, count))
        return false;
    trim_string_heap(image);
    if (image->loader && !image->loader->load_tables(image))
        return false;
    if (!load_guid_text(image))
        return false;
    if (!load_tables_header(image))
        return false;
    if (!load_pdb_stream(image))
        return false;
    return vorn_metadata_compute_table_bases(image);
}

static void trace_encmap(VornImage *image)
{
    const VornTableInfo *t = &image->tables[VORN_TABLE_ENCMAP];
    // The level is tested before the loop so that no row is decoded when nobody listens.
    uint32_t rows = table_info_get_rows(t);
    if (!rows || !vorn_trace_level_and_mask_pass(G_LOG_LEVEL_DEBUG, VORN_TRACE_METADATA_UPDATE))
        return;
    // In-memory data may come without a file name; the image's name stands in for it.
    vorn_trace_emit(G_LOG_LEVEL_DEBUG, VORN_TRACE_METADATA_UPDATE, "ENCMAP for %s",
                    image->filename ? image->filename : image->name);
    for (uint32_t i = 0; i < rows; i++) {
        // Decoding counts rows from 0, while metadata numbers them from 1, hence i + 1 in the
        // output.
        uint32_t token = vorn_metadata_decode_row_col(t, static_cast<int>(i), VORN_ENCMAP_TOKEN);
        vorn_trace_emit(G_LOG_LEVEL_DEBUG, VORN_TRACE_METADATA_UPDATE, "\t0x%08x: 0x%08x table: %s", i + 1, token,
                        vorn_meta_table_name(vorn_metadata_token_table(token)));
    }
}

static void read_names(VornImage *image)
{
    // The row count is tested first because row 0 does not exist in an empty table; a module
    // without an assembly row gets no assembly name here.
    if (table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLY]))
        image->assembly_name = vorn_metadata_string_heap(
            image, vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_ASSEMBLY], 0, VORN_ASSEMBLY_NAME));
    if (table_info_get_rows(&image->tables[VORN_TABLE_MODULE]) && !image->minimal_delta)
        image->module_name = vorn_metadata_string_heap(
            image, vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MODULE], 0, VORN_MODULE_NAME));
}

static bool load_image_parts(VornImage *image)
{
    if (!image->metadata_only) {
        const VornImageLoader *found = nullptr;
        // The first loader from the head that matches is taken and later ones are not asked, even
        // if it then fails to load the image.
        for (GSList *l = vorn_image_loaders(); l; l = l->next) {
            auto *loader = static_cast<const VornImageLoader *>(l->data);
            if (loader->match(image)) {
                found = loader;
                break;
            }
        }
        if (!found)
            return false;
        image->loader = found;
        if (!found->load_pe_data(image))
            return false;
    } else {
        // Bare metadata has no "MZ" to match and no PE headers to load, so matching and
        // load_pe_data are skipped; load_cli_data still runs and leads to the metadata.
        image->loader = &pe_loader;
    }
    return image->loader->load_cli_data(image);
}

// Takes over the image: on success the same pointer comes back, on failure it is closed and NULL
// is returned, so the caller must not use the old pointer again.
VornImage *do_vorn_image_load(VornImage *image, VornImageOpenStatus *status)
{
    vorn_profiler_raise_image_loading(image);
    vorn_image_init(image);
    // Set to invalid up front so that the failure path needs no status of its own; it becomes OK
    // only after everything has loaded. A null status is allowed.
    if (status)
        *status = VORN_IMAGE_IMAGE_INVALID;
    if (!load_image_parts(image)) {
        // Raised before closing, while the image can still be inspected. The second close step
        // runs only if the first returns true.
        vorn_profiler_raise_image_failed(image);
        if (vorn_image_close_except_pools(image))
            vorn_image_close_finish(image);
        return nullptr;
    }
    trace_encmap(image);
    read_names(image);
    vorn_profiler_raise_image_loaded(image);
    if (status)
        *status = VORN_IMAGE_OK;
    return image;
}

// The first three groups are stored little-endian, so their bytes are printed in reverse. Bytes 00
// to 0F give "03020100-0504-0706-0809-0A0B0C0D0E0F". The result is a newly allocated string.
char *vorn_guid_to_string(const uint8_t *guid)
{
    return vorneg_g_strdup_printf("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid[3],
                                  guid[2], guid[1], guid[0], guid[5], guid[4], guid[7], guid[6], guid[8], guid[9],
                                  guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
}

char *vorn_guid_to_string_minimal(const uint8_t *guid)
{
    // Same byte order as the dashed form.
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // 32 lowercase hex digits plus the NUL. Each snprintf writes two digits and a NUL that the
    // next round overwrites; the last NUL lands at index 32.
    char *result = static_cast<char *>(vorneg_malloc(33));
    for (int i = 0; i < 16; i++)
        snprintf(result + 2 * i, 3, "%02x", guid[order[i]]);
    return result;
}
