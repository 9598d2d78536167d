// Shared set-up of the type-system tests. See typesys-fixture.h. The binary's start-up file
// loads the core library (started_corlib); fixtures open through the default load context and
// their references resolve through whatever loader that start-up put in place.
#include "metadata/il-typesys/typesys-fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"

namespace typesys_test {
namespace {
// Gives the type-system tests their images, classes and readable results. prepare() stores the
// start-up's core library here, and corlib() and corlib_class() read it unchecked, so prepare()
// has to come first. Fixture classes take the path fixture_image(), load(), fix(), with lookup
// problems reported as test failures along the way. The remaining helpers reopen a fixture with
// one metadata cell changed, or turn a class's failure, field offsets and method tokens into plain
// values.
VornImage *corlib_image;
} // namespace

std::string corlib_path()
{
#ifdef VORN_CORELIB_DIR
    return std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll";
#else
    return "System.Private.CoreLib.dll";
#endif
}

std::string fixture_path(const std::string &assembly) { return std::string(TYPESYS_FIXTURE_DIR) + "/" + assembly + ".dll"; }

void prepare()
{
    // The initializer runs once per process and its result is kept, so a missing core library is
    // not retried: later calls fail at the assertion too.
    static bool done = [] {
        corlib_image = started_corlib();
        return corlib_image != nullptr;
    }();
    ASSERT_TRUE(done) << "core library not loaded from " << corlib_path();
}

VornImage *corlib() { return corlib_image; }

VornImage *fixture_image(const std::string &assembly)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornAssembly *loaded = vorn_assembly_request_open(fixture_path(assembly).c_str(), &request, &status);
    // A non-fatal check, so the test goes on and the caller may receive null.
    EXPECT_NE(loaded, nullptr) << fixture_path(assembly);
    return loaded ? vorn_assembly_get_image_internal(loaded) : nullptr;
}

VornImage *patched_copy(const std::string &assembly, uint32_t table, uint32_t row, uint32_t column, uint32_t value,
                        const char *copy_name)
{
    VornImage *image = fixture_image(assembly);
    const VornTableInfo *t = &image->tables[table];
    std::ifstream in(fixture_path(assembly), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The table's distance from the start of the image data serves as its offset in the file. Rows
    // count from 1 and columns from 0: with a table at 1000, 14-byte rows and leading columns of 2
    // and 4 bytes, row 3, column 2 lies at 1000 + 28 + 6 = 1034.
    size_t cell = static_cast<size_t>(t->base - image->raw_data) + (row - 1) * t->row_size;
    for (uint32_t c = 0; c < column; c++)
        cell += vorn_metadata_table_size(t->size_bitfield, c);
    // Writes the low byte first and stops at the column's width: 0x1234 in a two-byte column
    // becomes 0x34, 0x12, and higher bytes of a wider value are dropped.
    for (uint32_t b = 0; b < vorn_metadata_table_size(t->size_bitfield, column); b++)
        bytes[cell + b] = static_cast<char>((value >> (8 * b)) & 0xff);
    VornImageOpenStatus status;
    // The byte buffer dies when this function returns, so the opened image must hold data of its
    // own.
    return vorn_image_open_from_data_internal(nullptr, bytes.data(), static_cast<uint32_t>(bytes.size()), true,
                                              &status, false, copy_name, nullptr);
}

VornClass *load(VornImage *image, const char *nspace, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, nspace, name, &error);
    EXPECT_TRUE(is_ok(&error)) << nspace << "." << name << ": " << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    EXPECT_NE(klass, nullptr) << nspace << "." << name;
    return klass;
}

VornClass *corlib_class(const char *nspace, const char *name) { return load(corlib_image, nspace, name); }

VornClass *fix(const char *name) { return load(fixture_image("TypesysFix"), "Fix", name); }

std::string failure_of(VornClass *klass)
{
    // Both later steps abort on bad input: the failure query on a null class, the copy on a class
    // without a failure.
    if (!klass || !vorn_class_has_failure(klass))
        return "";
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    // The text is copied out before the clean-up, after which the error's message must not be
    // read.
    std::string message = vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "";
    vorn_error_cleanup(&error);
    // Type-load messages carry the record's names after the text.
    size_t names = message.find(" assembly:");
    return names == std::string::npos ? message : message.substr(0, names);
}

int field_offset(VornClass *klass, const char *field)
{
    // Layout has to run before the walk, or the offsets read below might not be assigned yet.
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    while (VornClassField *f = vorn_class_get_fields_internal(klass, &iter))
        if (strcmp(f->name, field) == 0)
            return f->offset;
    ADD_FAILURE() << "no field " << field << " in " << klass->name;
    return -1;
}

uint32_t method_token(VornClass *klass, const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, name) == 0)
            return m->token;
    // No test failure is recorded here, unlike in field_offset(), so callers have to check for 0
    // themselves.
    return 0;
}

} // namespace typesys_test
