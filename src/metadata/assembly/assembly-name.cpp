// Assembly names: display-name parsing, filling from metadata, comparison, the version-aware
// match and printing. Parsing only ever answers true or false and logs nothing; every failure
// frees what the record already owns. Token text is always 16 lower-case hexadecimal digits or
// empty. A version component that was not given (-1) is left out of the printed text, so what
// is printed is a display name the parser accepts and that reads back as the same name.
#include "metadata/assembly/assembly-name.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "utils/data/vorn-digest.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/errors/exception-errors.h"

// Held for the loader's use. Parsing and matching in this file give the same answers whichever way
// it is set.
static bool strict_assembly_name_check;

static const char hex_digits[] = "0123456789abcdef";

// The final test is true only when both strings ended together: "ab" against "abc" compares the
// terminator with 'c' and fails. The casts keep bytes above 0x7F from reaching tolower as negative
// values.
static bool ascii_equal_nocase(const char *a, const char *b)
{
    for (; *a && *b; a++, b++) {
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Writes two digits per byte, high half first, and a terminator, so out needs count * 2 + 1
// characters. The byte 0xB7 becomes "b7".
static void bytes_to_hex(const uint8_t *bytes, uint32_t count, char *out)
{
    for (uint32_t i = 0; i < count; i++) {
        out[i * 2] = hex_digits[bytes[i] >> 4];
        out[i * 2 + 1] = hex_digits[bytes[i] & 0xF];
    }
    out[count * 2] = '\0';
}

// token_text must have room for 16 digits and the terminator. The key is passed as bare bytes,
// without the length prefix that stored keys carry.
void vorn_assembly_name_compute_token(const uint8_t *key, uint32_t key_len, char *token_text)
{
    uint8_t token[VORN_PUBLIC_KEY_TOKEN_LENGTH];
    vorn_digest_get_public_token(token, key, key_len);
    bytes_to_hex(token, VORN_PUBLIC_KEY_TOKEN_LENGTH, token_text);
}

// ---- parsing ----

namespace {

// The strings point into the split display name and are not owned, so they must be copied before
// the pieces are freed. Null means the key was not given, which is also how a repeated key is
// noticed.
struct ParsedPieces {
    const char *version = nullptr;
    const char *culture = nullptr;
    const char *token = nullptr;
    const char *key = nullptr;
    uint32_t flags = 0;
    int32_t arch = 0;
    bool retargetable_given = false;
    bool arch_given = false;
};

} // namespace

// Drops one pair of matching single or double quotes around the text, in place.
static char *unquote(char *text)
{
    size_t len = strlen(text);
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one. The result may point one past the start, so it must not be passed to a free
    // function.
    if (len >= 2 && (text[0] == '\'' || text[0] == '"') && text[len - 1] == text[0]) {
        text[len - 1] = '\0';
        return text + 1;
    }
    return text;
}

// The position in the table gives the value: "AMD64" sits at index 3 and yields 4. Reordering the
// spellings would change the parsed values.
static bool parse_architecture(char *value, int32_t *arch)
{
    static const char *const spellings[] = {"MSIL", "X86", "IA64", "AMD64", "ARM"};
    value = unquote(value);
    for (int i = 0; i < 5; i++) {
        if (ascii_equal_nocase(value, spellings[i])) {
            *arch = i + 1;
            return true;
        }
    }
    return false;
}

// "no" is accepted and leaves the flag clear; anything other than yes or no makes the whole name
// invalid.
static bool parse_retargetable(char *value, uint32_t *flags)
{
    value = unquote(value);
    if (ascii_equal_nocase(value, "yes")) {
        *flags |= VORN_ASSEMBLYREF_RETARGETABLE;
        return true;
    }
    return ascii_equal_nocase(value, "no");
}

// The length must match as well, so that "PublicKey" and "PublicKeyToken" are not taken for each
// other.
static bool key_is(const char *key, size_t key_len, const char *wanted)
{
    return key_len == strlen(wanted) && vorneg_g_ascii_strncasecmp(key, wanted, key_len) == 0;
}

// One "key=value" piece; unknown keys are ignored.
static bool parse_piece(char *piece, ParsedPieces *parts, bool *is_version_defined, bool *is_token_defined)
{
    // A piece without an equals sign fails the parse. With one, the text is cut there and trimmed
    // in place, so key and value stay inside the piece's own buffer.
    char *equals = strchr(piece, '=');
    if (!equals)
        return false;
    *equals = '\0';
    char *key = vorneg_g_strchomp(piece);
    char *value = vorneg_g_strstrip(equals + 1);
    // A piece with nothing before the equals sign is skipped like an unknown key.
    size_t key_len = strlen(key);
    if (key_len == 0)
        return true;
    if (key_is(key, key_len, "Version")) {
        *is_version_defined = true;
        // A repeated or empty value fails the parse. The caller's flag was raised just before, so
        // it reports that the key appeared, not that its value was good.
        if (parts->version || !*value)
            return false;
        parts->version = value;
    } else if (key_is(key, key_len, "Culture")) {
        if (parts->culture || !*value)
            return false;
        parts->culture = value;
    } else if (key_is(key, key_len, "PublicKeyToken")) {
        *is_token_defined = true;
        // Token and key exclude each other, because each of them decides the token text of the
        // finished name.
        if (parts->token || parts->key || !*value)
            return false;
        parts->token = value;
    } else if (key_is(key, key_len, "PublicKey")) {
        if (parts->token || parts->key || !*value)
            return false;
        parts->key = value;
    } else if (key_is(key, key_len, "Retargetable")) {
        if (parts->retargetable_given || !parse_retargetable(value, &parts->flags))
            return false;
        parts->retargetable_given = true;
    } else if (key_is(key, key_len, "ProcessorArchitecture")) {
        if (parts->arch_given || !parse_architecture(value, &parts->arch))
            return false;
        parts->arch_given = true;
        // The architecture is also recorded in the flags from bit 4 upward: AMD64, value 4, adds
        // 0x40.
        parts->flags |= static_cast<uint32_t>(parts->arch) << 4;
    }
    return true;
}

// Reads "%u" at *text; the value must not exceed max.
static bool read_version_number(const char **text, uint32_t max, int32_t *out)
{
    unsigned value;
    int consumed = 0;
    // The digit test comes first because %u alone would also accept leading spaces or a sign. %n
    // gives the number of characters read, by which the caller's position moves on.
    if (!isdigit(static_cast<unsigned char>(**text)) || sscanf(*text, "%u%n", &value, &consumed) != 1 ||
        value > max)
        return false;
    *text += consumed;
    *out = static_cast<int32_t>(value);
    return true;
}

// Accepts two to four numbers. "4.0" gives major 4, minor 0 and leaves build and revision at -1;
// "4", "4." and "1.2.3.4.5" all fail.
static bool parse_version(const char *text, VornAssemblyName *aname)
{
    aname->build = -1;
    aname->revision = -1;
    if (!read_version_number(&text, 65534, &aname->major) || *text++ != '.' ||
        !read_version_number(&text, 65534, &aname->minor))
        return false;
    if (*text == '.') {
        text++;
        if (!read_version_number(&text, 65535, &aname->build))
            return false;
        if (*text == '.') {
            text++;
            if (!read_version_number(&text, 65535, &aname->revision))
                return false;
        }
    }
    // Anything left after the last number makes the version invalid.
    return *text == '\0';
}

static bool parse_token(const char *token, VornAssemblyName *aname)
{
    // "null" states that there is no token; the field stays empty, as the caller's memset left it.
    if (strncmp(token, "null", 4) == 0)
        return true;
    if (strlen(token) != VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH)
        return false;
    // Stored in lower case, so a token typed in capitals has the same text as one computed from a
    // key.
    for (int i = 0; i < VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH; i++)
        aname->public_key_token[i] = static_cast<char>(tolower(static_cast<unsigned char>(token[i])));
    aname->public_key_token[VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH] = '\0';
    return true;
}

// The offset counts characters, not bytes. It returns -1 when either character is not a
// hexadecimal digit.
static int hex_byte_at(const char *text, size_t offset)
{
    int high = vorneg_g_ascii_xdigit_value(text[offset]);
    int low = vorneg_g_ascii_xdigit_value(text[offset + 1]);
    if (high < 0 || low < 0)
        return -1;
    return (high << 4) | low;
}

// Goes from the last byte to the first, so the text "00040000" gives 0x400, or 1024. All eight
// digits must already be known to be valid, since the -1 from hex_byte_at is not caught here.
static uint32_t hex_u32_le_at(const char *text, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--)
        value = (value << 8) | static_cast<uint32_t>(hex_byte_at(text, offset + i * 2));
    return value;
}

static bool all_hex(const char *text, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        if (vorneg_g_ascii_xdigit_value(text[i]) < 0)
            return false;
    }
    return true;
}

// The RSA public key blob the key text must hold (after an optional 12-byte header).
static bool key_blob_is_valid(const char *blob)
{
    // Offsets below are in hexadecimal digits, two per byte. The 32-digit minimum covers the
    // furthest field read, which ends at digit 31.
    size_t len = strlen(blob);
    if (len < 32 || hex_byte_at(blob, 0) != 0x06 || hex_byte_at(blob, 2) != 0x02 || hex_byte_at(blob, 4) != 0 ||
        hex_byte_at(blob, 6) != 0)
        return false;
    if (hex_u32_le_at(blob, 16) != 0x31415352)
        return false;
    uint32_t bit_length = hex_u32_le_at(blob, 24);
    // The stated bit length must agree with the size of the text. For 1024 bits that is 128 + 20 =
    // 148 bytes, or 296 digits.
    return uint64_t(bit_length / 8) + 20 == len / 2;
}

// Converts the key text to bytes preceded by their compressed length.
static uint8_t *encode_key_bytes(const char *key, uint32_t *out_total)
{
    uint32_t count = static_cast<uint32_t>(strlen(key) / 2);
    char prefix[4];
    char *prefix_end;
    // The prefix length depends on the key length, so it is encoded into a small local buffer
    // first and the allocation is sized from it. A 148-byte key takes two prefix bytes, 150 in
    // all.
    vorn_metadata_encode_value(count, prefix, &prefix_end);
    uint32_t prefix_len = static_cast<uint32_t>(prefix_end - prefix);
    auto *bytes = static_cast<uint8_t *>(vorneg_malloc(prefix_len + count));
    memcpy(bytes, prefix, prefix_len);
    for (uint32_t i = 0; i < count; i++)
        bytes[prefix_len + i] = static_cast<uint8_t>(hex_byte_at(key, i * 2));
    *out_total = prefix_len + count;
    return bytes;
}

static bool parse_public_key(const char *key, VornAssemblyName *aname, bool save_public_key)
{
    // "null" succeeds and leaves both the token and the key empty.
    if (strcmp(key, "null") == 0)
        return true;
    size_t len = strlen(key);
    if (len < 2)
        return false;
    // This key does not have the RSA blob layout and would fail the checks below, so its known
    // token is copied instead. public_key stays null even when the caller asked to save the key.
    if (strcmp(key, VORN_ECMA_STANDARD_PUBLIC_KEY_TEXT) == 0) {
        memcpy(aname->public_key_token, VORN_FRAMEWORK_PUBLIC_KEY_TOKEN, sizeof(aname->public_key_token));
        return true;
    }
    // The checks and conversions below read digit pairs without handling bad ones, so odd lengths
    // and other characters must be rejected here.
    if (len % 2 != 0 || !all_hex(key, len))
        return false;
    const char *blob = key;
    int first = hex_byte_at(key, 0);
    if (first == 0x00) {
        // A leading zero byte means the 12-byte header is present, so the blob starts at digit 24.
        // The length test makes sure the byte read there exists.
        if (len < 26 || hex_byte_at(key, 24) != 0x06)
            return false;
        blob = key + 24;
    } else if (first != 0x06) {
        return false;
    }
    if (!key_blob_is_valid(blob))
        return false;
    uint32_t total;
    uint8_t *bytes = encode_key_bytes(key, &total);
    const char *after_prefix;
    // Decoding the prefix again finds where the key bytes begin. The token is computed over the
    // whole key, including the 12-byte header if there was one.
    uint32_t count = vorn_metadata_decode_value(reinterpret_cast<const char *>(bytes), &after_prefix);
    vorn_assembly_name_compute_token(reinterpret_cast<const uint8_t *>(after_prefix), count, aname->public_key_token);
    if (save_public_key)
        aname->public_key = bytes;
    else
        vorneg_g_free(bytes);
    return true;
}

// Fills a cleared record whose strings are its own copies. On failure the record owns nothing, so
// the caller has nothing to free.
static bool build_assembly_name(const char *name, const ParsedPieces &parts, VornAssemblyName *aname,
                                bool save_public_key)
{
    memset(aname, 0, sizeof(*aname));
    // The version is parsed before anything is allocated, which is why this failure can return
    // without freeing. With no version given, all four numbers stay 0, which comparison treats as
    // any version.
    if (parts.version && !parse_version(parts.version, aname))
        return false;
    aname->flags = parts.flags;
    aname->arch = parts.arch;
    aname->name = vorneg_strdup(name);
    // "neutral" is stored as an empty string, while a culture not given stays null. Comparison
    // tells them apart: null matches any culture, empty only another empty one or null.
    if (parts.culture)
        aname->culture = ascii_equal_nocase(parts.culture, "neutral") ? vorneg_strdup("")
                                                                       : vorneg_strdup(parts.culture);
    if ((parts.token && !parse_token(parts.token, aname)) ||
        (parts.key && !parse_public_key(parts.key, aname, save_public_key))) {
        vorn_assembly_name_free_internal(aname);
        return false;
    }
    return true;
}

static bool simple_name_is_valid(const char *name)
{
    // Path separators and colons are refused, so a file path or URL is not taken for a simple
    // name.
    return *name && !strpbrk(name, "/:\\");
}

static bool parse_pieces(char **pieces, ParsedPieces *parts, bool *is_version_defined, bool *is_token_defined)
{
    // Starts at the second piece because the first is the simple name.
    for (char **piece = pieces + 1; *piece; piece++) {
        if (!parse_piece(vorneg_g_strstrip(*piece), parts, is_version_defined, is_token_defined))
            return false;
    }
    // Retargetable, even when it says "no", is valid only next to a version, a culture and a key
    // or token. This is tested after the loop because the keys may come in any order.
    if (parts->retargetable_given && (!parts->version || !parts->culture || !(parts->key || parts->token)))
        return false;
    return true;
}

// The two optional flags are cleared before the argument check and written again at the end, so
// they are meaningful even when the parse fails.
bool vorn_assembly_name_parse_full(const char *display_name, VornAssemblyName *aname, bool save_public_key,
                                   bool *is_version_defined, bool *is_token_defined)
{
    bool version_defined = false, token_defined = false;
    if (is_version_defined)
        *is_version_defined = false;
    if (is_token_defined)
        *is_token_defined = false;
    if (!display_name || !aname)
        return false;
    // Six pieces hold the simple name and five keys. Any further text stays attached to the sixth
    // piece instead of being split off.
    char **pieces = vorneg_g_strsplit(display_name, ",", 6);
    bool ok = false;
    if (pieces && pieces[0]) {
        char *name = vorneg_g_strstrip(pieces[0]);
        ParsedPieces parts;
        if (simple_name_is_valid(name) && parse_pieces(pieces, &parts, &version_defined, &token_defined)) {
            // Quotes are dropped after the checks, as the values are used.
            if (parts.version)
                parts.version = unquote(const_cast<char *>(parts.version));
            if (parts.culture)
                parts.culture = unquote(const_cast<char *>(parts.culture));
            if (parts.token)
                parts.token = unquote(const_cast<char *>(parts.token));
            if (parts.key)
                parts.key = unquote(const_cast<char *>(parts.key));
            // Unquoting only yields pointers into the pieces and never changes the array's
            // entries, so vorneg_g_strfreev below still gets the addresses that were allocated.
            ok = build_assembly_name(unquote(name), parts, aname, save_public_key);
        }
    }
    vorneg_g_strfreev(pieces);
    if (is_version_defined)
        *is_version_defined = version_defined;
    if (is_token_defined)
        *is_token_defined = token_defined;
    return ok;
}

bool vorn_assembly_name_parse(const char *display_name, VornAssemblyName *aname)
{
    // Without save_public_key a full key still sets the token, but the key bytes are dropped.
    return vorn_assembly_name_parse_full(display_name, aname, false, nullptr, nullptr);
}

// ---- filling from metadata ----

static int32_t architecture_of_image(VornImage *image, int32_t current)
{
    // An image without header information keeps the architecture the caller's record already had,
    // as does an unlisted machine value below.
    if (!image->image_info)
        return current;
    uint16_t machine = image->image_info->cli_header.coff.coff_machine;
    uint32_t cli_flags = image->image_info->cli_cli_header.ch_flags;
    switch (machine) {
    case 0x014c:
        // Machine 0x014c alone does not settle the answer. These flag bits are tested first, so an
        // image that also has all of 0x70 set still counts as X86.
        if (cli_flags & (0x00000002 | 0x00020000))
            return VORN_PROCESSOR_ARCHITECTURE_X86;
        // All three bits have to be set; with only some of them the image is MSIL.
        if ((cli_flags & 0x70) == 0x70)
            return VORN_PROCESSOR_ARCHITECTURE_NONE;
        return VORN_PROCESSOR_ARCHITECTURE_MSIL;
    case 0x8664:
        return VORN_PROCESSOR_ARCHITECTURE_AMD64;
    case 0x0200:
        return VORN_PROCESSOR_ARCHITECTURE_IA64;
    case 0x01c4:
        return VORN_PROCESSOR_ARCHITECTURE_ARM;
    default:
        return current;
    }
}

// Sets the token and the public key from the Assembly row's PublicKey blob.
static void fill_public_key(VornImage *image, uint32_t blob_index, VornAssemblyName *aname, bool copy_blobs)
{
    const char *data;
    uint32_t length;
    aname->public_key_token[0] = '\0';
    aname->public_key = nullptr;
    if (!blob_index || !vorn_metadata_blob_get(image, blob_index, &data, &length) || length == 0)
        return;
    vorn_assembly_name_compute_token(reinterpret_cast<const uint8_t *>(data), length, aname->public_key_token);
    // The blob index points at the length prefix and data just past it, so starting here keeps the
    // prefix in public_key. A 160-byte key with a two-byte prefix is stored as 162 bytes.
    const char *start = image->heap_blob.data + blob_index;
    if (copy_blobs)
        aname->public_key = static_cast<const uint8_t *>(vorneg_g_memdup(start, static_cast<uint32_t>(data + length - start)));
    else
        aname->public_key = reinterpret_cast<const uint8_t *>(start);
}

// With copy_blobs the strings and key belong to the record and can be freed with
// vorn_assembly_name_free_internal. Without it they point into the image's heaps, must not be
// freed and last only as long as the image.
bool vorn_assembly_fill_assembly_name_full(VornImage *image, VornAssemblyName *aname, bool copy_blobs)
{
    const VornTableInfo *table = &image->tables[VORN_TABLE_ASSEMBLY];
    // An image with no Assembly row, such as a netmodule, has no name of its own; the record is
    // left untouched.
    if (table_info_get_rows(table) == 0)
        return false;
    uint32_t cols[VORN_ASSEMBLY_SIZE];
    vorn_metadata_decode_row(table, 0, cols, VORN_ASSEMBLY_SIZE);
    aname->hash_len = 0;
    aname->hash_value = nullptr;
    const char *name = vorn_metadata_string_heap(image, cols[VORN_ASSEMBLY_NAME]);
    const char *culture = vorn_metadata_string_heap(image, cols[VORN_ASSEMBLY_CULTURE]);
    aname->name = copy_blobs ? vorneg_strdup(name) : name;
    aname->culture = copy_blobs ? vorneg_strdup(culture) : culture;
    aname->flags = cols[VORN_ASSEMBLY_FLAGS];
    aname->major = static_cast<int32_t>(cols[VORN_ASSEMBLY_MAJOR_VERSION]);
    aname->minor = static_cast<int32_t>(cols[VORN_ASSEMBLY_MINOR_VERSION]);
    aname->build = static_cast<int32_t>(cols[VORN_ASSEMBLY_BUILD_NUMBER]);
    aname->revision = static_cast<int32_t>(cols[VORN_ASSEMBLY_REV_NUMBER]);
    aname->hash_alg = cols[VORN_ASSEMBLY_HASH_ALG];
    fill_public_key(image, cols[VORN_ASSEMBLY_PUBLIC_KEY], aname, copy_blobs);
    // The old arch value is an input here, so the caller must have initialised it.
    aname->arch = architecture_of_image(image, aname->arch);
    return true;
}

static void fill_reference_token(const char *blob, uint32_t length, uint32_t flags, VornAssemblyName *aname)
{
    // A reference holds either the full key or just its token, and this flag says which. A full
    // key is hashed down so that both kinds end up as the same token text.
    if (flags & VORN_ASSEMBLYREF_FULL_PUBLIC_KEY) {
        vorn_assembly_name_compute_token(reinterpret_cast<const uint8_t *>(blob), length, aname->public_key_token);
        return;
    }
    char hex[2 * VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH + 1];
    // At most eight bytes are used, which fills the 16-digit field exactly; a shorter blob gives a
    // shorter text. The copy below includes the terminator.
    uint32_t count = length < 8 ? length : 8;
    bytes_to_hex(reinterpret_cast<const uint8_t *>(blob), count, hex);
    memcpy(aname->public_key_token, hex, count * 2 + 1);
}

// The index is zero-based. The strings and the hash in the filled record point into the image, so
// the record must not go to vorn_assembly_name_free_internal and must not outlive the image.
bool vorn_assembly_get_assemblyref_checked(VornImage *image, int index, VornAssemblyName *aname, VornError *error)
{
    const VornTableInfo *table = &image->tables[VORN_TABLE_ASSEMBLYREF];
    uint32_t cols[VORN_ASSEMBLYREF_SIZE];
    if (index < 0 || static_cast<uint32_t>(index) >= table_info_get_rows(table)) {
        vorn_error_set_bad_image(error, image, "assembly reference index %d out of range", index);
        return false;
    }
    if (!vorn_metadata_decode_row_checked(image, table, index, cols, VORN_ASSEMBLYREF_SIZE, error))
        return false;
    const char *hash = nullptr;
    uint32_t hash_len = 0;
    if (cols[VORN_ASSEMBLYREF_HASH_VALUE] && !vorn_metadata_blob_get(image, cols[VORN_ASSEMBLYREF_HASH_VALUE], &hash, &hash_len)) {
        vorn_error_set_bad_image(error, image, "invalid hash value blob (index = %u) in assembly reference",
                                 cols[VORN_ASSEMBLYREF_HASH_VALUE]);
        return false;
    }
    const char *name = vorn_metadata_string_heap_checked(image, cols[VORN_ASSEMBLYREF_NAME], error);
    if (!name)
        return false;
    const char *culture = vorn_metadata_string_heap_checked(image, cols[VORN_ASSEMBLYREF_CULTURE], error);
    if (!culture)
        return false;
    // The record is first written here, after the row, hash and strings have been read. A failure
    // above leaves it unchanged, while a bad key blob below fails with these fields already set.
    aname->hash_value = reinterpret_cast<const uint8_t *>(hash);
    aname->hash_len = hash_len;
    aname->name = name;
    aname->culture = culture;
    aname->flags = cols[VORN_ASSEMBLYREF_FLAGS];
    aname->major = static_cast<int32_t>(cols[VORN_ASSEMBLYREF_MAJOR_VERSION]);
    aname->minor = static_cast<int32_t>(cols[VORN_ASSEMBLYREF_MINOR_VERSION]);
    aname->build = static_cast<int32_t>(cols[VORN_ASSEMBLYREF_BUILD_NUMBER]);
    aname->revision = static_cast<int32_t>(cols[VORN_ASSEMBLYREF_REV_NUMBER]);
    aname->public_key_token[0] = '\0';
    uint32_t key_index = cols[VORN_ASSEMBLYREF_PUBLIC_KEY];
    // No key blob is valid and leaves the token empty, which comparison treats as matching any
    // token.
    if (!key_index)
        return true;
    if (image->heap_blob.size == 0) {
        vorn_error_set_bad_image(error, image,
                                 "expected public key token (index = %d) in assembly reference, but the Blob heap is NULL",
                                 static_cast<int>(key_index));
        return false;
    }
    const char *blob;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, key_index, &blob, &length)) {
        vorn_error_set_bad_image(error, image, "invalid public key blob (index = %u) in assembly reference", key_index);
        return false;
    }
    if (length)
        fill_reference_token(blob, length, aname->flags, aname);
    return true;
}

// The error is dropped and nothing is returned, so a caller that must tell a bad index or row from
// a good one needs the checked form.
void vorn_assembly_get_assemblyref(VornImage *image, int index, VornAssemblyName *aname)
{
    VornError error;
    error_init(&error);
    vorn_assembly_get_assemblyref_checked(image, index, aname, &error);
    vorn_error_cleanup(&error);
}

// ---- comparison and matching ----

bool vorn_public_tokens_are_equal(const char *pubt1, const char *pubt2)
{
    return vorneg_g_ascii_strncasecmp(pubt1, pubt2, VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH) == 0;
}

// All-zero means unspecified. Build and revision must be 0 as well, so a parsed "0.0", whose last
// two numbers are -1, does not count.
static bool version_is_zero(const VornAssemblyName *n)
{
    return n->major == 0 && n->minor == 0 && n->build == 0 && n->revision == 0;
}

// Name, culture, version and token are tested in turn. Apart from the name, a part one side leaves
// unspecified does not count against the match; a missing name on either side never matches.
bool vorn_assembly_names_equal_flags(const VornAssemblyName *l, const VornAssemblyName *r, uint32_t flags)
{
    g_assert(l != nullptr);
    g_assert(r != nullptr);
    if (!l->name || !r->name)
        return false;
    bool names_equal = (flags & VORN_ANAME_COMPARE_NO_CASE) ? ascii_equal_nocase(l->name, r->name)
                                                            : strcmp(l->name, r->name) == 0;
    if (!names_equal)
        return false;
    if (l->culture && r->culture && strcmp(l->culture, r->culture) != 0)
        return false;
    // Versions must agree in all four numbers, unless the flag is set or either side is all zeros.
    if (!(flags & VORN_ANAME_COMPARE_NO_VERSION) && !version_is_zero(l) && !version_is_zero(r) &&
        (l->major != r->major || l->minor != r->minor || l->build != r->build || l->revision != r->revision))
        return false;
    if (!(flags & VORN_ANAME_COMPARE_NO_TOKEN) && l->public_key_token[0] && r->public_key_token[0] &&
        !vorn_public_tokens_are_equal(l->public_key_token, r->public_key_token))
        return false;
    return true;
}

static bool candidate_version_not_lower(const VornAssemblyName *wanted, const VornAssemblyName *candidate)
{
    const int32_t w[] = {wanted->major, wanted->minor, wanted->build, wanted->revision};
    const int32_t c[] = {candidate->major, candidate->minor, candidate->build, candidate->revision};
    for (int i = 0; i < 4; i++) {
        if (c[i] != w[i])
            return c[i] > w[i];
    }
    return true;
}

bool vorn_assembly_check_name_match(const VornAssemblyName *wanted_name, const VornAssemblyName *candidate_name)
{
    // The exact version test is switched off because it would reject a higher candidate; the
    // helper then applies the not-lower rule. Tokens are ignored, but case counts, unlike in
    // vorn_alc_find_assembly.
    bool result = vorn_assembly_names_equal_flags(wanted_name, candidate_name,
                                                  VORN_ANAME_COMPARE_NO_TOKEN | VORN_ANAME_COMPARE_NO_VERSION) &&
                  candidate_version_not_lower(wanted_name, candidate_name);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Predicate: candidate and wanted names %s",
               result ? "match, returning TRUE" : "don't match, returning FALSE");
    return result;
}

// wanted_name arrives untyped so that this can serve as a candidate callback; it must point to a
// VornAssemblyName.
bool vorn_assembly_candidate_predicate_sn_same_name(VornAssembly *candidate, void *wanted_name)
{
    auto *wanted = static_cast<const VornAssemblyName *>(wanted_name);
    VornAssemblyName *candidate_name = vorn_assembly_get_name_internal(candidate);
    // Both names are printed into fresh strings, so the work is skipped unless tracing is on.
    if (vorn_trace_is_traced(G_LOG_LEVEL_INFO, VORN_TRACE_ASM)) {
        char *wanted_text = vorn_stringify_assembly_name(wanted);
        char *candidate_text = vorn_stringify_assembly_name(candidate_name);
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Predicate: wanted = %s", wanted_text);
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Predicate: candidate = %s", candidate_text);
        vorneg_g_free(wanted_text);
        vorneg_g_free(candidate_text);
    }
    return vorn_assembly_check_name_match(wanted, candidate_name);
}

// ---- printing ----

static char *version_text(const VornAssemblyName *aname)
{
    // A missing number ends the text: build -1 prints "4.0", and revision -1 prints "4.0.1".
    if (aname->build < 0)
        return vorneg_g_strdup_printf("%d.%d", aname->major, aname->minor);
    if (aname->revision < 0)
        return vorneg_g_strdup_printf("%d.%d.%d", aname->major, aname->minor, aname->build);
    return vorneg_g_strdup_printf("%d.%d.%d.%d", aname->major, aname->minor, aname->build, aname->revision);
}

char *vorn_stringify_assembly_name(const VornAssemblyName *aname)
{
    const char *name = aname->name ? aname->name : "";
    // The parser trims spaces around the name before it removes quotes, so a name that begins with
    // a space needs quotes to survive being read back.
    bool quote = isspace(static_cast<unsigned char>(name[0]));
    GString *text = vorneg_g_string_new(nullptr);
    vorneg_g_string_append_printf(text, quote ? "\"%s\"" : "%s", name);
    if (!aname->without_version) {
        char *version = version_text(aname);
        vorneg_g_string_append_printf(text, ", Version=%s", version);
        vorneg_g_free(version);
    }
    if (!aname->without_culture)
        vorneg_g_string_append_printf(text, ", Culture=%s",
                                      aname->culture && *aname->culture ? aname->culture : "neutral");
    if (!aname->without_public_key_token) {
        // Retargetable is printed together with the token because the parser refuses it in a name
        // that has neither token nor key.
        vorneg_g_string_append_printf(text, ", PublicKeyToken=%s%s",
                                      aname->public_key_token[0] ? aname->public_key_token : "null",
                                      (aname->flags & VORN_ASSEMBLYREF_RETARGETABLE) ? ", Retargetable=Yes" : "");
    }
    return vorneg_g_string_free(text, false);
}

// ---- accessors, freeing, the strict check ----

namespace {

struct GcUnsafeRegion {
    // Declared before cookie because members are initialised in order, and the call that produces
    // cookie already uses this one.
    VornStackData stackdata{&stackdata, "vorn_assembly_name"};
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
};

} // namespace

extern "C" const char *vorn_assembly_name_get_name(VornAssemblyName *aname)
{
    GcUnsafeRegion region;
    // The returned pointer is the record's own string, so it is good only until the record is
    // freed. The region ends after the field has been read.
    return aname->name;
}

extern "C" const char *vorn_assembly_name_get_culture(VornAssemblyName *aname)
{
    GcUnsafeRegion region;
    return aname->culture;
}

// Only for records that own their strings: parsed ones, or those filled with copy_blobs. The
// record itself is not freed.
void vorn_assembly_name_free_internal(VornAssemblyName *aname)
{
    if (!aname)
        return;
    vorneg_g_free(const_cast<char *>(aname->name));
    vorneg_g_free(const_cast<char *>(aname->culture));
    vorneg_g_free(const_cast<uint8_t *>(aname->hash_value));
    vorneg_g_free(const_cast<uint8_t *>(aname->public_key));
    // Clearing the pointers makes a second call on the same record harmless.
    aname->name = nullptr;
    aname->culture = nullptr;
    aname->hash_value = nullptr;
    aname->public_key = nullptr;
}

// Shaped as a list callback, hence the unused second argument. It frees the record too, so the
// item must have been allocated on its own.
void free_assembly_name_item(void *val, void *)
{
    auto *aname = static_cast<VornAssemblyName *>(val);
    vorn_assembly_name_free_internal(aname);
    vorneg_g_free(aname);
}

void vorn_loader_set_strict_assembly_name_check(bool enabled) { strict_assembly_name_check = enabled; }

bool vorn_loader_get_strict_assembly_name_check(void) { return strict_assembly_name_check; }
