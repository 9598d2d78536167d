// Services that other parts of the engine reference but that neither the engine nor the shared
// doubles define yet. The hand-built classes of these tests never reach them; each is fatal if
// it is ever called, so a test that does reach one fails loudly instead of passing by accident.
#include "eglib/glib.h"
#include "metadata/custom-attrs-blob.h"
#include "metadata/custom-attrs.h"

[[gnu::weak]] void vorn_custom_attrs_free(VornCustomAttrInfo *)
{
    g_error("vorn_custom_attrs_free is not available to these tests");
}

[[gnu::weak]] VornType *vorn_reflection_type_from_name_checked(char *, VornAssemblyLoadContext *, VornImage *,
                                                               VornError *)
{
    g_error("vorn_reflection_type_from_name_checked is not available to these tests");
}
