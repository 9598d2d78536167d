// Attribute lists of an image with metadata updates. A test hot-reload component stands in for
// the update machinery: it answers for the fixture image as if a delta had appended two
// CustomAttribute rows past the base table (one of another parent between them), so lists must
// take rows past the base table while the bounds test accepts them and skip other parents, and a
// parent whose only rows were added is found through the component's linear search.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/attrs/custom-attrs-walk.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"

namespace {

using cattr_test::Error;
using cattr_test::fix;

// Builds the value a CustomAttribute row stores for its parent: the class's TypeDef row number
// shifted left past the tag bits, with the TypeDef tag in the low bits. The tag is fixed, so it
// fits only classes whose type_token is a TypeDef token.
uint32_t class_index(VornClass *klass)
{
    return (vorn_metadata_token_index(klass->type_token) << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_TYPEDEF;
}

// The state the test component answers from.
struct Delta {
    VornImage *image;
    // A copy of the base table's header whose data pointer leads into rows and whose row count is
    // two higher. It owns no memory, so it goes stale as soon as rows is resized.
    VornTableInfo effective;
    std::vector<char> rows;
};
Delta delta;

// The callbacks recognise the table by this address, not by its contents, so a copied
// VornTableInfo is not taken for the base table.
const VornTableInfo *base_table() { return &delta.image->tables[VORN_TABLE_CUSTOMATTRIBUTE]; }

// Redirects a zero-based row index past the base table to the extended copy. With 10 base rows,
// index 9 leaves *t alone and index 10 switches it. The copy begins with the base rows, so the
// index needs no rebasing.
void effective_table(const VornTableInfo **t, int idx)
{
    if (*t == base_table() && idx >= int(table_info_get_rows(base_table())))
        *t = &delta.effective;
}

// Returns true when the row is out of bounds. Rows count from one here: 0 is rejected and the row
// equal to the count is accepted. Negative rows are caught before the cast to unsigned.
bool bounds_check(VornImage *image, int table, int row)
{
    uint32_t rows = table == VORN_TABLE_CUSTOMATTRIBUTE ? table_info_get_rows(&delta.effective)
                                                        : table_info_get_rows(&image->tables[table]);
    return row < 1 || uint32_t(row) > rows;
}

uint32_t num_rows(VornImage *image, int table)
{
    return table == VORN_TABLE_CUSTOMATTRIBUTE ? table_info_get_rows(&delta.effective)
                                               : table_info_get_rows(&image->tables[table]);
}

// Covers only the added rows, starting at the base row count, and returns the first one the
// comparer matches, or null for no match or another table.
void *linear_search(VornImage *, const VornTableInfo *base, const void *key, VornBinarySearchComparer comparer)
{
    if (base != base_table())
        return nullptr;
    for (uint32_t row = table_info_get_rows(base); row < table_info_get_rows(&delta.effective); ++row) {
        // The address is measured from the start of the base table, so row 10 gives base + 10 *
        // row_size. This function only hands it to the comparer and returns it; it does not read
        // through it.
        const char *element = base->base + size_t(row) * base->row_size;
        if (comparer(key, element) == 0)
            return const_cast<char *>(element);
    }
    return nullptr;
}

// Answers false to each lookup and leaves both out parameters untouched. The added rows are copies
// of base rows, so the heap offsets in them still refer to the base image's heaps.
bool no_delta_heap(VornImage *, VornMetadataHeapGetter, uint32_t, VornImage **, uint32_t *) { return false; }

class UpdatedImage : public ::testing::Test {
protected:
    // The global component pointer leads here during a test, so this object must stay alive until
    // TearDown puts the saved pointer back.
    VornComponentHotReload component{};
    VornComponentHotReload *saved_component = nullptr;
    uint32_t saved_word = 0;

    void SetUp() override
    {
        cattr_test::prepare();
        VornClass *target = fix("Target");
        VornClass *plain = fix("Plain");
        delta.image = cattr_test::fixture();
        // The rows are built while updates are still switched off, so the lookup of the target's
        // rows sees the plain base table.
        append_rows(class_index(target), class_index(plain));
        // Starting from the installed component keeps its other callbacks; only the five below are
        // replaced.
        component = *vorn_component_hot_reload_private_ptr;
        component.effective_table_slow = effective_table;
        component.table_bounds_check = bounds_check;
        component.table_num_rows_slow = num_rows;
        component.metadata_linear_search = linear_search;
        component.delta_heap_lookup = no_delta_heap;
        saved_component = vorn_component_hot_reload_private_ptr;
        saved_word = vorn_metadata_update_data_private;
        vorn_component_hot_reload_private_ptr = &component;
        vorn_metadata_update_data_private = 1;
        // Set last, when the component and the delta it answers from are both ready.
        delta.image->has_updates = true;
    }

    // Undoes SetUp in reverse. The image flag is cleared, not restored, which relies on the
    // fixture image having no updates outside these tests.
    void TearDown() override
    {
        delta.image->has_updates = false;
        vorn_metadata_update_data_private = saved_word;
        vorn_component_hot_reload_private_ptr = saved_component;
    }

    // The base rows, then a copy of the target's second row (DerivedAttribute) moved to the
    // plain class, then a copy of the target's first row (NamedAttribute "hello").
    void append_rows(uint32_t target_idx, uint32_t plain_idx)
    {
        const VornTableInfo *base = base_table();
        uint32_t rows = table_info_get_rows(base);
        // The run holds one-based row numbers and belongs to the caller, hence the free once its
        // first entry is read.
        GArray *run = custom_attr_rows_of_parent(delta.image, target_idx);
        ASSERT_NE(run, nullptr);
        uint32_t first = g_array_index(run, uint32_t, 0);
        vorneg_g_array_free(run, true);
        // Assigning replaces the rows left by an earlier SetUp, so repeated calls do not pile up
        // added rows.
        delta.rows.assign(base->base, base->base + size_t(rows) * base->row_size);
        // Takes a one-based row: row 5 is the bytes from 4 * row_size up to 5 * row_size. The
        // source is the base table, so growth of delta.rows cannot move it during the insert.
        auto copy_row = [&](uint32_t row, uint32_t parent) {
            size_t at = delta.rows.size();
            delta.rows.insert(delta.rows.end(), base->base + size_t(row - 1) * base->row_size,
                              base->base + size_t(row) * base->row_size);
            // The parent is the first column, so overwriting the start of the copied row changes
            // it. Its width depends on the table's layout, and copying just that many bytes leaves
            // the next column intact.
            uint32_t width = vorn_metadata_table_size(base->size_bitfield, 0);
            memcpy(&delta.rows[at], &parent, width);
        };
        // Rows of one parent are adjacent in the base table, so first + 1 is the target's second
        // row. Placing the plain row before the target's forces a list for the target to step over
        // a foreign parent.
        copy_row(first + 1, plain_idx);
        copy_row(first, target_idx);
        delta.effective = *base;
        // Taken after the last insert, because growing the vector may move its storage.
        delta.effective.base = delta.rows.data();
        delta.effective.rows_ = rows + 2;
    }

    // Returns the classes of the attribute constructors in list order. A null info gives an empty
    // vector, which is how a class without attributes shows up.
    std::vector<VornClass *> attribute_classes(VornClass *klass)
    {
        Error error;
        VornCustomAttrInfo *info = vorn_custom_attrs_from_class_checked(klass, &error);
        EXPECT_TRUE(error.ok()) << error.message();
        std::vector<VornClass *> classes;
        for (int i = 0; info && i < info->num_attrs; ++i)
            classes.push_back(info->attrs[i].ctor->klass);
        vorn_custom_attrs_free(info);
        return classes;
    }
};

TEST_F(UpdatedImage, ListsTakeAddedRowsOfTheirParentOnly)
{
    std::vector<VornClass *> target = attribute_classes(fix("Target"));
    // Four base rows plus one added. Indexes 0 and 1 are the base rows that were copied, and index
    // 4 is the added copy of the first, so added rows come after base rows.
    ASSERT_EQ(target.size(), 5u);
    EXPECT_EQ(target[0], fix("NamedAttribute"));
    EXPECT_EQ(target[1], fix("DerivedAttribute"));
    EXPECT_EQ(target[4], fix("NamedAttribute"));
}

TEST_F(UpdatedImage, ParentsWithOnlyAddedRowsAreFoundByTheComponent)
{
    std::vector<VornClass *> plain = attribute_classes(fix("Plain"));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], fix("DerivedAttribute"));
    std::vector<std::string> names;
    // The walk by parent index is a second route to the same rows and reports names, not resolved
    // classes, so it has to find the added row as well.
    metadata_foreach_custom_attr_from_index(
        cattr_test::fixture(), class_index(fix("Plain")),
        [](VornImage *, uint32_t, const char *, const char *name, uint32_t, uint32_t *, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(name);
            return false;
        },
        &names);
    EXPECT_EQ(names, std::vector<std::string>{"DerivedAttribute"});
}

TEST_F(UpdatedImage, WithoutUpdatesTheRunEndsAtTheBaseTable)
{
    // Switches the updates off in mid-test, so the same two classes are listed from the base table
    // alone: 5 becomes 4 and 1 becomes 0.
    TearDown();
    EXPECT_EQ(attribute_classes(fix("Target")).size(), 4u);
    EXPECT_TRUE(attribute_classes(fix("Plain")).empty());
    // Installs everything again so that the TearDown the framework runs afterwards has a matching
    // state to undo.
    SetUp();
}

} // namespace
