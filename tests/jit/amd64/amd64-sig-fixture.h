// Signatures for the placement tests, built by hand over primitive types and the struct types of
// the IL fixture (loaded once with our core library). Built signatures live until the process
// ends. The fixture loads through the default load context of the engine that
// whole-engine/amd64-sig-engine-start.cpp starts in each binary linking this file.
#pragma once

#include <cstdint>
#include <vector>

#include "metadata/types/method-signature.h"

struct VornImage;

namespace amd64_sig {

enum : uint32_t { SIG_HASTHIS = 1, SIG_PINVOKE = 2, SIG_VARARG = 4 };

// Loads the core library and the fixture once; false when either fails to load.
bool prepare();
// The fixture's image with the core library loaded beside it, null when either fails to load;
// defined by the binary's start-up file, called once by prepare().
VornImage *load_fixture_image();
// A data-less type of a primitive kind.
VornType *prim(uint8_t kind);
// The by-value type of struct CI.<name> of the fixture.
VornType *fixture(const char *name);
// Method `name` of class CI.<klass> of the fixture.
VornMethod *fixture_method(const char *klass, const char *name);
VornMethodSignature *sig(VornType *ret, const std::vector<VornType *> &params, uint32_t flags = 0,
                         int sentinelpos = -1);

// C++ mirrors of fixture structs that several tests pass or read back, in their native layouts.
struct DL { double a; int64_t b; bool operator==(const DL &) const = default; };
struct DF { double a; float b; bool operator==(const DF &) const = default; };
struct LL { int64_t a, b; bool operator==(const LL &) const = default; };
struct S24 { int64_t a, b, c; bool operator==(const S24 &) const = default; };

} // namespace amd64_sig
