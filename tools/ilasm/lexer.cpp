// ILAsm tokeniser. Positions are 1-based line and column within each input file.
#include "lexer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ilasm {

// Turns the input text into tokens on demand. peek, peek2 and next share a two-slot buffer filled
// by scan, which skips white space and comments and then picks scan_number, scan_string or
// scan_name by the first character. The scanners move one cursor of file, offset, line and column,
// and only skip_space steps to the next file, so no token spans two files. raw_hex_bytes reads
// from the same cursor and therefore needs the buffer empty.
static bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '@' ||
           c == '#' || c == '`' || c == '?' || static_cast<unsigned char>(c) >= 0x80;
}

static bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only a reference to the file list is kept, so the list must outlive the lexer and stay unchanged
// while tokens are read.
Lexer::Lexer(const std::vector<SourceFile> &files) : files_(files) {}

bool Lexer::at_end() const { return file_ >= files_.size(); }

char Lexer::cur() const { return ahead(0); }

// NUL stands for anything past the end of the current file; the next file is not looked into. A
// real NUL byte looks the same, so code that must tell them apart compares offset_ with the text
// size.
char Lexer::ahead(size_t n) const
{
    if (at_end()) return '\0';
    const std::string &text = files_[file_].text;
    return offset_ + n < text.size() ? text[offset_ + n] : '\0';
}

void Lexer::advance()
{
    if (at_end()) return;
    if (files_[file_].text[offset_] == '\n') {
        line_++;
        column_ = 1;
    } else {
        column_++;
    }
    offset_++;
}

SrcPos Lexer::position() const
{
    SrcPos pos;
    pos.file = at_end() ? (files_.empty() ? 0 : static_cast<uint32_t>(files_.size() - 1)) : file_;
    pos.line = line_;
    pos.column = column_;
    return pos;
}

void Lexer::skip_space()
{
    for (;;) {
        // A loop rather than a single test, so that empty files in the middle of the list are
        // passed over too.
        while (!at_end() && offset_ >= files_[file_].text.size()) {
            if (file_ + 1 == files_.size()) {
                file_++;  // end of input keeps the position of the last file's end
                break;
            }
            file_++;
            offset_ = 0;
            line_ = 1;
            column_ = 1;
        }
        if (at_end()) return;
        char c = cur();
        if (offset_ == 0 && c == '\xEF' && ahead(1) == '\xBB' && ahead(2) == '\xBF') {
            offset_ = 3;  // a UTF-8 byte order mark opens the file
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && ahead(1) == '/') {
            while (!at_end() && cur() != '\n' && cur() != '\0') advance();
            if (cur() == '\0') offset_ = files_[file_].text.size();
        } else if (c == '/' && ahead(1) == '*') {
            SrcPos start = position();
            advance();
            advance();
            while (!(cur() == '*' && ahead(1) == '/')) {
                if (offset_ >= files_[file_].text.size()) fail(start, "unterminated comment");
                advance();
            }
            advance();
            advance();
        } else {
            return;
        }
    }
}

const Token &Lexer::peek()
{
    if (looked_ == 0) {
        look_[0] = scan();
        looked_ = 1;
    }
    return look_[0];
}

const Token &Lexer::peek2()
{
    // Filling slot 0 first keeps source order. A reference from peek stays usable after peek2, but
    // next overwrites that slot.
    peek();
    if (looked_ == 1) {
        look_[1] = scan();
        looked_ = 2;
    }
    return look_[1];
}

Token Lexer::next()
{
    peek();
    Token t = std::move(look_[0]);
    look_[0] = std::move(look_[1]);
    looked_--;
    return t;
}

std::vector<uint8_t> Lexer::raw_hex_bytes()
{
    // A peeked token has already moved the cursor past its text, so the bytes it covered would be
    // lost to this reader.
    if (looked_ != 0) fail(look_[0].pos, "internal: byte list after a look-ahead");
    std::vector<uint8_t> bytes;
    for (;;) {
        skip_space();
        SrcPos pos = position();
        if (at_end()) fail(pos, "unterminated byte list");
        if (cur() == ')') return bytes;
        int hi = hex_value(cur()), lo = hex_value(ahead(1));
        // The third character must not continue a name, so "0A 0B" is two bytes while "0A0B" is an
        // error.
        if (hi < 0 || lo < 0 || is_name_char(ahead(2))) fail(pos, "expected a hex byte");
        advance();
        advance();
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
}

Token Lexer::scan()
{
    skip_space();
    SrcPos pos = position();
    Token t;
    t.pos = pos;
    // A default Token has kind End, so each further call at the end of input gives End again.
    if (at_end()) return t;
    char c = cur();
    if (is_digit(c) || (c == '-' && is_digit(ahead(1))) || (c == '+' && is_digit(ahead(1)) && false))
        return scan_number(pos);
    if (c == '"' || c == '\'') return scan_string(pos, c);
    if (is_name_start(c)) return scan_name(pos);
    // scan_name sees only what follows the dot, so the dot is put back in front: ".class" becomes
    // a Directive with that full text, positioned at the dot.
    if (c == '.' && is_name_start(ahead(1))) {
        advance();
        Token d = scan_name(pos);
        d.kind = Tok::Directive;
        d.text.insert(d.text.begin(), '.');
        return d;
    }
    t.kind = Tok::Punct;
    if ((c == ':' && ahead(1) == ':') || (c == '!' && ahead(1) == '!')) {
        t.text.assign(2, c);
        advance();
        advance();
    } else if (c == '.' && ahead(1) == '.' && ahead(2) == '.') {
        t.text = "...";
        advance();
        advance();
        advance();
    } else if (std::string_view("{}()[]<>,:=/+-*&!|;^").find(c) != std::string_view::npos) {
        t.text.assign(1, c);
        advance();
    } else {
        fail(pos, std::string("unexpected character '") + (c >= 0x20 && c < 0x7f ? std::string(1, c) : "?") + "'");
    }
    return t;
}

Token Lexer::scan_name(SrcPos pos)
{
    Token t;
    t.kind = Tok::Id;
    t.pos = pos;
    for (;;) {
        while (is_name_char(cur())) {
            t.text.push_back(cur());
            advance();
        }
        // A dot joins the name only if a name character follows, digits included, so "ldc.i4.0" is
        // one token while the dots of "int32..." are left for scan.
        if (cur() == '.' && is_name_char(ahead(1))) {
            t.text.push_back('.');
            advance();
            continue;
        }
        // Trailing dot of a prefix instruction (tail., volatile., unaligned.).
        if (cur() == '.' && !is_name_char(ahead(1)) && ahead(1) != '.' && ahead(1) != '\'' &&
            (t.text == "tail" || t.text == "volatile" || t.text == "unaligned" || t.text == "constrained" ||
             t.text == "readonly" || t.text == "no")) {
            t.text.push_back('.');
            advance();
        }
        return t;
    }
}

Token Lexer::scan_number(SrcPos pos)
{
    Token t;
    t.pos = pos;
    std::string digits;
    bool negative = false;
    if (cur() == '-') {
        negative = true;
        advance();
    }
    if (cur() == '0' && (ahead(1) == 'x' || ahead(1) == 'X')) {
        advance();
        advance();
        uint64_t value = 0;
        int count = 0;
        while (hex_value(cur()) >= 0) {
            if (count++ >= 16) fail(pos, "integer constant too large");
            value = value * 16 + static_cast<uint64_t>(hex_value(cur()));
            advance();
        }
        if (count == 0 || is_name_char(cur())) fail(pos, "malformed hex constant");
        t.kind = Tok::Int;
        // The bit pattern is kept, so 0xFFFFFFFFFFFFFFFF gives -1. Negating in unsigned arithmetic
        // wraps without signed overflow.
        t.ival = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
        return t;
    }
    bool is_float = false;
    while (is_digit(cur())) {
        digits.push_back(cur());
        advance();
    }
    if (cur() == '.' && is_digit(ahead(1))) {
        is_float = true;
        digits.push_back('.');
        advance();
        while (is_digit(cur())) {
            digits.push_back(cur());
            advance();
        }
    } else if (cur() == '.' && ahead(1) != '.' && !is_name_char(ahead(1))) {
        is_float = true;  // "1." is a float as well
        advance();
    }
    if ((cur() == 'e' || cur() == 'E') &&
        (is_digit(ahead(1)) || ((ahead(1) == '-' || ahead(1) == '+') && is_digit(ahead(2))))) {
        is_float = true;
        digits.push_back('e');
        advance();
        if (cur() == '-' || cur() == '+') {
            digits.push_back(cur());
            advance();
        }
        while (is_digit(cur())) {
            digits.push_back(cur());
            advance();
        }
    }
    if (is_name_char(cur())) fail(pos, "malformed number");
    if (is_float) {
        t.kind = Tok::Float;
        t.fval = std::strtod(digits.c_str(), nullptr);
        if (std::isinf(t.fval)) fail(pos, "floating-point constant out of range");
        if (negative) t.fval = -t.fval;
        return t;
    }
    t.kind = Tok::Int;
    uint64_t value = 0;
    // A leading zero with more digits means octal, so "010" is 8 and "09" is an error, while a
    // lone "0" is decimal.
    bool octal = digits.size() > 1 && digits[0] == '0';
    for (char d : digits) {
        int v = d - '0';
        if (octal && v > 7) fail(pos, "malformed octal constant");
        uint64_t base = octal ? 8 : 10;
        // Tests before multiplying that value * base + v still fits in 64 unsigned bits. The
        // largest accepted number is 18446744073709551615, which ival then holds as -1.
        if (value > (UINT64_MAX - static_cast<uint64_t>(v)) / base) fail(pos, "integer constant too large");
        value = value * base + static_cast<uint64_t>(v);
    }
    // A negative number may reach 2^63, one more than INT64_MAX, so that the lowest int64_t can be
    // written.
    if (negative && value > static_cast<uint64_t>(INT64_MAX) + 1) fail(pos, "integer constant too large");
    t.ival = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
    return t;
}

Token Lexer::scan_string(SrcPos pos, char quote)
{
    Token t;
    t.kind = quote == '"' ? Tok::QString : Tok::SQString;
    t.pos = pos;
    advance();
    for (;;) {
        char c = cur();
        if (at_end() || offset_ >= files_[file_].text.size() || c == '\n') fail(pos, "unterminated string");
        advance();
        if (c == quote) break;
        if (c != '\\') {
            t.text.push_back(c);
            continue;
        }
        char e = cur();
        advance();
        switch (e) {
        case 'n': t.text.push_back('\n'); break;
        case 't': t.text.push_back('\t'); break;
        case 'r': t.text.push_back('\r'); break;
        case 'b': t.text.push_back('\b'); break;
        case 'f': t.text.push_back('\f'); break;
        case 'v': t.text.push_back('\v'); break;
        case 'a': t.text.push_back('\a'); break;
        case '\\': case '"': case '\'': case '?': t.text.push_back(e); break;
        case '\n': break;  // line continuation
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                // An escape takes up to three octal digits in all: "\101" is 1 * 64 + 0 * 8 + 1 =
                // 65, the letter A. The mask keeps the low eight bits, so "\400" gives a zero
                // byte.
                for (int i = 0; i < 2 && cur() >= '0' && cur() <= '7'; i++) {
                    value = value * 8 + (cur() - '0');
                    advance();
                }
                t.text.push_back(static_cast<char>(value & 0xFF));
            } else {
                fail(pos, "unknown escape sequence in string");
            }
        }
    }
    return t;
}

} // namespace ilasm
