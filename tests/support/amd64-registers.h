// The x86-64 general registers by their short names, numbered as the engine numbers them in its
// register record (utils/threads/vorn-context.h): the names tests use to spell out expected instructions
// and register records. A test brings them in with `using namespace amd64_regs;`.
#pragma once

#include "utils/threads/vorn-context.h"

namespace amd64_regs {

constexpr int RAX = VORN_AMD64_RAX, RCX = VORN_AMD64_RCX, RDX = VORN_AMD64_RDX, RBX = VORN_AMD64_RBX,
              RSP = VORN_AMD64_RSP, RBP = VORN_AMD64_RBP, RSI = VORN_AMD64_RSI, RDI = VORN_AMD64_RDI,
              R8 = VORN_AMD64_R8, R9 = VORN_AMD64_R9, R10 = VORN_AMD64_R10, R11 = VORN_AMD64_R11,
              R12 = VORN_AMD64_R12, R13 = VORN_AMD64_R13, R14 = VORN_AMD64_R14, R15 = VORN_AMD64_R15,
              RIP = VORN_AMD64_RIP;

} // namespace amd64_regs
