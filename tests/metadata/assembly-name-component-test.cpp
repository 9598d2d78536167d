// The rule for a name or culture read from an image that is to become one component of a probed
// file name: not empty, and no separator of either kind and no "..", so that no probe leaves its
// directory.
#include <gtest/gtest.h>

#include "metadata/assembly/assembly.h"

namespace {

TEST(AssemblyNameComponent, PlainNamesAndCulturesAreAccepted)
{
    for (const char *name : {"Lib", "Lib.resources", "fr", "fr-CA", ".", "Lib.x", "a b"})
        EXPECT_TRUE(vorn_assembly_name_is_plain_component(name)) << name;
}

TEST(AssemblyNameComponent, NamesThatCouldLeaveTheDirectoryAreRefused)
{
    for (const char *name : {"../Lib", "sub/Lib", "/etc/Lib", "Lib/", "", "..", "..\\Lib", "a\\b", "Lib..x",
                             "fr/..", "fr\\..", "..\\..", "../fr", "/tmp"})
        EXPECT_FALSE(vorn_assembly_name_is_plain_component(name)) << name;
    EXPECT_FALSE(vorn_assembly_name_is_plain_component(nullptr));
}

} // namespace
