// Method body summaries: tiny and fat bodies through the MethodDef RVA, methods without IL,
// inflated methods through their declaring method, and generated methods through their
// stored header.
#include <gtest/gtest.h>

#include <cstring>

#include "image-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/il/method-header-summary.h"

using namespace pe_builder;
using namespace image_test;

namespace {

class HeaderSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare();
        // A tiny header: the low two bits of 0x2A are 2 and the rest is the size, 0x2A >> 2 = 10.
        // Header, 10 code bytes and one of padding make 12, so the fat body starts on a multiple
        // of four.
        Bytes body = {0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Fat: more sections, max stack 5, 3 code bytes, a locals token; then a non-EH section.
        Bytes fat = {0x1B, 0x30, 5, 0, 3, 0, 0, 0, 1, 0, 0, 0x11, 0, 0, 0, 0, 0x00, 8, 0, 0, 0, 0, 0, 0};
        body.insert(body.end(), fat.begin(), fat.end());
        TablesSpec tables;
        tables.rows[0x06] = 3;
        Bytes rows;
        // The rows point to the tiny body, to the fat body 12 bytes later, and to an RVA that maps
        // to no data.
        for (uint32_t rva : {kBodyRva, kBodyRva + 12, 0x10u}) {
            put32(rows, rva);
            // The five 16-bit columns after the RVA: all zero except the last, the parameter list,
            // which is a row number starting at 1.
            for (int i = 0; i < 5; i++)
                put16(rows, i == 4 ? 1 : 0);
        }
        tables.row_data[0x06] = rows;
        Heaps heaps;
        image.reset(open_bytes(image_from(tables, heaps, body)));
        ASSERT_NE(image, nullptr);
        memset(&klass, 0, sizeof klass);
        klass.image = image.get();
    }

    // The flags are set on the method only, while the table rows keep zero flags. The result
    // points to the fixture's class and must not outlive the fixture.
    VornMethod method(uint32_t token, uint16_t flags = 0, uint16_t iflags = 0)
    {
        VornMethod m;
        memset(&m, 0, sizeof m);
        m.token = token;
        m.flags = flags;
        m.iflags = iflags;
        m.klass = &klass;
        return m;
    }

    ImagePtr image;
    VornClass klass;
};

TEST_F(HeaderSummary, TinyAndFatBodies)
{
    VornMethodHeaderSummary summary;
    VornMethod tiny = method(0x06000001);
    ASSERT_TRUE(vorn_method_get_header_summary(&tiny, &summary));
    EXPECT_EQ(summary.code_size, 10u);
    EXPECT_EQ(summary.max_stack, 8u);
    EXPECT_FALSE(summary.has_clauses);
    EXPECT_FALSE(summary.has_locals);
    // The code is returned as a pointer into the mapped image, one byte past the tiny header.
    EXPECT_EQ(summary.code, reinterpret_cast<const unsigned char *>(vorn_image_rva_map(image.get(), kBodyRva)) + 1);
    VornMethod fat = method(0x06000002);
    ASSERT_TRUE(vorn_method_get_header_summary(&fat, &summary));
    EXPECT_EQ(summary.code_size, 3u);
    EXPECT_EQ(summary.max_stack, 5u);
    EXPECT_TRUE(summary.has_clauses); // sections are not inspected
    EXPECT_TRUE(summary.has_locals);
    VornMethod unmapped = method(0x06000003);
    EXPECT_FALSE(vorn_method_get_header_summary(&unmapped, &summary));
    // Row 9 of a table with three rows.
    VornMethod beyond = method(0x06000009);
    EXPECT_FALSE(vorn_method_get_header_summary(&beyond, &summary));
}

TEST_F(HeaderSummary, MethodsWithoutIlBodies)
{
    struct Case {
        // Abstract and P/Invoke in the flags; native, runtime and internal call in the
        // implementation flags. The token names the valid tiny body, so only the flags can cause
        // the refusal.
        uint16_t flags, iflags;
    } cases[] = {{0x0400, 0}, {0x2000, 0}, {0, 0x0001}, {0, 0x0003}, {0, 0x1000}};
    for (const Case &c : cases) {
        VornMethod m = method(0x06000001, c.flags, c.iflags);
        VornMethodHeaderSummary summary;
        // A leftover value shows that the summary is cleared even when the answer is false.
        summary.code_size = 77;
        EXPECT_FALSE(vorn_method_get_header_summary(&m, &summary)) << c.flags << "/" << c.iflags;
        EXPECT_EQ(summary.code_size, 0u);
    }
}

TEST_F(HeaderSummary, InflatedAndGeneratedMethods)
{
    VornMethodInflated inflated;
    memset(&inflated, 0, sizeof inflated);
    VornMethod declaring = method(0x06000002);
    // The inflated method has neither token nor class of its own, so a max stack of 5 can only
    // come from the declaring method's fat body.
    inflated.method.method.is_inflated = 1;
    inflated.declaring = &declaring;
    VornMethodHeaderSummary summary;
    ASSERT_TRUE(vorn_method_get_header_summary(&inflated.method.method, &summary));
    EXPECT_EQ(summary.max_stack, 5u);

    VornMethodWrapper wrapper;
    memset(&wrapper, 0, sizeof wrapper);
    // A nonzero wrapper type marks a generated method. With no header stored yet there is nothing
    // to summarize, and the call returns false.
    wrapper.method.wrapper_type = 3;
    EXPECT_FALSE(vorn_method_get_header_summary(&wrapper.method, &summary));
    // Zeroed, aligned storage stands in for a header from the heap. No local type is filled in, so
    // has_locals has to come from the count alone.
    alignas(VornMethodHeader) unsigned char storage[sizeof(VornMethodHeader)] = {};
    auto *header = reinterpret_cast<VornMethodHeader *>(storage);
    static const unsigned char code[4] = {0, 0, 0, 0x2A};
    header->code = code;
    header->code_size = 4;
    header->max_stack = 2;
    header->num_locals = 1;
    wrapper.header = header;
    ASSERT_TRUE(vorn_method_get_header_summary(&wrapper.method, &summary));
    EXPECT_EQ(summary.code, code);
    EXPECT_EQ(summary.code_size, 4u);
    EXPECT_TRUE(summary.has_locals);
    EXPECT_FALSE(summary.has_clauses);
}

} // namespace
