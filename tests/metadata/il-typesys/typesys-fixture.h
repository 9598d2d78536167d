// Shared set-up of the type-system tests: the core library as the binary's start-up loaded it
// (with the table of core classes filled from it and the engine's class hook in place), fixture
// assemblies opened through the default load context, and small helpers to load fixture classes.
#pragma once

#include <string>

#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"

namespace typesys_test {

// The core library, loaded by the start-up the binary runs (defined by its start-up file, once
// per process); null when it did not load.
VornImage *started_corlib();
// Takes the core library from the binary's start-up once; fails the test when it is missing.
void prepare();
VornImage *corlib();
// The image of an assembly in the fixture directory ("TypesysFix", "TypesysClient", ...).
VornImage *fixture_image(const std::string &assembly);
std::string fixture_path(const std::string &assembly);
std::string corlib_path();

// A copy of a fixture assembly's image with one table cell rewritten (at the column's width in
// that image), opened from memory under copy_name; null when the copy does not open.
VornImage *patched_copy(const std::string &assembly, uint32_t table, uint32_t row, uint32_t column, uint32_t value,
                        const char *copy_name);

// A class by namespace and name; fails the test when it is missing.
VornClass *load(VornImage *image, const char *nspace, const char *name);
VornClass *corlib_class(const char *nspace, const char *name);
VornClass *fix(const char *name); // a class of namespace "Fix" in TypesysFix

// The first failure message of a class, or "" when it has none.
std::string failure_of(VornClass *klass);
// The offset of an instance or static field by name (after layout).
int field_offset(VornClass *klass, const char *field);
// Method token of the first method named name in klass's MethodDef rows, or 0.
uint32_t method_token(VornClass *klass, const char *name);

} // namespace typesys_test
