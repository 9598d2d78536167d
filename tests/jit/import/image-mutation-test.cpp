// One-byte changes to the cells that reach the loader and the JIT past the image reader (every
// byte of every MemberRef and MethodSpec row and of every method's RVA) in an otherwise valid
// program: each changed image loads or is refused, and everything in it resolves and compiles or
// fails with an error, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image-exercise.h"
#include "import-test-support.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"
#include "support/load-image.h"

using namespace import_test;

namespace {

struct JitImageMutation : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Cell {
    uint32_t file_offset, size;
};

// Where in the file each cell of the given columns of a table lies (all columns when none).
void add_cells(VornImage *image, uint32_t table, const std::vector<uint32_t> &columns, std::vector<Cell> &out)
{
    const VornTableInfo *t = &image->tables[table];
    uint32_t count = vorn_metadata_table_count(t->size_bitfield);
    for (uint32_t row = 0; row < table_info_get_rows(t); ++row) {
        uint32_t at = static_cast<uint32_t>(t->base - image->raw_data) + row * t->row_size;
        for (uint32_t col = 0; col < count; ++col) {
            uint32_t size = vorn_metadata_table_size(t->size_bitfield, col);
            if (columns.empty() || std::find(columns.begin(), columns.end(), col) != columns.end())
                out.push_back({at, size});
            at += size;
        }
    }
}

// The lowest bit flipped (the next row or offset), and the byte cleared and set (a null and a
// far index); the jit-image fuzz target explores the other values.
std::vector<uint8_t> mutation_values(uint8_t byte) { return {static_cast<uint8_t>(byte ^ 1), 0x00, 0xFF}; }

TEST_F(JitImageMutation, ReferenceAndRvaBytes)
{
    std::vector<uint8_t> original = read_file(JIT_IMPORT_FIXTURE_DIR "/Generics.exe");
    ASSERT_FALSE(original.empty());
    VornImage *image = test_host_start::load_image_from_memory(original.data(), static_cast<uint32_t>(original.size()),
                                                               "mutation-original");
    ASSERT_NE(image, nullptr);
    ASSERT_GE(exercise_image(image), 5);
    std::vector<Cell> cells;
    add_cells(image, VORN_TABLE_MEMBERREF, {}, cells);
    add_cells(image, VORN_TABLE_METHODSPEC, {}, cells);
    add_cells(image, VORN_TABLE_METHOD, {0}, cells); // the RVA
    ASSERT_GT(cells.size(), 50u);
    int images = 0;
    for (const Cell &cell : cells)
        for (uint32_t i = 0; i < cell.size; ++i)
            for (uint8_t value : mutation_values(original[cell.file_offset + i])) {
                std::vector<uint8_t> bytes = original;
                bytes[cell.file_offset + i] = value;
                std::string name = "mutation-" + std::to_string(images++);
                if (VornImage *changed = test_host_start::load_image_from_memory(
                        bytes.data(), static_cast<uint32_t>(bytes.size()), name))
                    exercise_image(changed);
            }
    EXPECT_GT(images, 200);
}

} // namespace
