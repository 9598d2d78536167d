// Helpers shared by the image-layer tests. See image-test-support.h.
#include "image-test-support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-hooks.h"

namespace image_test {

// Both casts are there because the call takes a non-const char pointer while the builder produces
// constant uint8_t data. The size is narrowed to 32 bits.
VornImage *open_bytes(const pe_builder::Bytes &bytes, VornImageOpenStatus *status, bool metadata_only)
{
    return vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(bytes.data())),
                                              uint32_t(bytes.size()), true, status, metadata_only, nullptr, nullptr);
}

// The log layer is handed this object's address as user data, so the object has to stay where it
// is until its destructor has run. The handler that was in place is kept in previous_.
LogCapture::LogCapture() { previous_ = vorneg_log_set_default_handler(handler, this); }

LogCapture::~LogCapture() { vorneg_log_set_default_handler(previous_, nullptr); }

// Static because the log layer calls a plain function pointer; the object comes back through the
// last argument. A null message is stored as an empty string, since building a std::string from
// null is undefined.
void LogCapture::handler(const char *, uint32_t level, const char *message, void *self)
{
    static_cast<LogCapture *>(self)->lines_.push_back({level, message ? message : ""});
}

int LogCapture::count_containing(const std::string &text) const
{
    int count = 0;
    // Adds one per matching line, not per occurrence: a line holding the text twice counts once,
    // and an empty text matches every captured line.
    for (const LogLine &line : lines_)
        count += line.message.find(text) != std::string::npos;
    return count;
}

pe_builder::Bytes image_from(const pe_builder::TablesSpec &tables, const pe_builder::Heaps &heaps,
                             const pe_builder::Bytes &body, bool pe32_plus)
{
    pe_builder::ImageSpec blueprint;
    blueprint.pe32_plus = pe32_plus;
    blueprint.body = body;
    blueprint.metadata = pe_builder::build_metadata(pe_builder::standard_metadata(tables, heaps));
    return pe_builder::build_image(blueprint);
}

pe_builder::Bytes assembly_image(const std::string &name, const std::vector<std::string> &references)
{
    using pe_builder::put16;
    using pe_builder::put32;
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    tables.rows[0x00] = 1;
    // Columns in order: generation, name, module GUID, and two edit-and-continue GUIDs. GUID
    // indexes are 1-based, so 1 picks the first and 0 means none. Heap indexes are written as two
    // bytes here, so string offsets must stay below 65536.
    pe_builder::Bytes module_row;
    put16(module_row, 0);
    put16(module_row, uint16_t(heaps.add_string((name.empty() ? "module" : name) + ".dll")));
    put16(module_row, 1);
    put16(module_row, 0);
    put16(module_row, 0);
    tables.row_data[0x00] = module_row;
    // With an empty name the image is a bare module called "module.dll", and its Assembly table
    // stays out.
    if (!name.empty()) {
        tables.rows[0x20] = 1;
        pe_builder::Bytes row;
        put32(row, 0x8004); // hash algorithm
        for (uint16_t part : {1, 0, 0, 0})
            put16(row, part);
        put32(row, 0); // flags
        put16(row, 0); // no public key
        put16(row, uint16_t(heaps.add_string(name)));
        put16(row, 0); // neutral culture
        tables.row_data[0x20] = row;
    }
    // Rows are simply laid end to end, 20 bytes each, so two references give 40 bytes and a row
    // count of 2. Unlike an Assembly row, there is no leading hash algorithm, and a hash value
    // column ends the row.
    pe_builder::Bytes refs;
    for (const std::string &reference : references) {
        for (uint16_t part : {1, 0, 0, 0})
            put16(refs, part);
        put32(refs, 0);
        put16(refs, 0);
        put16(refs, uint16_t(heaps.add_string(reference)));
        put16(refs, 0);
        put16(refs, 0);
    }
    if (!references.empty()) {
        tables.rows[0x23] = uint32_t(references.size());
        tables.row_data[0x23] = refs;
    }
    return image_from(tables, heaps);
}

static VornImage *lookup(GHashTable *table, const std::string &key)
{
    // The registry table is read under the images lock. No reference is added here for the caller,
    // so the result is good only while something else holds the image.
    vorn_images_lock();
    auto *image = static_cast<VornImage *>(vorneg_g_hash_table_lookup(table, key.c_str()));
    vorn_images_unlock();
    return image;
}

VornImage *registered(VornAssemblyLoadContext *alc, const std::string &image_name)
{
    return lookup(vorn_loaded_images_get_hash(vorn_alc_get_loaded_images(alc)), image_name);
}

VornImage *registered_by_assembly(VornAssemblyLoadContext *alc, const std::string &assembly_name)
{
    return lookup(vorn_loaded_images_get_by_name_hash(vorn_alc_get_loaded_images(alc)), assembly_name);
}

TempDir::TempDir()
{
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal. On failure path_ stays empty, which write() and the destructor both
    // test for.
    char pattern[] = "/tmp/vorn-image-XXXXXX";
    if (mkdtemp(pattern))
        path_ = pattern;
    else
        ADD_FAILURE() << "no temporary directory: " << std::strerror(errno);
}

TempDir::~TempDir()
{
    if (path_.empty())
        return;
    // The error_code overload reports failure through its argument instead of throwing a
    // filesystem_error out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string &name, const pe_builder::Bytes &bytes) const
{
    if (path_.empty())
        return "";
    std::string file = path_ + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path to open.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

} // namespace image_test
