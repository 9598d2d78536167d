// Helpers of the vtable-layer tests: the fixture assemblies of il/ loaded through the engine's
// own loader (on the type-system tests' loading fixture), classes by name, constructed classes,
// methods by name, and vtables read back slot by slot as "Class::Method" names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"
#include "metadata/il-typesys/typesys-fixture.h"

namespace vt_test {

using Names = std::vector<std::string>;

// The image of a fixture assembly ("VtFix", "VtBad", "VtRaw", "VtLib", ...), loaded once.
VornImage *image(const char *assembly);
// A class by assembly, namespace and name; nested classes as "Outer/Inner".
VornClass *cls(const char *assembly, const char *name_space, const char *name);
VornClass *fix(const char *name_space, const char *name); // in VtFix
VornClass *core(const char *name_space, const char *name); // in the core library

// The instance of a generic definition over the argument classes.
VornClass *instance(VornClass *definition, std::initializer_list<VornClass *> args);
VornClass *array_of(VornClass *element, int rank = 1);
// The class of the k-th type parameter of a generic definition.
VornClass *type_param(VornClass *definition, int k);

// The method of klass with that name (any parameter count), failing the test when missing.
VornMethod *method_named(VornClass *klass, const char *name);

// Initialises the class and sets up its vtable; answers the class.
VornClass *ready(VornClass *klass);
// The vtable, slot by slot: "Class::Method", or "-" for an empty slot.
Names slot_names(VornClass *klass);
// The names of System.Object's vtable.
Names object_slots();
Names concat(Names a, const Names &b);
// The class's failure message, or "" when it has none.
std::string failure(VornClass *klass);

} // namespace vt_test
