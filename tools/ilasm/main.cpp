// vorn-ilasm: assembles ILAsm source files into a PE/CLI image.
//   vorn-ilasm [--dll|--exe] [--pe32] -o OUT IN.il...
// Several inputs are read as one source. Exit status 0 on success, 1 on any error.
#include "assembler.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads every named input into memory, assembles them together and writes the finished image.
// Nothing touches the output path until the assembler has succeeded, so a failed assembly leaves
// an older image in place. A usage or input error ends the run before assembly starts.
static const char usage_text[] =
    "usage: vorn-ilasm [--dll|--exe] [--pe32] -o OUT IN.il...\n"
    "  --dll    write a library (the default)\n"
    "  --exe    write an executable; one method must be marked .entrypoint\n"
    "  --pe32   write a PE32 image instead of PE32+\n"
    "  -o OUT   the image to write\n"
    "Several inputs are assembled as one source.\n";

static int usage()
{
    std::fputs(usage_text, stderr);
    return 1;
}

// Binary mode keeps the bytes as they are, so line ends and byte order marks reach the lexer. The
// text counts only when the result is true.
static bool read_file(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int main(int argc, char **argv)
{
    ilasm::AssembleOptions options;
    std::string output;
    std::vector<std::string> inputs;
    // Switches may stand anywhere among the inputs, and a later one overrides an earlier. A final
    // -o with no value falls through to the usage error.
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (arg == "--dll") options.dll = true;
        else if (arg == "--exe") options.dll = false;
        else if (arg == "--pe32") options.pe32 = true;
        else if (arg == "-o" && i + 1 < argc) output = argv[++i];
        else if (!arg.empty() && arg[0] == '-') return usage();
        else inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) return usage();

    std::vector<ilasm::SourceFile> files;
    for (const std::string &path : inputs) {
        ilasm::SourceFile f;
        f.name = path;
        if (!read_file(path, f.text)) {
            std::fprintf(stderr, "%s: error: cannot read file\n", path.c_str());
            return 1;
        }
        files.push_back(std::move(f));
    }
    // Only the file name is passed on, so the directory given to -o does not reach the assembler.
    options.output_name = std::filesystem::path(output).filename().string();
    std::vector<uint8_t> image;
    std::string diagnostic;
    if (!ilasm::assemble(files, options, image, diagnostic)) {
        std::fprintf(stderr, "%s\n", diagnostic.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer, so a write error that shows only then still counts in the test
    // below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: error: cannot write file\n", output.c_str());
        return 1;
    }
    return 0;
}
