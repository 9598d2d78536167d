// The parser's names and types: class names, type signatures with their suffixes and generic
// arguments, calling conventions, method and field references, and marshalling descriptors.
// Type nesting is bounded by max_depth.
#include "parser-internal.h"

namespace ilasm {

// Builds TypeNode trees, signatures and marshalling blobs by recursive descent over the token
// stream. parse_type reads one base type and then wraps it in each suffix, working outwards.
// parse_type_spec also takes a bare class name, which the method and field reference parsers use
// to tell an owner from a member name. In a signature the calling convention is read first,
// because parse_sig_args tests and may change it. The native type functions append to one blob
// passed down by reference, so the order of the calls is the order of the bytes.
ClassName Parser::parse_class_name()
{
    ClassName cn;
    cn.pos = here();
    // "[lib]A/B" gives Assembly scope, scope_name "lib" and the path {A, B}; "[.module lib]A"
    // gives Module scope. Without a bracket the scope keeps its default.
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
    // The outermost name goes in first and each '/' adds the next nested one, so a returned path
    // has at least one entry.
    cn.path.push_back(parse_dotted());
    while (accept("/")) cn.path.push_back(parse_dotted());
    return cn;
}

// parse_type_spec relies on this set to choose between a full type and a bare class name. It has
// to match the first words parse_base_type accepts: a word missing here would be read as a class
// name.
bool Parser::is_type_keyword(const std::string &w)
{
    static const std::unordered_set<std::string> words = {
        "class", "valuetype", "value", "object", "string", "void", "bool", "char", "int8", "int16",
        "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float32", "float64", "unsigned",
        "native", "typedref", "method"};
    return words.count(w) != 0;
}

TypePtr Parser::make_prim(uint8_t elem, SrcPos pos)
{
    auto t = std::make_shared<TypeNode>();
    t->kind = TypeKind::Primitive;
    t->elem = elem;
    t->pos = pos;
    return t;
}

// The guard lives until the suffixes are done, so generic arguments, function pointer returns and
// parameter types, which all come back through here, count as deeper levels.
TypePtr Parser::parse_type()
{
    DepthGuard guard(depth_, here());
    TypePtr t = parse_base_type();
    return parse_type_suffixes(t);
}

// Reads a type without its suffixes. The position is taken before any token is consumed, so the
// node and its errors point at the start of the type, even for spellings of several words.
TypePtr Parser::parse_base_type()
{
    SrcPos pos = here();
    if (accept("!") || is("!!")) {
        bool method_var = false;
        if (accept("!!")) method_var = true;
        auto t = std::make_shared<TypeNode>();
        t->kind = method_var ? TypeKind::MVar : TypeKind::Var;
        t->pos = pos;
        // Generic parameters may be given by number or by name: "!0" sets number, "!!T" sets name
        // and the kind MVar. A name is only stored here, not resolved to a number.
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
    // The two-word spellings share codes with the one-word ones: "unsigned int32" and "uint32"
    // both give 0x09, and "unsigned int" gives 0x19 just like "native uint".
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
        // "value class" is the two-word form of "valuetype"; w still holds "value" afterwards, so
        // the kind test below yields ValueType for both.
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
            // The return type's suffix loop takes every '*' it meets, so "int32 *(" arrives as
            // Ptr(int32) and one Ptr layer is peeled off again. With "int32 **(" one layer remains
            // and the function returns int32*.
            if (!is("(") || sig->ret->kind != TypeKind::Ptr) error_expected("'*'");
            sig->ret = sig->ret->inner;
        }
        parse_sig_args(*sig);
        t->fnptr = sig;
        return t;
    }
    fail(pos, "unknown type '" + w + "'");
}

// The new node becomes the outer one, so the last suffix written ends up at the root: "int32[]&"
// is ByRef(SzArray(int32)).
TypePtr Parser::wrap(TypeKind kind, TypePtr inner, SrcPos pos)
{
    auto t = std::make_shared<TypeNode>();
    t->kind = kind;
    t->inner = std::move(inner);
    t->pos = pos;
    return t;
}

// Applies suffixes from left to right until a token fits none of them. That token stays unread for
// the caller, which may expect a parameter name, a comma or a member name there.
TypePtr Parser::parse_type_suffixes(TypePtr t)
{
    for (int count = 0;; count++) {
        // Suffixes add nesting without recursion, so the DepthGuard in parse_type doesn't see
        // them. This count bounds a long run such as "int32****".
        if (count > max_depth) fail(here(), "type too deeply nested");
        SrcPos pos = here();
        // A '[' after a type need not be an array. In "int32 [lib]A::f" it opens the scope of the
        // field's owner, so the token after it decides.
        if (is("[") && starts_array_bounds()) {
            lex_.next();
            // Only empty brackets make an SzArray. "[5]" and "[...]" become an Array with one
            // bound, and "[,]" an Array with two bounds, as parse_bound returns an empty bound for
            // each missing entry.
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
            // The keyword is optional and dropped: the modifier node keeps the class name but not
            // whether it was a class or a value type.
            if (is_word("class") || is_word("valuetype")) lex_.next();
            m->cls = parse_class_name();
            expect(")");
            t = m;
        } else if (is("<") && (t->kind == TypeKind::Class || t->kind == TypeKind::ValueType)) {
            // Arguments are taken only directly after a class or value type. Once wrapped in
            // GenericInst the kind no longer matches, so a second '<' ends the loop.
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

// Looks one token past the '[' without consuming anything. A name or a directive there means an
// assembly or module scope, which parse_class_name has to read.
bool Parser::starts_array_bounds()
{
    const Token &t = lex_.peek2();
    if (t.kind == Tok::Int) return true;
    return t.kind == Tok::Punct && (t.text == "]" || t.text == "," || t.text == "...");
}

// The caller has already consumed the '<'. At least one type is required, so "<>" is an error.
std::vector<TypePtr> Parser::parse_type_args_tail()
{
    std::vector<TypePtr> args;
    do {
        args.push_back(parse_type());
    } while (accept(","));
    expect(">");
    return args;
}

// An omitted bound and a lone "..." both return the default bound. "5" sets only a size of 5,
// "2..." only a lower bound of 2, and "2...6" a lower bound of 2 with size 6 - 2 + 1 = 5.
ArrayBound Parser::parse_bound()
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

// Accepts a class name with no "class" in front, marked bare. The bare form takes no suffixes, so
// in "Foo<int32>(...)" the '<' is left for parse_method_ref_tail to read as method arguments.
TypePtr Parser::parse_type_spec()
{
    DepthGuard guard(depth_, here());
    SrcPos pos = here();
    // Only an unquoted word can be a keyword here; a quoted 'int32' has another token kind and
    // becomes a class name.
    if (is("!") || is("!!") || (peek().kind == Tok::Id && is_type_keyword(peek().text)))
        return parse_type();
    auto t = std::make_shared<TypeNode>();
    t->kind = TypeKind::Class;
    t->bare = true;
    t->cls = parse_class_name();
    t->pos = pos;
    return t;
}

// True when a parsed type spec could just as well be a lone member name: no keyword, no scope and
// no '/'. "class Foo" fails because it isn't bare.
bool Parser::is_plain_name(const TypeNode &t)
{
    return t.kind == TypeKind::Class && t.bare && t.cls.scope == ClassName::Scope::None && t.cls.path.size() == 1;
}

// "instance" and "explicit" may come in either order, or repeat, as they only set bits. At most
// one convention word follows, and with none the result holds just those bits.
uint8_t Parser::parse_callconv()
{
    uint8_t cc = 0;
    for (;;) {
        if (accept_word("instance")) cc |= CC_HASTHIS;
        else if (accept_word("explicit")) cc |= CC_EXPLICITTHIS;
        else break;
    }
    // Adds no bits, but the word has to be consumed or the return type would start at it.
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

// Each attribute has its own brackets, so "[in][out]" gives 0x1 | 0x2 = 0x3. This runs before the
// parameter's type, where a '[' can't yet be an array suffix.
uint16_t Parser::parse_param_attrs()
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

// Fills params and sentinel of a signature whose callconv is already set. The sentinel is the
// index of the first argument after "...": "(int32, ..., string)" stores 1.
void Parser::parse_sig_args(SigSpec &sig)
{
    expect("(");
    if (accept(")")) return;
    do {
        SrcPos pos = here();
        if (accept("...")) {
            if (sig.sentinel >= 0) fail(pos, "duplicate '...' in signature");
            sig.sentinel = static_cast<int>(sig.params.size());
            // In a do-while, continue goes to the condition, so a comma after "..." is still
            // consumed and the list goes on.
            continue;
        }
        Param p;
        p.pos = pos;
        p.flags = parse_param_attrs();
        p.type = parse_type();
        // The order is fixed: type, marshal descriptor, then an optional name. Testing the name
        // first would take the word "marshal" for it.
        if (accept_word("marshal")) p.marshal = parse_marshal();
        if (peek().kind == Tok::Id || peek().kind == Tok::SQString) p.name = lex_.next().text;
        sig.params.push_back(std::move(p));
        if (sig.params.size() > 0xFFFF) fail(pos, "too many parameters");
    } while (accept(","));
    expect(")");
    // A trailing "..." with no arguments after it needs no sentinel; it only marks varargs.
    if (sig.sentinel == static_cast<int>(sig.params.size())) {
        // Only the low four bits are compared, so flag bits such as those for "instance" don't
        // stop the switch to varargs, while an explicit convention is kept.
        sig.sentinel = -1;
        if ((sig.callconv & 0x0F) == CC_DEFAULT) sig.callconv |= CC_VARARG;
    }
}

// Constructor names reach the parser as directive tokens, which parse_dotted would reject.
std::string Parser::parse_method_name()
{
    if (peek().kind == Tok::Directive && (peek().text == ".ctor" || peek().text == ".cctor"))
        return lex_.next().text;
    return parse_dotted();
}

MethodRef Parser::parse_method_ref()
{
    MethodRef m;
    m.pos = here();
    m.sig.callconv = parse_callconv();
    m.sig.ret = parse_type();
    parse_method_ref_tail(m);
    return m;
}

// Reads everything after the return type: an optional owner, the name, generic arguments and
// parameters. callconv must be set beforehand, since bits are added to it here and in
// parse_sig_args.
void Parser::parse_method_ref_tail(MethodRef &m)
{
    if (peek().kind == Tok::Directive) {
        m.pos = here();
        m.name = parse_method_name();
    } else {
        // Whether this is an owner or the method's own name is known only at the next token.
        // "A::M(" makes it the owner; "M(" makes its single path entry the name and leaves the
        // owner unset.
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
        // "<[2]>" states only an arity of 2, while "<int32, string>" supplies two arguments, marks
        // the reference instantiated and takes the arity from their count.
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

// Tells owner from name just as method references do, but without the directive names, generic
// arguments or parameters.
FieldRef Parser::parse_field_ref()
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

std::vector<uint8_t> Parser::parse_marshal()
{
    expect("(");
    std::vector<uint8_t> blob;
    if (!is(")")) parse_native_type(blob);
    expect(")");
    return blob;
}

// Appends one descriptor. The element byte waits in base until it is known whether a '[' follows,
// because the array marker 0x2A has to come before it.
void Parser::parse_native_type(std::vector<uint8_t> &blob)
{
    SrcPos pos = here();
    std::vector<uint8_t> base;
    if (is("[")) {
        base.push_back(0x50);  // no element type: NATIVE_TYPE_MAX
    } else {
        std::string w = parse_id();
        // These forms write their whole descriptor themselves, so they return before any '*' or
        // array brackets are looked at.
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

// Returns the single byte for a native type, reading a second word where the spelling needs one.
uint8_t Parser::parse_native_intrinsic(const std::string &w, SrcPos pos)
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
    // Must come before the table lookup, which would match "variant" alone, return 0x0E and leave
    // "bool" unread.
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

// Returns false with nothing read or written when the word isn't one of its three, so the caller
// can go on to parse_native_intrinsic.
bool Parser::parse_complete_native(const std::string &w, SrcPos pos, std::vector<uint8_t> &blob)
{
    if (w == "fixed") parse_fixed_native(pos, blob);
    else if (w == "custom") parse_custom_marshaler(pos, blob);
    else if (w == "safearray") parse_safearray(pos, blob);
    else return false;
    return true;
}

// Both kinds put the size after their marker byte; only "array" may add an element type after the
// brackets.
void Parser::parse_fixed_native(SrcPos pos, std::vector<uint8_t> &blob)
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

void Parser::parse_custom_marshaler(SrcPos pos, std::vector<uint8_t> &blob)
{
    expect("(");
    std::vector<std::string> parts;
    do {
        parts.push_back(parse_qstring());
    } while (accept(","));
    expect(")");
    if (parts.size() != 2 && parts.size() != 4) fail(pos, "custom marshaller takes 2 or 4 strings");
    blob.push_back(0x2C);
    // With two strings given, they take the third and fourth of the four fields; four strings keep
    // their order. Each field is written as its byte length followed by its bytes.
    std::vector<std::string> fields = parts.size() == 4 ? parts : std::vector<std::string>{"", "", parts[0], parts[1]};
    for (const std::string &f : fields) {
        put_compressed_u32(blob, static_cast<uint32_t>(f.size()), pos);
        blob.insert(blob.end(), f.begin(), f.end());
    }
}

// The element codes are a separate numbering from the one in parse_native_intrinsic: int32 is 3
// here but 0x07 there. With no element word only the marker byte is written.
void Parser::parse_safearray(SrcPos pos, std::vector<uint8_t> &blob)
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

// The parameter number is written before the size, the reverse of the source order. "[10+1]"
// writes 1 then 10, "[10]" writes 0 then 10, "[+1]" writes just 1, and "[]" adds nothing.
void Parser::parse_native_array_bounds(std::vector<uint8_t> &blob, SrcPos pos)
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

} // namespace ilasm
