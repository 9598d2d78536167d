// Services the layers under test call that are not part of this binary's sources: friend lists
// (none are read, so no friends) and the constraint check of generic instantiations (every
// instantiation passes). Weak, so a real definition linked in later replaces them.
#include "metadata/assembly-hooks.h"
#include "metadata/type-relations-services.h"

[[gnu::weak]] void vorn_assembly_load_friends(VornAssembly *) {}

[[gnu::weak]] bool vorn_verifier_class_is_valid_generic_instantiation(VornClass *)
{
    return true;
}
