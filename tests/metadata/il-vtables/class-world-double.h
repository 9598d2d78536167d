// A small world of hand-built classes for the interface, vtable, initialisation, assignability
// and access tests, and the double of the type-system services those Parts call (method set-up,
// interfaces, inflation, signatures, the loader lock, names, the table of core classes). Classes
// are plain records built by the helpers below; generic instances are interned per definition
// and argument classes; inflation substitutes class type parameters. Records are leaked on
// purpose: classes, methods and interface ids live for the whole test process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "metadata/class-internals.h"

struct VornAssembly;

namespace world {

// Method attribute shorthands.
enum : uint16_t {
    M_PRIVATE = 0x1,
    M_FAMILY = 0x4,
    M_ASSEM = 0x3,
    M_PUBLIC = 0x6,
    M_STATIC = 0x10,
    M_FINAL = 0x20,
    M_VIRTUAL = 0x40,
    M_NEWSLOT = 0x100,
    M_ABSTRACT = 0x400,
    M_SPECIAL = 0x800,
    M_RTSPECIAL = 0x1000,
};
// Type attribute shorthands.
enum : uint32_t {
    T_PUBLIC = 0x1,
    T_NESTED_PUBLIC = 0x2,
    T_NESTED_PRIVATE = 0x3,
    T_NESTED_FAMILY = 0x4,
    T_INTERFACE = 0x20,
    T_ABSTRACT = 0x80,
    T_SEALED = 0x100,
};

struct Core {
    VornImage *image;
    VornClass *object, *valuetype, *enum_class, *int32, *uint32, *int64, *intptr, *boolean, *byte, *string,
        *array, *delegate;
    VornClass *nullable;                                  // Nullable`1
    VornClass *ienumerable, *icollection, *ilist, *ienumerator, *ireadonlylist; // generic definitions
    VornClass *icomparer;                                 // contravariant IComparer`1 (test library)
    VornClass *ienumerable_covariant;                     // covariant IEnumerable`1 stands in for variance
};

// The core classes (built once per process) and vorn_defaults filled from them.
Core &core();

// Zeroed memory that lives for the whole process (never reported as leaked).
void *alloc0(size_t size);

VornImage *new_image(const char *assembly_name, const char *public_key_token = "");
VornAssembly *assembly_of(VornImage *image);

// A method record; ret and params default to void / none. hasthis unless static.
VornMethod *method(const char *name, uint16_t flags, VornType *ret = nullptr, std::vector<VornType *> params = {});

// A TypeDef-like class. Methods and interfaces are attached in order; interface methods get
// slots numbered in declaration order among the virtual ones.
VornClass *def(VornImage *image, const char *name_space, const char *name, VornClass *parent, uint32_t flags,
               std::vector<VornMethod *> methods = {}, std::vector<VornClass *> interfaces = {});
VornClass *iface(VornImage *image, const char *name_space, const char *name, std::vector<VornMethod *> methods = {},
                 std::vector<VornClass *> interfaces = {});
VornClass *value_type(VornImage *image, const char *name_space, const char *name, std::vector<VornMethod *> methods = {},
                      std::vector<VornClass *> interfaces = {});
VornClass *enum_of(VornImage *image, const char *name, VornClass *underlying);
void nest(VornClass *inner, VornClass *outer);

// A generic definition with the given variances (0 none, 1 covariant, 2 contravariant) and
// special-constraint flags per parameter; its parent and interfaces may mention var(k).
VornClass *gtd(VornImage *image, const char *name_space, const char *name, std::vector<uint16_t> param_flags,
               VornClass *parent, uint32_t flags, std::vector<VornMethod *> methods = {},
               std::vector<VornClass *> interfaces = {});
// The k-th type parameter of a definition, as a class.
VornClass *var(VornClass *definition, int k);
// Sets the constraint classes of a type parameter.
void constrain(VornClass *param, std::vector<VornClass *> constraints);
// The interned instance of a definition over argument classes.
VornClass *inst(VornClass *definition, std::vector<VornClass *> args);
VornClass *szarray(VornClass *element);
VornClass *md_array(VornClass *element, int rank);
VornClass *pointer_to(VornClass *element);

// Gives the class a TypeDef token and the {declaration, implementation} pairs its MethodImpl
// rows would hold; the overrides lookup answers them for that token.
void set_method_impls(VornClass *klass, std::vector<std::pair<VornMethod *, VornMethod *>> pairs);

// Names of a vtable, slot by slot: "Class::Method" or "-" for an empty slot.
std::vector<std::string> vtable_names(VornClass *klass);
std::string failure_message(VornClass *klass);

} // namespace world
