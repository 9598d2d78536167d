// The parser's methods: headers, flags, platform-invoke data, and bodies with their
// directives, locals, exception clauses and instructions.
#include "parser-internal.h"

#include <array>

namespace ilasm {

// Parses the header into a local MethodDef, moves it into its class, then parses the body in
// place. The order of the header steps is the order of the grammar, and the flags must come first
// because the signature checks depend on 'static'.
void Parser::parse_method(int index)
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
    // Errors and later uses of m.pos point at the name, while pos keeps the start of the header
    // for the signature checks below.
    m.pos = here();
    m.name = parse_method_name();
    if (accept("<")) {
        parse_generic_params(m.generic_params);
        m.sig.callconv |= CC_GENERIC;
        m.sig.generic_arity = static_cast<uint32_t>(m.generic_params.size());
    }
    parse_sig_args(m.sig);
    if (m.sig.sentinel >= 0) fail(pos, "'...' must end a method definition's parameters");
    // An instance method gets CC_HASTHIS even if the source leaves out 'instance', so its
    // signature agrees with its flags. The contradictory pair of 'static' and 'instance' is an
    // error.
    if (!(m.flags & 0x10)) m.sig.callconv |= CC_HASTHIS;
    else if (m.sig.callconv & CC_HASTHIS) fail(pos, "static method declared with 'instance'");
    parse_impl_flags(m);
    expect("{");
    ClassDef &c = cls(index);
    // The method must be in the class before its body is read, because .override takes the last
    // method of current_class_ as the overriding body. m is moved from here, so the code below
    // goes through the stored element.
    c.methods.push_back(std::move(m));
    size_t mi = c.methods.size() - 1;
    current_class_ = index;
    std::vector<CustomAttr> *saved = custom_target_;
    // A .custom in the body attaches to this method until a .param redirects it. The saved target
    // is put back afterwards, so that attributes following the method go where they went before.
    custom_target_ = &cls(index).methods[mi].customs;
    parse_method_body(cls(index).methods[mi]);
    custom_target_ = saved;
}

// Flag words, access words and pinvokeimpl may come in any order. The loop ends at the first token
// that is none of them, which is left for the calling convention.
void Parser::parse_method_flags(MethodDef &m)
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

// Reads the optional module and entry point names, then attribute words up to ')'. An entry name
// is accepted only after a module name. The result also sets the 0x2000 bit in the method's flags.
void Parser::parse_pinvoke(MethodDef &m)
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
        // Calling conventions share the bits 0x700 and character sets the bits 0x6, so these are
        // replaced, not or-ed: 'cdecl' then 'stdcall' gives 0x300, and 'ansi' then 'unicode' gives
        // 0x4, where or-ing would give 0x6, which is 'autochar'. The other words are independent
        // bits.
        if (it->second >= 0x100) info.flags = static_cast<uint16_t>((info.flags & ~0x700u) | it->second);
        else if (it->second & 0x6) info.flags = static_cast<uint16_t>((info.flags & ~0x6u) | it->second);
        else info.flags |= it->second;
    }
    m.flags |= 0x2000;
    m.pinvoke = info;
}

// The low two bits hold one code type and bit 4 tells unmanaged from managed, so a later word of
// either group overrides an earlier one: 'native' then 'runtime' leaves 3. Other flags accumulate.
// An unknown word is not consumed; the caller then fails on it when it expects '{'.
void Parser::parse_impl_flags(MethodDef &m)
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
        // Consumed last, since w refers to the text of the peeked token.
        lex_.next();
    }
}

// A number is kept as a code offset and anything else as a label name. Labels are not looked up
// here, so a branch may name one that is defined further down.
CodeRef Parser::label_ref()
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

// Refers to the next instruction to be added. Taken before a block it marks the start, and taken
// after it the exclusive end: a block of three instructions starting at index 5 gives 5 and 8.
CodeRef Parser::index_ref(const MethodDef &m, SrcPos pos)
{
    CodeRef r;
    r.kind = CodeRef::Kind::Index;
    r.index = static_cast<uint32_t>(m.code.size());
    r.pos = pos;
    return r;
}

// End lines and end columns are read to get past them, but not stored. The point belongs to the
// next instruction, whose index is the present size of m.code.
void Parser::parse_line_point(MethodDef &m)
{
    LinePoint point;
    point.instr_index = static_cast<uint32_t>(m.code.size());
    point.line = static_cast<uint32_t>(parse_int_range(0, 0x1FFFFFFF, "line number"));
    if (accept(",")) parse_int();
    if (accept(":")) {
        point.column = static_cast<uint32_t>(parse_int_range(0, 0xFFFF, "column number"));
        if (accept(",")) parse_int();
    }
    if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
        line_file_ = peek().text;
        lex_.next();
    }
    point.file = line_file_;
    // A later point for the same instruction replaces the earlier one.
    if (!m.lines.empty() && m.lines.back().instr_index == point.instr_index)
        m.lines.back() = point;
    else
        m.lines.push_back(point);
}

// Reads items until the matching '}', the opening brace having been consumed by the caller. Nested
// scopes and the blocks of .try come through here again with the same MethodDef, so their code
// lands in one instruction list. The guard bounds that recursion, and the End test stops the loop
// on an unclosed body.
void Parser::parse_method_body(MethodDef &m)
{
    DepthGuard guard(depth_, here());
    while (!accept("}")) {
        if (peek().kind == Tok::End) error_expected("'}'");
        parse_method_item(m);
    }
}

void Parser::parse_method_item(MethodDef &m)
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
    // The ':' is checked before the word is treated as an instruction, so a label may be spelled
    // like an opcode. Labels are shared by the whole method, nested blocks included, and a
    // repeated one is an error.
    if ((t.kind == Tok::Id || t.kind == Tok::SQString) && lex_.peek2().kind == Tok::Punct &&
        lex_.peek2().text == ":") {
        std::string label = lex_.next().text;
        lex_.next();
        if (m.labels.count(label)) fail(pos, "duplicate label '" + label + "'");
        // The label names the next instruction. At the end of the body it equals the instruction
        // count, one past the last instruction.
        m.labels[label] = static_cast<uint32_t>(m.code.size());
        m.label_pos[label] = pos;
        return;
    }
    if (t.kind != Tok::Id) error_expected("an instruction");
    parse_instruction(m);
}

void Parser::parse_method_directive(MethodDef &m)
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
        // Set even for an empty list. Repeated .locals directives add to the same list, and 'init'
        // on one of them holds for the method.
        m.has_locals = true;
        parse_locals(m);
    } else if (d == ".emitbyte") {
        // ECMA-335 II.15.4.1: one raw byte of code, read by nothing else in the assembler.
        static const std::array<OpcodeInfo, 256> raw_bytes = [] {
            std::array<OpcodeInfo, 256> table{};
            for (int b = 0; b < 256; ++b)
                table[b] = {".emitbyte", 0, static_cast<uint8_t>(b), OperandKind::InlineNone};
            return table;
        }();
        Instr ins;
        ins.pos = pos;
        // Instr keeps a pointer to its opcode entry, so the table is static and has one entry per
        // byte value: .emitbyte 0x2A points to entry 42, which has no operand.
        ins.op = &raw_bytes[static_cast<size_t>(parse_int_range(0, 0xFF, "emitbyte"))];
        m.code.push_back(std::move(ins));
    } else if (d == ".zeroinit") {
        m.init_locals = true;
    } else if (d == ".try") {
        parse_try(m, pos);
    } else if (d == ".custom") {
        custom_target_->push_back(parse_custom());
    } else if (d == ".param") {
        if (is_word("type") || is_word("constraint")) {
            // Attributes that follow now go to the generic parameter or constraint, not to the
            // method.
            custom_target_ = parse_generic_param_directive(m.generic_params, pos);
            return;
        }
        expect("[");
        // Number 0 is the return value and the parameters count from 1, so the upper bound is the
        // parameter count itself.
        int64_t n = parse_int_range(0, static_cast<int64_t>(m.sig.params.size()), "parameter number");
        expect("]");
        ParamExtra &extra = m.param_extra[static_cast<uint32_t>(n)];
        if (accept("=")) extra.init = parse_field_init();
        // Following .custom directives describe this parameter until another .param changes the
        // target or the method ends.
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
            // The short form names just the owner and the method, so the overridden signature is
            // copied from this method's own. decl_sig_from_body records that it was not written in
            // the source.
            o.decl.sig = m.sig;
            o.decl.sig.generic_arity = m.sig.generic_arity;
            o.decl_sig_from_body = true;
            o.decl.pos = pos;
        }
        // The method being parsed is the last in its class, so its index is the size minus one.
        o.body_method = static_cast<int>(cls(current_class_).methods.size()) - 1;
        cls(current_class_).overrides.push_back(std::move(o));
    } else if (d == ".data") {
        parse_data();
    } else if (d == ".line") {
        parse_line_point(m);
    } else if (d == ".language") {
        if (peek().kind == Tok::SQString || peek().kind == Tok::QString) {
            lex_.next();
            while (accept(",")) lex_.next();
        }
    } else if (d == ".permission" || d == ".permissionset") {
        m.security.push_back(parse_security(d == ".permissionset"));
    } else {
        fail(pos, "unknown method body directive '" + d + "'");
    }
}

// Each local takes either the next free slot or an explicit one. With two locals declared, [2]
// adds a third, [0] reuses the first, and [3] is an error because it would leave a gap.
void Parser::parse_locals(MethodDef &m)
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
        // Names are looked up by the latest declaration: a reused slot gains another name, and a
        // repeated name moves to the newer slot. The type of a reused slot stays that of its first
        // declaration.
        if (!p.name.empty()) m.local_names[p.name] = index;
    } while (accept(","));
    expect(")");
}

// Reads the protected range once, then one or more handlers, each of which becomes a clause of its
// own with a copy of that range. Both the range and the handlers can be written as blocks or as
// label pairs.
void Parser::parse_try(MethodDef &m, SrcPos pos)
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
        // Starts from base each time, so that a catch type or filter start from the previous
        // handler does not leak into this one.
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
                // A filter block comes directly before its handler, so only its start is recorded.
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
        // Clauses of nested .try blocks were added while their enclosing blocks were being parsed,
        // so inner clauses precede outer ones. The runtime searches the clauses in order and needs
        // the innermost first.
        m.clauses.push_back(std::move(c));
        handlers++;
    }
    if (handlers == 0) error_expected("catch, filter, finally or fault");
}

// The block form takes its bounds from the instruction count before and after the body. The other
// form needs the word 'handler' and two labels or offsets.
void Parser::parse_handler_block(MethodDef &m, ExceptionClause &c)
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

// The opcode's operand kind selects what is read after the name. The instruction is appended after
// its operand has parsed, so one source instruction adds exactly one entry and the indices used by
// labels and blocks stay in step.
void Parser::parse_instruction(MethodDef &m)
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
            // Only the name is stored here; has_var_name tells it from a numeric index in ival.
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
            // UTF-16 needs whole two-byte units, so an odd list gets a zero byte: three bytes
            // become four.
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
        // The words 'method' and 'field' are needed to tell the three kinds of token apart;
        // without either, the operand is read as a type.
        if (accept_word("method")) ins.method = std::make_shared<MethodRef>(parse_method_ref());
        else if (accept_word("field")) ins.field = std::make_shared<FieldRef>(parse_field_ref());
        else ins.type = parse_type_spec();
        break;
    case OperandKind::InlineSwitch:
        expect("(");
        // An empty target list is accepted.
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

// Leaves either exact bits in ival with float_bits set, or a number in rval. Keeping the bits
// avoids a conversion that could alter a NaN.
void Parser::parse_float_operand(Instr &ins, bool is32)
{
    if (accept("(")) {
        std::vector<uint8_t> bytes = lex_.raw_hex_bytes();
        expect(")");
        if (bytes.size() != (is32 ? 4u : 8u)) fail(ins.pos, "wrong number of bytes for a floating-point operand");
        uint64_t bits = 0;
        // The bytes are listed lowest first, so (00 00 80 3F) gives 0x3F800000, which is 1.0 as a
        // float32.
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
        // A bare integer is a number here, so 1 means 1.0, whereas parse_float_value takes an
        // integer as a bit pattern.
        ins.rval = static_cast<double>(parse_int());
        return;
    }
    if (peek().kind != Tok::Float) error_expected("a floating-point number");
    ins.rval = lex_.next().fval;
}

} // namespace ilasm
