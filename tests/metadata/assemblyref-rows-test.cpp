// AssemblyRef rows read by the checked reader from bare metadata: a row naming a public key
// token in an image that has no #Blob heap is a bad image that says so, while the same row
// without a token reads.
#include <gtest/gtest.h>

#include <string>

#include "metadata/assembly/assembly-name.h"
#include "metadata/image-test-support.h"
#include "metadata/image/image.h"

namespace {

using pe_builder::Bytes;

// Bare metadata with one AssemblyRef row "Lib" whose PublicKeyOrToken index is key_index, and
// no #Blob stream.
VornImage *open_without_blob_heap(uint16_t key_index)
{
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    Bytes row;
    for (uint16_t part : {1, 2, 3, 4})
        pe_builder::put16(row, part);
    pe_builder::put32(row, 0);
    pe_builder::put16(row, key_index);
    pe_builder::put16(row, static_cast<uint16_t>(heaps.add_string("Lib")));
    pe_builder::put16(row, 0);
    pe_builder::put16(row, 0);
    tables.rows[0x23] = 1;
    tables.row_data[0x23] = row;
    pe_builder::MetadataSpec spec = pe_builder::standard_metadata(tables, heaps);
    std::erase_if(spec.streams, [](const pe_builder::Stream &s) { return s.name == "#Blob"; });
    VornImageOpenStatus status;
    VornImage *image = image_test::open_bytes(pe_builder::build_metadata(spec), &status, true);
    EXPECT_NE(image, nullptr) << status;
    return image;
}

TEST(AssemblyRefRows, TokenIndexWithoutBlobHeapIsABadImage)
{
    image_test::prepare();
    struct Case {
        uint16_t key_index;
        bool ok;
    } cases[] = {{1, false}, {0, true}};
    for (const Case &c : cases) {
        image_test::ImagePtr image(open_without_blob_heap(c.key_index));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->heap_blob.size, 0u);
        VornAssemblyName aname{};
        VornError error;
        error_init(&error);
        EXPECT_EQ(vorn_assembly_get_assemblyref_checked(image.get(), 0, &aname, &error), c.ok) << c.key_index;
        if (c.ok) {
            EXPECT_STREQ(aname.name, "Lib");
            EXPECT_EQ(aname.revision, 4);
            EXPECT_STREQ(aname.public_key_token, "");
        } else {
            EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
            EXPECT_EQ(std::string(vorn_error_get_message(&error)),
                      "expected public key token (index = 1) in assembly reference, but the Blob heap is NULL");
        }
        vorn_error_cleanup(&error);
    }
}

} // namespace
