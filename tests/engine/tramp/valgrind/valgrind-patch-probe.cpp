// A near call rewritten while the code runs under Valgrind: a small function calls one target
// until Valgrind has translated it, its call is patched to another target, and the next call
// must reach the new one. Valgrind run with --smc-check=none keeps using translations of code it
// has seen, so only the patcher's request to drop them makes the new target visible. Exit 0 when
// the new target is reached; the test runs this program under Valgrind.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/trampolines/trampolines-amd64.h"

namespace {

// The call's displacement must be 4-byte aligned for the patcher's single store: the function
// starts at 35 (the patcher also reads the 14 bytes before the call's end).
constexpr int kStart = 35, kTargetA = 64, kTargetB = 96;

// mov eax, value; ret
void write_return(uint8_t *at, int32_t value)
{
    at[0] = 0xB8;
    memcpy(at + 1, &value, 4);
    at[5] = 0xC3;
}

}  // namespace

int main()
{
    auto *code = static_cast<uint8_t *>(
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (code == MAP_FAILED)
        return 2;
    // call target A; ret
    uint8_t *function = code + kStart;
    function[0] = 0xE8;
    int32_t rel = kTargetA - (kStart + 5);
    memcpy(function + 1, &rel, 4);
    function[5] = 0xC3;
    write_return(code + kTargetA, 1);
    write_return(code + kTargetB, 2);
    auto run = reinterpret_cast<int (*)(void)>(function);
    int sum = 0;
    for (int i = 0; i < 1000; i++)
        sum += run();
    if (sum != 1000)
        return 3;
    vorn_arch_patch_callsite(function, function + 5, code + kTargetB);
    int after = run();
    printf("after the patch the call reached target %d\n", after);
    return after == 2 ? 0 : 1;
}
