// Type-name lookup as the runtime core's tests see it: no name resolves. An object file of its
// own, so a binary that links the internal-call library takes the real lookup instead.
#include "metadata/custom-attrs-blob.h"
#include "icall/reflection-type-lookup.h"

VornType *vorn_reflection_type_from_name_checked(char *, VornAssemblyLoadContext *, VornImage *, VornError *)
{
    return nullptr;
}
