// ILAsm parser. One Parser object walks the token stream; each directive has its own
// parse function. Custom attributes attach to the item most recently declared in the
// enclosing block (the class, method, a .param, a generic parameter, ...), which the
// parser tracks as the "custom target".
#include "parser.h"

#include "metadata-writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_set>

namespace ilasm {

static constexpr int max_depth = 200;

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
            uint32_t value = c & (0x7F >> len);
            for (size_t k = 1; ok && k < len; k++) {
                uint8_t cc = static_cast<uint8_t>(text[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                value = (value << 6) | (cc & 0x3F);
            }
            static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && value >= minimum[len] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                cp = value;
            else
                len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 | (cp >> 10));
            put(0xDC00 | (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

namespace {

struct DepthGuard {
    int &depth;
    DepthGuard(int &d, SrcPos pos) : depth(d)
    {
        if (++depth > max_depth) fail(pos, "nesting too deep");
    }
    ~DepthGuard() { depth--; }
};

class Parser {
public:
    Parser(const std::vector<SourceFile> &files, Program &program) : lex_(files), prog_(program)
    {
        ClassDef module_class;
        module_class.name = "<Module>";
        module_class.full_name = "<Module>";
        prog_.classes.push_back(std::move(module_class));
    }

    void run()
    {
        while (lex_.peek().kind != Tok::End) parse_decl();
    }

private:
    // ---- token helpers
    const Token &peek() { return lex_.peek(); }
    SrcPos here() { return peek().pos; }
    bool is(const char *punct) { return peek().kind == Tok::Punct && peek().text == punct; }
    bool is_word(const char *word) { return peek().kind == Tok::Id && peek().text == word; }
    bool is_dir(const char *dir) { return peek().kind == Tok::Directive && peek().text == dir; }
    bool accept(const char *punct)
    {
        if (!is(punct)) return false;
        lex_.next();
        return true;
    }
    bool accept_word(const char *word)
    {
        if (!is_word(word)) return false;
        lex_.next();
        return true;
    }
    void expect(const char *punct)
    {
        if (!accept(punct)) error_expected(std::string("'") + punct + "'");
    }
    void expect_word(const char *word)
    {
        if (!accept_word(word)) error_expected(std::string("'") + word + "'");
    }
    [[noreturn]] void error_expected(const std::string &what)
    {
        const Token &t = peek();
        std::string got = t.kind == Tok::End ? "end of input" : "'" + t.text + "'";
        if (t.kind == Tok::Int) got = "number";
        if (t.kind == Tok::Float) got = "number";
        if (t.kind == Tok::QString) got = "string";
        fail(t.pos, "expected " + what + ", found " + got);
    }

    std::string parse_id()
    {
        if (peek().kind == Tok::Id || peek().kind == Tok::SQString) return lex_.next().text;
        error_expected("a name");
    }

    // A possibly dotted name; parts in quotes are joined with '.' as well.
    std::string parse_dotted()
    {
        return parse_id();
    }

    int64_t parse_int()
    {
        if (peek().kind != Tok::Int) error_expected("an integer");
        return lex_.next().ival;
    }

    // An integer constant of a type of the given byte size: it must fit the type read as signed
    // or as unsigned (int8(255) and uint8(-1) are the byte 0xFF), or it is an error.
    int64_t parse_sized_int(int bytes, const std::string &type)
    {
        SrcPos pos = here();
        int64_t v = parse_int();
        if (bytes < 8) {
            int64_t lo = -(int64_t(1) << (8 * bytes - 1)), hi = (int64_t(1) << (8 * bytes)) - 1;
            if (v < lo || v > hi) fail(pos, "constant " + std::to_string(v) + " out of range for " + type);
        }
        return v;
    }

    int64_t parse_int_range(int64_t lo, int64_t hi, const char *what)
    {
        SrcPos pos = here();
        int64_t v = parse_int();
        if (v < lo || v > hi) fail(pos, std::string(what) + " out of range");
        return v;
    }

    std::string parse_qstring()
    {
        if (peek().kind != Tok::QString) error_expected("a string");
        std::string s = lex_.next().text;
        while (is("+") && lex_.peek2().kind == Tok::QString) {
            lex_.next();
            s += lex_.next().text;
        }
        return s;
    }

    std::vector<uint8_t> parse_paren_bytes()
    {
        expect("(");
        std::vector<uint8_t> bytes = lex_.raw_hex_bytes();
        expect(")");
        return bytes;
    }

    // ---- names and types
    ClassName parse_class_name()
    {
        ClassName cn;
        cn.pos = here();
        if (accept("[")) {
            if (is_dir(".module")) {
                lex_.next();
                cn.scope = ClassName::Scope::Module;
            } else {
                cn.scope = ClassName::Scope::Assembly;
            }
            cn.scope_name = parse_dotted();
            expect("]");
        }
        cn.path.push_back(parse_dotted());
        while (accept("/")) cn.path.push_back(parse_dotted());
        return cn;
    }

    static bool is_type_keyword(const std::string &w)
    {
        static const std::unordered_set<std::string> words = {
            "class", "valuetype", "value", "object", "string", "void", "bool", "char", "int8", "int16",
            "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float32", "float64", "unsigned",
            "native", "typedref", "method"};
        return words.count(w) != 0;
    }

    TypePtr make_prim(uint8_t elem, SrcPos pos)
    {
        auto t = std::make_shared<TypeNode>();
        t->kind = TypeKind::Primitive;
        t->elem = elem;
        t->pos = pos;
        return t;
    }

    TypePtr parse_type()
    {
        DepthGuard guard(depth_, here());
        TypePtr t = parse_base_type();
        return parse_type_suffixes(t);
    }

    TypePtr parse_base_type()
    {
        SrcPos pos = here();
        if (accept("!") || is("!!")) {
            bool method_var = false;
            if (accept("!!")) method_var = true;
            auto t = std::make_shared<TypeNode>();
            t->kind = method_var ? TypeKind::MVar : TypeKind::Var;
            t->pos = pos;
            if (peek().kind == Tok::Int) {
                int64_t n = parse_int();
                if (n < 0 || n > 0xFFFF) fail(pos, "generic parameter number out of range");
                t->number = static_cast<uint32_t>(n);
            } else {
                t->name = parse_id();
            }
            return t;
        }
        if (peek().kind != Tok::Id) error_expected("a type");
        std::string w = lex_.next().text;
        static const std::map<std::string, uint8_t> prims = {
            {"void", 0x01}, {"bool", 0x02}, {"char", 0x03}, {"int8", 0x04}, {"uint8", 0x05},
            {"int16", 0x06}, {"uint16", 0x07}, {"int32", 0x08}, {"uint32", 0x09}, {"int64", 0x0A},
            {"uint64", 0x0B}, {"float32", 0x0C}, {"float64", 0x0D}, {"string", 0x0E},
            {"typedref", 0x16}, {"object", 0x1C}};
        auto p = prims.find(w);
        if (p != prims.end()) return make_prim(p->second, pos);
        if (w == "unsigned") {
            std::string u = parse_id();
            if (u == "int8") return make_prim(0x05, pos);
            if (u == "int16") return make_prim(0x07, pos);
            if (u == "int32") return make_prim(0x09, pos);
            if (u == "int64") return make_prim(0x0B, pos);
            if (u == "int") return make_prim(0x19, pos);
            fail(pos, "unknown type 'unsigned " + u + "'");
        }
        if (w == "native") {
            if (accept_word("int")) return make_prim(0x18, pos);
            if (accept_word("uint")) return make_prim(0x19, pos);
            if (accept_word("unsigned")) {
                expect_word("int");
                return make_prim(0x19, pos);
            }
            error_expected("'int' or 'unsigned int'");
        }
        if (w == "class" || w == "valuetype" || w == "value") {
            if (w == "value") expect_word("class");
            auto t = std::make_shared<TypeNode>();
            t->kind = w == "class" ? TypeKind::Class : TypeKind::ValueType;
            t->cls = parse_class_name();
            t->pos = pos;
            return t;
        }
        if (w == "method") {
            auto t = std::make_shared<TypeNode>();
            t->kind = TypeKind::FnPtr;
            t->pos = pos;
            auto sig = std::make_shared<SigSpec>();
            sig->callconv = parse_callconv();
            sig->ret = parse_type();
            // "method int32 *(...)": the last '*' belongs to the function pointer.
            if (!accept("*")) {
                if (!is("(") || sig->ret->kind != TypeKind::Ptr) error_expected("'*'");
                sig->ret = sig->ret->inner;
            }
            parse_sig_args(*sig);
            t->fnptr = sig;
            return t;
        }
        fail(pos, "unknown type '" + w + "'");
    }

    TypePtr wrap(TypeKind kind, TypePtr inner, SrcPos pos)
    {
        auto t = std::make_shared<TypeNode>();
        t->kind = kind;
        t->inner = std::move(inner);
        t->pos = pos;
        return t;
    }

    TypePtr parse_type_suffixes(TypePtr t)
    {
        for (int count = 0;; count++) {
            if (count > max_depth) fail(here(), "type too deeply nested");
            SrcPos pos = here();
            if (is("[") && starts_array_bounds()) {
                lex_.next();
                if (accept("]")) {
                    t = wrap(TypeKind::SzArray, t, pos);
                    continue;
                }
                auto a = std::make_shared<TypeNode>();
                a->kind = TypeKind::Array;
                a->inner = t;
                a->pos = pos;
                do {
                    a->bounds.push_back(parse_bound());
                } while (accept(","));
                expect("]");
                if (a->bounds.size() > 255) fail(pos, "too many array dimensions");
                t = a;
            } else if (accept("&")) {
                if (t->kind == TypeKind::ByRef) fail(pos, "a by-ref type cannot be the target of a by-ref");
                t = wrap(TypeKind::ByRef, t, pos);
            } else if (accept("*")) {
                t = wrap(TypeKind::Ptr, t, pos);
            } else if (accept_word("pinned")) {
                t = wrap(TypeKind::Pinned, t, pos);
            } else if (is_word("modreq") || is_word("modopt")) {
                bool req = lex_.next().text == "modreq";
                expect("(");
                auto m = std::make_shared<TypeNode>();
                m->kind = req ? TypeKind::ModReq : TypeKind::ModOpt;
                m->inner = t;
                m->pos = pos;
                if (is_word("class") || is_word("valuetype")) lex_.next();
                m->cls = parse_class_name();
                expect(")");
                t = m;
            } else if (is("<") && (t->kind == TypeKind::Class || t->kind == TypeKind::ValueType)) {
                lex_.next();
                auto g = std::make_shared<TypeNode>();
                g->kind = TypeKind::GenericInst;
                g->inner = t;
                g->pos = pos;
                g->args = parse_type_args_tail();
                t = g;
            } else {
                return t;
            }
        }
    }

    // '[' followed by bounds (not by an assembly name of a class reference).
    bool starts_array_bounds()
    {
        const Token &t = lex_.peek2();
        if (t.kind == Tok::Int) return true;
        return t.kind == Tok::Punct && (t.text == "]" || t.text == "," || t.text == "...");
    }

    // After '<': type arguments up to and including '>'.
    std::vector<TypePtr> parse_type_args_tail()
    {
        std::vector<TypePtr> args;
        do {
            args.push_back(parse_type());
        } while (accept(","));
        expect(">");
        return args;
    }

    ArrayBound parse_bound()
    {
        ArrayBound b;
        if (is(",") || is("]")) return b;
        if (accept("...")) return b;
        int64_t first = parse_int();
        if (accept("...")) {
            b.has_lower = true;
            b.lower = first;
            if (peek().kind == Tok::Int) {
                int64_t upper = parse_int();
                if (upper < first) fail(here(), "array upper bound below lower bound");
                b.has_size = true;
                b.size = upper - first + 1;
            }
        } else {
            b.has_size = true;
            b.size = first;
        }
        if (b.lower < -0x10000000 || b.lower > 0x0FFFFFFF || b.size < 0 || b.size > 0x1FFFFFFF)
            fail(here(), "array bound out of range");
        return b;
    }

    // className or a full type.
    TypePtr parse_type_spec()
    {
        DepthGuard guard(depth_, here());
        SrcPos pos = here();
        if (is("!") || is("!!") || (peek().kind == Tok::Id && is_type_keyword(peek().text)))
            return parse_type();
        auto t = std::make_shared<TypeNode>();
        t->kind = TypeKind::Class;
        t->bare = true;
        t->cls = parse_class_name();
        t->pos = pos;
        return t;
    }

    // A lone unscoped name where a type was parsed: really a member name (global method or field).
    static bool is_plain_name(const TypeNode &t)
    {
        return t.kind == TypeKind::Class && t.bare && t.cls.scope == ClassName::Scope::None && t.cls.path.size() == 1;
    }

    uint8_t parse_callconv()
    {
        uint8_t cc = 0;
        for (;;) {
            if (accept_word("instance")) cc |= CC_HASTHIS;
            else if (accept_word("explicit")) cc |= CC_EXPLICITTHIS;
            else break;
        }
        if (accept_word("default")) {
        } else if (accept_word("vararg")) {
            cc |= CC_VARARG;
        } else if (accept_word("unmanaged")) {
            std::string k = parse_id();
            if (k == "cdecl") cc |= CC_C;
            else if (k == "stdcall") cc |= CC_STDCALL;
            else if (k == "thiscall") cc |= CC_THISCALL;
            else if (k == "fastcall") cc |= CC_FASTCALL;
            else fail(here(), "unknown unmanaged calling convention '" + k + "'");
        }
        return cc;
    }

    uint16_t parse_param_attrs()
    {
        uint16_t flags = 0;
        while (is("[")) {
            lex_.next();
            SrcPos pos = here();
            if (peek().kind == Tok::Int) {
                parse_int();  // an explicit slot number carries no metadata here
            } else {
                std::string w = parse_id();
                if (w == "in") flags |= 0x1;
                else if (w == "out") flags |= 0x2;
                else if (w == "opt") flags |= 0x10;
                else fail(pos, "unknown parameter attribute '" + w + "'");
            }
            expect("]");
        }
        return flags;
    }

    // '(' sigArgs ')', parameter names kept.
    void parse_sig_args(SigSpec &sig)
    {
        expect("(");
        if (accept(")")) return;
        do {
            SrcPos pos = here();
            if (accept("...")) {
                if (sig.sentinel >= 0) fail(pos, "duplicate '...' in signature");
                sig.sentinel = static_cast<int>(sig.params.size());
                continue;
            }
            Param p;
            p.pos = pos;
            p.flags = parse_param_attrs();
            p.type = parse_type();
            if (accept_word("marshal")) p.marshal = parse_marshal();
            if (peek().kind == Tok::Id || peek().kind == Tok::SQString) p.name = lex_.next().text;
            sig.params.push_back(std::move(p));
            if (sig.params.size() > 0xFFFF) fail(pos, "too many parameters");
        } while (accept(","));
        expect(")");
        // A trailing "..." with no arguments after it needs no sentinel; it only marks varargs.
        if (sig.sentinel == static_cast<int>(sig.params.size())) {
            sig.sentinel = -1;
            if ((sig.callconv & 0x0F) == CC_DEFAULT) sig.callconv |= CC_VARARG;
        }
    }

    std::string parse_method_name()
    {
        if (peek().kind == Tok::Directive && (peek().text == ".ctor" || peek().text == ".cctor"))
            return lex_.next().text;
        return parse_dotted();
    }

    // callConv type [typeSpec '::'] methodName [<args>] (sigArgs)
    MethodRef parse_method_ref()
    {
        MethodRef m;
        m.pos = here();
        m.sig.callconv = parse_callconv();
        m.sig.ret = parse_type();
        parse_method_ref_tail(m);
        return m;
    }

    void parse_method_ref_tail(MethodRef &m)
    {
        if (peek().kind == Tok::Directive) {
            m.pos = here();
            m.name = parse_method_name();
        } else {
            TypePtr named = parse_type_spec();
            if (accept("::")) {
                m.owner = named;
                m.pos = here();
                m.name = parse_method_name();
            } else if (is_plain_name(*named)) {
                m.pos = named->pos;
                m.name = named->cls.path[0];
            } else {
                error_expected("'::'");
            }
        }
        if (accept("<")) {
            if (accept("[")) {
                m.sig.generic_arity = static_cast<uint32_t>(parse_int_range(1, 0xFFFF, "generic arity"));
                expect("]");
                expect(">");
            } else {
                m.generic_args = parse_type_args_tail();
                m.instantiated = true;
                m.sig.generic_arity = static_cast<uint32_t>(m.generic_args.size());
            }
            m.sig.callconv |= CC_GENERIC;
        }
        parse_sig_args(m.sig);
    }

    FieldRef parse_field_ref()
    {
        FieldRef f;
        f.pos = here();
        f.type = parse_type();
        TypePtr named = parse_type_spec();
        if (accept("::")) {
            f.owner = named;
            f.pos = here();
            f.name = parse_dotted();
        } else if (is_plain_name(*named)) {
            f.pos = named->pos;
            f.name = named->cls.path[0];
        } else {
            error_expected("'::'");
        }
        return f;
    }

    // ---- marshalling descriptors (II.23.4)
    std::vector<uint8_t> parse_marshal()
    {
        expect("(");
        std::vector<uint8_t> blob;
        if (!is(")")) parse_native_type(blob);
        expect(")");
        return blob;
    }

    // nativeType: an intrinsic, a complete descriptor (fixed, custom, safearray), or an
    // element type followed by "[...]" for a native array.
    void parse_native_type(std::vector<uint8_t> &blob)
    {
        SrcPos pos = here();
        std::vector<uint8_t> base;
        if (is("[")) {
            base.push_back(0x50);  // no element type: NATIVE_TYPE_MAX
        } else {
            std::string w = parse_id();
            if (parse_complete_native(w, pos, blob)) return;
            base.push_back(parse_native_intrinsic(w, pos));
        }
        while (is("*")) lex_.next();  // pointers to native types carry no descriptor byte
        if (!accept("[")) {
            blob.insert(blob.end(), base.begin(), base.end());
            return;
        }
        blob.push_back(0x2A);
        blob.insert(blob.end(), base.begin(), base.end());
        parse_native_array_bounds(blob, pos);
    }

    uint8_t parse_native_intrinsic(const std::string &w, SrcPos pos)
    {
        static const std::map<std::string, uint8_t> simple = {
            {"bool", 0x02}, {"int8", 0x03}, {"uint8", 0x04}, {"int16", 0x05}, {"uint16", 0x06},
            {"int32", 0x07}, {"uint32", 0x08}, {"int64", 0x09}, {"uint64", 0x0A}, {"float32", 0x0B},
            {"float64", 0x0C}, {"syschar", 0x0D}, {"variant", 0x0E}, {"currency", 0x0F},
            {"decimal", 0x11}, {"date", 0x12}, {"bstr", 0x13}, {"lpstr", 0x14}, {"lpwstr", 0x15},
            {"lptstr", 0x16}, {"objectref", 0x18}, {"iunknown", 0x19}, {"idispatch", 0x1A},
            {"struct", 0x1B}, {"interface", 0x1C}, {"int", 0x1F}, {"uint", 0x20}, {"byvalstr", 0x22},
            {"tbstr", 0x24}, {"error", 0x2D}, {"lpstruct", 0x2B}, {"lputf8str", 0x30}, {"void", 0x01},
            {"method", 0x26}};
        if (w == "unsigned") {
            static const std::map<std::string, uint8_t> uns = {
                {"int8", 0x04}, {"int16", 0x06}, {"int32", 0x08}, {"int64", 0x0A}, {"int", 0x20}};
            std::string u = parse_id();
            auto ui = uns.find(u);
            if (ui == uns.end()) fail(pos, "unknown native type 'unsigned " + u + "'");
            return ui->second;
        }
        if (w == "variant" && accept_word("bool")) return 0x25;
        if (w == "ansi") {
            expect_word("bstr");
            return 0x23;
        }
        if (w == "as") {
            expect_word("any");
            return 0x28;
        }
        if (w == "nested") {
            expect_word("struct");
            return 0x1B;
        }
        auto it = simple.find(w);
        if (it == simple.end()) fail(pos, "unknown native type '" + w + "'");
        return it->second;
    }

    // The descriptors that take no array suffix; false when `w` starts none of them.
    bool parse_complete_native(const std::string &w, SrcPos pos, std::vector<uint8_t> &blob)
    {
        if (w == "fixed") parse_fixed_native(pos, blob);
        else if (w == "custom") parse_custom_marshaler(pos, blob);
        else if (w == "safearray") parse_safearray(pos, blob);
        else return false;
        return true;
    }

    void parse_fixed_native(SrcPos pos, std::vector<uint8_t> &blob)
    {
        std::string k = parse_id();
        expect("[");
        uint32_t n = static_cast<uint32_t>(parse_int_range(0, 0x1FFFFFFF, "size"));
        expect("]");
        if (k == "sysstring") {
            blob.push_back(0x17);
            put_compressed_u32(blob, n, pos);
        } else if (k == "array") {
            blob.push_back(0x1E);
            put_compressed_u32(blob, n, pos);
            if (peek().kind == Tok::Id) blob.push_back(parse_native_intrinsic(parse_id(), here()));
        } else {
            fail(pos, "unknown fixed native type '" + k + "'");
        }
    }

    void parse_custom_marshaler(SrcPos pos, std::vector<uint8_t> &blob)
    {
        expect("(");
        std::vector<std::string> parts;
        do {
            parts.push_back(parse_qstring());
        } while (accept(","));
        expect(")");
        if (parts.size() != 2 && parts.size() != 4) fail(pos, "custom marshaller takes 2 or 4 strings");
        blob.push_back(0x2C);
        std::vector<std::string> fields = parts.size() == 4 ? parts : std::vector<std::string>{"", "", parts[0], parts[1]};
        for (const std::string &f : fields) {
            put_compressed_u32(blob, static_cast<uint32_t>(f.size()), pos);
            blob.insert(blob.end(), f.begin(), f.end());
        }
    }

    void parse_safearray(SrcPos pos, std::vector<uint8_t> &blob)
    {
        static const std::map<std::string, uint8_t> variant_types = {
            {"bool", 11}, {"int8", 16}, {"int16", 2}, {"int32", 3}, {"int64", 20}, {"float32", 4}, {"float64", 5},
            {"bstr", 8}, {"variant", 12}, {"int", 22}, {"decimal", 14}, {"date", 7}, {"iunknown", 13},
            {"idispatch", 9}, {"error", 10}};
        blob.push_back(0x1D);
        if (peek().kind != Tok::Id) return;
        std::string v = parse_id();
        auto it = variant_types.find(v);
        if (it == variant_types.end()) fail(pos, "unknown variant type '" + v + "'");
        put_compressed_u32(blob, it->second, pos);
    }

    // After '[': "]", "size]", "+param]" or "size+param]" of a native array.
    void parse_native_array_bounds(std::vector<uint8_t> &blob, SrcPos pos)
    {
        if (accept("]")) return;
        int64_t size = -1, param = -1;
        if (accept("+")) {
            param = parse_int_range(0, 0xFFFF, "parameter number");
        } else {
            size = parse_int_range(0, 0x1FFFFFFF, "array size");
            if (accept("+")) param = parse_int_range(0, 0xFFFF, "parameter number");
        }
        expect("]");
        put_compressed_u32(blob, static_cast<uint32_t>(param < 0 ? 0 : param), pos);
        if (size >= 0) put_compressed_u32(blob, static_cast<uint32_t>(size), pos);
    }

    // ---- constants
    static void put_le(std::vector<uint8_t> &out, uint64_t v, int n)
    {
        for (int i = 0; i < n; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    double parse_float_value(bool is32, bool &bits_given, uint64_t &bits)
    {
        bits_given = false;
        if (peek().kind == Tok::Float) return lex_.next().fval;
        if (peek().kind == Tok::Int) {
            bits_given = true;
            bits = static_cast<uint64_t>(lex_.next().ival);
            if (is32 && bits > 0xFFFFFFFFu) fail(here(), "float32 bit pattern out of range");
            return 0;
        }
        error_expected("a floating-point number");
    }

    Constant parse_field_init()
    {
        SrcPos pos = here();
        Constant c;
        if (peek().kind == Tok::QString) {
            c.type = 0x0E;
            c.value = utf8_to_utf16le(parse_qstring());
            return c;
        }
        std::string w = parse_id();
        if (w == "nullref") {
            c.type = 0x12;
            put_le(c.value, 0, 4);
            return c;
        }
        if (w == "bytearray") {
            c.type = 0x0E;
            c.value = parse_paren_bytes();
            return c;
        }
        if (w == "unsigned") {
            std::string u = parse_id();
            w = "u" + u;
        }
        expect("(");
        if (w == "float32" || w == "float64") {
            bool is32 = w == "float32";
            bool bits_given;
            uint64_t bits = 0;
            double v = parse_float_value(is32, bits_given, bits);
            c.type = is32 ? 0x0C : 0x0D;
            if (!bits_given) {
                if (is32) bits = float32_bits(v, pos);
                else std::memcpy(&bits, &v, 8);
            }
            put_le(c.value, bits, is32 ? 4 : 8);
        } else if (w == "bool") {
            c.type = 0x02;
            std::string v = parse_id();
            if (v != "true" && v != "false") fail(pos, "expected true or false");
            c.value.push_back(v == "true" ? 1 : 0);
        } else {
            static const std::map<std::string, std::pair<uint8_t, int>> ints = {
                {"char", {0x03, 2}}, {"int8", {0x04, 1}}, {"uint8", {0x05, 1}}, {"int16", {0x06, 2}},
                {"uint16", {0x07, 2}}, {"int32", {0x08, 4}}, {"uint32", {0x09, 4}}, {"int64", {0x0A, 8}},
                {"uint64", {0x0B, 8}}, {"uint", {0x09, 4}}};
            auto it = ints.find(w);
            if (it == ints.end()) fail(pos, "unknown constant type '" + w + "'");
            c.type = it->second.first;
            put_le(c.value, static_cast<uint64_t>(parse_sized_int(it->second.second, w)), it->second.second);
        }
        expect(")");
        return c;
    }

    // ---- declarations
    void parse_decl()
    {
        SrcPos pos = here();
        const Token &t = peek();
        if (t.kind != Tok::Directive) error_expected("a declaration");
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
            if (!prog_.assembly) fail(pos, "security declaration outside an assembly");
            prog_.assembly->security.push_back(std::move(s));
        } else {
            fail(pos, "unsupported or unknown directive '" + d + "'");
        }
    }

    // Top-level directives that set PE header fields; false for any other directive.
    bool parse_image_setting(const std::string &d)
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
                parse_class_name();
                accept(",");
            }
        } else {
            return false;
        }
        return true;
    }

    void skip_line_directive()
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

    void add_module_ref(const std::string &name)
    {
        for (const std::string &m : prog_.module_refs)
            if (m == name) return;
        prog_.module_refs.push_back(name);
    }

    // ---- assemblies, files, resources
    void parse_version(uint16_t version[4])
    {
        for (int i = 0; i < 4; i++) {
            version[i] = static_cast<uint16_t>(parse_int_range(0, 0xFFFF, "version number"));
            if (i < 3 && !accept(":")) return;
        }
    }

    void parse_assembly()
    {
        SrcPos pos = here();
        if (prog_.assembly) fail(pos, "duplicate .assembly declaration");
        AssemblyInfo a;
        a.pos = pos;
        a.hash_alg = 0x8004;
        while (peek().kind == Tok::Id && (peek().text == "retargetable" || peek().text == "noplatform" ||
                                          peek().text == "legacy" || peek().text == "library" ||
                                          peek().text == "cil" || peek().text == "x86" ||
                                          peek().text == "amd64" || peek().text == "arm" || peek().text == "ia64")) {
            if (lex_.next().text == "retargetable") a.flags |= 0x100;
        }
        a.name = parse_dotted();
        prog_.assembly = a;
        AssemblyInfo &as = *prog_.assembly;
        expect("{");
        while (!accept("}")) {
            SrcPos p = here();
            if (peek().kind != Tok::Directive) error_expected("an assembly directive");
            std::string d = lex_.next().text;
            if (d == ".ver") {
                parse_version(as.version);
            } else if (d == ".publickey") {
                expect("=");
                as.public_key = parse_paren_bytes();
                as.flags |= 0x1;
            } else if (d == ".hash") {
                expect_word("algorithm");
                as.hash_alg = static_cast<uint32_t>(parse_int_range(0, 0xFFFFFFFF, "hash algorithm"));
            } else if (d == ".culture" || d == ".locale") {
                as.culture = parse_qstring();
            } else if (d == ".custom") {
                as.customs.push_back(parse_custom());
            } else if (d == ".permission" || d == ".permissionset") {
                as.security.push_back(parse_security(d == ".permissionset"));
            } else {
                fail(p, "unknown assembly directive '" + d + "'");
            }
        }
        custom_target_ = &as.customs;
    }

    void parse_assembly_ref()
    {
        AssemblyInfo a;
        a.pos = here();
        while (peek().kind == Tok::Id && (peek().text == "retargetable" || peek().text == "noplatform" ||
                                          peek().text == "legacy" || peek().text == "library")) {
            if (lex_.next().text == "retargetable") a.flags |= 0x100;
        }
        a.name = parse_dotted();
        if (accept_word("as")) a.alias = parse_dotted();
        for (const AssemblyInfo &r : prog_.assembly_refs)
            if (r.name == a.name && r.alias == a.alias) fail(a.pos, "duplicate .assembly extern '" + a.name + "'");
        expect("{");
        std::vector<CustomAttr> customs;
        while (!accept("}")) {
            SrcPos p = here();
            if (peek().kind != Tok::Directive) error_expected("an assembly reference directive");
            std::string d = lex_.next().text;
            if (d == ".ver") {
                parse_version(a.version);
            } else if (d == ".publickeytoken") {
                expect("=");
                a.public_key = parse_paren_bytes();
                a.has_token = true;
            } else if (d == ".publickey") {
                expect("=");
                a.public_key = parse_paren_bytes();
                a.flags |= 0x1;
            } else if (d == ".hash") {
                expect("=");
                a.hash = parse_paren_bytes();
            } else if (d == ".culture" || d == ".locale") {
                a.culture = parse_qstring();
            } else if (d == ".custom") {
                a.customs.push_back(parse_custom());
            } else if (d == ".auto") {
            } else {
                fail(p, "unknown assembly reference directive '" + d + "'");
            }
        }
        prog_.assembly_refs.push_back(std::move(a));
        custom_target_ = &prog_.assembly_refs.back().customs;
    }

    void parse_file()
    {
        if (accept_word("alignment")) {
            SrcPos p = here();
            int64_t a = parse_int();
            if (a < 0x200 || a > 0x10000 || (a & (a - 1)) != 0) fail(p, "file alignment must be a power of two from 512 to 65536");
            prog_.file_alignment = static_cast<uint32_t>(a);
            return;
        }
        FileDecl f;
        f.pos = here();
        if (accept_word("nometadata")) f.flags = 1;
        f.name = parse_dotted();
        if (is_dir(".hash")) {
            lex_.next();
            expect("=");
            f.hash = parse_paren_bytes();
        }
        if (is_dir(".entrypoint")) fail(here(), "an entry point in another file is not supported");
        prog_.files.push_back(std::move(f));
        custom_target_ = &prog_.files.back().customs;
    }

    void parse_resource()
    {
        ResourceDecl r;
        r.pos = here();
        r.flags = 1;
        for (;;) {
            if (accept_word("public")) r.flags = 1;
            else if (accept_word("private")) r.flags = 2;
            else break;
        }
        r.name = parse_dotted();
        if (accept_word("as")) r.name = parse_dotted();
        expect("{");
        while (!accept("}")) {
            SrcPos p = here();
            if (peek().kind != Tok::Directive) error_expected("a resource directive");
            std::string d = lex_.next().text;
            if (d == ".file") {
                r.file = parse_dotted();
                if (accept_word("at")) r.file_offset = static_cast<uint32_t>(parse_int_range(0, 0xFFFFFFFF, "offset"));
            } else if (d == ".assembly") {
                expect_word("extern");
                r.assembly = parse_dotted();
            } else if (d == ".custom") {
                r.customs.push_back(parse_custom());
            } else {
                fail(p, "unknown resource directive '" + d + "'");
            }
        }
        r.pos.file = r.pos.file;
        prog_.resources.push_back(std::move(r));
    }

    void parse_exported_type()
    {
        ExportedTypeDecl e;
        e.pos = here();
        for (;;) {
            if (accept_word("public")) e.flags = (e.flags & ~7u) | 1;
            else if (accept_word("private")) e.flags &= ~7u;
            else if (accept_word("forwarder")) e.flags |= 0x200000;
            else if (accept_word("nested")) {
                std::string v = parse_id();
                static const std::map<std::string, uint32_t> vis = {
                    {"public", 2}, {"private", 3}, {"family", 4}, {"assembly", 5}, {"famandassem", 6}, {"famorassem", 7}};
                auto it = vis.find(v);
                if (it == vis.end()) fail(e.pos, "unknown nested visibility '" + v + "'");
                e.flags = (e.flags & ~7u) | it->second;
            } else break;
        }
        std::string full = parse_dotted();
        split_name(full, e.ns, e.name);
        expect("{");
        while (!accept("}")) {
            SrcPos p = here();
            if (peek().kind != Tok::Directive) error_expected("an exported type directive");
            std::string d = lex_.next().text;
            if (d == ".file") {
                e.file = parse_dotted();
            } else if (d == ".assembly") {
                expect_word("extern");
                e.assembly = parse_dotted();
            } else if (d == ".class") {
                if (peek().kind == Tok::Int) {
                    e.typedef_id = static_cast<uint32_t>(parse_int_range(0, 0xFFFFFFFF, "type definition token"));
                } else {
                    expect_word("extern");
                    e.enclosing = parse_dotted();
                }
            } else if (d == ".custom") {
                e.customs.push_back(parse_custom());
            } else {
                fail(p, "unknown exported type directive '" + d + "'");
            }
        }
        int impls = !e.file.empty() + !e.assembly.empty() + !e.enclosing.empty();
        if (impls != 1) fail(e.pos, "exported type needs exactly one of .file, .assembly extern or .class extern");
        prog_.exported_types.push_back(std::move(e));
    }

    DeclSecurity parse_security(bool is_set)
    {
        DeclSecurity s;
        s.pos = here();
        static const std::map<std::string, uint16_t> actions = {
            {"request", 1}, {"demand", 2}, {"assert", 3}, {"deny", 4}, {"permitonly", 5}, {"linkcheck", 6},
            {"inheritcheck", 7}, {"reqmin", 8}, {"reqopt", 9}, {"reqrefuse", 10}, {"prejitgrant", 11},
            {"prejitdeny", 12}, {"noncasdemand", 13}, {"noncaslinkdemand", 14}, {"noncasinheritance", 15}};
        std::string a = parse_id();
        auto it = actions.find(a);
        if (it == actions.end()) fail(s.pos, "unknown security action '" + a + "'");
        s.action = it->second;
        if (!is_set) fail(s.pos, ".permission is not supported; use .permissionset with a blob");
        expect("=");
        s.blob = parse_paren_bytes();
        return s;
    }

    // ---- custom attributes
    CustomAttr parse_custom()
    {
        CustomAttr ca;
        ca.pos = here();
        if (is("(")) fail(here(), "custom attributes with an explicit owner are not supported");
        ca.ctor = parse_method_ref();
        if (ca.ctor.name != ".ctor") fail(ca.pos, "custom attribute constructor must be named .ctor");
        if (accept("=")) {
            if (is("(")) {
                ca.blob = parse_paren_bytes();
            } else if (peek().kind == Tok::QString) {
                std::string s = parse_qstring();
                ca.blob = std::vector<uint8_t>(s.begin(), s.end());
            } else {
                error_expected("'(' and a byte list");
            }
        }
        return ca;
    }

    // ---- classes
    void parse_generic_params(std::vector<GenericParamDef> &out)
    {
        do {
            GenericParamDef g;
            g.pos = here();
            parse_generic_param_flags(g);
            if (accept("(")) {
                if (!is(")")) {
                    do {
                        g.constraints.push_back(parse_type_spec());
                    } while (accept(","));
                }
                expect(")");
            }
            parse_generic_param_flags(g);
            g.constraint_customs.resize(g.constraints.size());
            g.name = parse_id();
            for (const GenericParamDef &other : out)
                if (other.name == g.name) fail(g.pos, "duplicate generic parameter '" + g.name + "'");
            out.push_back(std::move(g));
            if (out.size() > 0xFFFF) fail(here(), "too many generic parameters");
        } while (accept(","));
        expect(">");
    }

    void parse_generic_param_flags(GenericParamDef &g)
    {
            for (;;) {
                if (accept("+")) g.flags |= 0x1;
                else if (accept("-")) g.flags |= 0x2;
                else if (accept_word("class")) g.flags |= 0x4;
                else if (accept_word("valuetype")) g.flags |= 0x8;
                else if (is_dir(".ctor")) {
                    lex_.next();
                    g.flags |= 0x10;
                } else if (accept_word("byreflike")) g.flags |= 0x20;
                else break;
            }
    }

    void parse_class(int enclosing)
    {
        SrcPos pos = here();
        DepthGuard guard(depth_, pos);
        ClassDef c;
        c.pos = pos;
        c.enclosing = enclosing;
        parse_class_flags(c);
        c.pos = here();
        std::string full = parse_dotted();
        if (enclosing < 0) {
            std::string prefixed = full;
            for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) prefixed = *it + "." + prefixed;
            split_name(prefixed, c.ns, c.name);
            c.full_name = c.ns.empty() ? c.name : c.ns + "." + c.name;
        } else {
            c.name = full;
            c.full_name = prog_.classes[static_cast<size_t>(enclosing)].full_name + "/" + full;
            if ((c.flags & 7) == 0) c.flags |= 3;       // plain private inside a class
            else if ((c.flags & 7) == 1) c.flags = (c.flags & ~7u) | 2;
        }
        if (enclosing < 0 && (c.flags & 7) == 5 && short_assembly_visibility_) c.flags &= ~7u;  // internal
        if (enclosing < 0 && (c.flags & 7) > 1) fail(pos, "nested visibility on a top-level class");
        if (accept("<")) parse_generic_params(c.generic_params);
        if (accept_word("extends")) c.extends = parse_type_spec();
        if (accept_word("implements")) {
            do {
                InterfaceImplDef i;
                i.type = parse_type_spec();
                c.interfaces.push_back(std::move(i));
            } while (accept(","));
        }
        if (c.flags & 0x20) c.flags |= 0x80;  // interfaces are abstract
        if (class_names_.count(c.full_name)) fail(c.pos, "duplicate class '" + c.full_name + "'");
        class_names_.insert(c.full_name);
        int index = static_cast<int>(prog_.classes.size());
        prog_.classes.push_back(std::move(c));
        expect("{");
        std::vector<CustomAttr> *saved_target = custom_target_;
        custom_target_ = &prog_.classes[static_cast<size_t>(index)].customs;
        while (!accept("}")) parse_class_member(index);
        custom_target_ = saved_target;
        if (enclosing < 0) custom_target_ = nullptr;
    }

    void parse_class_flags(ClassDef &c)
    {
        short_assembly_visibility_ = false;
        static const std::map<std::string, uint32_t> flags = {
            {"private", 0}, {"public", 1}, {"auto", 0}, {"sequential", 0x8}, {"explicit", 0x10},
            {"interface", 0x20}, {"abstract", 0x80}, {"sealed", 0x100}, {"specialname", 0x400},
            {"rtspecialname", 0x800}, {"import", 0x1000}, {"serializable", 0x2000},
            {"windowsruntime", 0x4000}, {"ansi", 0}, {"unicode", 0x10000}, {"autochar", 0x20000},
            {"beforefieldinit", 0x100000}};
        for (;;) {
            if (peek().kind != Tok::Id) return;
            const std::string &w = peek().text;
            if (w == "value") {
                lex_.next();
                c.is_value = true;
            } else if (w == "enum") {
                lex_.next();
                c.is_enum = true;
            } else if (w == "nested") {
                lex_.next();
                static const std::map<std::string, uint32_t> vis = {
                    {"public", 2}, {"private", 3}, {"family", 4}, {"assembly", 5}, {"famandassem", 6}, {"famorassem", 7}};
                SrcPos p = here();
                std::string v = parse_id();
                auto it = vis.find(v);
                if (it == vis.end()) fail(p, "unknown nested visibility '" + v + "'");
                c.flags = (c.flags & ~7u) | it->second;
            } else if (w == "family" || w == "assembly" || w == "famandassem" || w == "famorassem") {
                // Short form of the nested visibilities; only valid inside a class.
                static const std::map<std::string, uint32_t> vis = {
                    {"family", 4}, {"assembly", 5}, {"famandassem", 6}, {"famorassem", 7}};
                c.flags = (c.flags & ~7u) | vis.at(w);
                short_assembly_visibility_ = w == "assembly";
                lex_.next();
            } else if (flags.count(w)) {
                uint32_t f = flags.at(w);
                if (w == "private" || w == "public") c.flags = (c.flags & ~7u) | f;
                else if (w == "auto" || w == "sequential" || w == "explicit") c.flags = (c.flags & ~0x18u) | f;
                else if (w == "ansi" || w == "unicode" || w == "autochar") c.flags = (c.flags & ~0x30000u) | f;
                else c.flags |= f;
                lex_.next();
            } else {
                return;
            }
        }
    }

    ClassDef &cls(int index) { return prog_.classes[static_cast<size_t>(index)]; }

    GenericParamDef *find_generic_param(std::vector<GenericParamDef> &params, SrcPos pos)
    {
        // .param type [n] (1-based) or .param type Name
        if (accept("[")) {
            int64_t n = parse_int();
            expect("]");
            if (n < 1 || static_cast<size_t>(n) > params.size()) fail(pos, "generic parameter index out of range");
            return &params[static_cast<size_t>(n - 1)];
        }
        std::string name = parse_id();
        for (GenericParamDef &g : params)
            if (g.name == name) return &g;
        fail(pos, "undefined generic parameter '" + name + "'");
    }

    // .param type ... / .param constraint ... ; returns the new custom attribute target.
    std::vector<CustomAttr> *parse_generic_param_directive(std::vector<GenericParamDef> &params, SrcPos pos)
    {
        if (accept_word("type")) return &find_generic_param(params, pos)->customs;
        expect_word("constraint");
        GenericParamDef *g = find_generic_param(params, pos);
        expect(",");
        TypePtr t = parse_type_spec();
        for (size_t i = 0; i < g->constraints.size(); i++)
            if (same_type_text(*g->constraints[i], *t)) return &g->constraint_customs[i];
        fail(pos, "no such constraint on generic parameter '" + g->name + "'");
    }

    static bool same_type_text(const TypeNode &a, const TypeNode &b)
    {
        if (a.kind != b.kind || a.elem != b.elem || a.number != b.number || a.name != b.name) return false;
        if (a.cls.path != b.cls.path || a.cls.scope_name != b.cls.scope_name) return false;
        if (!!a.inner != !!b.inner || (a.inner && !same_type_text(*a.inner, *b.inner))) return false;
        if (a.args.size() != b.args.size()) return false;
        for (size_t i = 0; i < a.args.size(); i++)
            if (!same_type_text(*a.args[i], *b.args[i])) return false;
        return true;
    }

    void parse_class_member(int index)
    {
        SrcPos pos = here();
        if (peek().kind == Tok::End) error_expected("'}'");
        if (peek().kind != Tok::Directive) error_expected("a class member declaration");
        std::string d = lex_.next().text;
        if (d == ".method") {
            parse_method(index);
            custom_target_ = &cls(index).customs;
        } else if (d == ".field") {
            parse_field(index);
        } else if (d == ".class") {
            parse_class(index);
            custom_target_ = &cls(index).customs;
        } else if (d == ".property") {
            parse_property(index);
        } else if (d == ".event") {
            parse_event(index);
        } else if (d == ".custom") {
            custom_target_->push_back(parse_custom());
        } else if (d == ".pack") {
            cls(index).pack = parse_int_range(0, 128, "packing size");
            int64_t p = cls(index).pack;
            if (p & (p - 1)) fail(pos, "packing size must be 0 or a power of two");
        } else if (d == ".size") {
            cls(index).size = parse_int_range(0, 0xFFFFFFFF, "class size");
        } else if (d == ".override") {
            Override o;
            o.pos = pos;
            if (accept_word("method")) {
                o.decl = parse_method_ref();
            } else {
                o.decl.owner = parse_type_spec();
                expect("::");
                o.decl.name = parse_method_name();
                o.decl.pos = pos;
            }
            expect_word("with");
            o.body = std::make_shared<MethodRef>(parse_method_ref());
            if (o.decl.sig.ret == nullptr) {
                o.decl.sig = o.body->sig;
                o.decl_sig_from_body = true;
            }
            cls(index).overrides.push_back(std::move(o));
        } else if (d == ".data") {
            parse_data();
        } else if (d == ".param") {
            custom_target_ = parse_generic_param_directive(cls(index).generic_params, pos);
        } else if (d == ".interfaceimpl") {
            expect_word("type");
            TypePtr t = parse_type_spec();
            for (InterfaceImplDef &i : cls(index).interfaces)
                if (same_type_text(*i.type, *t)) {
                    custom_target_ = &i.customs;
                    return;
                }
            fail(pos, "class does not implement that interface");
        } else if (d == ".permission" || d == ".permissionset") {
            cls(index).security.push_back(parse_security(d == ".permissionset"));
        } else if (d == ".line" || d == ".language") {
            // Position markers carry no metadata here.
            if (peek().kind == Tok::Int) {
                parse_int();
                if (accept(":")) parse_int();
                if (peek().kind == Tok::SQString || peek().kind == Tok::QString) lex_.next();
            } else if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
                lex_.next();
                while (accept(",")) lex_.next();
            }
        } else {
            fail(pos, "unknown class member directive '" + d + "'");
        }
    }

    // Consumes one word of `flags` (or-ed in) or one member access word (replacing the
    // access bits); false, consuming nothing, for any other token.
    bool accept_member_flag(const std::map<std::string, uint16_t> &flags, uint16_t &target)
    {
        static const std::map<std::string, uint16_t> access = {
            {"privatescope", 0}, {"compilercontrolled", 0}, {"private", 1}, {"famandassem", 2},
            {"assembly", 3}, {"family", 4}, {"famorassem", 5}, {"public", 6}};
        if (peek().kind != Tok::Id) return false;
        const std::string &w = peek().text;
        if (auto flag = flags.find(w); flag != flags.end()) target |= flag->second;
        else if (auto level = access.find(w); level != access.end())
            target = static_cast<uint16_t>((target & ~7u) | level->second);
        else return false;
        lex_.next();
        return true;
    }

    // ---- fields
    void parse_field(int index)
    {
        FieldDef f;
        f.pos = here();
        if (accept("[")) {
            f.offset = parse_int_range(0, 0xFFFFFFFF, "field offset");
            expect("]");
        }
        static const std::map<std::string, uint16_t> flags = {
            {"static", 0x10}, {"initonly", 0x20}, {"literal", 0x40}, {"notserialized", 0x80},
            {"specialname", 0x200}, {"rtspecialname", 0x400}};
        for (;;) {
            if (accept_member_flag(flags, f.flags)) continue;
            if (!accept_word("marshal")) break;
            f.marshal = parse_marshal();
            f.flags |= 0x1000;
        }
        f.type = parse_type();
        f.pos = here();
        f.name = parse_dotted();
        if (accept_word("at")) {
            f.at_pos = here();
            f.at_label = parse_id();
            f.flags |= 0x100;
        }
        if (accept("=")) {
            f.init = parse_field_init();
            f.flags |= 0x8000;
        }
        cls(index).fields.push_back(std::move(f));
        custom_target_ = &cls(index).fields.back().customs;
    }

    // ---- .data
    void parse_data()
    {
        accept_word("tls");
        SrcPos pos = here();
        if ((peek().kind == Tok::Id || peek().kind == Tok::SQString) && lex_.peek2().kind == Tok::Punct &&
            lex_.peek2().text == "=") {
            std::string label = parse_id();
            expect("=");
            if (prog_.data_labels.count(label)) fail(pos, "duplicate data label '" + label + "'");
            prog_.data_labels[label] = static_cast<uint32_t>(prog_.data.size());
        }
        if (accept("{")) {
            do {
                parse_data_item();
            } while (accept(","));
            expect("}");
        } else {
            parse_data_item();
        }
        if (prog_.data.size() > 0x10000000) fail(pos, "data too large");
    }

    void parse_data_item()
    {
        SrcPos pos = here();
        if (accept("&")) fail(pos, "address data items are not supported");
        std::string w = parse_id();
        std::vector<uint8_t> &out = prog_.data;
        if (w == "char") {
            expect("*");
            expect("(");
            std::vector<uint8_t> s = utf8_to_utf16le(parse_qstring());
            expect(")");
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
            out.push_back(0);
            return;
        }
        if (w == "bytearray") {
            std::vector<uint8_t> b = parse_paren_bytes();
            out.insert(out.end(), b.begin(), b.end());
            return;
        }
        static const std::map<std::string, int> sizes = {
            {"int8", 1}, {"int16", 2}, {"int32", 4}, {"int64", 8}, {"float32", 4}, {"float64", 8}};
        auto it = sizes.find(w);
        if (it == sizes.end()) fail(pos, "unknown data item '" + w + "'");
        int size = it->second;
        uint64_t bits = 0;
        if (accept("(")) {
            if (w == "float32" || w == "float64") {
                bool given;
                double v = parse_float_value(size == 4, given, bits);
                if (!given) {
                    if (size == 4) bits = float32_bits(v, pos);
                    else std::memcpy(&bits, &v, 8);
                }
            } else {
                bits = static_cast<uint64_t>(parse_sized_int(size, w));
            }
            expect(")");
        }
        int64_t count = 1;
        if (accept("[")) {
            count = parse_int_range(0, 0x1000000, "repeat count");
            expect("]");
        }
        for (int64_t i = 0; i < count; i++) put_le(out, bits, size);
        if (out.size() > 0x10000000) fail(pos, "data too large");
    }

    // ---- methods
    void parse_method(int index)
    {
        SrcPos pos = here();
        MethodDef m;
        m.pos = pos;
        parse_method_flags(m);
        m.sig.callconv = parse_callconv();
        m.ret_flags = parse_param_attrs();
        m.sig.ret = parse_type();
        if (accept_word("marshal")) {
            m.ret_info.marshal = parse_marshal();
        }
        m.pos = here();
        m.name = parse_method_name();
        if (accept("<")) {
            parse_generic_params(m.generic_params);
            m.sig.callconv |= CC_GENERIC;
            m.sig.generic_arity = static_cast<uint32_t>(m.generic_params.size());
        }
        parse_sig_args(m.sig);
        if (m.sig.sentinel >= 0) fail(pos, "'...' must end a method definition's parameters");
        if (!(m.flags & 0x10)) m.sig.callconv |= CC_HASTHIS;
        else if (m.sig.callconv & CC_HASTHIS) fail(pos, "static method declared with 'instance'");
        parse_impl_flags(m);
        expect("{");
        ClassDef &c = cls(index);
        c.methods.push_back(std::move(m));
        size_t mi = c.methods.size() - 1;
        current_class_ = index;
        std::vector<CustomAttr> *saved = custom_target_;
        custom_target_ = &cls(index).methods[mi].customs;
        parse_method_body(cls(index).methods[mi]);
        custom_target_ = saved;
    }

    void parse_method_flags(MethodDef &m)
    {
        static const std::map<std::string, uint16_t> flags = {
            {"static", 0x10}, {"final", 0x20}, {"virtual", 0x40}, {"hidebysig", 0x80}, {"newslot", 0x100},
            {"strict", 0x200}, {"abstract", 0x400}, {"specialname", 0x800}, {"rtspecialname", 0x1000},
            {"unmanagedexp", 0x8}, {"reqsecobj", 0x8000}};
        for (;;) {
            if (accept_member_flag(flags, m.flags)) continue;
            if (!accept_word("pinvokeimpl")) return;
            parse_pinvoke(m);
        }
    }

    void parse_pinvoke(MethodDef &m)
    {
        PInvokeInfo info;
        expect("(");
        if (peek().kind == Tok::QString) {
            info.module = parse_qstring();
            info.has_module = true;
            if (accept_word("as")) info.entry = parse_qstring();
        }
        static const std::map<std::string, uint16_t> flags = {
            {"nomangle", 0x1}, {"lasterr", 0x40}, {"winapi", 0x100}, {"cdecl", 0x200}, {"stdcall", 0x300},
            {"thiscall", 0x400}, {"fastcall", 0x500}, {"ansi", 0x2}, {"unicode", 0x4}, {"autochar", 0x6}};
        while (!accept(")")) {
            SrcPos p = here();
            std::string w = parse_id();
            if (w == "bestfit" || w == "charmaperror") {
                expect(":");
                std::string v = parse_id();
                bool on = v == "on";
                if (!on && v != "off") fail(p, "expected on or off");
                if (w == "bestfit") info.flags |= on ? 0x10 : 0x20;
                else info.flags |= on ? 0x1000 : 0x2000;
                continue;
            }
            auto it = flags.find(w);
            if (it == flags.end()) fail(p, "unknown pinvokeimpl attribute '" + w + "'");
            if (it->second >= 0x100) info.flags = static_cast<uint16_t>((info.flags & ~0x700u) | it->second);
            else if (it->second & 0x6) info.flags = static_cast<uint16_t>((info.flags & ~0x6u) | it->second);
            else info.flags |= it->second;
        }
        m.flags |= 0x2000;
        m.pinvoke = info;
    }

    void parse_impl_flags(MethodDef &m)
    {
        static const std::map<std::string, uint16_t> flags = {
            {"forwardref", 0x10}, {"preservesig", 0x80}, {"internalcall", 0x1000}, {"synchronized", 0x20},
            {"noinlining", 0x8}, {"aggressiveinlining", 0x100}, {"nooptimization", 0x40},
            {"aggressiveoptimization", 0x200}};
        for (;;) {
            if (peek().kind != Tok::Id) return;
            const std::string &w = peek().text;
            if (w == "cil" || w == "il") m.impl_flags = static_cast<uint16_t>(m.impl_flags & ~3u);
            else if (w == "native") m.impl_flags = static_cast<uint16_t>((m.impl_flags & ~3u) | 1);
            else if (w == "optil") m.impl_flags = static_cast<uint16_t>((m.impl_flags & ~3u) | 2);
            else if (w == "runtime") m.impl_flags = static_cast<uint16_t>((m.impl_flags & ~3u) | 3);
            else if (w == "managed") m.impl_flags = static_cast<uint16_t>(m.impl_flags & ~4u);
            else if (w == "unmanaged") m.impl_flags |= 4;
            else if (flags.count(w)) m.impl_flags |= flags.at(w);
            else return;
            lex_.next();
        }
    }

    CodeRef label_ref()
    {
        CodeRef r;
        r.pos = here();
        if (peek().kind == Tok::Int) {
            r.kind = CodeRef::Kind::Offset;
            r.offset = parse_int();
        } else {
            r.kind = CodeRef::Kind::Label;
            r.label = parse_id();
        }
        return r;
    }

    CodeRef index_ref(const MethodDef &m, SrcPos pos)
    {
        CodeRef r;
        r.kind = CodeRef::Kind::Index;
        r.index = static_cast<uint32_t>(m.code.size());
        r.pos = pos;
        return r;
    }

    // Method body items up to the closing '}' (consumed).
    void parse_method_body(MethodDef &m)
    {
        DepthGuard guard(depth_, here());
        while (!accept("}")) {
            if (peek().kind == Tok::End) error_expected("'}'");
            parse_method_item(m);
        }
    }

    void parse_method_item(MethodDef &m)
    {
        SrcPos pos = here();
        const Token &t = peek();
        if (t.kind == Tok::Punct && t.text == "{") {
            lex_.next();
            parse_method_body(m);
            return;
        }
        if (t.kind == Tok::Directive) {
            parse_method_directive(m);
            return;
        }
        if ((t.kind == Tok::Id || t.kind == Tok::SQString) && lex_.peek2().kind == Tok::Punct &&
            lex_.peek2().text == ":") {
            std::string label = lex_.next().text;
            lex_.next();
            if (m.labels.count(label)) fail(pos, "duplicate label '" + label + "'");
            m.labels[label] = static_cast<uint32_t>(m.code.size());
            m.label_pos[label] = pos;
            return;
        }
        if (t.kind != Tok::Id) error_expected("an instruction");
        parse_instruction(m);
    }

    void parse_method_directive(MethodDef &m)
    {
        SrcPos pos = here();
        std::string d = lex_.next().text;
        if (d == ".entrypoint") {
            if (entrypoint_seen_) fail(pos, "duplicate .entrypoint");
            entrypoint_seen_ = true;
            m.entrypoint = true;
        } else if (d == ".maxstack") {
            m.max_stack = parse_int_range(0, 0xFFFF, "maxstack");
        } else if (d == ".locals") {
            if (accept_word("init")) m.init_locals = true;
            m.has_locals = true;
            parse_locals(m);
        } else if (d == ".zeroinit") {
            m.init_locals = true;
        } else if (d == ".try") {
            parse_try(m, pos);
        } else if (d == ".custom") {
            custom_target_->push_back(parse_custom());
        } else if (d == ".param") {
            if (is_word("type") || is_word("constraint")) {
                custom_target_ = parse_generic_param_directive(m.generic_params, pos);
                return;
            }
            expect("[");
            int64_t n = parse_int_range(0, static_cast<int64_t>(m.sig.params.size()), "parameter number");
            expect("]");
            ParamExtra &extra = m.param_extra[static_cast<uint32_t>(n)];
            if (accept("=")) extra.init = parse_field_init();
            custom_target_ = &extra.customs;
        } else if (d == ".override") {
            Override o;
            o.pos = pos;
            if (accept_word("method")) {
                o.decl = parse_method_ref();
            } else {
                o.decl.owner = parse_type_spec();
                expect("::");
                o.decl.name = parse_method_name();
                o.decl.sig = m.sig;
                o.decl.sig.generic_arity = m.sig.generic_arity;
                o.decl_sig_from_body = true;
                o.decl.pos = pos;
            }
            o.body_method = static_cast<int>(cls(current_class_).methods.size()) - 1;
            cls(current_class_).overrides.push_back(std::move(o));
        } else if (d == ".data") {
            parse_data();
        } else if (d == ".line" || d == ".language") {
            if (peek().kind == Tok::Int) {
                parse_int();
                if (accept(":")) parse_int();
                if (accept(",")) parse_int();
                if (peek().kind == Tok::SQString || peek().kind == Tok::QString) lex_.next();
            } else if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
                lex_.next();
                while (accept(",")) lex_.next();
            }
        } else if (d == ".permission" || d == ".permissionset") {
            m.security.push_back(parse_security(d == ".permissionset"));
        } else {
            fail(pos, "unknown method body directive '" + d + "'");
        }
    }

    void parse_locals(MethodDef &m)
    {
        expect("(");
        if (accept(")")) return;
        do {
            SrcPos pos = here();
            int64_t slot = -1;
            if (accept("[")) {
                slot = parse_int_range(0, 0xFFFE, "local slot");
                expect("]");
            }
            Param p;
            p.pos = pos;
            p.type = parse_type();
            if (peek().kind == Tok::Id || peek().kind == Tok::SQString) p.name = lex_.next().text;
            uint32_t index;
            if (slot >= 0 && static_cast<size_t>(slot) < m.locals.size()) {
                index = static_cast<uint32_t>(slot);  // a reused slot (locals of another scope)
            } else {
                if (slot >= 0 && static_cast<size_t>(slot) != m.locals.size())
                    fail(pos, "local slot numbers must be consecutive");
                index = static_cast<uint32_t>(m.locals.size());
                m.locals.push_back(p);
                if (m.locals.size() > 0xFFFE) fail(pos, "too many locals");
            }
            if (!p.name.empty()) m.local_names[p.name] = index;
        } while (accept(","));
        expect(")");
    }

    void parse_try(MethodDef &m, SrcPos pos)
    {
        ExceptionClause base;
        base.pos = pos;
        if (is("{")) {
            base.try_start = index_ref(m, here());
            lex_.next();
            parse_method_body(m);
            base.try_end = index_ref(m, here());
        } else {
            base.try_start = label_ref();
            expect_word("to");
            base.try_end = label_ref();
        }
        int handlers = 0;
        for (;;) {
            ExceptionClause c = base;
            c.pos = here();
            if (accept_word("catch")) {
                c.flags = 0;
                c.catch_type = parse_type_spec();
            } else if (accept_word("finally")) {
                c.flags = 2;
            } else if (accept_word("fault")) {
                c.flags = 4;
            } else if (accept_word("filter")) {
                c.flags = 1;
                if (is("{")) {
                    c.filter_start = index_ref(m, here());
                    lex_.next();
                    parse_method_body(m);
                } else {
                    c.filter_start = label_ref();
                }
            } else {
                break;
            }
            parse_handler_block(m, c);
            m.clauses.push_back(std::move(c));
            handlers++;
        }
        if (handlers == 0) error_expected("catch, filter, finally or fault");
    }

    void parse_handler_block(MethodDef &m, ExceptionClause &c)
    {
        if (is("{")) {
            c.handler_start = index_ref(m, here());
            lex_.next();
            parse_method_body(m);
            c.handler_end = index_ref(m, here());
        } else {
            expect_word("handler");
            c.handler_start = label_ref();
            expect_word("to");
            c.handler_end = label_ref();
        }
    }

    void parse_instruction(MethodDef &m)
    {
        SrcPos pos = here();
        std::string name = lex_.next().text;
        const OpcodeInfo *op = opcode_lookup(name);
        if (!op) fail(pos, "unknown instruction '" + name + "'");
        Instr ins;
        ins.op = op;
        ins.pos = pos;
        switch (op->operand) {
        case OperandKind::InlineNone:
            break;
        case OperandKind::ShortInlineVar:
        case OperandKind::InlineVar:
            if (peek().kind == Tok::Int) {
                ins.ival = parse_int();
            } else {
                ins.var_name = parse_id();
                ins.has_var_name = true;
            }
            break;
        case OperandKind::ShortInlineI:
        case OperandKind::InlineI:
        case OperandKind::InlineI8:
            ins.ival = parse_int();
            break;
        case OperandKind::ShortInlineR:
        case OperandKind::InlineR:
            parse_float_operand(ins, op->operand == OperandKind::ShortInlineR);
            break;
        case OperandKind::InlineBrTarget:
        case OperandKind::ShortInlineBrTarget:
            ins.target = label_ref();
            break;
        case OperandKind::InlineMethod:
            ins.method = std::make_shared<MethodRef>(parse_method_ref());
            break;
        case OperandKind::InlineField:
            ins.field = std::make_shared<FieldRef>(parse_field_ref());
            break;
        case OperandKind::InlineType:
            ins.type = parse_type_spec();
            break;
        case OperandKind::InlineString:
            if (accept_word("bytearray")) {
                ins.string_utf16 = parse_paren_bytes();
                if (ins.string_utf16.size() % 2) ins.string_utf16.push_back(0);
            } else {
                ins.string_utf16 = utf8_to_utf16le(parse_qstring());
            }
            break;
        case OperandKind::InlineSig: {
            auto sig = std::make_shared<SigSpec>();
            sig->callconv = parse_callconv();
            sig->ret = parse_type();
            parse_sig_args(*sig);
            ins.sig = sig;
            break;
        }
        case OperandKind::InlineTok:
            if (accept_word("method")) ins.method = std::make_shared<MethodRef>(parse_method_ref());
            else if (accept_word("field")) ins.field = std::make_shared<FieldRef>(parse_field_ref());
            else ins.type = parse_type_spec();
            break;
        case OperandKind::InlineSwitch:
            expect("(");
            if (!is(")")) {
                do {
                    ins.targets.push_back(label_ref());
                } while (accept(","));
            }
            expect(")");
            if (ins.targets.size() > 0x100000) fail(pos, "too many switch targets");
            break;
        }
        m.code.push_back(std::move(ins));
        if (m.code.size() > 0x4000000) fail(pos, "method body too large");
    }

    void parse_float_operand(Instr &ins, bool is32)
    {
        if (accept("(")) {
            std::vector<uint8_t> bytes = lex_.raw_hex_bytes();
            expect(")");
            if (bytes.size() != (is32 ? 4u : 8u)) fail(ins.pos, "wrong number of bytes for a floating-point operand");
            uint64_t bits = 0;
            for (size_t i = 0; i < bytes.size(); i++) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
            ins.float_bits = true;
            ins.ival = static_cast<int64_t>(bits);
            return;
        }
        if (is_word("float32") || is_word("float64")) {
            bool f32 = lex_.next().text == "float32";
            expect("(");
            int64_t bits = parse_int();
            expect(")");
            if (f32 && is32) {
                ins.float_bits = true;
                ins.ival = bits;
            } else if (!f32 && !is32) {
                ins.float_bits = true;
                ins.ival = bits;
            } else if (f32) {
                float f;
                uint32_t b = static_cast<uint32_t>(bits);
                std::memcpy(&f, &b, 4);
                ins.rval = f;
            } else {
                double d;
                uint64_t b = static_cast<uint64_t>(bits);
                std::memcpy(&d, &b, 8);
                ins.rval = d;
            }
            return;
        }
        if (peek().kind == Tok::Int) {
            ins.rval = static_cast<double>(parse_int());
            return;
        }
        if (peek().kind != Tok::Float) error_expected("a floating-point number");
        ins.rval = lex_.next().fval;
    }

    // ---- properties and events
    SemanticsRef parse_semantics_ref(uint16_t kind)
    {
        SemanticsRef s;
        s.kind = kind;
        s.method.pos = here();
        s.method.sig.callconv = parse_callconv();
        s.method.sig.ret = parse_type();
        parse_method_ref_tail(s.method);
        return s;
    }

    uint16_t parse_special_name_flags()
    {
        uint16_t flags = 0;
        for (;;) {
            if (accept_word("specialname")) flags |= 0x200;
            else if (accept_word("rtspecialname")) flags |= 0x400;
            else return flags;
        }
    }

    struct AccessorDirective {
        const char *directive;
        uint16_t kind;  // MethodSemantics flag
    };

    // The braces of a property or an event: its accessors, its own custom attributes and
    // line directives. 'article' and 'member' name the kind of member in error messages.
    void parse_accessor_body(std::initializer_list<AccessorDirective> accessors, const char *article,
                             const std::string &member, std::vector<SemanticsRef> &methods,
                             std::vector<CustomAttr> &customs)
    {
        while (!accept("}")) {
            SrcPos pos = here();
            if (peek().kind != Tok::Directive) error_expected(article + (" " + member) + " directive");
            std::string d = lex_.next().text;
            if (d == ".custom") {
                customs.push_back(parse_custom());
                continue;
            }
            if (d == ".line" || d == ".language") {
                skip_tokens_of_line_directive();
                continue;
            }
            const AccessorDirective *hit = std::find_if(accessors.begin(), accessors.end(),
                [&](const AccessorDirective &a) { return d == a.directive; });
            if (hit == accessors.end()) fail(pos, "unknown " + member + " directive '" + d + "'");
            methods.push_back(parse_semantics_ref(hit->kind));
        }
    }

    void parse_property(int index)
    {
        PropertyDef p;
        p.pos = here();
        p.flags = parse_special_name_flags();
        p.sig.callconv = parse_callconv();
        p.sig.ret = parse_type();
        p.pos = here();
        p.name = parse_dotted();
        parse_sig_args(p.sig);
        if (accept("=")) {
            p.init = parse_field_init();
            p.flags |= 0x1000;
        }
        expect("{");
        ClassDef &c = cls(index);
        c.properties.push_back(std::move(p));
        PropertyDef &prop = c.properties.back();
        parse_accessor_body({{".get", 0x2}, {".set", 0x1}, {".other", 0x4}}, "a", "property",
                            prop.methods, prop.customs);
        custom_target_ = &cls(index).customs;  // its own attributes are inside its braces
    }

    void skip_tokens_of_line_directive()
    {
        if (peek().kind == Tok::Int) {
            parse_int();
            if (accept(":")) parse_int();
            if (peek().kind == Tok::SQString || peek().kind == Tok::QString) lex_.next();
        } else if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
            lex_.next();
        }
    }

    void parse_event(int index)
    {
        EventDef e;
        e.pos = here();
        e.flags = parse_special_name_flags();
        // '.event' [typeSpec] id: a lone name is the event name.
        TypePtr named = parse_type_spec();
        if (peek().kind == Tok::Id || peek().kind == Tok::SQString) {
            e.type = named;
            e.pos = here();
            e.name = parse_dotted();
        } else if (is_plain_name(*named)) {
            e.name = named->cls.path[0];
        } else {
            error_expected("an event name");
        }
        expect("{");
        ClassDef &c = cls(index);
        c.events.push_back(std::move(e));
        EventDef &ev = c.events.back();
        parse_accessor_body({{".addon", 0x8}, {".removeon", 0x10}, {".fire", 0x20}, {".other", 0x4}}, "an",
                            "event", ev.methods, ev.customs);
        custom_target_ = &cls(index).customs;  // its own attributes are inside its braces
    }

    Lexer lex_;
    Program &prog_;
    int depth_ = 0;
    std::vector<std::string> namespaces_;
    std::set<std::string> class_names_;
    std::vector<CustomAttr> *custom_target_ = nullptr;
    int current_class_ = 0;
    bool entrypoint_seen_ = false;
    bool short_assembly_visibility_ = false;
};

} // namespace

void parse_program(const std::vector<SourceFile> &files, Program &program)
{
    for (const SourceFile &f : files)
        program.source_dirs.push_back(std::filesystem::path(f.name).parent_path().string());
    Parser parser(files, program);
    parser.run();
}

} // namespace ilasm
