// Bounded decoding of a precompiled module's tables. A cursor that would step past its span sets
// `failed` and yields zeros from then on, so callers test `failed` once after a group of reads.
#include "engine/aot/aot-decode.h"

#include <cstring>

#include "eglib/glib.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Method reference forms (top byte of the first integer).
constexpr uint32_t TOKEN_METHODDEF = 0x06000000;
constexpr uint32_t TOKEN_TYPEDEF = 0x02000000;
// A blob reference may lead to another; more links than this is a loop.
constexpr int MAX_BLOB_INDIRECTIONS = 8;

// Only checks that `n` bytes remain and leaves the position alone, so the caller advances `p`
// itself. Each count is therefore measured from the current byte, including a first byte already
// peeked at.
bool take(VornAotCursor *c, size_t n)
{
    // The remaining length is compared with `n`, because forming `p + n` first could give a
    // pointer beyond the span.
    if (c->failed || size_t(c->end - c->p) < n) {
        c->failed = true;
        return false;
    }
    return true;
}

// The offset counts from the start of the blob, wherever the given cursor stands in it.
VornAotCursor blob_at(VornAotCursor blob, uint32_t offset)
{
    return vorn_aot_cursor(blob.begin, size_t(blob.end - blob.begin), offset);
}

}  // namespace

VornAotCursor vorn_aot_cursor(const uint8_t *begin, size_t len, size_t offset)
{
    // Starts out failed with `p` at the end; only a non-null table and an offset within it clear
    // that. An offset equal to `len` is accepted and gives an empty cursor whose first read fails.
    VornAotCursor c{begin, begin + len, begin + len, true};
    if (begin && offset <= len) {
        c.p = begin + offset;
        c.failed = false;
    }
    return c;
}

uint8_t decode_byte(VornAotCursor *c)
{
    return take(c, 1) ? *c->p++ : 0;
}

uint32_t decode_u32_le(VornAotCursor *c)
{
    if (!take(c, 4))
        return 0;
    // Assembled byte by byte, so the word may lie at any alignment and the host's byte order does
    // not matter.
    uint32_t v = uint32_t(c->p[0]) | uint32_t(c->p[1]) << 8 | uint32_t(c->p[2]) << 16 | uint32_t(c->p[3]) << 24;
    c->p += 4;
    return v;
}

// The first byte is peeked at to pick the length, then the whole length is checked before the
// other bytes are read. For example, 0x81 0x02 gives 1 << 8 | 2 = 258.
uint32_t decode_value(VornAotCursor *c)
{
    if (!take(c, 1))
        return 0;
    const uint8_t *p = c->p;
    uint32_t b = p[0];
    if ((b & 0x80) == 0) {
        c->p += 1;
        return b;
    }
    if ((b & 0x40) == 0) {
        if (!take(c, 2))
            return 0;
        c->p += 2;
        return (b & 0x3f) << 8 | p[1];
    }
    // Must be tested before the four-byte form: 0xFF also has both top bits set and would
    // otherwise be taken for it.
    if (b == 0xff) {
        if (!take(c, 5))
            return 0;
        c->p += 5;
        return uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
    }
    if (!take(c, 4))
        return 0;
    c->p += 4;
    return (b & 0x1f) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

const char *decode_cstring(VornAotCursor *c)
{
    if (c->failed)
        return nullptr;
    const void *nul = memchr(c->p, 0, size_t(c->end - c->p));
    if (!nul) {
        c->failed = true;
        return nullptr;
    }
    // The result points into the module's bytes and is not a copy, so it lives only as long as
    // they do.
    const char *s = reinterpret_cast<const char *>(c->p);
    c->p = static_cast<const uint8_t *>(nul) + 1;
    return s;
}

// After four header words come `ngroups` group starts of `width` bytes, then the compressed
// values. A group's first value is absolute and the rest are differences from the one before. With
// groups of 16, index 35 falls in group 2: its first value is read, then three differences (for
// 33, 34 and 35) are added.
bool vorn_aot_get_offset(const uint8_t *table, size_t len, uint32_t index, uint32_t *out)
{
    VornAotCursor c = vorn_aot_cursor(table, len, 0);
    decode_u32_le(&c);  // entry count, not needed
    uint32_t group_size = decode_u32_le(&c);
    uint32_t ngroups = decode_u32_le(&c);
    uint32_t width = decode_u32_le(&c);
    if (c.failed || group_size == 0 || (width != 2 && width != 4))
        return false;
    uint32_t group = index / group_size;
    // The product is taken in 64 bits: 0x40000000 groups of 4 bytes would wrap to 0 in 32 bits and
    // pass the check.
    if (group >= ngroups || uint64_t(ngroups) * width > uint64_t(c.end - c.p))
        return false;
    const uint8_t *index_start = c.p;
    const uint8_t *data = index_start + size_t(ngroups) * width;
    const uint8_t *entry = index_start + size_t(group) * width;
    uint32_t start = width == 2 ? uint32_t(entry[0] | entry[1] << 8)
                                : uint32_t(entry[0] | entry[1] << 8 | entry[2] << 16 | uint32_t(entry[3]) << 24);
    // A group's start is relative to the first byte after the group index, not to the table.
    VornAotCursor d = vorn_aot_cursor(data, size_t(c.end - data), start);
    uint32_t offset = decode_value(&d);
    for (uint32_t i = group * group_size; i < index; i++)
        offset += decode_value(&d);
    if (d.failed)
        return false;
    *out = offset;
    return true;
}

bool vorn_aot_parse_image_table(const uint8_t *table, size_t len, VornAotImageRef **out, uint32_t *count)
{
    VornAotCursor c = vorn_aot_cursor(table, len, 0);
    uint32_t n = decode_u32_le(&c);
    // Each entry takes at least four NULs and five words.
    if (c.failed || n == 0 || n > len / 24)
        return false;
    // The count check above also bounds this allocation, since `n` comes straight from the table.
    auto *refs = g_new0(VornAotImageRef, n);
    for (uint32_t i = 0; i < n && !c.failed; i++) {
        VornAotImageRef *r = &refs[i];
        r->name = decode_cstring(&c);
        r->guid = decode_cstring(&c);
        r->culture = decode_cstring(&c);
        r->public_key_token = decode_cstring(&c);
        // The five words start at a multiple of 8 from the start of the table, not of the address:
        // position 13 moves to 16, and 16 stays.
        size_t pos = size_t(c.p - c.begin);
        c = vorn_aot_cursor(c.begin, len, (pos + 7) & ~size_t(7));
        uint32_t *fields[] = {&r->flags, &r->major, &r->minor, &r->build, &r->revision};
        for (uint32_t *f : fields)
            *f = decode_u32_le(&c);
    }
    if (c.failed) {
        vorneg_g_free(refs);
        return false;
    }
    *out = refs;
    *count = n;
    return true;
}

// Reads integers until one settles the reference. After a blob link the caller's cursor stands in
// the blob, not behind the reference, so a caller walking a sequence must step over links itself,
// as skip_method_ref does.
bool decode_method_ref_token(VornAotCursor *c, VornAotCursor blob, VornAotMethodRef *ref)
{
    *ref = VornAotMethodRef{};
    // Hops 0 to 8 make nine passes: eight links can be followed, and the ninth pass must find
    // something other than a link.
    for (int hops = 0; hops <= MAX_BLOB_INDIRECTIONS && !c->failed; hops++) {
        uint32_t v = decode_value(c);
        uint32_t form = v >> 24;
        // This form is a prefix: the next integer holds the real form. The flag is kept when that
        // form is a blob link.
        if (form == VORN_AOT_METHODREF_NO_AOT_TRAMP) {
            ref->no_aot_trampoline = true;
            v = decode_value(c);
            form = v >> 24;
        }
        switch (form) {
        case VORN_AOT_METHODREF_BLOB_INDEX:
            *c = blob_at(blob, v & 0xffffff);
            continue;
        case VORN_AOT_METHODREF_METHODDEF_INDEX:
            ref->image_index = decode_value(c);
            ref->token = TOKEN_METHODDEF | decode_value(c);
            break;
        case VORN_AOT_METHODREF_FULL_TOKEN:
            ref->image_index = decode_value(c);
            ref->token = decode_value(c);
            break;
        // Only the form is recorded; the cursor stays on the data that follows, which the resolver
        // has to read.
        case VORN_AOT_METHODREF_ARRAY:
        case VORN_AOT_METHODREF_WRAPPER:
        case VORN_AOT_METHODREF_GINST:
            ref->form = uint8_t(form);
            break;
        // The top byte is the image index and the low 24 bits the method row: 0x02000010 is image
        // 2, token 0x06000010.
        default:
            ref->image_index = form;
            ref->token = TOKEN_METHODDEF | (v & 0xffffff);
            break;
        }
        return !c->failed;
    }
    // Reached when the links run out or when a link led outside the blob.
    c->failed = true;
    return false;
}

bool vorn_aot_is_encoded_type(uint8_t kind)
{
    return kind >= 1 && kind <= 30 && kind != 16 && kind != 23 && kind != 26;
}

bool vorn_aot_is_plain_encoded_type(uint8_t kind)
{
    // VOID to STRING, TYPEDBYREF, I, U, OBJECT.
    return (kind >= 1 && kind <= 14) || kind == 22 || kind == 24 || kind == 25 || kind == 28;
}

bool decode_klass_ref_form(VornAotCursor *c, VornAotCursor blob, const char *module_name, VornAotClassRef *ref,
                           VornError *error)
{
    *ref = VornAotClassRef{};
    for (int hops = 0; hops <= MAX_BLOB_INDIRECTIONS; hops++) {
        uint32_t kind = decode_value(c);
        // Tested before the switch because a failed read yields 0, which would be reported as a
        // null class reference.
        if (c->failed)
            break;
        ref->kind = VornAotClassRefKind(kind);
        switch (kind) {
        case VORN_AOT_CLASSREF_NULL:
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Decoding a null class ref: %s", module_name);
            return false;
        case VORN_AOT_CLASSREF_TYPEDEF:
            ref->token = TOKEN_TYPEDEF | decode_value(c);
            break;
        // The row comes before the image index here, the reverse of the method reference forms.
        case VORN_AOT_CLASSREF_TYPEDEF_INDEX:
            ref->token = TOKEN_TYPEDEF | decode_value(c);
            ref->image_index = decode_value(c);
            break;
        case VORN_AOT_CLASSREF_TYPEDEF_TOKEN:
            ref->token = decode_value(c);
            break;
        case VORN_AOT_CLASSREF_BLOB_INDEX:
            *c = blob_at(blob, decode_value(c));
            continue;
        case VORN_AOT_CLASSREF_GINST:
        case VORN_AOT_CLASSREF_GPARAM:
        case VORN_AOT_CLASSREF_ARRAY:
        case VORN_AOT_CLASSREF_TYPE:
            break;  // the resolver reads the rest
        default:
            vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Invalid klass reftype %d: %s", int(kind), module_name);
            return false;
        }
        if (!c->failed)
            return true;
        // A form whose own values were cut short leaves the loop for the truncation error below.
        break;
    }
    // Too many blob links also end here, with the same message.
    vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "Truncated class ref: %s", module_name);
    return false;
}

// The integer is the float's bit pattern, not a number to convert: 0x3F800000 gives 1.0.
float decode_patch_r4(VornAotCursor *c)
{
    uint32_t bits = decode_value(c);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

double decode_patch_r8(VornAotCursor *c)
{
    // Two statements fix the order of the reads; within one expression the compiler could evaluate
    // them either way round. 1.0 is stored as 0, then 0x3FF00000.
    uint64_t low = decode_value(c);
    uint64_t high = decode_value(c);
    uint64_t bits = high << 32 | low;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

void decode_patch_x128(VornAotCursor *c, uint32_t out[4])
{
    for (int i = 0; i < 4; i++)
        out[i] = decode_value(c);
}
