// Assembler test helpers.
#include "ilasm-test-support.h"

#include "assembler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace ilasm_test {

// Assembles a string in-process and parses the result, reads whole files, and runs shell commands.
// Test ok before using the image: it is filled in just when assembly succeeds.
Assembled assemble_text(const std::string &source, bool dll, bool pe32)
{
    Assembled a;
    ilasm::AssembleOptions options;
    options.dll = dll;
    options.pe32 = pe32;
    options.output_name = dll ? "test.dll" : "test.exe";
    a.ok = ilasm::assemble({{"test.il", source}}, options, a.bytes, a.diagnostic);
    if (a.ok) a.image = read_image(a.bytes);
    return a;
}

std::vector<uint8_t> read_file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int run_command(const std::string &command, std::string &output)
{
    std::string bounded = "timeout 60 " + command + " 2>&1";
    FILE *pipe = popen(bounded.c_str(), "r");
    // This early return leaves the caller's output as it was.
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    output.clear();
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    // A timeout shows up as 124, the exit status of the timeout tool, while -1 means the shell did
    // not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace ilasm_test
