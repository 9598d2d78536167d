// Native layout and System V classification of an encoding: see argument-layout.h. One walker
// lays a type out once, reporting where the type ends in the string, and marks the class of each
// of the type's first 16 bytes that a scalar covers; an aggregate or array merges its members'
// marks shifted to their offsets. Pointees and block signatures are only skipped.
#include "bridge/argument-layout.h"

#include "bridge/type-encoding.h"

namespace {

constexpr int MAX_NESTING = 64;
constexpr size_t MAX_SIZE = size_t{1} << 24;
constexpr size_t REGISTER_LIMIT = 16;

// The class of each of the first 16 bytes of a type, relative to its start.
struct Walk {
    QuorvexWordClass bytes[REGISTER_LIMIT] = {};
    bool needs_memory = false;
};

struct Measure {
    size_t size = 0;
    size_t alignment = 1;
};

size_t round_up(size_t n, size_t alignment) { return (n + alignment - 1) / alignment * alignment; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A scalar of `size` bytes at `offset`: integer wins over vector where both cover a byte.
void mark(Walk &walk, size_t offset, size_t size, QuorvexWordClass klass)
{
    for (size_t i = offset; i < offset + size && i < REGISTER_LIMIT; i++) {
        if (walk.bytes[i] != QUORVEX_WORD_INTEGER)
            walk.bytes[i] = klass;
    }
}

// A member's marks into its container's, at the member's offset.
void merge(Walk &walk, const Walk &member, size_t offset)
{
    for (size_t i = 0; i + offset < REGISTER_LIMIT; i++) {
        if (member.bytes[i] != QUORVEX_WORD_NONE)
            mark(walk, offset + i, 1, member.bytes[i]);
    }
    walk.needs_memory |= member.needs_memory;
}

QuorvexWordClass word_class(const Walk &walk, size_t word)
{
    QuorvexWordClass klass = QUORVEX_WORD_NONE;
    for (size_t i = word * 8; i < word * 8 + 8; i++) {
        if (walk.bytes[i] == QUORVEX_WORD_INTEGER)
            return QUORVEX_WORD_INTEGER;
        if (walk.bytes[i] == QUORVEX_WORD_VECTOR)
            klass = QUORVEX_WORD_VECTOR;
    }
    return klass;
}

const char *lay_out(const char *p, Walk &walk, Measure &measure, int depth);

// The end of the bracket group that opens at p, nested groups and quoted names included; null
// when the string ends first.
const char *skip_group(const char *p)
{
    int open = 0;
    for (; *p; p++) {
        if (*p == '"') {
            while (*++p && *p != '"') {
            }
            if (!*p)
                return nullptr;
        } else if (*p == '{' || *p == '(' || *p == '[' || *p == '<') {
            open++;
        } else if ((*p == '}' || *p == ')' || *p == ']' || *p == '>') && --open == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

// The end of a pointer's pointee (p is after the '^'): skipped, never measured.
const char *skip_pointee(const char *p, int depth)
{
    if (depth > MAX_NESTING)
        return nullptr;
    p = quorvex_skip_encoding_flags(p);
    switch (*p) {
    case '\0':
        return nullptr;
    case '{': case '(': case '[':
        return skip_group(p);
    case '^':
        return skip_pointee(p + 1, depth + 1);
    case '?': case 'v':
        return p + 1;
    default: {
        Walk ignored;
        Measure measure;
        return lay_out(p, ignored, measure, depth + 1);
    }
    }
}

// "@", "@"Name"", "@?" or "@?<types>": where the object code ends.
const char *skip_object(const char *p)
{
    p++;
    if (*p == '"') {
        while (*++p && *p != '"') {
        }
        return *p ? p + 1 : nullptr;
    }
    if (*p != '?')
        return p;
    p++;
    return *p == '<' ? skip_group(p) : p;
}

// A scalar code: its size and class, or false when the code is none.
bool scalar(char code, size_t *size, QuorvexWordClass *klass)
{
    *klass = QUORVEX_WORD_INTEGER;
    switch (code) {
    case 'c': case 'C': case 'B':
        *size = 1;
        return true;
    case 's': case 'S':
        *size = 2;
        return true;
    case 'i': case 'I':
        *size = 4;
        return true;
    case 'l': case 'L': case 'q': case 'Q': case '#': case ':': case '*':
        *size = 8;
        return true;
    case 'f':
        *size = 4;
        *klass = QUORVEX_WORD_VECTOR;
        return true;
    case 'd':
        *size = 8;
        *klass = QUORVEX_WORD_VECTOR;
        return true;
    default:
        return false;
    }
}

// The members of a structure or union from after its name to its close.
const char *lay_out_members(const char *open, char close, bool is_union, Walk &walk, Measure &measure, int depth)
{
    const char *p = open + 1;
    while (*p && *p != '=' && *p != close)
        p++;
    if (*p == '=')
        p++;
    size_t end = 0;
    while (*p != close) {
        if (!*p)
            return nullptr;
        Walk member_walk;
        Measure member;
        const char *next = lay_out(p, member_walk, member, depth + 1);
        if (!next)
            return nullptr;
        size_t at = is_union ? 0 : round_up(end, member.alignment);
        merge(walk, member_walk, at);
        end = at + member.size > end ? at + member.size : end;
        if (member.alignment > measure.alignment)
            measure.alignment = member.alignment;
        if (end > MAX_SIZE)
            return nullptr;
        p = next;
    }
    measure.size = round_up(end, measure.alignment);
    return p + 1;
}

// "[N type]": N elements one after the other.
const char *lay_out_array(const char *p, Walk &walk, Measure &measure, int depth)
{
    p++;
    size_t count = 0;
    for (; is_digit(*p); p++) {
        count = count * 10 + static_cast<size_t>(*p - '0');
        if (count > MAX_SIZE)
            return nullptr;
    }
    Walk element_walk;
    Measure element;
    const char *end = lay_out(p, element_walk, element, depth + 1);
    if (!end || *end != ']' || (element.size && count > MAX_SIZE / element.size))
        return nullptr;
    for (size_t i = 0; element.size && i < count && i * element.size < REGISTER_LIMIT; i++)
        merge(walk, element_walk, i * element.size);
    measure.size = element.size * count;
    measure.alignment = element.alignment;
    return end + 1;
}

const char *lay_out(const char *p, Walk &walk, Measure &measure, int depth)
{
    if (depth > MAX_NESTING)
        return nullptr;
    p = quorvex_skip_encoding_flags(p);
    measure = Measure{};
    size_t size;
    QuorvexWordClass klass;
    switch (*p) {
    case '{':
        return lay_out_members(p, '}', false, walk, measure, depth);
    case '(':
        return lay_out_members(p, ')', true, walk, measure, depth);
    case '[':
        return lay_out_array(p, walk, measure, depth);
    case '@':
        measure.size = measure.alignment = 8;
        mark(walk, 0, 8, QUORVEX_WORD_INTEGER);
        return skip_object(p);
    case '^':
        measure.size = measure.alignment = 8;
        mark(walk, 0, 8, QUORVEX_WORD_INTEGER);
        return skip_pointee(p + 1, depth + 1);
    case 'D':
        measure.size = measure.alignment = 16;
        walk.needs_memory = true;
        return p + 1;
    case 'v':
        return p + 1;
    case 'b': {
        const char *q = p + 1;
        size_t bits = 0;
        for (; is_digit(*q) && bits <= 64; q++)
            bits = bits * 10 + static_cast<size_t>(*q - '0');
        if (bits == 0 || bits > 64)
            return nullptr;
        measure.size = (bits + 7) / 8;
        mark(walk, 0, measure.size, QUORVEX_WORD_INTEGER);
        return q;
    }
    default:
        if (!scalar(*p, &size, &klass))
            return nullptr;
        measure.size = measure.alignment = size;
        mark(walk, 0, size, klass);
        return p + 1;
    }
}

}  // namespace

bool quorvex_argument_layout(const char *type, QuorvexArgumentLayout *layout)
{
    Walk walk;
    Measure measure;
    if (!type || !lay_out(type, walk, measure, 0))
        return false;
    layout->size = measure.size;
    layout->alignment = measure.alignment;
    layout->in_memory = walk.needs_memory || measure.size > REGISTER_LIMIT;
    layout->words[0] = word_class(walk, 0);
    layout->words[1] = word_class(walk, 1);
    return true;
}

int quorvex_argument_word_count(const QuorvexArgumentLayout *layout)
{
    return layout->in_memory ? 0 : static_cast<int>((layout->size + 7) / 8);
}
