// Fuzz target of the layers past the image reader: the input is a whole image, opened from memory
// as an assembly of the default load context of the whole engine, started as the host starts it;
// its MemberRef and MethodSpec rows are resolved and its methods compiled by the whole JIT
// pipeline (tests/jit/import/image-exercise.h). Seeds are programs of tests/programs, so
// mutations of their MemberRef, MethodSpec and method RVA cells reach the loader, the importer's
// token resolution and the method header reader with everything around them intact. Images stay
// open (classes made from them may be cached), so each input gets a name of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../engine-start.h"
#include "jit/import/image-exercise.h"
#include "support/load-image.h"

// Set-up records, images and the classes made from them live as long as the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:*\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The core library stands as the entry assembly: inputs are loaded from memory.
    fuzz_engine::start(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
    static int counter;
    if (size > (1u << 22))
        return 0;
    std::string name = "fuzz-jit-image-" + std::to_string(counter++);
    if (VornImage *image = test_host_start::load_image_from_memory(data, static_cast<uint32_t>(size), name))
        import_test::exercise_image(image);
    return 0;
}
