// VornImage, the loaded form of one ECMA-335 image, with its PE headers, section table, CLI
// header, metadata root, heaps and table row counts, and the PE/CLI loader that fills it.
// Every offset, size and count read from the file is checked against the raw data before
// use: a rejected image reports VORN_IMAGE_IMAGE_INVALID and is closed, never read past its end.
// Storage, registration and closing are in metadata/image-storage.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eglib/gslist.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-tables.h"
#include "utils/locks/vorn-os-mutex.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornImageStorage;
struct VornPropertyHash;
struct VornWrapperCaches;

enum VornImageOpenStatus : int32_t {
    VORN_IMAGE_OK = 0,
    VORN_IMAGE_ERROR_ERRNO = 1,
    VORN_IMAGE_MISSING_ASSEMBLYREF = 2,
    VORN_IMAGE_IMAGE_INVALID = 3,
    VORN_IMAGE_NOT_SUPPORTED = 4,
};

// File layouts, little-endian as in the file.
struct VornPEDirEntry {
    uint32_t rva;
    uint32_t size;
};

struct VornCOFFHeader {
    uint16_t coff_machine;
    uint16_t coff_sections;
    uint32_t coff_time;
    uint32_t coff_symptr;
    uint32_t coff_symcount;
    uint16_t coff_opt_header_size;
    uint16_t coff_attributes;
};
static_assert(sizeof(VornCOFFHeader) == 20);

// The PE32 optional header; a PE32+ header is folded into this shape on load.
struct VornPEOptionalHeader {
    uint16_t pe_magic;
    uint8_t pe_major;
    uint8_t pe_minor;
    uint32_t pe_code_size;
    uint32_t pe_data_size;
    uint32_t pe_uninit_data_size;
    uint32_t pe_rva_entry_point;
    uint32_t pe_rva_code_base;
    uint32_t pe_rva_data_base;
    uint32_t pe_image_base;
    uint32_t pe_section_align;
    uint32_t pe_file_alignment;
    uint16_t pe_os_major;
    uint16_t pe_os_minor;
    uint16_t pe_user_major;
    uint16_t pe_user_minor;
    uint16_t pe_subsys_major;
    uint16_t pe_subsys_minor;
    uint32_t pe_reserved_1;
    uint32_t pe_image_size;
    uint32_t pe_header_size;
    uint32_t pe_checksum;
    uint16_t pe_subsys_required;
    uint16_t pe_dll_flags;
    uint32_t pe_stack_reserve;
    uint32_t pe_stack_commit;
    uint32_t pe_heap_reserve;
    uint32_t pe_heap_commit;
    uint32_t pe_loader_flags;
    uint32_t pe_data_dir_count;
    VornPEDirEntry pe_directories[16];
};
static_assert(sizeof(VornPEOptionalHeader) == 224);

struct VornPEHeader {
    char pe_signature[4];
    VornCOFFHeader coff;
    VornPEOptionalHeader pe;
};
static_assert(sizeof(VornPEHeader) == 248);
static_assert(offsetof(VornPEHeader, pe) + offsetof(VornPEOptionalHeader, pe_image_base) == 52);
static_assert(offsetof(VornPEHeader, pe) + offsetof(VornPEOptionalHeader, pe_stack_reserve) == 96);
static_assert(offsetof(VornPEHeader, pe) + offsetof(VornPEOptionalHeader, pe_directories) == 120);

enum : uint32_t { VORN_PE_DIR_DEBUG = 6, VORN_PE_DIR_CLI_HEADER = 14 };

struct VornSectionTable {
    char st_name[8];
    uint32_t st_virtual_size;
    uint32_t st_virtual_address;
    uint32_t st_raw_data_size;
    uint32_t st_raw_data_ptr;
    uint32_t st_reloc_ptr;
    uint32_t st_lineno_ptr;
    uint16_t st_reloc_count;
    uint16_t st_line_count;
    uint32_t st_flags;
};
static_assert(sizeof(VornSectionTable) == 40);

struct VornCLIHeader {
    uint32_t ch_size;
    uint16_t ch_runtime_major;
    uint16_t ch_runtime_minor;
    VornPEDirEntry ch_metadata;
    uint32_t ch_flags;
    uint32_t ch_entry_point;
    VornPEDirEntry ch_resources;
    VornPEDirEntry ch_strong_name;
    VornPEDirEntry ch_code_manager_table;
    VornPEDirEntry ch_vtable_fixups;
    VornPEDirEntry ch_export_address_table_jumps;
    VornPEDirEntry ch_eeinfo_table;
    VornPEDirEntry ch_reserved[8];
};
static_assert(sizeof(VornCLIHeader) == 136);

struct VornCLIImageInfo {
    VornPEHeader cli_header;
    int32_t cli_section_count;
    VornSectionTable *cli_section_tables;
    void **cli_sections; // mapped address of each section, filled on first use
    VornCLIHeader cli_cli_header;
};

struct VornImage;

// A loader: match, load PE data, load CLI data, load tables.
struct VornImageLoader {
    bool (*match)(VornImage *image);
    bool (*load_pe_data)(VornImage *image);
    bool (*load_cli_data)(VornImage *image);
    bool (*load_tables)(VornImage *image);
};

struct VornImage {
    // Filled by loading.
    int32_t ref_count; // atomic
    VornImageStorage *storage;
    const char *raw_data;
    uint32_t raw_data_len;
    uint16_t dynamic : 1;
    uint16_t not_executable : 1;
    uint16_t uncompressed_metadata : 1;
    uint16_t metadata_only : 1;
    uint16_t checked_module_cctor : 1;
    uint16_t has_module_cctor : 1;
    uint16_t idx_string_wide : 1;
    uint16_t idx_guid_wide : 1;
    uint16_t idx_blob_wide : 1;
    uint16_t reserved_bit : 1;
    uint16_t minimal_delta : 1;
    char *name;
    char *filename;
    const char *assembly_name;
    const char *module_name;
    char *version;
    uint16_t md_version_major;
    uint16_t md_version_minor;
    char *guid;
    VornCLIImageInfo *image_info;
    VornMemPool *mempool;
    const char *raw_metadata;
    VornStreamHeader heap_strings;
    VornStreamHeader heap_us;
    VornStreamHeader heap_blob;
    VornStreamHeader heap_guid;
    VornStreamHeader heap_tables;
    VornStreamHeader heap_pdb;
    const char *tables_base;
    uint64_t referenced_tables;
    uint32_t *referenced_table_rows;
    VornTableInfo tables[VORN_TABLE_NUM];
    VornAssemblyLoadContext *alc;
    const VornImageLoader *loader;

    // Set by the hot-reload component only (never with the stub).
    bool has_updates;
    // Whether the #Strings heap ends in a NUL byte; an unterminated heap's last entry is
    // bounded by scanning.
    bool strings_terminated;

    // Storage, registry and lifetime.
    VornAssembly **references;
    int32_t nreferences;
    VornImage **modules;
    uint32_t module_count;
    bool *modules_loaded;
    VornImage **files;
    uint32_t file_count;
    VornAssembly *assembly;
    vorn_mutex_t lock;
    vorn_mutex_t szarray_cache_lock;
    VornPropertyHash *property_hash;
    GSList *reflection_info_unregister_classes;
    VornWrapperCaches *wrapper_caches; // created by the marshalling layer; may be NULL    // The precompiled module, set once by the engine's load hook (null until then; the value 1
    // means none), and the identifier of the run that made it.
    void *aot_module;
    uint8_t aotid[16];
};

// Image loading.
VornImage *do_vorn_image_load(VornImage *image, VornImageOpenStatus *status);
bool pe_image_match(VornImage *image);
bool pe_image_load_pe_data(VornImage *image);
bool pe_image_load_cli_data(VornImage *image);
bool pe_image_load_tables(VornImage *image);
int do_load_header_internal(const char *raw_data, uint32_t raw_data_len, VornPEHeader *header, uint32_t offset);
bool vorn_image_load_metadata(VornImage *image, VornCLIImageInfo *iinfo);

extern const VornImageLoader pe_loader;

uint32_t vorn_cli_rva_image_map(VornImage *image, uint32_t addr);
const char *vorn_image_rva_map(VornImage *image, uint32_t addr);
// Like vorn_image_rva_map, and the size bytes from the RVA must lie inside the mapped section.
const char *vorn_image_rva_map_size(VornImage *image, uint32_t addr, uint32_t size);
uint32_t vorn_image_get_entry_point(VornImage *image);

char *vorn_guid_to_string(const uint8_t *guid);
char *vorn_guid_to_string_minimal(const uint8_t *guid);
