// The assembler's entry point for programs and tests: ILAsm source in, PE image bytes
// out. Output is deterministic: the timestamp is 0 and the module's MVID is derived from
// a hash of the image itself.
#pragma once

#include "lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm {

struct AssembleOptions {
    bool dll = true;
    bool pe32 = false;
    std::string output_name = "out.dll";  // module name when the source declares none
};

// On success fills `image` and returns true; on failure returns false with `diagnostic`
// set to "file:line:column: error: message".
bool assemble(const std::vector<SourceFile> &files, const AssembleOptions &options, std::vector<uint8_t> &image,
              std::string &diagnostic);

} // namespace ilasm
