// Shared set-up of the signature-layer tests: the builtin table, a core-library image, a test
// image in the default load context with a few classes, and helpers that parse byte strings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/generic-inst.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"
#include "eglib/glib.h"
#include "metadata/type-signature.h"
#include "metadata/type-system-services.h"
#include "type-system-double.h"

namespace types_test {

using Bytes = std::vector<uint8_t>;

// TypeDef tokens of the classes every test image has.
constexpr uint32_t kClassToken = 0x02000001;  // Tests.Widget, a class
constexpr uint32_t kStructToken = 0x02000002; // Tests.Point, a 12-byte struct aligned to 4
constexpr uint32_t kStringToken = 0x02000003; // System.String
constexpr uint32_t kListToken = 0x02000004;   // Tests.List`1, a generic class
constexpr uint32_t kPairToken = 0x02000005;   // Tests.Pair`2, a generic struct

// The compressed TypeDefOrRef coded index of a TypeDef row.
inline uint8_t typedef_index(uint32_t token) { return static_cast<uint8_t>((token & 0xffffff) << 2); }

struct Images {
    VornImage *corlib;
    VornImage *image;
    types_double::FakeClass *list;
    types_double::FakeClass *pair;
};

// Built once per process.
const Images &images();

// A fresh error record that cleans itself up.
struct Error {
    VornError error;
    Error() { error_init(&error); }
    ~Error() { vorn_error_cleanup(&error); }
    VornError *get() { return &error; }
    bool ok() const { return is_ok(&error); }
    int code() { return vorn_error_get_error_code(&error); }
    std::string message()
    {
        const char *m = vorn_error_get_message(&error);
        return m ? m : "";
    }
};

VornType *parse(const Bytes &bytes, VornError *error, bool transient = false, VornGenericContainer *container = nullptr,
                VornImage *image = nullptr);
VornMethodSignature *parse_method(const Bytes &bytes, VornError *error, VornGenericContainer *container = nullptr);

// A method container of n parameters inside the given class container (may be NULL).
VornGenericContainer *method_container(int n, VornGenericContainer *parent, types_double::FakeClass *owner);

} // namespace types_test
