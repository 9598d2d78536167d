// Decoding the data tables of a precompiled module: compressed integers, offset tables, the image
// table, method and class references and the payloads of GOT patches. Every read goes through a
// bounded cursor: a module's bytes are untrusted, so a value, offset or count that leaves its
// table fails the decoding (the caller makes the module or the method unusable) and nothing is
// ever read past the table's end.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornError;

// A span of module bytes and a position in it; `failed` is sticky.
struct VornAotCursor {
    const uint8_t *begin;
    const uint8_t *end;
    const uint8_t *p;
    bool failed;
};

VornAotCursor vorn_aot_cursor(const uint8_t *begin, size_t len, size_t offset);
// A compressed integer: below 0x80 the byte itself; 10xxxxxx and one byte (14 bits); 0xFF and a
// big-endian 32-bit value; other 11xxxxxx bytes their low 5 bits and three bytes.
uint32_t decode_value(VornAotCursor *c);
uint8_t decode_byte(VornAotCursor *c);
uint32_t decode_u32_le(VornAotCursor *c);
// A NUL-terminated string inside the span, or null (and failed) when unterminated.
const char *decode_cstring(VornAotCursor *c);

// Entry `index` of an offset table of `len` bytes; false when the table is malformed or the
// index lies past it.
bool vorn_aot_get_offset(const uint8_t *table, size_t len, uint32_t index, uint32_t *out);

// One entry of the image table.
struct VornAotImageRef {
    const char *name;
    const char *guid;
    const char *culture;
    const char *public_key_token;
    uint32_t flags, major, minor, build, revision;
};
// Parses the image table into a new array (*out, *count); false when malformed.
bool vorn_aot_parse_image_table(const uint8_t *table, size_t len, VornAotImageRef **out, uint32_t *count);

// The top byte of a method reference's first integer when it names a form; any other top byte is
// an image index.
enum VornAotMethodRefForm : uint32_t {
    VORN_AOT_METHODREF_METHODDEF_INDEX = 0xF9,
    VORN_AOT_METHODREF_ARRAY = 0xFA,
    VORN_AOT_METHODREF_NO_AOT_TRAMP = 0xFB,
    VORN_AOT_METHODREF_WRAPPER = 0xFC,
    VORN_AOT_METHODREF_GINST = 0xFD,
    VORN_AOT_METHODREF_FULL_TOKEN = 0xFE,
    VORN_AOT_METHODREF_BLOB_INDEX = 0xFF,
};

// A method reference before it is resolved: an image index and token, or a form that names a
// wrapper or instance (kept as the form byte for the resolver).
struct VornAotMethodRef {
    uint32_t image_index;
    uint32_t token;
    uint8_t form;  // 0 for an image/token reference, else the top byte (0xFA, 0xFC, 0xFD)
    bool no_aot_trampoline;
};
// Decodes the leading forms of a method reference; `blob` is the module's blob for the 0xFF form.
bool decode_method_ref_token(VornAotCursor *c, VornAotCursor blob, VornAotMethodRef *ref);

enum VornAotClassRefKind : uint32_t {
    VORN_AOT_CLASSREF_NULL = 0,
    VORN_AOT_CLASSREF_TYPEDEF = 1,
    VORN_AOT_CLASSREF_TYPEDEF_INDEX = 2,
    VORN_AOT_CLASSREF_TYPEDEF_TOKEN = 3,
    VORN_AOT_CLASSREF_GINST = 4,
    VORN_AOT_CLASSREF_GPARAM = 5,
    VORN_AOT_CLASSREF_ARRAY = 6,
    VORN_AOT_CLASSREF_BLOB_INDEX = 7,
    VORN_AOT_CLASSREF_TYPE = 8,
};
// The class reference's form and, for the TypeDef forms, image index and token; the null and
// unknown forms fail with their messages naming the module.
struct VornAotClassRef {
    VornAotClassRefKind kind;
    uint32_t image_index;
    uint32_t token;
};
bool decode_klass_ref_form(VornAotCursor *c, VornAotCursor blob, const char *module_name, VornAotClassRef *ref,
                           VornError *error);

// Encoded types: optional prefixes, then the element type (1 to 30) and what its kind carries.
constexpr uint8_t VORN_AOT_TYPE_BYREF_PREFIX = 0x10;
constexpr uint8_t VORN_AOT_TYPE_PINNED_PREFIX = 0x45;
constexpr uint8_t VORN_AOT_TYPE_CMODS = 0x1F;
// Whether an element type is encoded as its byte alone (the primitives, typed references, object).
bool vorn_aot_is_plain_encoded_type(uint8_t kind);
// Whether a byte names an element type at all (1 to 30 but 16, 23 and 26).
bool vorn_aot_is_encoded_type(uint8_t kind);

// The flags byte of an encoded signature, above the calling convention in its low 4 bits.
enum VornAotSigFlags : uint8_t {
    VORN_AOT_SIG_GENERIC = 0x10,
    VORN_AOT_SIG_HASTHIS = 0x20,
    VORN_AOT_SIG_EXPLICIT_THIS = 0x40,
};

// Constant patch payloads: R4 (32 bits), R8 (low then high 32 bits), X128 (four parts, low first).
float decode_patch_r4(VornAotCursor *c);
double decode_patch_r8(VornAotCursor *c);
void decode_patch_x128(VornAotCursor *c, uint32_t out[4]);
