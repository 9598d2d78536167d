// Decoding of runtimeconfig.bin into the UTF-16 argument arrays of AppContext.Setup. Every
// compressed integer and length is checked against the bytes left; the pair count is capped at
// what the remaining bytes can hold before it sizes anything. The configuration's texts are
// converted into one block: a UTF-8 byte never gives more than one UTF-16 unit, so the block
// holds the remaining bytes plus one terminator per text.
#include "vm/domain/runtimeconfig-pairs.h"

#include <cerrno>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/image/metadata-tables.h"
#include "native/minipal/utf8.h"

namespace {

struct TextBlock {
    char16_t *next;
    char16_t *end;
};

// Reads one compressed length and its bytes; false when either runs past end.
bool read_text(const char **cursor, const char *end, const char **text, uint32_t *length)
{
    if (!vorn_metadata_decode_value_bounded(*cursor, end, length, cursor))
        return false;
    if (*length > static_cast<size_t>(end - *cursor))
        return false;
    *text = *cursor;
    *cursor += *length;
    return true;
}

// Converts length bytes of strict UTF-8 into the block as a terminated text; null when they
// are not valid UTF-8 (a sequence cut off at the end included). An empty text gives "".
char16_t *convert_into(TextBlock *block, const char *text, uint32_t length)
{
    char16_t *start = block->next;
    size_t units = 0;
    if (length > 0) {
        size_t expected = minipal_get_length_utf8_to_utf16(text, length, MINIPAL_NO_REPLACE_INVALID);
        if (errno != 0 || expected == 0)
            return nullptr;
        units = minipal_convert_utf8_to_utf16(text, length, start, static_cast<size_t>(block->end - start) - 1,
                                              MINIPAL_NO_REPLACE_INVALID);
        if (errno != 0 || units != expected)
            return nullptr;
    }
    start[units] = 0;
    block->next = start + units + 1;
    return start;
}

char16_t *host_utf16(const char *text)
{
    if (!text)
        return nullptr;
    if (!*text)
        return g_new0(char16_t, 1);
    GError *error = nullptr;
    char16_t *result = vorneg_g_utf8_to_utf16(text, static_cast<ptrdiff_t>(strlen(text)), nullptr, nullptr, &error);
    if (error) {
        // Host strings are trusted but converted leniently rather than dropped.
        vorneg_g_error_free(error);
        vorneg_g_free(result);
        result = eg_wtf8_to_utf16(text, -1, nullptr, nullptr, nullptr);
    }
    return result;
}

// Decodes up to pairs pairs into keys and values; returns how many it stored.
int32_t decode_pairs(const char *cursor, const char *end, uint32_t pairs, TextBlock *block, char16_t **keys,
                     char16_t **values)
{
    int32_t stored = 0;
    for (uint32_t i = 0; i < pairs; i++) {
        const char *key, *value;
        uint32_t key_length, value_length;
        if (!read_text(&cursor, end, &key, &key_length) || !read_text(&cursor, end, &value, &value_length))
            break;
        char16_t *key16 = convert_into(block, key, key_length);
        char16_t *value16 = key16 ? convert_into(block, value, value_length) : nullptr;
        if (!value16)
            break;
        keys[stored] = key16;
        values[stored] = value16;
        stored++;
    }
    return stored;
}

// The configuration pair count, capped at what the bytes after it can hold (two length bytes
// per pair at least).
uint32_t bounded_pair_count(const char **cursor, const char *end)
{
    uint32_t count;
    if (!vorn_metadata_decode_value_bounded(*cursor, end, &count, cursor))
        return 0;
    size_t capacity = static_cast<size_t>(end - *cursor) / 2;
    return count < capacity ? count : static_cast<uint32_t>(capacity);
}

}  // namespace

void vorn_appctx_properties_build(int host_count, char *const *host_keys, char *const *host_values,
                                  const uint8_t *config, size_t config_len, VornAppContextProperties *out)
{
    const char *cursor = reinterpret_cast<const char *>(config);
    const char *end = cursor + (config ? config_len : 0);
    uint32_t pairs = config ? bounded_pair_count(&cursor, end) : 0;
    host_count = host_count > 0 ? host_count : 0;
    size_t slots = static_cast<size_t>(host_count) + pairs;
    out->keys = g_new0(char16_t *, slots ? slots : 1);
    out->values = g_new0(char16_t *, slots ? slots : 1);
    out->host_count = host_count;
    for (int i = 0; i < host_count; i++) {
        out->keys[i] = host_utf16(host_keys[i]);
        out->values[i] = host_utf16(host_values[i]);
    }
    out->config_texts = nullptr;
    out->count = host_count;
    if (pairs == 0)
        return;
    size_t block_units = static_cast<size_t>(end - cursor) + 2 * static_cast<size_t>(pairs);
    out->config_texts = g_new(char16_t, block_units);
    TextBlock block = {out->config_texts, out->config_texts + block_units};
    out->count += decode_pairs(cursor, end, pairs, &block, out->keys + host_count, out->values + host_count);
}

void vorn_appctx_properties_free(VornAppContextProperties *properties)
{
    for (int32_t i = 0; i < properties->host_count; i++) {
        vorneg_g_free(properties->keys[i]);
        vorneg_g_free(properties->values[i]);
    }
    vorneg_g_free(properties->config_texts);
    vorneg_g_free(properties->keys);
    vorneg_g_free(properties->values);
    *properties = VornAppContextProperties{};
}
