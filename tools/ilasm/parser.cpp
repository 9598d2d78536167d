// ILAsm parser: the top-level declarations, the token helpers and the entry point. One Parser
// object walks the token stream; each directive has its own parse function, in the parser-*.cpp
// file of its group. Custom attributes attach to the item most recently declared in the
// enclosing block (the class, method, a .param, a generic parameter, ...), which the parser
// tracks as the "custom target".
#include "parser-internal.h"

#include <filesystem>

namespace ilasm {

// Drives the parse from the top level and supplies the token helpers the other parse functions
// build on, plus a UTF-8 to UTF-16 converter. parse_program records the source directories, then
// run calls parse_decl until the input ends. parse_decl only peeks at the directive; its branches
// or the functions they call consume it and store results in prog_. Open namespaces, the nesting
// depth and the custom target are parser state that carries over between calls.
std::vector<uint8_t> utf8_to_utf16le(const std::string &text)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    auto put = [&](uint32_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    while (i < text.size()) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        // A byte that can't start a sequence keeps these defaults, so it becomes one U+FFFD and
        // the scan moves on by one byte.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= text.size();
            // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3
            // and 4. For E2 82 AC the value goes 0x2, 0x82, 0x20AC. The loop tests ok first, so a
            // sequence cut off by the end is never read past it.
            uint32_t value = c & (0x7F >> len);
            for (size_t k = 1; ok && k < len; k++) {
                uint8_t cc = static_cast<uint8_t>(text[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                value = (value << 6) | (cc & 0x3F);
            }
            // Smallest value allowed for each length, which rejects overlong forms. C0 80 decodes
            // to 0, below 0x80, so len drops back to 1 and each of the two bytes gives its own
            // U+FFFD.
            static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && value >= minimum[len] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                cp = value;
            else
                len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D
            // give D83D and low ten bits 0x200 give DE00.
            cp -= 0x10000;
            put(0xD800 | (cp >> 10));
            put(0xDC00 | (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

void Parser::run()
{
    while (lex_.peek().kind != Tok::End) parse_decl();
}

// Consumes the token only on a match, so callers can try alternatives one after another.
bool Parser::accept(const char *punct)
{
    if (!is(punct)) return false;
    lex_.next();
    return true;
}

bool Parser::accept_word(const char *word)
{
    if (!is_word(word)) return false;
    lex_.next();
    return true;
}

void Parser::expect(const char *punct)
{
    if (!accept(punct)) error_expected(std::string("'") + punct + "'");
}

void Parser::expect_word(const char *word)
{
    if (!accept_word(word)) error_expected(std::string("'") + word + "'");
}

// Reports at the current token without consuming it. It never returns, which lets parse_id end
// without a return value.
[[noreturn]] void Parser::error_expected(const std::string &what)
{
    const Token &t = peek();
    std::string got = t.kind == Tok::End ? "end of input" : "'" + t.text + "'";
    if (t.kind == Tok::Int) got = "number";
    if (t.kind == Tok::Float) got = "number";
    if (t.kind == Tok::QString) got = "string";
    fail(t.pos, "expected " + what + ", found " + got);
}

std::string Parser::parse_id()
{
    if (peek().kind == Tok::Id || peek().kind == Tok::SQString) return lex_.next().text;
    error_expected("a name");
}

// Takes exactly one token, so any dots must already be inside it; nothing here joins pieces.
std::string Parser::parse_dotted()
{
    return parse_id();
}

int64_t Parser::parse_int()
{
    if (peek().kind != Tok::Int) error_expected("an integer");
    return lex_.next().ival;
}

int64_t Parser::parse_sized_int(int bytes, const std::string &type)
{
    SrcPos pos = here();
    int64_t v = parse_int();
    if (bytes < 8) {
        // Accepts the signed and unsigned ranges together: one byte allows -128 to 255. Eight
        // bytes skip the test, as the shift by 64 would be undefined.
        int64_t lo = -(int64_t(1) << (8 * bytes - 1)), hi = (int64_t(1) << (8 * bytes)) - 1;
        if (v < lo || v > hi) fail(pos, "constant " + std::to_string(v) + " out of range for " + type);
    }
    return v;
}

int64_t Parser::parse_int_range(int64_t lo, int64_t hi, const char *what)
{
    SrcPos pos = here();
    int64_t v = parse_int();
    if (v < lo || v > hi) fail(pos, std::string(what) + " out of range");
    return v;
}

std::string Parser::parse_qstring()
{
    if (peek().kind != Tok::QString) error_expected("a string");
    std::string s = lex_.next().text;
    // The '+' is consumed only when another string follows; otherwise it is left for the caller.
    while (is("+") && lex_.peek2().kind == Tok::QString) {
        lex_.next();
        s += lex_.next().text;
    }
    return s;
}

std::vector<uint8_t> Parser::parse_paren_bytes()
{
    expect("(");
    std::vector<uint8_t> bytes = lex_.raw_hex_bytes();
    expect(")");
    return bytes;
}

void Parser::parse_decl()
{
    SrcPos pos = here();
    const Token &t = peek();
    if (t.kind != Tok::Directive) error_expected("a declaration");
    // A copy, because d is still compared after next() has moved past the directive.
    std::string d = t.text;
    if (d == ".assembly") {
        lex_.next();
        if (accept_word("extern")) parse_assembly_ref();
        else parse_assembly();
    } else if (d == ".module") {
        lex_.next();
        if (accept_word("extern")) {
            std::string name = parse_dotted();
            add_module_ref(name);
        } else {
            // The module's own declaration may appear once and its name is optional, whereas
            // "extern" adds a reference and may repeat.
            if (prog_.has_module_name) fail(pos, "duplicate .module declaration");
            prog_.has_module_name = true;
            if (peek().kind == Tok::Id || peek().kind == Tok::SQString) prog_.module_name = parse_dotted();
            custom_target_ = &prog_.module_customs;
        }
    } else if (d == ".class") {
        lex_.next();
        if (is_word("extern")) {
            lex_.next();
            parse_exported_type();
        } else {
            parse_class(-1);
        }
    } else if (d == ".namespace") {
        lex_.next();
        std::string ns = parse_dotted();
        expect("{");
        namespaces_.push_back(ns);
        // Nested namespaces recurse through parse_decl, so each level counts towards the depth
        // limit.
        DepthGuard guard(depth_, pos);
        while (!accept("}")) {
            if (peek().kind == Tok::End) error_expected("'}'");
            parse_decl();
        }
        namespaces_.pop_back();
    } else if (d == ".method") {
        lex_.next();
        parse_method(0);
    } else if (d == ".field") {
        lex_.next();
        parse_field(0);
    } else if (d == ".data") {
        lex_.next();
        parse_data();
    } else if (d == ".custom") {
        lex_.next();
        CustomAttr ca = parse_custom();
        (custom_target_ ? custom_target_ : &prog_.module_customs)->push_back(std::move(ca));
    } else if (d == ".file") {
        lex_.next();
        parse_file();
    } else if (d == ".mresource") {
        lex_.next();
        parse_resource();
    } else if (parse_image_setting(d)) {
    } else if (d == ".language" || d == ".line") {
        skip_line_directive();
    } else if (d == ".permission" || d == ".permissionset") {
        lex_.next();
        DeclSecurity s = parse_security(d == ".permissionset");
        // The .assembly block must come first, as the declaration is stored on it.
        if (!prog_.assembly) fail(pos, "security declaration outside an assembly");
        prog_.assembly->security.push_back(std::move(s));
    } else {
        fail(pos, "unsupported or unknown directive '" + d + "'");
    }
}

// Returns false without consuming anything if the directive isn't one of its own, so parse_decl
// can try its remaining branches.
bool Parser::parse_image_setting(const std::string &d)
{
    if (d == ".subsystem") {
        lex_.next();
        prog_.subsystem = static_cast<uint32_t>(parse_int_range(0, 0xFFFF, "subsystem"));
    } else if (d == ".corflags") {
        lex_.next();
        prog_.corflags = static_cast<uint32_t>(parse_int_range(0, 0xFFFFFFFF, "corflags"));
    } else if (d == ".imagebase") {
        lex_.next();
        SrcPos p = here();
        int64_t base = parse_int();
        // The low 16 bits must be zero: 0x400000 passes, 0x401000 leaves 0x1000 and fails.
        if (base <= 0 || (base & 0xFFFF) != 0) fail(p, "image base must be a positive multiple of 0x10000");
        prog_.image_base = static_cast<uint64_t>(base);
    } else if (d == ".stackreserve") {
        lex_.next();
        prog_.stack_reserve = static_cast<uint64_t>(parse_int_range(0x1000, INT64_MAX, "stack reserve"));
    } else if (d == ".typelist") {
        lex_.next();
        expect("{");
        while (!accept("}")) {
            if (peek().kind == Tok::End) error_expected("'}'");
            // The names are checked for syntax and dropped; commas between them are optional.
            parse_class_name();
            accept(",");
        }
    } else {
        return false;
    }
    return true;
}

// Reads the operands and discards them. Any left unread would reach parse_decl, which accepts only
// directives.
void Parser::skip_line_directive()
{
    lex_.next();
    // .line N[:M] ['file'] / .language 'guid'[, 'guid'[, 'guid']]
    if (peek().kind == Tok::Int) {
        parse_int();
        if (accept(":")) parse_int();
        if (accept(",")) parse_int();
        if (peek().kind == Tok::SQString || peek().kind == Tok::QString) lex_.next();
        return;
    }
    if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
        lex_.next();
        while (accept(",")) lex_.next();
    }
}

// Keeps the first occurrence and its place in the list; repeats add nothing.
void Parser::add_module_ref(const std::string &name)
{
    for (const std::string &m : prog_.module_refs)
        if (m == name) return;
    prog_.module_refs.push_back(name);
}

// Adds one directory per file, in order and with repeats, before parsing starts.
void parse_program(const std::vector<SourceFile> &files, Program &program)
{
    for (const SourceFile &f : files)
        program.source_dirs.push_back(std::filesystem::path(f.name).parent_path().string());
    Parser parser(files, program);
    parser.run();
}

} // namespace ilasm
