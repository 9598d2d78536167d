// The module decoders over hand-written byte tables: compressed integers, offset tables of both
// index widths and group sizes, the image table, method and class reference forms and constant
// patch payloads; truncated or looping inputs fail instead of reading past their table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/aot/aot-decode.h"
#include "support/aot-writer/aot-encode.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The cursor walks b's own bytes, so the vector must stay alive and unchanged while it is read.
VornAotCursor cursor(const Bytes &b) { return vorn_aot_cursor(b.data(), b.size(), 0); }

// A compressed integer, the inverse of decode_value, written independently for the tests.
void put_value(Bytes &b, uint32_t v)
{
    // The first byte tells the length, and the value is stored high byte first: 0x7F takes one
    // byte, 0x80 becomes 80 80, 0x4000 becomes C0 00 40 00, and 0x20000000, too big for the 29
    // bits of the four-byte form, becomes FF 20 00 00 00.
    if (v < 0x80) {
        b.push_back(uint8_t(v));
    } else if (v < 0x4000) {
        b.push_back(uint8_t(0x80 | (v >> 8)));
        b.push_back(uint8_t(v));
    } else if (v < 0x20000000) {
        b.insert(b.end(), {uint8_t(0xC0 | (v >> 24)), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    } else {
        b.insert(b.end(), {0xFF, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
}

// Fixed-width words go low byte first, the opposite of the compressed form.
void put_u32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

TEST(AotDecode, CompressedIntegersOfEveryWidthRoundTripAndTruncationFails)
{
    for (uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x4000u, 0x1FFFFFFFu, 0x20000000u, 0xFFFFFFFFu}) {
        Bytes b;
        put_value(b, v);
        VornAotCursor c = cursor(b);
        EXPECT_EQ(decode_value(&c), v);
        EXPECT_FALSE(c.failed);
        EXPECT_EQ(c.p, c.end);
        VornAotCursor cut = vorn_aot_cursor(b.data(), b.size() - 1, 0);
        decode_value(&cut);
        EXPECT_TRUE(cut.failed) << v;
    }
}

// An offset table with the given layout whose entry i is offsets[i].
Bytes offset_table(const std::vector<uint32_t> &offsets, uint32_t group_size, uint32_t width)
{
    // Rounds up, so 40 offsets in groups of 16 need 3 groups.
    uint32_t ngroups = uint32_t((offsets.size() + group_size - 1) / group_size);
    Bytes data;
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < offsets.size(); i++) {
        // Each group opens with an absolute offset and continues with differences from the entry
        // before, so a group can be read without the earlier ones. A smaller successor wraps: 111
        // after 2074 is stored as 0xFFFFF855, and 32-bit addition brings 111 back.
        if (i % group_size == 0) {
            starts.push_back(uint32_t(data.size()));
            put_value(data, offsets[i]);
        } else {
            put_value(data, offsets[i] - offsets[i - 1]);
        }
    }
    Bytes t;
    // Four header words come first, then one start per group in width bytes, counted from the
    // beginning of the data that follows.
    for (uint32_t w : {uint32_t(offsets.size()), group_size, ngroups, width})
        put_u32(t, w);
    for (uint32_t s : starts)
        for (uint32_t k = 0; k < width; k++)
            t.push_back(uint8_t(s >> (8 * k)));
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

TEST(AotDecode, OffsetTablesOfGroupSizesOneAndSixteenAndBothWidths)
{
    std::vector<uint32_t> offsets;
    // The i % 3 term makes the offsets drop at every third entry (0, 1037, 2074, 111), so wrapped
    // differences are exercised too.
    for (uint32_t i = 0; i < 40; i++)
        offsets.push_back(i * 37 + (i % 3) * 1000);
    for (uint32_t group : {1u, 16u}) {
        for (uint32_t width : {2u, 4u}) {
            Bytes t = offset_table(offsets, group, width);
            for (uint32_t i = 0; i < offsets.size(); i++) {
                uint32_t out = 0;
                ASSERT_TRUE(vorn_aot_get_offset(t.data(), t.size(), i, &out)) << group << "/" << width << "/" << i;
                EXPECT_EQ(out, offsets[i]);
            }
            uint32_t out;
            // Adding a whole group steps past the last, partly filled one: with groups of 16,
            // index 56 falls in group 3 while only 0 to 2 exist.
            EXPECT_FALSE(vorn_aot_get_offset(t.data(), t.size(), uint32_t(offsets.size() + group), &out));
            EXPECT_FALSE(vorn_aot_get_offset(t.data(), t.size() - 1, uint32_t(offsets.size() - 1), &out));
        }
    }
}

TEST(AotDecode, MalformedOffsetTableHeadersAreRefused)
{
    Bytes good = offset_table({5, 9}, 1, 2);
    struct Case {
        int word;
        uint32_t value;
    } cases[] = {{1, 0}, {3, 3}, {2, 0x40000000}};  // group size 0, width 3, groups past the table
    for (const Case &k : cases) {
        Bytes t = good;
        memcpy(&t[size_t(k.word) * 4], &k.value, 4);
        uint32_t out;
        EXPECT_FALSE(vorn_aot_get_offset(t.data(), t.size(), 0, &out)) << k.word;
    }
    // A group start pointing past the data.
    Bytes t = good;
    // Bytes 16 and 17 follow the 16-byte header and hold the first group's start, which becomes
    // 0x7FFF while the data is two bytes long.
    t[16] = 0xFF;
    t[17] = 0x7F;
    uint32_t out;
    EXPECT_FALSE(vorn_aot_get_offset(t.data(), t.size(), 0, &out));
}

TEST(AotDecode, ImageTableEntriesAndTheirBounds)
{
    Bytes t;
    put_u32(t, 1);
    for (const char *s : {"Prog", "GUID-1", "", "b77a5c561934e089"})
        t.insert(t.end(), s, s + strlen(s) + 1);
    // The numbers begin on an 8-byte boundary: 4 bytes of count and 30 of strings make 34, padded
    // to 40.
    while (t.size() % 8)
        t.push_back(0);
    for (uint32_t v : {1u, 2u, 3u, 4u, 5u})
        put_u32(t, v);
    VornAotImageRef *refs = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(vorn_aot_parse_image_table(t.data(), t.size(), &refs, &n));
    ASSERT_EQ(n, 1u);
    EXPECT_STREQ(refs[0].name, "Prog");
    EXPECT_STREQ(refs[0].guid, "GUID-1");
    EXPECT_STREQ(refs[0].public_key_token, "b77a5c561934e089");
    EXPECT_EQ(refs[0].flags, 1u);
    EXPECT_EQ(refs[0].revision, 5u);
    free(refs);
    EXPECT_FALSE(vorn_aot_parse_image_table(t.data(), t.size() - 1, &refs, &n));
    Bytes many = t;
    many[0] = 0xFF;
    EXPECT_FALSE(vorn_aot_parse_image_table(many.data(), many.size(), &refs, &n));
    // Seven bytes hold the count and "Pro", with no terminating zero.
    Bytes unterminated(t.begin(), t.begin() + 7);
    EXPECT_FALSE(vorn_aot_parse_image_table(unterminated.data(), unterminated.size(), &refs, &n));
}

TEST(AotDecode, MethodReferenceForms)
{
    struct Case {
        const char *what;
        Bytes bytes;
        uint32_t image_index, token;
        uint8_t form;
        bool no_aot_trampoline;
    };
    const Bytes blob = {0x00, 0x02, 0x07};  // at offset 1: image 2, row 7 (the plain form)
    // The first integer holds a form or an image index in its top byte and a row in the low 24
    // bits: C3 00 00 05 decodes to 0x03000005, so image 3, row 5, reported as token 0x06000005.
    // Forms F9 and FE are followed by the image and then a row or a full token, yet report form 0;
    // FC is reported as it stands.
    Case cases[] = {
        {"plain", {0xC3, 0x00, 0x00, 0x05}, 3, 0x06000005, 0, false},
        {"no trampoline then plain", {0xC0 | 0x1F, 0xB0, 0x00, 0x00, 0xC3, 0x00, 0x00, 0x05}, 3, 0x06000005, 0, true},
        {"methoddef index", {0xFF, 0xF9, 0, 0, 0, 0x01, 0x09}, 1, 0x06000009, 0, false},
        {"full token", {0xFF, 0xFE, 0, 0, 0, 0x00, 0xFF, 0x0A, 0, 0, 0x0C}, 0, 0x0A00000C, 0, false},
        {"wrapper", {0xFF, 0xFC, 0, 0, 0}, 0, 0, 0xFC, false},
    };
    // 0xFB is the top byte of the first integer: 0xFB000000 needs the five-byte form.
    cases[1].bytes = {0xFF, 0xFB, 0, 0, 0, 0xC3, 0x00, 0x00, 0x05};
    for (const Case &k : cases) {
        VornAotCursor c = cursor(k.bytes);
        VornAotMethodRef ref;
        ASSERT_TRUE(decode_method_ref_token(&c, cursor(blob), &ref)) << k.what;
        EXPECT_EQ(ref.image_index, k.image_index) << k.what;
        EXPECT_EQ(ref.token, k.token) << k.what;
        EXPECT_EQ(ref.form, k.form) << k.what;
        EXPECT_EQ(ref.no_aot_trampoline, k.no_aot_trampoline) << k.what;
    }
    // The blob form continues in the blob; a blob reference to itself ends, failed.
    Bytes via_blob = {0xFF, 0xFF, 0, 0, 1};
    // The reference names blob offset 1, where C2 00 00 07 gives image 2, row 7; byte 0 is filler.
    Bytes blob_plain = {0x00, 0xC2, 0x00, 0x00, 0x07};
    VornAotCursor c = cursor(via_blob);
    VornAotMethodRef ref;
    ASSERT_TRUE(decode_method_ref_token(&c, cursor(blob_plain), &ref));
    EXPECT_EQ(ref.image_index, 2u);
    EXPECT_EQ(ref.token, 0x06000007u);
    // Passed as both input and blob, these bytes point back to offset 0, themselves, so the
    // decoder must give up rather than follow them forever.
    Bytes loop = {0xFF, 0xFF, 0, 0, 0};
    c = cursor(loop);
    EXPECT_FALSE(decode_method_ref_token(&c, cursor(loop), &ref));
    Bytes cut = {0xFF, 0xF9, 0, 0, 0, 0x01};
    c = cursor(cut);
    EXPECT_FALSE(decode_method_ref_token(&c, cursor(blob), &ref));
}

TEST(AotDecode, ClassReferenceFormsAndTheirFailures)
{
    // Form 1 gives a type row in image 0, form 2 adds an image index, form 3 holds a full token
    // and form 7 a blob offset. Offset 0 of the blob below holds a 0 byte, hence the null
    // reference error for {7, 0}.
    struct Case {
        Bytes bytes;
        bool ok;
        const char *message;
        uint32_t token, image_index;
    } cases[] = {
        {{0}, false, "Decoding a null class ref: mod.so", 0, 0},
        {{9}, false, "Invalid klass reftype 9: mod.so", 0, 0},
        {{1, 4}, true, nullptr, 0x02000004, 0},
        {{2, 4, 3}, true, nullptr, 0x02000004, 3},
        {{3, 0xFF, 0x01, 0, 0, 0x02}, true, nullptr, 0x01000002, 0},
        {{7, 0}, false, "Decoding a null class ref: mod.so", 0, 0},
        {{2, 4}, false, "Truncated class ref: mod.so", 0, 0},
    };
    const Bytes blob = {0};
    for (const Case &k : cases) {
        VornAotCursor c = cursor(k.bytes);
        VornAotClassRef ref;
        VornError error;
        error_init(&error);
        bool ok = decode_klass_ref_form(&c, cursor(blob), "mod.so", &ref, &error);
        ASSERT_EQ(ok, k.ok) << int(k.bytes[0]);
        // A failed decode is judged by its message alone; the error is released and the reference
        // is not compared.
        if (!ok) {
            EXPECT_STREQ(vorn_error_get_message(&error), k.message);
            vorn_error_cleanup(&error);
            continue;
        }
        EXPECT_EQ(ref.token, k.token);
        EXPECT_EQ(ref.image_index, k.image_index);
    }
}

TEST(AotDecode, ConstantPatchPayloads)
{
    Bytes r8 = {0x00, 0xFF, 0x3F, 0xF0, 0x00, 0x00};  // low 0, high 0x3FF00000
    VornAotCursor c = cursor(r8);
    EXPECT_EQ(decode_patch_r8(&c), 1.0);
    EXPECT_FALSE(c.failed);
    // A float travels as its raw bits in one compressed integer; memcpy takes the bits without
    // converting the value, so -2.5 is 0xC0200000 and needs five bytes.
    Bytes r4;
    float f = -2.5f;
    uint32_t bits;
    memcpy(&bits, &f, 4);
    put_value(r4, bits);
    c = cursor(r4);
    EXPECT_EQ(decode_patch_r4(&c), -2.5f);
    Bytes x;
    // The parts take one, two, four and five bytes, so the last matches only if each read advances
    // correctly.
    for (uint32_t v : {1u, 0x80u, 0x4000u, 0xFFFFFFFFu})
        put_value(x, v);
    c = cursor(x);
    uint32_t parts[4];
    decode_patch_x128(&c, parts);
    EXPECT_EQ(parts[0], 1u);
    EXPECT_EQ(parts[3], 0xFFFFFFFFu);
    EXPECT_FALSE(c.failed);
}

}  // namespace

// The module writer's encoders are the decoders' inverses: every value and every offset-table
// layout the writer can produce reads back unchanged.
TEST(AotDecode, TheModuleWritersEncodingsReadBack)
{
    // The trailing 5 follows 0xFFFFFFFF, so in a shared group its difference wraps to 6.
    std::vector<uint32_t> values = {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x4000u, 0x1FFFFFFFu, 0x20000000u, 0xFFFFFFFFu, 5u};
    aot_writer::Bytes b;
    for (uint32_t v : values)
        aot_writer::encode_value(b, v);
    VornAotCursor c = cursor(b);
    for (uint32_t v : values)
        EXPECT_EQ(decode_value(&c), v);
    EXPECT_EQ(c.p, c.end);
    for (uint32_t group : {1u, 16u}) {
        for (uint32_t width : {2u, 4u}) {
            aot_writer::Bytes t = aot_writer::encode_offset_table(values, group, width);
            for (uint32_t i = 0; i < values.size(); i++) {
                uint32_t out = 0;
                ASSERT_TRUE(vorn_aot_get_offset(t.data(), t.size(), i, &out)) << group << "/" << width << "/" << i;
                EXPECT_EQ(out, values[i]);
            }
        }
    }
}
