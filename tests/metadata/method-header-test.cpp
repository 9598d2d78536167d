// Method headers: tiny and fat forms, exception sections in both forms, catch classes and
// filters, locals, and the bad-image answers for malformed bodies (bad format, bad locals
// token, short sections, clauses or code past the image's end).
#include <gtest/gtest.h>

#include <array>

#include "image-test-support.h"
#include "metadata/image.h"
#include "metadata/metadata-types.h"
#include "metadata/method-header.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// Bodies are laid out one after another in the image's body region.
class MethodHeaders : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }

    // Returns the body's offset from kBodyRva. Bodies must be added before load, which builds the
    // image from what has been collected so far.
    uint32_t add_body(const Bytes &bytes)
    {
        // Fat headers start on a four-byte boundary, so the previous body is padded up to one.
        while (body.size() % 4)
            body.push_back(0);
        uint32_t offset = uint32_t(body.size());
        body.insert(body.end(), bytes.begin(), bytes.end());
        return offset;
    }

    // StandAloneSig rows, one per locals blob.
    uint32_t add_locals(const Bytes &sig)
    {
        signatures.push_back(heaps.add_blob(sig));
        // The table number 0x11 is the top byte and rows count from 1, so the first signature
        // added gets 0x11000001.
        return 0x11000000u | uint32_t(signatures.size());
    }

    // Builds and opens the image. Call it once all bodies and signatures are in, and before parse.
    void load()
    {
        TablesSpec tables;
        if (!signatures.empty()) {
            tables.rows[0x11] = uint32_t(signatures.size());
            Bytes rows;
            for (uint32_t blob : signatures)
                put32(rows, blob); // wide blob indexes
            tables.row_data[0x11] = rows;
        }
        // Bit 0x04 makes blob indexes four bytes wide, matching the 32-bit values written to the
        // rows above. One test's blob heap outgrows 16-bit indexes.
        tables.heap_sizes = 0x04;
        image.reset(open_bytes(image_from(tables, heaps, body)));
        ASSERT_NE(image, nullptr);
    }

    VornMethodHeader *parse(uint32_t offset, VornError *error)
    {
        const char *ptr = vorn_image_rva_map(image.get(), kBodyRva + offset);
        // EXPECT, because the function returns a value and ASSERT would not compile here.
        EXPECT_NE(ptr, nullptr);
        return vorn_metadata_parse_mh_full(image.get(), nullptr, ptr, error);
    }

    // For bodies that must be refused: expects no header and returns the message, or an empty
    // string when no error was set.
    std::string parse_error(uint32_t offset)
    {
        VornError error;
        VornMethodHeader *mh = parse(offset, &error);
        EXPECT_EQ(mh, nullptr);
        // Frees a header that was returned against expectation, so such a failure does not leak as
        // well; null is accepted.
        vorn_metadata_free_mh(mh);
        // The message is copied into a string before the cleanup below releases the error.
        std::string message = is_ok(&error) ? "" : vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        return message;
    }

    Bytes body;
    Heaps heaps;
    std::vector<uint32_t> signatures;
    ImagePtr image;
};

Bytes fat_header(uint16_t flags, uint16_t max_stack, uint32_t code_size, uint32_t locals_token)
{
    Bytes out;
    // The low bits 3 mean the fat format, and the top four bits give the header size in words of
    // four bytes, 3 * 4 = 12. With the flag 0x08 for more sections the value is 0x300B.
    put16(out, uint16_t(flags | 0x3003));
    put16(out, max_stack);
    put32(out, code_size);
    put32(out, locals_token);
    out.insert(out.end(), code_size, 0x00); // nops
    // Sections start on a four-byte boundary: 12 + 3 code bytes are padded to 16, so a section can
    // simply be appended.
    while (out.size() % 4)
        out.push_back(0);
    return out;
}

// A clause is given as flags, try offset, try length, handler offset, handler length, and a class
// token or filter offset. In the small form these take 2 + 2 + 1 + 2 + 1 + 4 = 12 bytes. A
// data_size of 0 or more replaces the real size, so a test can state a wrong one.
Bytes small_section(uint8_t kind, const std::vector<std::array<uint32_t, 6>> &clauses, int data_size = -1)
{
    // The size is a single byte, so at most 20 clauses fit: 4 + 12 * 20 = 244.
    Bytes out = {kind, uint8_t(data_size >= 0 ? data_size : 4 + 12 * int(clauses.size())), 0, 0};
    for (auto &c : clauses) {
        put16(out, uint16_t(c[0]));
        put16(out, uint16_t(c[1]));
        out.push_back(uint8_t(c[2]));
        put16(out, uint16_t(c[3]));
        out.push_back(uint8_t(c[4]));
        put32(out, c[5]);
    }
    return out;
}

// The same six values as in small_section, each 32 bits wide, so a clause takes 24 bytes.
Bytes fat_section(uint8_t kind, const std::vector<std::array<uint32_t, 6>> &clauses)
{
    uint32_t size = 4 + 24 * uint32_t(clauses.size());
    // 0x40 marks the fat form, whose size takes three bytes, low byte first. For 32768 clauses
    // that is 4 + 24 * 32768 = 786436, which still fits.
    Bytes out = {uint8_t(kind | 0x40), uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)};
    for (auto &c : clauses)
        for (uint32_t v : c)
            put32(out, v);
    return out;
}

Bytes concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(MethodHeaders, TinyHeader)
{
    // 0x2A is a tiny header for 0x2A >> 2 = 10 code bytes. This form has no field for the stack
    // depth, and the parser reports 8.
    uint32_t at = add_body({0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A});
    load();
    VornError error;
    VornMethodHeader *mh = parse(at, &error);
    ASSERT_NE(mh, nullptr);
    EXPECT_EQ(mh->code_size, 10u);
    EXPECT_EQ(mh->max_stack, 8u);
    EXPECT_TRUE(mh->is_transient);
    EXPECT_EQ(mh->num_locals, 0u);
    EXPECT_EQ(mh->clauses, nullptr);
    const char *ptr = vorn_image_rva_map(image.get(), kBodyRva + at);
    uint32_t size, stack;
    // The code is not copied: it points into the image one byte after the header, so the image
    // must outlive it.
    EXPECT_EQ(vorn_method_header_get_code(mh, &size, &stack), reinterpret_cast<const unsigned char *>(ptr) + 1);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(stack, 8u);
    vorn_metadata_free_mh(mh);
}

TEST_F(MethodHeaders, FatHeaderFlagsAndMaxStack)
{
    // Only 15 bits of the stack depth survive: 0x8000 becomes 0, while 0x7FFF below is kept whole.
    // The flag 0x10 asks for zeroed locals.
    uint32_t at = add_body(fat_header(0x10, 0x8000, 6, 0));
    uint32_t plain = add_body(fat_header(0, 0x7FFF, 2, 0));
    load();
    VornError error;
    VornMethodHeader *mh = parse(at, &error);
    ASSERT_NE(mh, nullptr);
    EXPECT_EQ(mh->max_stack, 0u);
    EXPECT_TRUE(mh->init_locals);
    EXPECT_EQ(mh->code_size, 6u);
    vorn_metadata_free_mh(mh);
    mh = parse(plain, &error);
    ASSERT_NE(mh, nullptr);
    EXPECT_EQ(mh->max_stack, 0x7FFFu);
    EXPECT_FALSE(mh->init_locals);
    vorn_metadata_free_mh(mh);
}

TEST_F(MethodHeaders, ClauseCountsFromSectionSizes)
{
    // The count is the whole size divided by 12, rounded down: 28 gives 2 and 16 gives 1. A size
    // of 12, which leaves out the four header bytes, therefore still counts one clause, and 4
    // counts none.
    struct Case {
        int data_size;
        uint32_t clauses;
    } cases[] = {{28, 2}, {16, 1}, {12, 1}, {4, 0}};
    std::vector<uint32_t> offsets;
    // Each body holds both clauses in full and only the stated size differs, so the count cannot
    // come from the data.
    std::vector<std::array<uint32_t, 6>> two = {{2, 0, 4, 4, 2, 0}, {2, 0, 6, 6, 1, 0}};
    for (const Case &c : cases)
        offsets.push_back(add_body(concat(fat_header(0x08, 2, 3, 0), small_section(0x01, two, c.data_size))));
    load();
    for (size_t i = 0; i < offsets.size(); i++) {
        VornError error;
        VornMethodHeader *mh = parse(offsets[i], &error);
        ASSERT_NE(mh, nullptr) << cases[i].data_size;
        EXPECT_EQ(mh->num_clauses, cases[i].clauses) << cases[i].data_size;
        if (mh->num_clauses) {
            EXPECT_EQ(mh->clauses[0].flags, VORN_EXCEPTION_CLAUSE_FINALLY);
            EXPECT_EQ(mh->clauses[0].try_len, 4u);
            EXPECT_EQ(mh->clauses[0].handler_offset, 4u);
        }
        vorn_metadata_free_mh(mh);
    }
}

// The header keeps 15 bits of clause count: the largest table is read whole, one more clause
// refuses the body instead of keeping the count modulo 32768.
TEST_F(MethodHeaders, ClauseCountsPastTheHeaderWidthAreRefused)
{
    std::vector<std::array<uint32_t, 6>> most(0x7FFF, {2, 0, 1, 1, 1, 0});
    std::vector<std::array<uint32_t, 6>> more(0x8000, {2, 0, 1, 1, 1, 0});
    // Such counts need the fat section form, as a small section's size is one byte.
    uint32_t fits = add_body(concat(fat_header(0x08, 2, 2, 0), fat_section(0x01, most)));
    uint32_t too_many = add_body(concat(fat_header(0x08, 2, 2, 0), fat_section(0x01, more)));
    load();
    VornError error;
    VornMethodHeader *mh = parse(fits, &error);
    ASSERT_NE(mh, nullptr);
    EXPECT_EQ(mh->num_clauses, 0x7FFFu);
    // Reading the last clause shows that the table was filled to its end, not just counted.
    EXPECT_EQ(mh->clauses[0x7FFE].handler_offset, 1u);
    vorn_metadata_free_mh(mh);
    EXPECT_EQ(parse_error(too_many), "Method body has 32768 exception clauses, more than 32767");
}

TEST_F(MethodHeaders, LaterExceptionSectionWinsAndClauseKinds)
{
    // 0x80 announces another section after this one. Its single clause must not be added to the
    // four of the second section, so the total is 4 and not 5.
    Bytes first = small_section(0x01 | 0x80, {{2, 0, 1, 1, 1, 0}});
    Bytes second = fat_section(0x01, {{2, 0, 1, 1, 1, 0}, {0, 0, 1, 2, 1, 0}, {1, 0, 1, 3, 1, 77},
                                      {4, 0, 1, 4, 1, 0x99}});
    uint32_t at = add_body(concat(fat_header(0x08, 2, 5, 0), concat(first, second)));
    load();
    VornError error;
    VornMethodHeader *mh = parse(at, &error);
    ASSERT_NE(mh, nullptr);
    ASSERT_EQ(mh->num_clauses, 4u);
    EXPECT_EQ(mh->clauses[0].flags, VORN_EXCEPTION_CLAUSE_FINALLY);
    EXPECT_EQ(mh->clauses[0].handler_offset, 1u);
    EXPECT_EQ(mh->clauses[1].flags, VORN_EXCEPTION_CLAUSE_NONE);
    // A typed clause with token 0 names no class, and nothing is loaded for it.
    EXPECT_EQ(mh->clauses[1].data.catch_class, nullptr);
    EXPECT_EQ(mh->clauses[2].flags, VORN_EXCEPTION_CLAUSE_FILTER);
    EXPECT_EQ(mh->clauses[2].data.filter_offset, 77u);
    EXPECT_EQ(mh->clauses[3].flags, VORN_EXCEPTION_CLAUSE_FAULT);
    // The last value of a fault clause, 0x99 here, is dropped and not resolved as a class token.
    EXPECT_EQ(mh->clauses[3].data.catch_class, nullptr);
    vorn_metadata_free_mh(mh);
}

TEST_F(MethodHeaders, UnloadableCatchClassFailsTheParse)
{
    // The image has no TypeRef rows: the class loader cannot resolve the token.
    uint32_t at = add_body(concat(fat_header(0x08, 2, 1, 0), small_section(0x01, {{0, 0, 1, 1, 1, 0x01000009}})));
    load();
    // The wording comes from the class loader, so the test only asks for some message.
    EXPECT_NE(parse_error(at), "");
}

TEST_F(MethodHeaders, LocalsAreParsedAndCountKeepsLow16Bits)
{
    // 0x07 marks a locals signature, 3 is the count, and the types are int32, string and object.
    uint32_t three = add_locals({0x07, 0x03, 0x08, 0x0E, 0x1C});
    // The top bits of 0xC0 select the four-byte form, and the rest reads 0x00011170 = 70000. The
    // two-byte form ends at 16383.
    Bytes many = {0x07, 0xC0, 0x01, 0x11, 0x70}; // 70,000 in the four-byte form
    many.insert(many.end(), 70000, 0x08);
    uint32_t huge = add_locals(many);
    uint32_t a = add_body(fat_header(0, 2, 1, three));
    uint32_t b = add_body(fat_header(0, 2, 1, huge));
    load();
    VornError error;
    VornMethodHeader *mh = parse(a, &error);
    ASSERT_NE(mh, nullptr);
    ASSERT_EQ(mh->num_locals, 3u);
    EXPECT_EQ(mh->locals[0]->type, 0x08);
    EXPECT_EQ(mh->locals[1]->type, 0x0E);
    EXPECT_EQ(mh->locals[2]->type, 0x1C);
    vorn_metadata_free_mh(mh);
    mh = parse(b, &error);
    ASSERT_NE(mh, nullptr);
    // The count field is 16 bits wide: 70000 - 65536 = 4464.
    EXPECT_EQ(mh->num_locals, 70000u % 65536u);
    vorn_metadata_free_mh(mh);
}

TEST_F(MethodHeaders, WrongLocalsSignatureIsWarnedAndParsed)
{
    // 0x06 introduces a field signature, not a locals one. The parser logs that once and still
    // reads the count and the type after it.
    uint32_t sig = add_locals({0x06, 0x01, 0x08});
    uint32_t at = add_body(fat_header(0, 2, 1, sig));
    load();
    // The capture has to exist before the parse, or the warning would be missed.
    LogCapture log;
    VornError error;
    VornMethodHeader *mh = parse(at, &error);
    ASSERT_NE(mh, nullptr);
    EXPECT_EQ(mh->num_locals, 1u);
    EXPECT_EQ(log.count_containing("wrong signature for locals blob"), 1);
    vorn_metadata_free_mh(mh);
}

TEST_F(MethodHeaders, MalformedBodiesAreBadImages)
{
    // The first type is valid and 0x55 is no known type, so the parse fails after one local has
    // been read.
    uint32_t bad_local = add_locals({0x07, 0x02, 0x08, 0x55});
    // Five locals are claimed, but only one type byte follows the count.
    uint32_t short_local = add_locals({0x07, 0x05, 0x08});
    // Formats 0 and 1 are neither tiny nor fat. Two signatures exist, so row 9 is past the table
    // and row 0 names nothing. Section sizes 2 and 0 are below the four bytes of the section's own
    // header; with 0 the reader would not move forward at all.
    struct Case {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {{0x00}, "Invalid method header format 0"},
        {{0x01}, "Invalid method header format 1"},
        {fat_header(0, 2, 1, 0x11000009), "Invalid method header local vars signature token 0x11000009"},
        {fat_header(0, 2, 1, 0x11000000), "Invalid method header local vars signature token 0x11000000"},
        {concat(fat_header(0x08, 2, 1, 0), {0x01, 0x02, 0, 0}), "Invalid method data section size 2"},
        {concat(fat_header(0x08, 2, 1, 0), {0x81, 0x00, 0, 0}), "Invalid method data section size 0"},
        {fat_header(0, 2, 1, bad_local), "*"}, // the type parser's own error
        {fat_header(0, 2, 1, short_local), "Invalid locals signature blob of 3 bytes"},
    };
    std::vector<uint32_t> offsets;
    for (const Case &c : cases)
        offsets.push_back(add_body(c.bytes));
    load();
    // offsets and cases run in parallel: body i must fail with message i.
    for (size_t i = 0; i < offsets.size(); i++) {
        std::string message = parse_error(offsets[i]);
        if (cases[i].message == "*")
            EXPECT_NE(message, "") << i;
        else
            EXPECT_EQ(message, cases[i].message) << i;
    }
}

TEST_F(MethodHeaders, DataPastTheImageEndIsRefused)
{
    // No body is added: the image only serves as a valid file whose last bytes the cases
    // overwrite.
    load();
    const char *end = image->raw_data + image->raw_data_len;
    // A tiny header that claims 0xFE >> 2 = 63 code bytes with none left, a fat header that claims
    // 0xFFFF code bytes, and a fat header cut off after its first byte.
    struct Case {
        Bytes tail;
    } cases[] = {{{0xFE}}, {{0x03, 0x30, 0x02, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}}, {{0x03}}};
    for (const Case &c : cases) {
        // Place the bytes at the very end of a copy of the image.
        Bytes bytes(image->raw_data, end);
        // The last bytes are overwritten, not appended, so the file keeps its length and still
        // opens.
        std::copy(c.tail.begin(), c.tail.end(), bytes.end() - long(c.tail.size()));
        ImagePtr copy(open_bytes(bytes));
        ASSERT_NE(copy, nullptr);
        VornError error;
        // The pointer is computed from the raw data, because the bytes sit at the end of the file
        // and not at a known RVA.
        VornMethodHeader *mh = vorn_metadata_parse_mh_full(copy.get(), nullptr,
                                                           copy->raw_data + copy->raw_data_len - c.tail.size(), &error);
        EXPECT_EQ(mh, nullptr);
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
        vorn_error_cleanup(&error);
    }
    // Clauses claimed beyond the end.
    Bytes bytes(image->raw_data, end);
    // The section claims 0xF0 = 240 bytes, which is 10 fat clauses of 24 bytes, but the image ends
    // right after the four bytes of its header.
    Bytes tail = concat(fat_header(0x08, 2, 0, 0), {0x41, 0xF0, 0x00, 0x00});
    std::copy(tail.begin(), tail.end(), bytes.end() - long(tail.size()));
    ImagePtr copy(open_bytes(bytes));
    VornError error;
    EXPECT_EQ(vorn_metadata_parse_mh_full(copy.get(), nullptr, copy->raw_data + copy->raw_data_len - tail.size(), &error),
              nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    vorn_error_cleanup(&error);
    vorn_metadata_free_mh(nullptr);
}

} // namespace
