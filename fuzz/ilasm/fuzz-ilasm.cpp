// Feeds one input to the assembler as a single source file, as a DLL and as an EXE.
#include "assembler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024) return 0;  // larger inputs only slow the search down
    std::vector<ilasm::SourceFile> files{{"fuzz.il", std::string(reinterpret_cast<const char *>(data), size)}};
    for (bool dll : {true, false}) {
        ilasm::AssembleOptions options;
        options.dll = dll;
        options.pe32 = !dll;
        std::vector<uint8_t> image;
        std::string diagnostic;
        ilasm::assemble(files, options, image, diagnostic);
    }
    return 0;
}
