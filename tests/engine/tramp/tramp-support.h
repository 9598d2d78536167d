// Caller stubs for running emitted trampolines from C++: each stub is called like a C function,
// keeps the System V alignment, and calls its target through one patchable call form whose
// return address the test can inspect.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/trampolines/trampolines-amd64.h"

namespace tramp_test {

// Six integer and eight floating-point arguments, one integer result.
using Fn = uint64_t (*)(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, double, double, double, double,
                        double, double, double, double);

struct CallerStub {
    uint8_t *entry;
    uint8_t *ret;  // the return address of its call
};

// sub rsp, 8; call rel32 (displacement 4-byte aligned); add rsp, 8; ret.
CallerStub emit_near_caller(void *target);
// The same through mov r11, imm64 (8-byte aligned); call r11.
CallerStub emit_absolute_caller(void *target);
// Through the receiver's vtable: mov r10, imm64 r10_value; mov rax, [rdi]; call [rax + offset]
// (the call's return address is `ret`).
CallerStub emit_slot_caller(int32_t offset, void *r10_value);
// Code that records rdi and the word on top of the stack, then returns rdi to that address.
uint8_t *emit_rethrow_recorder(uint64_t *record);
// mov rax, r10; ret.
uint8_t *emit_return_r10(void);
// mov r10, imm64 record; jmp target.
uint8_t *emit_load_r10_and_jump(void *record, void *target);

// The n bytes at p, for comparing emitted code with the expected encoding.
inline std::vector<uint8_t> bytes(const uint8_t *p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// Starts the whole engine once per process as the host starts it, and attaches the calling thread
// (GC-unsafe from then on), for tests that create runtime objects or read core classes. A thread
// other than the first ends with test_host_start::leave_managed_thread().
void start_runtime();

// The value every test target computes from its arguments.
uint64_t mix(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, double x0, double x1,
             double x2, double x3, double x4, double x5, double x6, double x7);
uint64_t target_fn(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, double x0,
                   double x1, double x2, double x3, double x4, double x5, double x6, double x7);

} // namespace tramp_test
