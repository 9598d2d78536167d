// Helpers shared by the assembler tests: assembling text in-process and reading files.
#pragma once

#include "image-reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ilasm_test {

struct Assembled {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string diagnostic;
    Image image;
};

// Assembles `source` (file name "test.il"); on success the image is parsed as well.
Assembled assemble_text(const std::string &source, bool dll = true, bool pe32 = false);

std::vector<uint8_t> read_file_bytes(const std::string &path);

// Runs a shell command with a time limit; returns its exit status and captured output.
int run_command(const std::string &command, std::string &output);

} // namespace ilasm_test
