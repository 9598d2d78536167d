// Test double of the type system, runtime-core and load-context services that the signature,
// generic-instance and type-identity layer uses (metadata/type-system-services.h). Classes are
// plain records the tests build: a name, an image, a kind, own by-value and by-reference
// types, value size, enum base type, generic container or generic class. Class tokens resolve
// through a per-image table; classes of builtin kinds, arrays, pointers, generic parameters
// and generic instances are made on demand, as the type system would. Load contexts carry
// their own memory manager, a collectible flag and the list of shared managers.
#pragma once

#include <cstdint>
#include <string>

#include "metadata/generic-inst.h"
#include "metadata/metadata-types.h"

struct VornAssemblyLoadContext;
struct VornMemManager;

namespace types_double {

enum Kind : uint8_t { DEF = 1, GTD = 2, GINST = 3, GPARAM = 4, ARRAY = 5, POINTER = 6 };

struct FakeClass {
    VornType byval_arg;
    VornType this_arg;
    VornImage *image = nullptr;
    std::string name_space;
    std::string name;
    Kind kind = DEF;
    bool valuetype = false;
    bool enumtype = false;
    bool wastypebuilder = false;
    VornClass *element_class = nullptr;
    VornType *enum_basetype = nullptr;
    int32_t value_size = 0;
    uint32_t min_align = 1;
    uint32_t interface_id = 0;
    VornGenericContainer *container = nullptr; // GTD
    VornType canonical_inst{};                 // GTD
    VornGenericClass *generic_class = nullptr; // GINST
};

VornClass *as_class(FakeClass *klass);
FakeClass *as_fake(VornClass *klass);

// A class of the given kind (CLASS, VALUETYPE, or a builtin kind such as STRING or I4) named
// by a token of image; the token resolves to it until reset().
FakeClass *add_class(VornImage *image, uint32_t token, const std::string &name_space, const std::string &name,
                     uint8_t type_kind);
// A struct of the given value size and alignment.
FakeClass *add_struct(VornImage *image, uint32_t token, const std::string &name, int32_t size, uint32_t align);
// An enum over the given builtin kind.
FakeClass *add_enum(VornImage *image, uint32_t token, const std::string &name, uint8_t base_kind);
// A generic type definition with n type parameters (its container and canonical instance).
FakeClass *add_generic_definition(VornImage *image, uint32_t token, const std::string &name, int n,
                                  bool valuetype = false);
// A token of another image that names an existing class (a reference to it).
void alias_class(VornImage *image, uint32_t token, FakeClass *klass);
// Tokens that fail with a type-load error.
void fail_token(VornImage *image, uint32_t token);
// Consulted for a token that no class was added for; its answer (NULL: absent) is kept.
typedef FakeClass *(*TokenResolver)(VornImage *image, uint32_t token);
void set_token_resolver(TokenResolver resolver);

// A bare image with a pool, in the given load context (NULL: none).
VornImage *new_image(const char *name, VornAssemblyLoadContext *alc);
void set_corlib(VornImage *image);

VornAssemblyLoadContext *new_alc(bool collectible);
VornAssemblyLoadContext *default_alc();
int unloaded_interface_ids();

// Drops class tables (classes are leaked on purpose: interned records may point at them).
void reset();

} // namespace types_double
