// vorn-metadump FILE: opens an image with the engine's reader (an image, or a bare metadata
// root such as a portable PDB) and prints its PE and CLI headers, the metadata root, the
// streams, the heap sizes, one "table <Name> <rows>" line per present table (ECMA-335 names),
// then every row of every table with its columns decoded: heap entries as text, GUIDs as text,
// blobs as hex, table and coded indexes as Table[row]. Output is plain text on stdout. The
// modes --signatures, --types, --assembly, --disasm and --attributes print what their files name;
// every mode takes search directories (-L DIR) for the assemblies the file references, and
// --help prints the usage.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dump-assembly.h"
#include "dump-attributes.h"
#include "dump-disasm.h"
#include "dump-signatures.h"
#include "dump-types.h"
#include "image-diagnosis.h"
#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/image-storage.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"
#include "support/runtime-core-double.h"
#include "type-loading.h"

namespace {

// ECMA-335 (and portable PDB) table names; the reader's own names differ in a few spellings.
const char *const table_names[VORN_TABLE_NUM] = {
    "Module", "TypeRef", "TypeDef", "FieldPtr", "Field", "MethodPtr", "MethodDef", "ParamPtr", "Param",
    "InterfaceImpl", "MemberRef", "Constant", "CustomAttribute", "FieldMarshal", "DeclSecurity", "ClassLayout",
    "FieldLayout", "StandAloneSig", "EventMap", "EventPtr", "Event", "PropertyMap", "PropertyPtr", "Property",
    "MethodSemantics", "MethodImpl", "ModuleRef", "TypeSpec", "ImplMap", "FieldRVA", "ENCLog", "ENCMap", "Assembly",
    "AssemblyProcessor", "AssemblyOS", "AssemblyRef", "AssemblyRefProcessor", "AssemblyRefOS", "File",
    "ExportedType", "ManifestResource", "NestedClass", "GenericParam", "MethodSpec", "GenericParamConstraint",
    "Unused2D", "Unused2E", "Unused2F", "Document", "MethodDebugInformation", "LocalScope", "LocalVariable",
    "LocalConstant", "ImportScope", "StateMachineMethod", "CustomDebugInformation"};

const char *const column_names[VORN_TABLE_NUM][9] = {
    {"Generation", "Name", "Mvid", "EncId", "EncBaseId"},
    {"ResolutionScope", "TypeName", "TypeNamespace"},
    {"Flags", "TypeName", "TypeNamespace", "Extends", "FieldList", "MethodList"},
    {"Field"},
    {"Flags", "Name", "Signature"},
    {"Method"},
    {"RVA", "ImplFlags", "Flags", "Name", "Signature", "ParamList"},
    {"Param"},
    {"Flags", "Sequence", "Name"},
    {"Class", "Interface"},
    {"Class", "Name", "Signature"},
    {"Type", "Padding", "Parent", "Value"},
    {"Parent", "Type", "Value"},
    {"Parent", "NativeType"},
    {"Action", "Parent", "PermissionSet"},
    {"PackingSize", "ClassSize", "Parent"},
    {"Offset", "Field"},
    {"Signature"},
    {"Parent", "EventList"},
    {"Event"},
    {"EventFlags", "Name", "EventType"},
    {"Parent", "PropertyList"},
    {"Property"},
    {"Flags", "Name", "Type"},
    {"Semantics", "Method", "Association"},
    {"Class", "MethodBody", "MethodDeclaration"},
    {"Name"},
    {"Signature"},
    {"MappingFlags", "MemberForwarded", "ImportName", "ImportScope"},
    {"RVA", "Field"},
    {"Token", "FuncCode"},
    {"Token"},
    {"HashAlgId", "MajorVersion", "MinorVersion", "BuildNumber", "RevisionNumber", "Flags", "PublicKey", "Name",
     "Culture"},
    {"Processor"},
    {"OSPlatformID", "OSMajorVersion", "OSMinorVersion"},
    {"MajorVersion", "MinorVersion", "BuildNumber", "RevisionNumber", "Flags", "PublicKeyOrToken", "Name", "Culture",
     "HashValue"},
    {"Processor", "AssemblyRef"},
    {"OSPlatformID", "OSMajorVersion", "OSMinorVersion", "AssemblyRef"},
    {"Flags", "Name", "HashValue"},
    {"Flags", "TypeDefId", "TypeName", "TypeNamespace", "Implementation"},
    {"Offset", "Flags", "Name", "Implementation"},
    {"NestedClass", "EnclosingClass"},
    {"Number", "Flags", "Owner", "Name"},
    {"Method", "Instantiation"},
    {"Owner", "Constraint"},
    {},
    {},
    {},
    {"Name", "HashAlgorithm", "Hash", "Language"},
    {"Document", "SequencePoints"},
    {"Method", "ImportScope", "VariableList", "ConstantList", "StartOffset", "Length"},
    {"Attributes", "Index", "Name"},
    {"Name", "Signature"},
    {"Parent", "Imports"},
    {"MoveNextMethod", "KickoffMethod"},
    {"Parent", "Kind", "Value"},
};

// Tag bits and tables of the coded-index kinds, by column code (0xFF: unused tag).
struct Coded {
    int bits;
    int count;
    uint8_t tables[27];
};

#define CA_TABLES 0x06, 0x04, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x00, 0x0E, 0x17, 0x14, 0x11, 0x1A, 0x1B, 0x20, 0x23, \
                  0x26, 0x27, 0x28, 0x2A, 0x2C, 0x2B

const Coded *coded_for(uint8_t kind)
{
    static const Coded kinds[] = {
        /* 8 HasConstant */ {2, 3, {0x04, 0x08, 0x17}},
        /* 9 HasCustomAttribute */ {5, 22, {CA_TABLES}},
        /* 10 CustomAttributeType */ {3, 5, {0xFF, 0xFF, 0x06, 0x0A, 0xFF}},
        /* 11 HasDeclSecurity */ {2, 3, {0x02, 0x06, 0x20}},
        /* 12 Implementation */ {2, 3, {0x26, 0x23, 0x27}},
        /* 13 HasFieldMarshal */ {1, 2, {0x04, 0x08}},
        /* 14 MemberForwarded */ {1, 2, {0x04, 0x06}},
        /* 15 TypeDefOrRef */ {2, 3, {0x02, 0x01, 0x1B}},
        /* 16 MemberRefParent */ {3, 5, {0x02, 0x01, 0x1A, 0x06, 0x1B}},
        /* 17 MethodDefOrRef */ {1, 2, {0x06, 0x0A}},
        /* 18 HasSemantics */ {1, 2, {0x14, 0x17}},
        /* 19 ResolutionScope */ {2, 4, {0x00, 0x1A, 0x23, 0x01}},
        /* 20 HasCustomDebugInformation */ {5, 27, {CA_TABLES, 0x30, 0x32, 0x33, 0x34, 0x35}},
    };
    return kind >= 8 && kind <= 20 ? &kinds[kind - 8] : nullptr;
}

std::string quoted(const char *text)
{
    std::string out = "\"";
    for (const char *p = text; *p; p++) {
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

std::string blob_text(VornImage *image, uint32_t index)
{
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, index, &data, &length))
        return "<bad blob " + std::to_string(index) + ">";
    std::string out = "[";
    for (uint32_t i = 0; i < length && i < 64; i++) {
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
    if (index == 0)
        return "null";
    if ((uint64_t(index) - 1) * 16 + 16 > image->heap_guid.size)
        return "<bad guid " + std::to_string(index) + ">";
    char *text = vorn_guid_to_string(reinterpret_cast<const uint8_t *>(vorn_metadata_guid_heap(image, index)));
    std::string out = text;
    vorneg_g_free(text);
    return out;
}

std::string index_text(uint8_t table, uint32_t row)
{
    const char *name = table < VORN_TABLE_NUM ? table_names[table] : "?";
    return std::string(name) + "[" + std::to_string(row) + "]";
}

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
    case VORN_COL_TABLE_IDX: {
        // Targets follow the schema; the two special columns are named by their tables.
        static const struct { uint8_t table, col, target; } targets[] = {
            {0x02, 4, 0x04}, {0x02, 5, 0x06}, {0x03, 0, 0x04}, {0x05, 0, 0x06}, {0x06, 5, 0x08}, {0x07, 0, 0x08},
            {0x09, 0, 0x02}, {0x0F, 2, 0x02}, {0x10, 1, 0x04}, {0x12, 0, 0x02}, {0x12, 1, 0x14}, {0x13, 0, 0x14},
            {0x15, 0, 0x02}, {0x15, 1, 0x17}, {0x16, 0, 0x17}, {0x18, 1, 0x06}, {0x19, 0, 0x02}, {0x1C, 3, 0x1A},
            {0x1D, 1, 0x04}, {0x24, 1, 0x23}, {0x25, 3, 0x23}, {0x27, 1, 0x02}, {0x29, 0, 0x02}, {0x29, 1, 0x02},
            {0x2C, 0, 0x2A}, {0x31, 0, 0x30}, {0x32, 0, 0x06}, {0x32, 1, 0x35}, {0x32, 2, 0x33}, {0x32, 3, 0x34},
            {0x35, 0, 0x35}, {0x36, 0, 0x06}, {0x36, 1, 0x06}};
        if (table == VORN_TABLE_GENERICPARAM)
            return index_text((value & 1) ? 0x06 : 0x02, value >> 1);
        for (auto &t : targets)
            if (t.table == table && t.col == col)
                return index_text(t.target, value);
        snprintf(buf, sizeof buf, "0x%x", value);
        return buf;
    }
    default: {
        const Coded *coded = coded_for(kind);
        if (!coded)
            return "?";
        uint32_t tag = value & ((1u << coded->bits) - 1);
        if (tag >= uint32_t(coded->count) || coded->tables[tag] == 0xFF) {
            snprintf(buf, sizeof buf, "<bad tag 0x%x>", value);
            return buf;
        }
        return index_text(coded->tables[tag], value >> coded->bits);
    }
    }
}

void dump_headers(VornImage *image)
{
    printf("image %s\n", image->name);
    if (!image->metadata_only) {
        const VornCLIImageInfo *iinfo = image->image_info;
        const VornPEHeader &pe = iinfo->cli_header;
        printf("pe machine 0x%x magic 0x%x sections %d subsystem %u dll-flags 0x%x image-base 0x%x "
               "stack-reserve 0x%x\n",
               pe.coff.coff_machine, pe.pe.pe_magic, iinfo->cli_section_count, pe.pe.pe_subsys_required,
               pe.pe.pe_dll_flags, pe.pe.pe_image_base, pe.pe.pe_stack_reserve);
        for (int i = 0; i < iinfo->cli_section_count; i++) {
            const VornSectionTable &st = iinfo->cli_section_tables[i];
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
    for (auto &h : heaps)
        if (h.heap->data)
            printf("stream %s offset 0x%x size %u\n", h.name, unsigned(h.heap->data - image->raw_metadata),
                   h.heap->size);
}

void dump_tables(VornImage *image)
{
    for (uint32_t t = 0; t < VORN_TABLE_NUM; t++)
        if (uint32_t rows = table_info_get_rows(&image->tables[t]))
            printf("table %s %u\n", table_names[t], rows);
    for (uint32_t t = 0; t < VORN_TABLE_NUM; t++) {
        const VornTableInfo *info = &image->tables[t];
        uint32_t rows = table_info_get_rows(info);
        if (!rows)
            continue;
        const uint8_t *kinds = vorn_metadata_table_schema(t);
        uint32_t cols = vorn_metadata_table_count(info->size_bitfield);
        printf("rows %s (row size %u)\n", table_names[t], info->row_size);
        uint32_t values[16];
        for (uint32_t r = 0; r < rows; r++) {
            vorn_metadata_decode_row(info, int(r), values, int(cols));
            std::string line = "  " + std::string(table_names[t]) + "[" + std::to_string(r + 1) + "]";
            for (uint32_t c = 0; c < cols; c++)
                line += std::string(" ") + column_names[t][c] + "=" + column_text(image, t, c, kinds[c], values[c]);
            puts(line.c_str());
        }
    }
}

bool looks_like_metadata_root(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    char magic[4] = {};
    size_t got = fread(magic, 1, 4, f);
    fclose(f);
    return got == 4 && memcmp(magic, "BSJB", 4) == 0;
}


const char usage_text[] =
    "usage: vorn-metadump [--disasm|--attributes|--signatures|--types|--assembly] [-L DIR]... FILE\n"
    "       vorn-metadump --help\n"
    "  (no mode)     PE and CLI headers, streams, heap sizes and every row of every table\n"
    "  --disasm      every method body through the IL disassembler\n"
    "  --attributes  every custom attribute with its decoded arguments\n"
    "  --signatures  every signature through the type system\n"
    "  --types       every class with its sizes, field offsets and vtable\n"
    "  --assembly    the assembly's name and where each of its references is found\n"
    "  -L DIR        look for referenced assemblies in DIR (in the order given, then beside FILE)\n";

int usage_error()
{
    fputs(usage_text, stderr);
    return 2;
}

// The file could not be opened as an image: the reason, and exit status 1.
int open_failure(const char *file, VornImageOpenStatus status)
{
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
    vorn_metadump_start_type_system(file);
    bool bare = looks_like_metadata_root(file);
    VornAssembly *assembly = bare ? nullptr : vorn_metadump_open_assembly(file);
    *owned = !assembly;
    if (assembly)
        return vorn_assembly_get_image_internal(assembly);
    return bare ? vorn_image_open_metadata_only(nullptr, file, status) : vorn_image_open_a_lot(nullptr, file, status, nullptr);
}

int type_system_mode(int (*dump)(VornImage *), int argc, char **argv)
{
    const char *file;
    if (!vorn_metadump_parse_search_args(argc, argv, 2, &file))
        return usage_error();
    VornImageOpenStatus status = VORN_IMAGE_OK;
    bool owned;
    VornImage *image = open_for_type_system(file, &owned, &status);
    if (!image)
        return open_failure(file, status);
    if (VornImage *corlib = vorn_metadump_find_corlib(image))
        runtime_double::fill_defaults(corlib);
    else
        fprintf(stderr, "vorn-metadump: System.Private.CoreLib.dll not found; core classes will not resolve\n");
    int status_code = dump(image);
    if (owned)
        vorn_image_close(image);
    return status_code;
}

// The table dump reads the image alone; search directories are accepted and not needed.
int tables_mode(int argc, char **argv)
{
    const char *file;
    if (!vorn_metadump_parse_search_args(argc, argv, 1, &file))
        return usage_error();
    vorn_images_init();
    vorn_alcs_init();
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = looks_like_metadata_root(file) ? vorn_image_open_metadata_only(nullptr, file, &status)
                                                      : vorn_image_open_a_lot(nullptr, file, &status, nullptr);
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
    if (mode[0] == '-' && strcmp(mode, "-L") != 0)
        return usage_error();
    return tables_mode(argc, argv);
}
