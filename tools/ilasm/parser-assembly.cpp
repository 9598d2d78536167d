// The parser's assembly-level directives: the assembly and its references, files, manifest
// resources, exported types and security declarations.
#include "parser-internal.h"

namespace ilasm {

// Reads up to four 16-bit parts separated by colons and stops at the first missing colon, leaving
// the later parts as they were. On a fresh AssemblyInfo "1:2" therefore gives {1, 2, 0, 0}. The
// caller has already consumed .ver.
void Parser::parse_version(uint16_t version[4])
{
    for (int i = 0; i < 4; i++) {
        version[i] = static_cast<uint16_t>(parse_int_range(0, 0xFFFF, "version number"));
        // The i < 3 test keeps a colon after the fourth part unread, so "1:2:3:4:5" fails in the
        // caller's loop, where ":" is not a directive.
        if (i < 3 && !accept(":")) return;
    }
}

// Parses one .assembly block after its directive word. The header goes into a local record, which
// is stored in prog_ before the body is read, so the body's directives write straight to the
// stored copy.
void Parser::parse_assembly()
{
    SrcPos pos = here();
    if (prog_.assembly) fail(pos, "duplicate .assembly declaration");
    AssemblyInfo a;
    a.pos = pos;
    a.hash_alg = 0x8004;
    // These words are recognised only as unquoted identifiers in front of the name. Each is
    // consumed, but only "retargetable" leaves a trace, as flag 0x100.
    while (peek().kind == Tok::Id && (peek().text == "retargetable" || peek().text == "noplatform" ||
                                      peek().text == "legacy" || peek().text == "library" ||
                                      peek().text == "cil" || peek().text == "x86" ||
                                      peek().text == "amd64" || peek().text == "arm" || peek().text == "ia64")) {
        if (lex_.next().text == "retargetable") a.flags |= 0x100;
    }
    a.name = parse_dotted();
    // From here on `as` must be used instead of `a`, which is a stale copy once the body starts
    // changing the record.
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
            // The bit records that public_key holds a full key.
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
    // Lets .custom directives after the closing brace attach to the assembly. The pointer stays
    // good because a second .assembly is refused above, so the optional is not assigned again
    // here.
    custom_target_ = &as.customs;
}

// Builds the reference in a local record and appends it only after the closing brace, so the
// duplicate check compares it with earlier references alone.
void Parser::parse_assembly_ref()
{
    AssemblyInfo a;
    a.pos = here();
    while (peek().kind == Tok::Id && (peek().text == "retargetable" || peek().text == "noplatform" ||
                                      peek().text == "legacy" || peek().text == "library")) {
        if (lex_.next().text == "retargetable") a.flags |= 0x100;
    }
    a.name = parse_dotted();
    if (accept_word("as")) a.alias = parse_dotted();
    // Name and alias together form the key. "Lib" and "Lib as Lib2" can coexist, since their
    // aliases are "" and "Lib2", while a second plain "Lib" is an error.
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
            // A token and a full key share the public_key bytes. has_token marks the former and
            // flag 0x1 the latter.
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
    // assembly_refs is a deque, so appending further references does not move this element and the
    // pointer remains usable.
    custom_target_ = &prog_.assembly_refs.back().customs;
}

// Handles two unrelated directives that share a spelling: ".file alignment n" sets a property of
// the output image, while other forms declare a file of the assembly.
void Parser::parse_file()
{
    if (accept_word("alignment")) {
        SrcPos p = here();
        int64_t a = parse_int();
        // A power of two has a single set bit, so a & (a - 1) is 0. For 0x600 it is 0x600 & 0x5FF
        // = 0x400, which is rejected. Zero would pass this mask, but the lower bound stops it
        // first.
        if (a < 0x200 || a > 0x10000 || (a & (a - 1)) != 0) fail(p, "file alignment must be a power of two from 512 to 65536");
        prog_.file_alignment = static_cast<uint32_t>(a);
        // The alignment form declares nothing that can carry attributes, so custom_target_ is left
        // as it was.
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
    // Rejected here by name, so the user gets a specific message instead of a general one about an
    // unexpected directive.
    if (is_dir(".entrypoint")) fail(here(), "an entry point in another file is not supported");
    prog_.files.push_back(std::move(f));
    custom_target_ = &prog_.files.back().customs;
}

// Reads one manifest resource. Its attributes come from inside the braces and go into the local
// record, so custom_target_ is not touched. If neither .file nor .assembly appears, both names
// stay empty, which marks the resource as embedded.
void Parser::parse_resource()
{
    ResourceDecl r;
    r.pos = here();
    // Public is the default when no visibility is written. With several words the last one wins,
    // because each assigns the whole value.
    r.flags = 1;
    for (;;) {
        if (accept_word("public")) r.flags = 1;
        else if (accept_word("private")) r.flags = 2;
        else break;
    }
    r.name = parse_dotted();
    // The name after "as" replaces the first one, which is not kept.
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

// Reads an exported type: flags, dotted name, then a body that must say where the type is
// implemented.
void Parser::parse_exported_type()
{
    ExportedTypeDecl e;
    e.pos = here();
    for (;;) {
        // The low three bits hold one visibility value, so they are cleared before a new one is
        // set. The forwarder bit lies outside that mask and survives: "forwarder nested public"
        // gives 0x200002.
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
            // A number after .class is the token of the type in its defining module. "extern"
            // instead names the enclosing exported type, which counts as an implementation below.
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
    // Each bool adds 0 or 1, so the sum is the number of implementations named. A numeric .class
    // does not count, so it cannot stand in for one.
    int impls = !e.file.empty() + !e.assembly.empty() + !e.enclosing.empty();
    if (impls != 1) fail(e.pos, "exported type needs exactly one of .file, .assembly extern or .class extern");
    prog_.exported_types.push_back(std::move(e));
}

// Shared by assemblies and classes. The caller passes whether the directive was .permissionset,
// the only form that gets as far as a blob.
DeclSecurity Parser::parse_security(bool is_set)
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
    // Checked after the action lookup, so an unknown action is reported first even for
    // .permission.
    if (!is_set) fail(s.pos, ".permission is not supported; use .permissionset with a blob");
    expect("=");
    s.blob = parse_paren_bytes();
    return s;
}

} // namespace ilasm
