// Objective-C type-encoding measures: see type-encoding.h. Each walker keeps its position inside
// the string: a step only moves past a character that is not the terminating NUL, so a truncated
// encoding ends a walk instead of reading beyond it.
#include "bridge/type-encoding.h"

#include <cstdio>
#include <cstring>

#include "bridge/output.h"

namespace {

// The checked walkers print nothing themselves: fail records one of these formats with the text it
// stopped at, and the plain entry points hand both to die. Only one argument goes with them, so a
// new message must keep to a single %s.
constexpr char UNSUPPORTED[] = "Unsupported type encoding: %s";
constexpr char UNHANDLED[] = "Unhandled type encoding: %s";
constexpr char UNSUPPORTED_STRUCT[] = "Unsupported struct type: %s";
constexpr char UNSUPPORTED_UNION[] = "Unsupported union type: %s";
constexpr char MISSING_END[] =
    "Halvergen.MacCatalyst: Unexpected type encoding, did not find end character '%c' in '%s'.\n";
// Deeper nesting than any real type is refused as unsupported.
constexpr int MAX_NESTING = 64;
// Element and bit counts above this are refused as unsupported (no size overflows).
constexpr size_t MAX_COUNT = 1u << 24;

constexpr const char QUALIFIERS[] = "NORVnor";
constexpr const char ONE_CHARACTER_TYPES[] = "#*:?BCILQScdfilqsv";

// strchr also finds the NUL that ends its list. Without the test of c, the end of an encoding
// would count as a qualifier and the skipping loops would run past it.
bool is_qualifier(char c) { return c && strchr(QUALIFIERS, c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Adds 7 and clears the low three bits: 0 stays 0, 1 becomes 8, 8 stays 8 and 12 becomes 16.
size_t round_up_8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

// Keeps pointers, not copies, so the error is readable only while the caller's encoding string
// lives. It returns false so that a walker can return the call directly; those that return a
// position add nullptr after a comma.
bool fail(QuorvexEncodingError *error, const char *format, const char *subject)
{
    error->format = format;
    error->subject = subject;
    return false;
}

const char *skip_digits(const char *p)
{
    while (is_digit(*p))
        p++;
    return p;
}

// The decimal number at p (saturating above MAX_COUNT), and where it ends.
size_t read_count(const char *p, const char **end)
{
    size_t n = 0;
    // Once n exceeds MAX_COUNT, further digits are consumed but not added. The value therefore
    // stays at or below 167772169, and *end still lands after the whole number.
    for (; is_digit(*p); p++)
        n = n > MAX_COUNT ? n : n * 10 + static_cast<size_t>(*p - '0');
    *end = p;
    return n;
}

// The position after the first '=' of a structure or union, or null when the string ends first.
const char *after_name(const char *p)
{
    const char *eq = strchr(p, '=');
    return eq ? eq + 1 : nullptr;
}

const char *skip_type(const char *type, QuorvexEncodingError *error, int depth);
bool type_size(const char *type, size_t *size, QuorvexEncodingError *error, int depth);

// The members of a structure or union from after its '=' to its close: their rounded sizes
// summed (structure) or the largest (union).
bool aggregate_size(const char *open, char close, bool is_union, size_t *size, QuorvexEncodingError *error, int depth)
{
    const char *message = is_union ? UNSUPPORTED_UNION : UNSUPPORTED_STRUCT;
    const char *p = after_name(open);
    if (!p)
        return fail(error, message, open);
    size_t total = 0;
    while (*p != close) {
        if (!*p)
            return fail(error, message, open);
        size_t member;
        // Each member is walked twice from the same p: type_size measures it without moving, then
        // skip_type finds where the next one starts. A member that either of them refuses fails
        // the whole aggregate.
        if (!type_size(p, &member, error, depth + 1))
            return false;
        // For {S=cd} the char counts 8 and the double 8, giving 16; the union (S=cd) keeps the
        // larger, 8.
        member = round_up_8(member);
        total = is_union ? (member > total ? member : total) : total + member;
        if (!(p = skip_type(p, error, depth + 1)))
            return false;
    }
    *size = is_union ? round_up_8(total) : total;
    return true;
}

bool type_size(const char *type, size_t *size, QuorvexEncodingError *error, int depth)
{
    const char *p = quorvex_skip_encoding_flags(type);
    if (depth > MAX_NESTING)
        return fail(error, UNSUPPORTED, p);
    const char *end;
    switch (*p) {
    case '{':
        return aggregate_size(p, '}', false, size, error, depth);
    case '(':
        return aggregate_size(p, ')', true, size, error, depth);
    case '[': {
        // For [4c] the count is 4 and end points at c, whose size 1 is rounded to 8, so the array
        // measures 32.
        size_t count = read_count(p + 1, &end);
        size_t element;
        if (count > MAX_COUNT)
            return fail(error, UNSUPPORTED, p);
        if (!type_size(end, &element, error, depth + 1))
            return false;
        *size = round_up_8(element) * count;
        return true;
    }
    case 'b': {
        // Bits become whole bytes, so b3 gives 1 and b9 gives 2. Inside a structure,
        // aggregate_size then rounds each bit-field to 8 on its own.
        size_t bits = read_count(p + 1, &end);
        if (bits > MAX_COUNT)
            return fail(error, UNSUPPORTED, p);
        *size = (bits + 7) / 8;
        return true;
    }
    // A pointer such as ^? does not arrive here: the switch sees its '^', which is sized as 8
    // bytes without reading what it points to.
    case '!':
    case '%':
    case '?':
        return fail(error, UNHANDLED, p);
    default:
        break;
    }
    // Zero stands for both void and an unknown code, so 'v' is let through with size 0. The
    // terminating NUL fails here, which makes an empty encoding an error.
    size_t primitive = quorvex_get_primitive_size(*p);
    if (primitive == 0 && *p != 'v')
        return fail(error, UNSUPPORTED, p);
    *size = primitive;
    return true;
}

// The position after a structure's or union's close, its members skipped one by one.
const char *skip_aggregate(const char *open, char close, QuorvexEncodingError *error, int depth)
{
    const char *message = close == '}' ? UNSUPPORTED_STRUCT : UNSUPPORTED_UNION;
    const char *p = after_name(open);
    if (!p)
        return fail(error, message, open), nullptr;
    // Stepping by member rather than counting brackets means that an unsupported member fails the
    // skip too.
    while (*p != close) {
        if (!*p)
            return fail(error, message, open), nullptr;
        if (!(p = skip_type(p, error, depth + 1)))
            return nullptr;
    }
    return p + 1;
}

// "@"Name"", "@?<types>" or a plain object.
const char *skip_object(const char *p, QuorvexEncodingError *error, int depth)
{
    if (p[1] == '"') {
        const char *quote = strchr(p + 2, '"');
        return quote ? quote + 1 : p + strlen(p);
    }
    // The tests run left to right, so p[2] is read only when p[1] is '?', never beyond the NUL.
    if (p[1] != '?' || p[2] != '<')
        return p + 1;
    p += 3;
    // The loop ends because skip_type either fails or moves at least one character.
    while (*p && *p != '>') {
        if (!(p = skip_type(p, error, depth + 1)))
            return nullptr;
    }
    return *p ? p + 1 : p;
}

const char *skip_type(const char *type, QuorvexEncodingError *error, int depth)
{
    const char *p = type;
    // Pointer marks are passed together with the type they point to, so ^^d ends after the d, and
    // they add nothing to depth.
    while (*p == '^')
        p++;
    if (depth > MAX_NESTING)
        return fail(error, UNSUPPORTED, p), nullptr;
    switch (*p) {
    case '{':
        return skip_aggregate(p, '}', error, depth);
    case '(':
        return skip_aggregate(p, ')', error, depth);
    case '@':
        return skip_object(p, error, depth);
    case '[': {
        const char *element = skip_type(skip_digits(p + 1), error, depth + 1);
        if (!element)
            return nullptr;
        return *element ? element + 1 : element;
    }
    case 'b':
        return skip_digits(p + 1);
    case '!':
    case '%':
    case ')':
    case ']':
    case 'r':
    case '}':
        return fail(error, UNHANDLED, p), nullptr;
    default:
        if (*p && strchr(ONE_CHARACTER_TYPES, *p))
            return p + 1;
        return fail(error, UNSUPPORTED, p), nullptr;
    }
}

// State shared by one whole measurement, including the types nested in a block signature.
// missing_end stays NUL unless bracketed_length meets a type without its close.
struct LengthWalk {
    QuorvexEncodingError *error;
    char missing_end;
};

bool description_length(const char *type, size_t *length, LengthWalk *walk, int depth);

// A bracketed type up to and including its matching close (only brackets of its own kind nest).
size_t bracketed_length(const char *p, LengthWalk *walk)
{
    char open = *p;
    char close = open == '(' ? ')' : open == '[' ? ']' : '}';
    int nesting = 0;
    // In {A={B=i}} nesting goes 1, 2, 1, 0 and the length is 9.
    for (const char *q = p; *q; q++) {
        if (*q == open)
            nesting++;
        else if (*q == close && --nesting == 0)
            return static_cast<size_t>(q - p) + 1;
    }
    // Not a failure: the length covers the rest of the string, and the caller learns of the
    // missing character through the walk.
    walk->missing_end = close;
    return strlen(p);
}

// "@?<types>" (the block's types measured one by one) or "@"Name"".
bool object_length(const char *p, size_t *length, LengthWalk *walk, int depth)
{
    if (p[1] == '"') {
        const char *quote = strchr(p + 2, '"');
        *length = quote ? static_cast<size_t>(quote - p) + 1 : strlen(p);
        return true;
    }
    if (p[1] != '?') {
        *length = 1;
        return true;
    }
    if (p[2] != '<') {
        *length = 2;
        return true;
    }
    // For @?<v@?> the inner lengths are 1 and 2, which brings q to the '>' at offset 6, and the
    // result is 7.
    const char *q = p + 3;
    while (*q && *q != '>') {
        size_t inner;
        if (!description_length(q, &inner, walk, depth + 1))
            return false;
        q += inner;
    }
    *length = static_cast<size_t>(q - p) + (*q ? 1 : 0);
    return true;
}

bool description_length(const char *type, size_t *length, LengthWalk *walk, int depth)
{
    // Qualifiers, and pointers not followed by digits, each add one character to what follows.
    const char *p = type;
    while (is_qualifier(*p) || (*p == '^' && !is_digit(p[1])))
        p++;
    if (depth > MAX_NESTING)
        return fail(walk->error, UNSUPPORTED, p);
    size_t own;
    switch (*p) {
    case '^':
    // The width digits of a bit-field are not counted here, because skip_digits below takes them
    // along with the rest.
    case 'b':
        own = 1;
        break;
    case '@':
        if (!object_length(p, &own, walk, depth))
            return false;
        break;
    case '(':
    case '[':
    case '{':
        own = bracketed_length(p, walk);
        break;
    case '!':
    case '%':
        return fail(walk->error, UNHANDLED, p);
    default:
        if (!*p || !strchr(ONE_CHARACTER_TYPES, *p))
            return fail(walk->error, UNSUPPORTED, p);
        own = 1;
    }
    // Offset digits belong to the type before them: successive calls over v24@0:8@16 return 3, 2,
    // 2 and 3.
    const char *end = p + own;
    *length = static_cast<size_t>(skip_digits(end) - type);
    return true;
}

[[noreturn]] void die(const QuorvexEncodingError &error)
{
    quorvex_assertion_message(error.format, error.subject);
}

}  // namespace

size_t quorvex_get_primitive_size(char code)
{
    switch (code) {
    case 'c': case 'C': case 'B':
        return 1;
    case 's': case 'S':
        return 2;
    case 'i': case 'I': case 'f':
        return 4;
    case 'l': case 'L': case 'q': case 'Q': case 'd':
    case '@': case '#': case ':': case '*': case '^':
        return 8;
    default:
        return 0;
    }
}

bool quorvex_objc_type_size_checked(const char *type, size_t *size, QuorvexEncodingError *error)
{
    return type_size(type, size, error, 0);
}

size_t quorvex_objc_type_size(const char *type)
{
    QuorvexEncodingError error;
    size_t size;
    if (!quorvex_objc_type_size_checked(type, &size, &error))
        die(error);
    return size;
}

const char *objc_skip_type_checked(const char *type, QuorvexEncodingError *error)
{
    return skip_type(type, error, 0);
}

const char *objc_skip_type(const char *type)
{
    QuorvexEncodingError error;
    const char *end = objc_skip_type_checked(type, &error);
    if (!end)
        die(error);
    return end;
}

const char *quorvex_skip_encoding_flags(const char *type)
{
    while (is_qualifier(*type))
        type++;
    return type;
}

// Without an '=' the result is type itself, so callers get a usable string and not null.
const char *quorvex_skip_type_name(const char *type)
{
    const char *eq = strchr(type, '=');
    return eq ? eq + 1 : type;
}

bool get_type_description_length_checked(const char *type, int *length, char *missing_end, QuorvexEncodingError *error)
{
    LengthWalk walk = {error, '\0'};
    size_t measured;
    // On failure neither *length nor *missing_end is written. An unclosed bracket still returns
    // true.
    if (!description_length(type, &measured, &walk, 0))
        return false;
    *length = static_cast<int>(measured);
    *missing_end = walk.missing_end;
    return true;
}

int get_type_description_length(const char *type)
{
    QuorvexEncodingError error;
    int length;
    char missing_end;
    if (!get_type_description_length_checked(type, &length, &missing_end, &error))
        die(error);
    // An unclosed bracket is only reported to stderr, and the length up to the end of the string
    // is still returned.
    if (missing_end)
        fprintf(stderr, MISSING_END, missing_end, type);
    return length;
}
