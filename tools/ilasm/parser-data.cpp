// The parser's constants (field initialisers), .data items and custom attributes. A constant
// must fit its type and a float literal its range, or it is an error at its position.
#include "parser-internal.h"

namespace ilasm {

// Appends the low n bytes of v, lowest first, and drops the rest: v = 0x0102 with n = 2 adds 02
// 01. Negative constants arrive cast to uint64_t, so -1 with n = 1 adds FF. n must stay at or
// below 8, since shifting a 64-bit value by 64 or more is undefined.
void Parser::put_le(std::vector<uint8_t> &out, uint64_t v, int n)
{
    for (int i = 0; i < n; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A Float token is returned as a value, but an integer is taken as the raw bit pattern, so
// float32(0x3F800000) means 1.0. In that case the return value is a meaningless 0. Without
// bits_given, bits is left untouched and the caller must encode the value itself.
double Parser::parse_float_value(bool is32, bool &bits_given, uint64_t &bits)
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

// The string, nullref and bytearray forms return early; the remaining types share the parentheses
// handled at the end.
Constant Parser::parse_field_init()
{
    SrcPos pos = here();
    Constant c;
    if (peek().kind == Tok::QString) {
        c.type = 0x0E;
        // No terminator is added, unlike a char item in .data: "AB" gives 41 00 42 00.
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
    // Joins the two words into one table key, so "unsigned int32" is looked up as "uint32". A pair
    // such as "unsigned float32" becomes "ufloat32" and is rejected as unknown.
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
        // The table's size drives both the range check and the number of bytes written, so
        // int16(258) yields 02 01.
        put_le(c.value, static_cast<uint64_t>(parse_sized_int(it->second.second, w)), it->second.second);
    }
    expect(")");
    return c;
}

CustomAttr Parser::parse_custom()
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
            // A quoted blob keeps the string's bytes as they are, with no UTF-16 conversion.
            // Without '=' the blob stays empty.
            ca.blob = std::vector<uint8_t>(s.begin(), s.end());
        } else {
            error_expected("'(' and a byte list");
        }
    }
    return ca;
}

void Parser::parse_data()
{
    accept_word("tls");
    SrcPos pos = here();
    // A label and an item can both begin with an identifier, so the '=' after it decides before
    // anything is consumed.
    if ((peek().kind == Tok::Id || peek().kind == Tok::SQString) && lex_.peek2().kind == Tok::Punct &&
        lex_.peek2().text == "=") {
        std::string label = parse_id();
        expect("=");
        if (prog_.data_labels.count(label)) fail(pos, "duplicate data label '" + label + "'");
        // Recorded before the items are appended, so the label is the offset of their first byte.
        // Nothing is padded: after a lone int8 item the next label is 1.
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
    // Also covers char and bytearray items, which return before the size check in parse_data_item.
    if (prog_.data.size() > 0x10000000) fail(pos, "data too large");
}

void Parser::parse_data_item()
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
        // Two zero bytes end the string as one UTF-16 unit.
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
    // Stays zero when no value is given, so "int32[4]" reserves 16 zero bytes.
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
    // int16(1)[3] appends 01 00 three times; a count of 0 appends nothing, though a label before
    // it is still defined.
    for (int64_t i = 0; i < count; i++) put_le(out, bits, size);
    if (out.size() > 0x10000000) fail(pos, "data too large");
}

} // namespace ilasm
