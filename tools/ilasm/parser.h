// Recursive-descent parser of ILAsm source into a Program. Syntax errors are raised as
// AsmError at the offending token. Nesting (classes, scope blocks, types) is bounded so
// hostile input cannot exhaust the stack.
#pragma once

#include "lexer.h"
#include "module.h"

namespace ilasm {

// Parses the files (one stream) into `program`. Throws AsmError.
void parse_program(const std::vector<SourceFile> &files, Program &program);

// UTF-8 text to UTF-16LE bytes (invalid sequences become U+FFFD).
std::vector<uint8_t> utf8_to_utf16le(const std::string &text);

} // namespace ilasm
