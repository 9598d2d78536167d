// Tokeniser of ILAsm source. Several input files are read as one stream (each keeps its
// own name for positions). Dotted names such as System.Object or ldc.i4.s are one token;
// a token beginning with '.' and a letter is a directive (.class, .ctor). Hex byte lists
// (bytearray, .custom blobs) are read in a raw mode the parser asks for explicitly.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm {

enum class Tok : uint8_t { End, Id, Directive, QString, SQString, Int, Float, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;   // identifier/directive/punctuation text, or the decoded string
    int64_t ival = 0;
    double fval = 0;
    SrcPos pos;
};

struct SourceFile {
    std::string name;
    std::string text;
};

class Lexer {
public:
    explicit Lexer(const std::vector<SourceFile> &files);

    const Token &peek();
    const Token &peek2();   // the token after peek()
    Token next();
    // Reads hex byte pairs up to (not including) the closing ')'. No token may be peeked.
    std::vector<uint8_t> raw_hex_bytes();
    SrcPos position() const;

private:
    Token scan();
    void skip_space();
    bool at_end() const;
    char cur() const;
    char ahead(size_t n) const;
    void advance();
    Token scan_number(SrcPos pos);
    Token scan_string(SrcPos pos, char quote);
    Token scan_name(SrcPos pos);

    const std::vector<SourceFile> &files_;
    uint32_t file_ = 0;
    size_t offset_ = 0;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
    Token look_[2];
    int looked_ = 0;
};

} // namespace ilasm
