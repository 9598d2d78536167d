// Assembler throughput: the core library (which must assemble well under a second) and a
// generated program of many small classes and methods.
#include "assembler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Directory iteration has no defined order, so the files are sorted by name to hand the assembler
// the same input on every run. A directory that can't be opened sets ec instead of throwing and
// leaves the list empty, which BM_AssembleCoreLibrary turns into an error.
std::vector<ilasm::SourceFile> corelib_sources()
{
    std::vector<ilasm::SourceFile> files;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(VORN_CORELIB_SOURCE_DIR, ec)) {
        if (entry.path().extension() != ".il") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().string(), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    return files;
}

std::string generated_program(int classes, int methods)
{
    std::string src = ".assembly extern System.Private.CoreLib { }\n.assembly Big { }\n";
    for (int c = 0; c < classes; c++) {
        std::string name = "C" + std::to_string(c);
        src += ".class public auto ansi " + name + " extends [System.Private.CoreLib]System.Object {\n";
        src += "  .field private int32 value\n";
        for (int m = 0; m < methods; m++) {
            // Each body stores value + a in the local and counts it down; dup leaves one copy for
            // stloc.0 and one for brtrue.s, so the stack is empty again at the loop's end. The
            // label Loop recurs in every method, so it has to be resolved per method.
            src += "  .method public hidebysig instance int32 M" + std::to_string(m) + "(int32 a, string b) cil managed {\n"
                   "    .locals init (int32 i)\n    ldarg.0\n    ldfld int32 " + name + "::value\n    ldarg.1\n    add\n"
                   "    stloc.0\n  Loop:\n    ldloc.0\n    ldc.i4.1\n    sub\n    dup\n    stloc.0\n    brtrue.s Loop\n"
                   "    ldstr \"text\"\n    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()\n"
                   "    ret\n  }\n";
        }
        src += "}\n";
    }
    return src;
}

void run(benchmark::State &state, const std::vector<ilasm::SourceFile> &files)
{
    ilasm::AssembleOptions options;
    size_t bytes = 0;
    for (const auto &f : files) bytes += f.text.size();
    for (auto _ : state) {
        // Declared inside the loop so each iteration starts from empty outputs; growing and
        // releasing the image is therefore part of the measured time.
        std::vector<uint8_t> image;
        std::string diagnostic;
        if (!ilasm::assemble(files, options, image, diagnostic)) {
            state.SkipWithError(diagnostic.c_str());
            return;
        }
        benchmark::DoNotOptimize(image.data());
    }
    // Throughput counts bytes of IL source text, not of the image produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_AssembleCoreLibrary(benchmark::State &state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the files are read once, outside the timed loop.
    static const std::vector<ilasm::SourceFile> files = corelib_sources();
    if (files.empty()) {
        state.SkipWithError("core library sources not found");
        return;
    }
    run(state, files);
}
BENCHMARK(BM_AssembleCoreLibrary)->Unit(benchmark::kMillisecond);

void BM_AssembleGenerated(benchmark::State &state)
{
    // 1000 classes of 10 methods give 10,000 method bodies.
    static const std::vector<ilasm::SourceFile> files{{"big.il", generated_program(1000, 10)}};
    run(state, files);
}
BENCHMARK(BM_AssembleGenerated)->Unit(benchmark::kMillisecond);

} // namespace
