// Shared set-up of the signature-layer tests on the engine's own type system: the core library
// and the IL fixture TypesFix loaded through the assembly loader into the default context, the
// classes of TypesFix named by their TypeDef tokens and the core-library classes its TypeRef
// rows name, further contexts with their own copy of the TypesOther fixture, images built byte
// by byte and loaded as assemblies, and helpers that parse byte strings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-signature.h"
#include "support/pe-image-builder.h"

namespace types_test {

using Bytes = std::vector<uint8_t>;

// TypeDef tokens of TypesFix (il/types-fix.il).
constexpr uint32_t kClassToken = 0x02000002;  // Tests.Widget, a class
constexpr uint32_t kStructToken = 0x02000003; // Tests.Point, a 12-byte struct aligned to 4
constexpr uint32_t kListToken = 0x02000004;   // Tests.List`1, a generic class
constexpr uint32_t kPairToken = 0x02000005;   // Tests.Pair`2, a generic 16-byte struct aligned to 8
constexpr uint32_t kColorToken = 0x02000006;  // Tests.Color, an enum over uint16

// TypeRef tokens of TypesFix, all of the core library.
constexpr uint32_t kObjectRef = 0x01000001;
constexpr uint32_t kValueTypeRef = 0x01000002;
constexpr uint32_t kStdcallRef = 0x01000003;  // System.Runtime.CompilerServices.CallConvStdcall
constexpr uint32_t kSuppressRef = 0x01000004; // ...CallConvSuppressGCTransition
constexpr uint32_t kCdeclRef = 0x01000005;    // ...CallConvCdecl
constexpr uint32_t kStringRef = 0x01000006;   // System.String
constexpr uint32_t kMissingRef = 0x01000007;  // System.Missing, which the core library lacks
constexpr uint32_t kTypeRefRows = 8;          // the last is System.Enum

// The compressed TypeDefOrRef coded index of a TypeDef or TypeRef row (rows below 32).
inline uint8_t typedef_index(uint32_t token) { return static_cast<uint8_t>((token & 0xffffff) << 2); }
inline uint8_t typeref_index(uint32_t token) { return static_cast<uint8_t>(((token & 0xffffff) << 2) | 1); }

struct Images {
    VornImage *corlib;
    VornImage *image; // TypesFix in the default context
    VornClass *widget, *point, *list, *pair, *color;
};

// Loaded once per process; fails the test when something is missing.
const Images &images();
// The file name of TypesFix's image, as bad-image messages name it.
std::string image_name();
// Replaces each "{image}" in text by image_name().
std::string on_image(std::string text);

// A new load context; a collectible one is marked so as the managed side marks the contexts it
// creates for collectible assemblies.
VornAssemblyLoadContext *new_context(bool collectible);
// The image of TypesOther in the given context (loaded on first request) and its Other.Thing.
VornImage *other_image(VornAssemblyLoadContext *alc);
VornClass *other_thing(VornAssemblyLoadContext *alc);
// An image opened from bytes in no load context.
VornImage *loose_image();
// TypeRef rows 1 and 2, both in the core library (AssemblyRef 1): System.Object, and
// System.Missing, which it lacks.
void add_core_typerefs(pe_builder::TablesSpec &tables, pe_builder::Heaps &heaps);
// The bytes of an assembly named name from the given tables and heaps, to which this adds the
// Module row, the Assembly row and AssemblyRef row 1 naming the core library.
Bytes assembly_image(pe_builder::TablesSpec tables, pe_builder::Heaps heaps, const char *name);
// Built image bytes (with an Assembly row) loaded as an assembly into the default context from a
// file of the given name, which is removed again; its AssemblyRefs resolve like TypesFix's.
VornImage *load_built_assembly(const Bytes &bytes, const std::string &file_name);

// Counts the foundation log lines holding a text, while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    int count_containing(const std::string &text) const;

private:
    static void handler(const char *domain, uint32_t level, const char *message, void *self);
    GLogFunc previous_;
    std::vector<std::string> lines_;
};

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

// The MethodDef token of the first method of image named name, or 0.
uint32_t method_token(VornImage *image, const char *name);
// The generic container of a generic method of Tests.List`1 ("One", "Other": one parameter;
// "Two": two), read from TypesFix's GenericParam rows with the given parent container.
VornGenericContainer *method_container(const char *method, VornGenericContainer *parent);

} // namespace types_test
