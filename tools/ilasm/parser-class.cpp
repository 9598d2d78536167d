// The parser's classes and their members: class headers and flags, generic parameters,
// member declarations, fields, properties and events.
#include "parser-internal.h"

namespace ilasm {

// The caller has consumed "<", and this consumes the closing ">". At least one parameter is
// required, because the loop body runs before looking for a comma.
void Parser::parse_generic_params(std::vector<GenericParamDef> &out)
{
    do {
        GenericParamDef g;
        g.pos = here();
        // Flags are accepted on either side of the constraint list. Both calls add to the same
        // g.flags.
        parse_generic_param_flags(g);
        if (accept("(")) {
            // Allows an empty list "()", which leaves the parameter without constraints.
            if (!is(")")) {
                do {
                    g.constraints.push_back(parse_type_spec());
                } while (accept(","));
            }
            expect(")");
        }
        parse_generic_param_flags(g);
        // Keeps one attribute list per constraint at the same index. parse_generic_param_directive
        // relies on this when it indexes constraint_customs with a position found in constraints.
        g.constraint_customs.resize(g.constraints.size());
        g.name = parse_id();
        for (const GenericParamDef &other : out)
            if (other.name == g.name) fail(g.pos, "duplicate generic parameter '" + g.name + "'");
        out.push_back(std::move(g));
        // The test follows the append, so 65535 parameters are accepted and the next one fails.
        if (out.size() > 0xFFFF) fail(here(), "too many generic parameters");
    } while (accept(","));
    expect(">");
}

// ORs in flags until a token is not one, so having no flags is fine. The constructor constraint is
// spelled .ctor, a directive token, which is why it is tested with is_dir and consumed separately.
void Parser::parse_generic_param_flags(GenericParamDef &g)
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

// Parses a class header and body; `enclosing` is the index of the outer class, or negative at top
// level. The class is appended to prog_.classes before its body is read, because members find it
// by index and nested classes build their key from its full_name.
void Parser::parse_class(int enclosing)
{
    SrcPos pos = here();
    // Nested classes recurse through parse_class_member, so each level holds its own guard on
    // depth_.
    DepthGuard guard(depth_, pos);
    ClassDef c;
    c.pos = pos;
    c.enclosing = enclosing;
    parse_class_flags(c);
    // Moves the recorded position to the name. The local pos keeps the start of the header for the
    // visibility error below.
    c.pos = here();
    std::string full = parse_dotted();
    if (enclosing < 0) {
        std::string prefixed = full;
        // Walks from the innermost namespace outwards, putting each in front. With namespaces A
        // then B open, class C becomes B.C and then A.B.C, which splits into namespace A.B and
        // name C.
        for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) prefixed = *it + "." + prefixed;
        split_name(prefixed, c.ns, c.name);
        c.full_name = c.ns.empty() ? c.name : c.ns + "." + c.name;
    } else {
        // A nested class keeps its written name whole, dots included, and has no namespace of its
        // own. Its key extends the outer one, as in "A.B/C".
        c.name = full;
        c.full_name = prog_.classes[static_cast<size_t>(enclosing)].full_name + "/" + full;
        // Inside a class the top-level visibilities are mapped to nested ones: 0 (private, or
        // nothing written) becomes 3 and 1 (public) becomes 2. Values already in the nested range
        // are unchanged.
        if ((c.flags & 7) == 0) c.flags |= 3;       // plain private inside a class
        else if ((c.flags & 7) == 1) c.flags = (c.flags & ~7u) | 2;
    }
    // At top level the short word "assembly" means not public, so its value 5 becomes 0. This must
    // precede the next check, which rejects values above 1. Spelled "nested assembly", the value
    // stays 5 and is an error there.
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
    // Adds the abstract bit when the source omits it, so a bare "interface" yields 0xA0.
    if (c.flags & 0x20) c.flags |= 0x80;  // interfaces are abstract
    if (class_names_.count(c.full_name)) fail(c.pos, "duplicate class '" + c.full_name + "'");
    // Registered before the body is parsed, along with the stored record, so a later class with
    // the same key is caught by the check above.
    class_names_.insert(c.full_name);
    int index = static_cast<int>(prog_.classes.size());
    // c is moved from here, so later code must go through the index. classes is a deque, and
    // appending nested classes does not move this element or its customs list.
    prog_.classes.push_back(std::move(c));
    expect("{");
    std::vector<CustomAttr> *saved_target = custom_target_;
    custom_target_ = &prog_.classes[static_cast<size_t>(index)].customs;
    while (!accept("}")) parse_class_member(index);
    // Hands .custom back to whatever was being described before a nested class. After a top-level
    // class the target is cleared instead, so a later attribute cannot land on the class just
    // closed or on an earlier declaration.
    custom_target_ = saved_target;
    if (enclosing < 0) custom_target_ = nullptr;
}

// Collects header words until one is not a flag; that token is left unread as the class name. A
// class whose name equals a flag word therefore has to be quoted.
void Parser::parse_class_flags(ClassDef &c)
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
        // w may refer to the lexer's lookahead token, so the branches below finish using it before
        // they call lex_.next().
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
            // Remembers that the value 5 came from the short spelling, which parse_class needs to
            // tell it from "nested assembly" at top level. A later short visibility word updates
            // it.
            short_assembly_visibility_ = w == "assembly";
            lex_.next();
        } else if (flags.count(w)) {
            uint32_t f = flags.at(w);
            // Visibility, layout and string format are multi-bit fields, so the last word of each
            // group replaces the earlier one. "sequential explicit" gives 0x10, where a plain OR
            // would give 0x18. Clearing also lets words with value 0, such as auto and ansi, take
            // effect.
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

// Returns a pointer into `params`, valid only while that vector does not grow. Both forms fail on
// an unknown parameter, so callers need no null check.
GenericParamDef *Parser::find_generic_param(std::vector<GenericParamDef> &params, SrcPos pos)
{
    // .param type [n] (1-based) or .param type Name
    if (accept("[")) {
        int64_t n = parse_int();
        expect("]");
        // n < 1 is tested first, so the cast sees only positive values. [1] selects params[0], and
        // with two parameters [3] is an error.
        if (n < 1 || static_cast<size_t>(n) > params.size()) fail(pos, "generic parameter index out of range");
        return &params[static_cast<size_t>(n - 1)];
    }
    std::string name = parse_id();
    for (GenericParamDef &g : params)
        if (g.name == name) return &g;
    fail(pos, "undefined generic parameter '" + name + "'");
}

// Finds the list that the .custom directives following a .param should fill: that of a generic
// parameter, or that of one of its constraints. The caller stores the result in custom_target_.
std::vector<CustomAttr> *Parser::parse_generic_param_directive(std::vector<GenericParamDef> &params, SrcPos pos)
{
    if (accept_word("type")) return &find_generic_param(params, pos)->customs;
    expect_word("constraint");
    GenericParamDef *g = find_generic_param(params, pos);
    expect(",");
    TypePtr t = parse_type_spec();
    // The constraint is written out again in the directive and matched by its form, so it must
    // repeat the spelling of the header. The first match wins.
    for (size_t i = 0; i < g->constraints.size(); i++)
        if (same_type_text(*g->constraints[i], *t)) return &g->constraint_customs[i];
    fail(pos, "no such constraint on generic parameter '" + g->name + "'");
}

// Compares types as written, without resolving names, because classes may not be declared yet. The
// same class written with and without an assembly scope therefore counts as different.
bool Parser::same_type_text(const TypeNode &a, const TypeNode &b)
{
    if (a.kind != b.kind || a.elem != b.elem || a.number != b.number || a.name != b.name) return false;
    if (a.cls.path != b.cls.path || a.cls.scope_name != b.cls.scope_name) return false;
    // The double negation turns each pointer into a bool, so one missing inner type is a mismatch.
    // The recursion runs only when both are present.
    if (!!a.inner != !!b.inner || (a.inner && !same_type_text(*a.inner, *b.inner))) return false;
    if (a.args.size() != b.args.size()) return false;
    for (size_t i = 0; i < a.args.size(); i++)
        if (!same_type_text(*a.args[i], *b.args[i])) return false;
    return true;
}

// Handles one member of class `index`. It also steers custom_target_: fields, .param and
// .interfaceimpl leave it on their own attribute list, while methods, nested classes, properties
// and events return it to the class.
void Parser::parse_class_member(int index)
{
    SrcPos pos = here();
    // Tested before the directive check, so a class left open at the end of the input is reported
    // as a missing brace.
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
        // Goes to the most recent target, which after a field is that field and not the class.
        custom_target_->push_back(parse_custom());
    } else if (d == ".pack") {
        cls(index).pack = parse_int_range(0, 128, "packing size");
        int64_t p = cls(index).pack;
        // Zero passes because 0 & -1 is 0. 8 & 7 is 0 and passes, while 12 & 11 is 8 and fails.
        if (p & (p - 1)) fail(pos, "packing size must be 0 or a power of two");
    } else if (d == ".size") {
        cls(index).size = parse_int_range(0, 0xFFFFFFFF, "class size");
    } else if (d == ".override") {
        Override o;
        o.pos = pos;
        // The long form, after "method", gives the overridden method as a full reference. The
        // short form gives only a type and a name, leaving the signature to be filled in below.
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
        // A null return type shows that the short form was used. The declaration then borrows the
        // body's signature, and decl_sig_from_body records that it was not written out.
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
                // interfaces is a deque filled by the class header, so the address of the matching
                // entry's list stays valid for the attributes that follow.
                custom_target_ = &i.customs;
                return;
            }
        fail(pos, "class does not implement that interface");
    } else if (d == ".permission" || d == ".permissionset") {
        cls(index).security.push_back(parse_security(d == ".permissionset"));
    } else if (d == ".line" || d == ".language") {
        // Position markers carry no metadata here.
        if (peek().kind == Tok::Int) {
            // Consumes the line, an optional column and an optional file name, so the member loop
            // next sees a directive or the closing brace.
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

// Tries the next word first in the caller's flag table and then among the access levels. It
// consumes the word only on a match, so on false the caller can try the token as something else.
bool Parser::accept_member_flag(const std::map<std::string, uint16_t> &flags, uint16_t &target)
{
    static const std::map<std::string, uint16_t> access = {
        {"privatescope", 0}, {"compilercontrolled", 0}, {"private", 1}, {"famandassem", 2},
        {"assembly", 3}, {"family", 4}, {"famorassem", 5}, {"public", 6}};
    if (peek().kind != Tok::Id) return false;
    const std::string &w = peek().text;
    // Ordinary flags accumulate, but an access level replaces the low three bits. "static public
    // private" goes 0x10, 0x16, 0x11. The lookups come before lex_.next() because w may refer to
    // the lookahead token.
    if (auto flag = flags.find(w); flag != flags.end()) target |= flag->second;
    else if (auto level = access.find(w); level != access.end())
        target = static_cast<uint16_t>((target & ~7u) | level->second);
    else return false;
    lex_.next();
    return true;
}

// Reads offset, flags, type, name, data label and initial value in that order. The bits 0x1000,
// 0x100 and 0x8000 are set from the presence of marshal, "at" and "=", so they agree with the
// optional parts stored beside them.
void Parser::parse_field(int index)
{
    FieldDef f;
    f.pos = here();
    if (accept("[")) {
        // An offset of 0 is a real offset; a field without brackets keeps -1.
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
        // Only the label's text is recorded, with its position; it is not looked up here.
        f.at_label = parse_id();
        f.flags |= 0x100;
    }
    if (accept("=")) {
        f.init = parse_field_init();
        f.flags |= 0x8000;
    }
    cls(index).fields.push_back(std::move(f));
    // .custom directives after the field describe it until another member changes the target.
    custom_target_ = &cls(index).fields.back().customs;
}

// Reads an accessor as a method reference whose convention and return type come first;
// parse_method_ref_tail completes the rest. `kind` is the semantics bit of the directive that
// introduced it.
SemanticsRef Parser::parse_semantics_ref(uint16_t kind)
{
    SemanticsRef s;
    s.kind = kind;
    s.method.pos = here();
    s.method.sig.callconv = parse_callconv();
    s.method.sig.ret = parse_type();
    parse_method_ref_tail(s.method);
    return s;
}

// Shared by properties and events, which use the same two bits. The words may come in either order
// or be absent, giving 0.
uint16_t Parser::parse_special_name_flags()
{
    uint16_t flags = 0;
    for (;;) {
        if (accept_word("specialname")) flags |= 0x200;
        else if (accept_word("rtspecialname")) flags |= 0x400;
        else return flags;
    }
}

// Reads the body of a property or event up to and including "}", the caller having consumed "{".
// The table of allowed directives is what separates the two uses; `article` and `member` only
// shape the messages.
void Parser::parse_accessor_body(std::initializer_list<AccessorDirective> accessors, const char *article,
                                 const std::string &member, std::vector<SemanticsRef> &methods,
                                 std::vector<CustomAttr> &customs)
{
    while (!accept("}")) {
        SrcPos pos = here();
        // The parentheses make the first addition produce a std::string; article + " " would try
        // to add two character pointers.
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
        // The iterator of an initializer_list is a plain pointer, and the list lives until the
        // caller's statement ends, so `hit` is valid throughout the loop.
        const AccessorDirective *hit = std::find_if(accessors.begin(), accessors.end(),
            [&](const AccessorDirective &a) { return d == a.directive; });
        if (hit == accessors.end()) fail(pos, "unknown " + member + " directive '" + d + "'");
        // Accessors are kept in source order, and .other may appear several times.
        methods.push_back(parse_semantics_ref(hit->kind));
    }
}

// Parses the header into a local record, then appends it before reading the body, so accessors and
// attributes go straight into the stored property. The deque keeps `prop` valid.
void Parser::parse_property(int index)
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
        // The bit follows from the presence of an initial value, as with fields.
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

// Steps over the operands without recording a position: either a line with optional column and
// file name, or a single string. With neither present nothing is consumed.
void Parser::skip_tokens_of_line_directive()
{
    if (peek().kind == Tok::Int) {
        parse_int();
        if (accept(":")) parse_int();
        if (peek().kind == Tok::SQString || peek().kind == Tok::QString) lex_.next();
    } else if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
        lex_.next();
    }
}

// The type is optional, so the first item is parsed as a type and its role is decided by what
// follows.
void Parser::parse_event(int index)
{
    EventDef e;
    e.pos = here();
    e.flags = parse_special_name_flags();
    // '.event' [typeSpec] id: a lone name is the event name.
    TypePtr named = parse_type_spec();
    // In ".event [Lib]Handler Changed" a name follows, so the first item is the type. In ".event
    // Changed {" none follows, so that item must be a plain name; it becomes the event name and
    // e.type stays null.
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
    // Stored before its body is read, as for properties, so `ev` refers to the final record.
    ClassDef &c = cls(index);
    c.events.push_back(std::move(e));
    EventDef &ev = c.events.back();
    parse_accessor_body({{".addon", 0x8}, {".removeon", 0x10}, {".fire", 0x20}, {".other", 0x4}}, "an",
                        "event", ev.methods, ev.customs);
    custom_target_ = &cls(index).customs;  // its own attributes are inside its braces
}

} // namespace ilasm
