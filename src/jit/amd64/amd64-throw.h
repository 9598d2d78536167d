// The code and data placed after a method's body: stubs that raise the core library's own
// exceptions for the conditional-exception branches (`EXC` patches), shared per exception class
// for the first 16 classes, and the 16-byte aligned float, vector and card-table constants that
// instructions address relative to rip. Each consumed patch request is resolved here; every
// other request stays for the driver's patch resolution.
#pragma once

struct VornCfg;

// Most exception classes one method remembers for sharing; a later class gets a full stub that no
// later request shares.
constexpr int AMD64_MAX_SHARED_THROW_STUBS = 16;

void vorn_arch_emit_exceptions(VornCfg *cfg);
