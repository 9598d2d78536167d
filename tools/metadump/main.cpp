// vorn-metadump FILE: opens an image with the engine's reader (an image, or a bare metadata
// root such as a portable PDB) and prints its PE and CLI headers, the metadata root, the
// streams, the heap sizes, one "table <Name> <rows>" line per present table (ECMA-335 names),
// then every row of every table with its columns decoded: heap entries as text, GUIDs as text,
// blobs as hex, table and coded indexes as Table[row]. Output is plain text on stdout. The
// modes --signatures, --types, --assembly, --disasm, --attributes, --wrappers and --interp print
// what their files name;
// every mode takes search directories (-L DIR) for the assemblies the file references, and
// --help prints the usage.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dump-assembly.h"
#include "dump-attributes.h"
#include "dump-disasm.h"
#include "dump-interp.h"
#include "dump-signatures.h"
#include "dump-types.h"
#include "dump-wrappers.h"
#include "image-diagnosis.h"
#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "type-loading.h"

namespace {

// Keeps a heap string on one output line: quotes and backslashes get a backslash, control bytes
// become hex escapes (a tab prints as \x09), and bytes from 0x80 up pass unchanged, so UTF-8 text
// stays readable.
std::string quoted(const char *text)
{
    std::string out = "\"";
    for (const char *p = text; *p; p++) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would fall into the control-byte branch.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Shows at most the first 64 bytes, with " ..." marking a longer blob. An index the heap cannot
// resolve yields a placeholder, so one bad cell does not stop the table dump.
std::string blob_text(VornImage *image, uint32_t index)
{
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, index, &data, &length))
        return "<bad blob " + std::to_string(index) + ">";
    std::string out = "[";
    for (uint32_t i = 0; i < length && i < 64; i++) {
        // Exactly enough for a space, two hex digits and the terminator; the unsigned cast below
        // keeps a byte such as 0xFF from being sign-extended to eight digits.
        char buf[4];
        snprintf(buf, sizeof buf, i ? " %02X" : "%02X", static_cast<unsigned char>(data[i]));
        out += buf;
    }
    if (length > 64)
        out += " ...";
    return out + "]";
}

std::string guid_text(VornImage *image, uint32_t index)
{
    // GUID indexes count 16-byte entries from 1, and 0 means no GUID.
    if (index == 0)
        return "null";
    // Index 1 needs a heap of 16 bytes, index 2 one of 32. The arithmetic is 64-bit so that a
    // large index cannot wrap and pass.
    if ((uint64_t(index) - 1) * 16 + 16 > image->heap_guid.size)
        return "<bad guid " + std::to_string(index) + ">";
    char *text = vorn_guid_to_string(reinterpret_cast<const uint8_t *>(vorn_metadata_guid_heap(image, index)));
    // The text is copied into the std::string before the allocated buffer is released.
    std::string out = text;
    vorneg_g_free(text);
    return out;
}

// The row is printed as stored, without checking that the table has that many rows; row 0 is the
// null reference. A table number outside the known range prints as "?".
std::string index_text(uint8_t table, uint32_t row)
{
    const char *name = table < VORN_TABLE_NUM ? vorn_metadata_table_ecma_name(table) : "?";
    return std::string(name) + "[" + std::to_string(row) + "]";
}

// Turns one decoded cell into text by its column kind. Plain numbers, heap entries and simple
// table indexes return from the switch; whatever leaves it is tried as a coded index, and a column
// without a coded definition prints "?".
std::string column_text(VornImage *image, uint32_t table, uint32_t col, uint8_t kind, uint32_t value)
{
    char buf[32];
    switch (kind) {
    case VORN_COL_UINT32:
    case VORN_COL_UINT16:
    case VORN_COL_UINT8:
        snprintf(buf, sizeof buf, "0x%x", value);
        return buf;
    case VORN_COL_STRING_IDX: {
        // The checked lookup reports a bad index through the error record, which has to be cleaned
        // up before the placeholder is returned.
        VornError error;
        error_init(&error);
        const char *s = vorn_metadata_string_heap_checked(image, value, &error);
        if (!s) {
            vorn_error_cleanup(&error);
            return "<bad string " + std::to_string(value) + ">";
        }
        return quoted(s);
    }
    case VORN_COL_BLOB_IDX:
        return blob_text(image, value);
    case VORN_COL_GUID_IDX:
        return guid_text(image, value);
    case VORN_COL_TABLE_IDX:
        // A column with no fixed target table breaks out of the switch and goes on to the
        // coded-index lookup instead of being printed here.
        if (uint8_t target = vorn_metadata_column_target(table, col); target != VORN_CODED_UNUSED_TAG)
            return index_text(target, value);
        break;
    default:
        break;
    }
    // Coded indexes (and GenericParam.Owner, a TypeOrMethodDef): the tag names the table.
    const VornCodedIndexDef *coded = vorn_metadata_column_coded_index(table, col);
    if (!coded)
        return "?";
    // The low bits select the table and the remaining bits are the row. With 2 tag bits, 0x0E is
    // binary 1110: tag 2 and row 3.
    uint32_t tag = value & ((1u << coded->bits) - 1);
    // The tag field can hold more values than there are tables: three tables need 2 bits, leaving
    // tag 3 unassigned. The count test must come first because it guards the array access.
    if (tag >= uint32_t(coded->count) || coded->tables[tag] == VORN_CODED_UNUSED_TAG) {
        snprintf(buf, sizeof buf, "<bad tag 0x%x>", value);
        return buf;
    }
    return index_text(coded->tables[tag], value >> coded->bits);
}

void dump_headers(VornImage *image)
{
    printf("image %s\n", image->name);
    // An image opened as bare metadata has no PE or CLI headers to show, so this whole block is
    // skipped for it.
    if (!image->metadata_only) {
        const VornCLIImageInfo *iinfo = image->image_info;
        const VornPEHeader &pe = iinfo->cli_header;
        printf("pe machine 0x%x magic 0x%x sections %d subsystem %u dll-flags 0x%x image-base 0x%x "
               "stack-reserve 0x%x\n",
               pe.coff.coff_machine, pe.pe.pe_magic, iinfo->cli_section_count, pe.pe.pe_subsys_required,
               pe.pe.pe_dll_flags, pe.pe.pe_image_base, pe.pe.pe_stack_reserve);
        for (int i = 0; i < iinfo->cli_section_count; i++) {
            const VornSectionTable &st = iinfo->cli_section_tables[i];
            // A section name fills up to 8 bytes and need not end in a NUL; the ninth, zeroed byte
            // terminates it for printf.
            char name[9] = {};
            memcpy(name, st.st_name, 8);
            printf("section %s va 0x%x vsize 0x%x raw 0x%x size 0x%x flags 0x%x\n", name, st.st_virtual_address,
                   st.st_virtual_size, st.st_raw_data_ptr, st.st_raw_data_size, st.st_flags);
        }
        const VornCLIHeader &cli = iinfo->cli_cli_header;
        printf("cli runtime %u.%u flags 0x%x entry-point 0x%08x metadata 0x%x+0x%x resources 0x%x+0x%x "
               "strong-name 0x%x+0x%x\n",
               cli.ch_runtime_major, cli.ch_runtime_minor, cli.ch_flags, cli.ch_entry_point, cli.ch_metadata.rva,
               cli.ch_metadata.size, cli.ch_resources.rva, cli.ch_resources.size, cli.ch_strong_name.rva,
               cli.ch_strong_name.size);
    }
    printf("metadata version %s (%u.%u) guid %s\n", image->version, image->md_version_major,
           image->md_version_minor, image->guid);
    printf("heap-sizes strings-wide %d guid-wide %d blob-wide %d uncompressed %d minimal-delta %d\n",
           image->idx_string_wide, image->idx_guid_wide, image->idx_blob_wide, image->uncompressed_metadata,
           image->minimal_delta);
}

void dump_heaps(VornImage *image)
{
    const struct {
        const char *name;
        const VornStreamHeader *heap;
    } heaps[] = {{"#~", &image->heap_tables}, {"#Strings", &image->heap_strings}, {"#US", &image->heap_us},
                 {"#Blob", &image->heap_blob},  {"#GUID", &image->heap_guid},       {"#Pdb", &image->heap_pdb}};
    // A stream without data is left out. Offsets are printed relative to the metadata root, not to
    // the file.
    for (auto &h : heaps)
        if (h.heap->data)
            printf("stream %s offset 0x%x size %u\n", h.name, unsigned(h.heap->data - image->raw_metadata),
                   h.heap->size);
}

void dump_tables(VornImage *image)
{
    // First pass: the row counts of all present tables, as a summary ahead of the rows themselves.
    // Empty tables appear in neither pass.
    for (uint32_t t = 0; t < VORN_TABLE_NUM; t++)
        if (uint32_t rows = table_info_get_rows(&image->tables[t]))
            printf("table %s %u\n", vorn_metadata_table_ecma_name(t), rows);
    for (uint32_t t = 0; t < VORN_TABLE_NUM; t++) {
        const VornTableInfo *info = &image->tables[t];
        uint32_t rows = table_info_get_rows(info);
        if (!rows)
            continue;
        const uint8_t *kinds = vorn_metadata_table_schema(t);
        // The column count comes from the table's size bitfield, while the kinds and names come
        // from the schema; the loop below pairs them by column number.
        uint32_t cols = vorn_metadata_table_count(info->size_bitfield);
        printf("rows %s (row size %u)\n", vorn_metadata_table_ecma_name(t), info->row_size);
        uint32_t values[16];
        for (uint32_t r = 0; r < rows; r++) {
            // The decoder counts rows from 0, but metadata indexes count from 1, so r + 1 is
            // printed. That makes a row's label match the Table[row] references to it in other
            // columns.
            vorn_metadata_decode_row(info, int(r), values, int(cols));
            std::string line = "  " + std::string(vorn_metadata_table_ecma_name(t)) + "[" + std::to_string(r + 1) + "]";
            for (uint32_t c = 0; c < cols; c++)
                line += std::string(" ") + vorn_metadata_column_name(t, c) + "=" + column_text(image, t, c, kinds[c], values[c]);
            puts(line.c_str());
        }
    }
}

// Decides which opener to use by the first four bytes. A file that cannot be read answers false,
// so the regular image opener is the one to meet and report the failure.
bool looks_like_metadata_root(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    char magic[4] = {};
    size_t got = fread(magic, 1, 4, f);
    fclose(f);
    // The length test keeps a file shorter than four bytes from matching.
    return got == 4 && memcmp(magic, "BSJB", 4) == 0;
}


const char usage_text[] =
    "usage: vorn-metadump [--disasm|--attributes|--signatures|--types|--assembly] [-L DIR]... FILE\n"
    "       vorn-metadump --wrappers [--il] [-L DIR]... FILE\n"
    "       vorn-metadump --interp FILE [-L DIR]... [--unoptimized]\n"
    "       vorn-metadump --help\n"
    "  (no mode)     PE and CLI headers, streams, heap sizes and every row of every table\n"
    "  --disasm      every method body through the IL disassembler\n"
    "  --attributes  every custom attribute with its decoded arguments\n"
    "  --signatures  every signature through the type system\n"
    "  --types       every class with its sizes, field offsets and vtable\n"
    "  --assembly    the assembly's name and where each of its references is found\n"
    "  --wrappers    every method's runtime-invoke wrapper; with --il, the wrapper's IL (needs the\n"
    "                core library on the search path)\n"
    "  --interp      every method transformed into interpreter code (optimized unless\n"
    "                --unoptimized), or why it cannot be; runs class constructors\n"
    "  -L DIR        look for referenced assemblies in DIR (in the order given, then beside FILE)\n";

// A malformed command line prints the usage on stderr with status 2, apart from the 1 of a file
// that does not open; --help prints the same text on stdout with status 0.
int usage_error()
{
    fputs(usage_text, stderr);
    return 2;
}

// The file could not be opened as an image: the reason, and exit status 1.
int open_failure(const char *file, VornImageOpenStatus status)
{
    // Only a failure other than this one is worth diagnosing from the raw bytes, since the
    // diagnosis has to read the file again.
    if (status == VORN_IMAGE_ERROR_ERRNO)
        fprintf(stderr, "vorn-metadump: %s: cannot open file\n", file);
    else
        fprintf(stderr, "vorn-metadump: %s: not a valid image: %s\n", file, vorn_metadump_rejection(file).c_str());
    return 1;
}

// An image for the modes that resolve classes: the file opened as an assembly of the default
// context so its references resolve through the search directories; a module that is no
// assembly, or a bare metadata root, is read as it is, and its class tokens resolve within it
// at most. *owned is set when the caller must close the image.
VornImage *open_for_type_system(const char *file, bool *owned, VornImageOpenStatus *status)
{
    bool bare = looks_like_metadata_root(file);
    // A null assembly here covers both a bare root, which is not tried as an assembly, and a file
    // that failed to open as one. Both continue to the plain image openers below.
    VornAssembly *assembly = bare ? nullptr : vorn_metadump_open_assembly(file);
    *owned = !assembly;
    // This image belongs to the loaded assembly, so *owned is false and the caller leaves it open.
    if (assembly)
        return vorn_assembly_get_image_internal(assembly);
    // The status comes from this second attempt; the one from the assembly attempt is discarded
    // inside vorn_metadump_open_assembly.
    return bare ? vorn_image_open_metadata_only(nullptr, file, status) : vorn_image_open_a_lot(nullptr, file, status, nullptr);
}

// The shared frame of the modes that need classes: parse, start the engine, open the image, run
// the dump, close. The dump's result becomes the exit status. The first parameter is the index
// where the search arguments begin, after the mode word and its options.
int type_system_mode(int (*dump)(VornImage *), int argc, char **argv, int first = 2)
{
    const char *file;
    if (!vorn_metadump_parse_search_args(argc, argv, first, &file))
        return usage_error();
    // Must follow parsing and precede opening: the core library is looked for in the directories
    // just given, then in the file's own, and the image openers need the loading layers this
    // starts.
    bool engine = vorn_metadump_start_type_system(file);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    bool owned;
    VornImage *image = open_for_type_system(file, &owned, &status);
    if (!image)
        return open_failure(file, status);
    // Only a warning: the dump still runs on the loading layers alone, and a mode that cannot do
    // without the core library has to refuse by itself, as wrappers does.
    if (!engine)
        fprintf(stderr, "vorn-metadump: System.Private.CoreLib.dll not found; core classes will not resolve\n");
    int status_code = dump(image);
    // Close only an image opened directly; one reached through an assembly is still in use by it.
    if (owned)
        vorn_image_close(image);
    return status_code;
}

// Wrappers are built over the core library's classes: without it there is nothing to show.
int wrappers(VornImage *image, bool il)
{
    // Null here means that the engine started without a core library, in which case
    // type_system_mode has already printed its warning.
    if (!vorn_metadump_find_corlib()) {
        fprintf(stderr, "vorn-metadump: wrappers need the core library\n");
        return 1;
    }
    return vorn_metadump_wrappers(image, il);
}

// type_system_mode takes a plain function pointer with the image as sole argument, so the il
// choice is fixed by two small adapters instead of being passed along.
int wrappers_only(VornImage *image)
{
    return wrappers(image, false);
}

int wrappers_with_il(VornImage *image)
{
    return wrappers(image, true);
}

// The table dump reads the image alone; search directories are accepted and not needed.
int tables_mode(int argc, char **argv)
{
    const char *file;
    // Arguments are read from index 1 because this mode has no mode word: the first one is already
    // -L or the file.
    if (!vorn_metadump_parse_search_args(argc, argv, 1, &file))
        return usage_error();
    // Starts the loading layers without looking for a core library, since rows are decoded without
    // resolving classes. It must run before the image is opened.
    vorn_metadump_start_loading();
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = looks_like_metadata_root(file) ? vorn_image_open_metadata_only(nullptr, file, &status)
                                                      : vorn_image_open_a_lot(nullptr, file, &status, nullptr);
    // Nothing has been printed to stdout at this point, so a file that does not open leaves the
    // output empty.
    if (!image)
        return open_failure(file, status);
    dump_headers(image);
    dump_heaps(image);
    dump_tables(image);
    vorn_image_close(image);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc >= 2 ? argv[1] : "";
    if (strcmp(mode, "--help") == 0 || strcmp(mode, "-h") == 0) {
        fputs(usage_text, stdout);
        return 0;
    }
    // This mode, --types and --interp receive the full argument list and handle it themselves; the
    // others go through type_system_mode.
    if (strcmp(mode, "--assembly") == 0)
        return vorn_metadump_assembly(argc, argv);
    if (strcmp(mode, "--types") == 0)
        return vorn_metadump_types(argc, argv);
    if (strcmp(mode, "--signatures") == 0)
        return type_system_mode(vorn_metadump_signatures, argc, argv);
    if (strcmp(mode, "--disasm") == 0)
        return type_system_mode(vorn_metadump_disasm, argc, argv);
    if (strcmp(mode, "--attributes") == 0)
        return type_system_mode(vorn_metadump_attributes, argc, argv);
    if (strcmp(mode, "--interp") == 0)
        return vorn_metadump_interp(argc, argv);
    if (strcmp(mode, "--wrappers") == 0) {
        // --il is recognised only directly after --wrappers, and parsing then starts at index 3.
        // In "--wrappers a.dll --il" the parser takes --il for a second file and the usage is
        // printed.
        bool il = argc >= 3 && strcmp(argv[2], "--il") == 0;
        return type_system_mode(il ? wrappers_with_il : wrappers_only, argc, argv, il ? 3 : 2);
    }
    // An unknown option is refused here rather than being taken for a file name. -L is let through
    // because the table dump may begin with a search directory.
    if (mode[0] == '-' && strcmp(mode, "-L") != 0)
        return usage_error();
    return tables_mode(argc, argv);
}
