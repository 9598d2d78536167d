// Byte-string helpers (see gstr.h). vorneg_g_strerror fills each of its cached slots at most
// once under strerror_lock and publishes it with a release store, so readers of a filled slot
// take no lock.
#include "eglib/gstr.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <pthread.h>

// The XSI form of strerror_r, which reports a short buffer with ERANGE instead of cutting.
extern "C" int __xpg_strerror_r(int errnum, char *buffer, size_t size);

// Copies at most n bytes and adds a terminator, so str need not be terminated within those n
// bytes.
char *vorneg_g_strndup(const char *str, size_t n)
{
    if (!str)
        return nullptr;
    return strndup(str, n);
}

int vorneg_g_vasprintf(char **out, const char *format, va_list args)
{
    int count = vasprintf(out, format, args);
    // On failure the C library may leave *out undefined, so it is set to null to keep callers from
    // using or freeing a stray pointer.
    if (count < 0)
        *out = nullptr;
    return count;
}

char *vorneg_g_strdup_vprintf(const char *format, va_list args)
{
    char *text = nullptr;
    if (vorneg_g_vasprintf(&text, format, args) == -1)
        return nullptr;
    return text;
}

char *vorneg_g_strdup_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = vorneg_g_strdup_vprintf(format, args);
    va_end(args);
    return text;
}

// Takes two passes over the arguments, one to measure and one to copy. The list must end with a
// null pointer, since nothing else stops either pass.
char *vorneg_g_strconcat(const char *first, ...)
{
    g_return_val_if_fail(first != NULL, nullptr);
    size_t total = strlen(first) + 1;
    va_list args;
    va_start(args, first);
    for (const char *s = va_arg(args, const char *); s; s = va_arg(args, const char *))
        total += strlen(s);
    va_end(args);

    char *result = static_cast<char *>(vorneg_malloc(total));
    char *end = stpcpy(result, first);
    // The first pass used up the argument list, so it is started again.
    va_start(args, first);
    // stpcpy returns the address of the terminator it wrote, so each append starts there without
    // scanning the result again.
    for (const char *s = va_arg(args, const char *); s; s = va_arg(args, const char *))
        end = stpcpy(end, s);
    va_end(args);
    return result;
}

int vorneg_g_fprintf(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int count = vfprintf(file, format, args);
    va_end(args);
    return count;
}

// Returns the length the full text needs, so a value of size or more means the output was cut.
int vorneg_g_snprintf(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int count = vsnprintf(buffer, size, format, args);
    va_end(args);
    return count;
}

// Returns the length of src, not the number of bytes copied, so a result of size or more means
// truncation: "hello" into 4 bytes stores "hel" and returns 5. A size of 0 writes nothing.
size_t vorneg_g_strlcpy(char *dest, const char *src, size_t size)
{
    g_assert(src);
    g_assert(dest);
    size_t length = strlen(src);
    if (size > 0) {
        size_t copied = length < size - 1 ? length : size - 1;
        memcpy(dest, src, copied);
        dest[copied] = '\0';
    }
    return length;
}

namespace {

// A growing vector of owned strings, kept null-terminated after every addition.
struct TokenVector {
    char **items = nullptr;
    size_t count = 0;

    void add(char *token)
    {
        // Room for the new token and the null entry after it.
        items = g_renew(char *, items, count + 2);
        items[count++] = token;
        items[count] = nullptr;
    }

    char **finish()
    {
        // Without tokens there is still a vector holding just the null entry, so splitting ""
        // gives an empty vector rather than null.
        if (!items)
            items = g_new0(char *, 1);
        return items;
    }
};

}  // namespace

char **vorneg_g_strsplit(const char *string, const char *delimiter, int max_tokens)
{
    g_return_val_if_fail(string != NULL, nullptr);
    g_return_val_if_fail(delimiter != NULL, nullptr);
    // An empty delimiter would match everywhere without advancing the string.
    g_return_val_if_fail(delimiter[0] != 0, nullptr);

    size_t delimiter_length = strlen(delimiter);
    TokenVector tokens;
    // A leading delimiter gives an empty first token: ",a" splits into "" and "a".
    if (strncmp(string, delimiter, delimiter_length) == 0) {
        tokens.add(vorneg_strdup(""));
        string += delimiter_length;
    }
    while (*string) {
        size_t made = tokens.count + 1;
        // The last permitted token takes the unsplit remainder: "a,b,c" with a limit of 2 gives
        // "a" and "b,c". A limit of 0 or less means no limit.
        if (max_tokens > 0 && made >= static_cast<size_t>(max_tokens)) {
            // A remainder that is just the delimiter becomes an empty token: "a," with a limit of
            // 2 gives "a" and "".
            tokens.add(vorneg_strdup(strcmp(string, delimiter) == 0 ? "" : string));
            break;
        }
        if (strncmp(string, delimiter, delimiter_length) == 0) {
            tokens.add(vorneg_strdup(""));
            string += delimiter_length;
            continue;
        }
        const char *found = strstr(string, delimiter);
        if (!found) {
            tokens.add(vorneg_strdup(string));
            break;
        }
        tokens.add(vorneg_g_strndup(string, static_cast<size_t>(found - string)));
        // For "a,b," the string stands at the last "," after "b" is added; the next pass turns it
        // into "", giving "a", "b" and "".
        string = found;
        // A trailing delimiter stays, so the next pass makes the final empty token.
        if (strcmp(string, delimiter) != 0)
            string += delimiter_length;
    }
    return tokens.finish();
}

// Frees the strings up to the first null entry and then the vector, so the vector must be
// null-terminated and own its strings.
void vorneg_g_strfreev(char **vector)
{
    if (!vector)
        return;
    for (char **p = vector; *p; p++)
        vorneg_g_free(*p);
    vorneg_g_free(vector);
}

char **vorneg_g_strdupv(char **vector)
{
    if (!vector)
        return nullptr;
    size_t count = 0;
    while (vector[count])
        count++;
    // The extra zeroed entry is the terminator of the copy.
    char **copy = g_new0(char *, count + 1);
    for (size_t i = 0; i < count; i++)
        copy[i] = vorneg_strdup(vector[i]);
    return copy;
}

bool vorneg_g_str_has_prefix(const char *str, const char *prefix)
{
    g_return_val_if_fail(str != NULL, false);
    g_return_val_if_fail(prefix != NULL, false);
    size_t str_length = strlen(str);
    size_t prefix_length = strlen(prefix);
    return prefix_length <= str_length && memcmp(str, prefix, prefix_length) == 0;
}

bool vorneg_g_str_has_suffix(const char *str, const char *suffix)
{
    g_return_val_if_fail(str != NULL, false);
    g_return_val_if_fail(suffix != NULL, false);
    size_t str_length = strlen(str);
    size_t suffix_length = strlen(suffix);
    // The length test comes first because the subtraction below would wrap for a suffix longer
    // than str.
    return suffix_length <= str_length &&
           memcmp(str + str_length - suffix_length, suffix, suffix_length) == 0;
}

// Ignores the locale and leaves bytes of 0x80 and above unchanged. The unsigned result makes those
// bytes sort after ASCII in the comparisons below.
static unsigned char ascii_lower(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

int vorneg_ascii_strcasecmp(const char *s1, const char *s2)
{
    g_return_val_if_fail(s1 != NULL, 0);
    g_return_val_if_fail(s2 != NULL, 0);
    if (s1 == s2)
        return 0;
    // If s2 ends first, its zero byte differs from the current byte of s1 and the loop returns 1,
    // so s2 is not read past its end.
    for (; *s1; s1++, s2++) {
        unsigned char c1 = ascii_lower(*s1);
        unsigned char c2 = ascii_lower(*s2);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    // s1 has ended here; a longer s2 makes s1 the smaller one.
    return *s2 ? -1 : 0;
}

int vorneg_g_ascii_strncasecmp(const char *s1, const char *s2, size_t n)
{
    g_return_val_if_fail(s1 != NULL, 0);
    g_return_val_if_fail(s2 != NULL, 0);
    if (s1 == s2)
        return 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c1 = ascii_lower(s1[i]);
        unsigned char c2 = ascii_lower(s2[i]);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        // Both bytes are zero here, so the strings ended together before n bytes and nothing
        // beyond them may be read.
        if (c1 == 0)
            return 0;
    }
    return 0;
}

size_t vorneg_g_strnlen(const char *str, size_t n)
{
    size_t length = 0;
    // The bound is tested before the byte is read, so an unterminated buffer of n bytes is not
    // overrun.
    while (length < n && str[length])
        length++;
    return length;
}

int vorneg_g_ascii_xdigit_value(int ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

char *vorneg_g_strreverse(char *str)
{
    // An empty string must leave here, since strlen(str) - 1 would wrap around.
    if (!str || !*str)
        return str;
    for (size_t i = 0, j = strlen(str) - 1; i < j; i++, j--) {
        char c = str[i];
        str[i] = str[j];
        str[j] = c;
    }
    return str;
}

static bool is_white(char c)
{
    // The cast matters because isspace is undefined for negative values other than EOF, which a
    // plain char can hold.
    return isspace(static_cast<unsigned char>(c)) != 0;
}

char *vorneg_g_strchug(char *str)
{
    if (!str)
        return nullptr;
    char *start = str;
    while (*start && is_white(*start))
        start++;
    // The text moves to the front, terminator included, so str keeps the address it was allocated
    // at. The ranges overlap, which rules out memcpy.
    if (start != str)
        memmove(str, start, strlen(start) + 1);
    return str;
}

char *vorneg_g_strchomp(char *str)
{
    if (!str)
        return nullptr;
    size_t length = strlen(str);
    while (length > 0 && is_white(str[length - 1]))
        length--;
    str[length] = '\0';
    return str;
}

char *vorneg_g_ascii_strdown(const char *str, ptrdiff_t len)
{
    g_return_val_if_fail(str != NULL, nullptr);
    // A negative len means the whole string; otherwise exactly len bytes are read, so str must
    // have that many.
    size_t length = len < 0 ? strlen(str) : static_cast<size_t>(len);
    char *result = g_new(char, length + 1);
    size_t i = 0;
    // Eight bytes at a time: lower every byte of a word that holds no A-Z, which is
    // the common case for identifiers and paths, then finish byte by byte.
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        // Copying through memcpy avoids unaligned access and aliasing trouble.
        memcpy(&word, str + i, 8);
        constexpr uint64_t ones = 0x0101010101010101ull;
        constexpr uint64_t high = 0x8080808080808080ull;
        uint64_t ascii = ~word & high;
        // Each addition carries into a byte's top bit when its low seven bits reach 'A', or pass
        // 'Z' in the next line. The sums stay below 0x100, so no carry reaches the neighbouring
        // byte.
        uint64_t at_least_a = (word & ~high) + ones * (0x80 - 'A');
        uint64_t above_z = (word & ~high) + ones * (0x80 - 'Z' - 1);
        uint64_t upper = ascii & at_least_a & ~above_z & high;
        // upper has 0x80 in each byte holding A-Z, and shifting by 2 makes it 0x20, the ASCII case
        // bit. For 'A', 0x41 + 0x3F sets the top bit and 0x41 + 0x25 does not, so 0x41 becomes
        // 0x61.
        word |= upper >> 2;
        memcpy(result + i, &word, 8);
    }
    for (; i < length; i++)
        result[i] = static_cast<char>(ascii_lower(str[i]));
    result[length] = '\0';
    return result;
}

namespace {

std::atomic<char *> error_messages[VORN_ERRNO_MAX];
pthread_mutex_t strerror_lock = PTHREAD_MUTEX_INITIALIZER;

// The C library's text for errnum, retried with larger heap buffers while it reports ERANGE.
char *describe_errno(int errnum)
{
    char stack_buffer[128];
    char *buffer = stack_buffer;
    size_t size = sizeof(stack_buffer);
    int rc;
    // The sizes offered are 127, 255, 511 and so on. The old text is not needed for a retry, so a
    // heap buffer is freed before the larger one is allocated.
    while ((rc = __xpg_strerror_r(errnum, buffer, size - 1)) == ERANGE) {
        if (buffer != stack_buffer)
            vorneg_g_free(buffer);
        size *= 2;
        buffer = static_cast<char *>(vorneg_malloc(size));
    }
    // Failures other than ERANGE, such as an unknown number, get a substitute text, so the caller
    // still has a string to cache.
    char *text = rc == 0 ? vorneg_strdup(buffer) : vorneg_g_strdup_printf("Invalid Error code '%d'", errnum);
    if (buffer != stack_buffer)
        vorneg_g_free(buffer);
    return text;
}

}  // namespace

// The returned string is either a literal or owned by the cache, so callers must not free it.
// Negative numbers are treated as their positive counterparts.
const char *vorneg_g_strerror(int errnum)
{
    // INT32_MIN has no positive counterpart and negating it would overflow, so it is sent to the
    // out-of-range answer.
    if (errnum < 0)
        errnum = errnum == INT32_MIN ? VORN_ERRNO_MAX : -errnum;
    if (errnum >= VORN_ERRNO_MAX)
        return "Error number higher than VORN_ERRNO_MAX";
    if (char *cached = error_messages[errnum].load(std::memory_order_acquire))
        return cached;

    pthread_mutex_lock(&strerror_lock);
    char *text = describe_errno(errnum);
    // Another thread may have filled the slot between the first check and taking the lock. Its
    // string must stay, as callers may already hold it. Relaxed order suffices because the stores
    // happen under this lock.
    if (!error_messages[errnum].load(std::memory_order_relaxed))
        error_messages[errnum].store(vorneg_strdup(text), std::memory_order_release);
    vorneg_g_free(text);
    pthread_mutex_unlock(&strerror_lock);
    return error_messages[errnum].load(std::memory_order_acquire);
}
