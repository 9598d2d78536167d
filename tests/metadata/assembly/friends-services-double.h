// Test double of the type-system and custom-attribute services the friend and JIT-optimizer
// answers use. See friends-services-double.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/custom-attrs.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"

namespace friends_double {

struct FakeClass {
    const char *name;
    const char *name_space;
    VornImage *image;
    bool is_enum;
};

struct Attr {
    VornMethod *ctor;
    std::vector<uint8_t> blob;
};

VornClass *as_class(FakeClass *klass);
// A constructor of the class with the given parameter types, kept until the process ends.
VornMethod *new_ctor(FakeClass *klass, std::vector<VornType *> params);

void set_attributes(std::vector<Attr> attrs);
void set_corlib(VornImage *image);
int lists_freed();

} // namespace friends_double
