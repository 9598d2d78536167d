// Test double of the object services; see object-services-double.h.
#include "support/object-services-double.h"

#include "eglib/glib.h"

VornClass *vorn_object_get_class(VornObject *) { return nullptr; }

void vorn_custom_attrs_free(VornCustomAttrInfo *ainfo)
{
    if (ainfo && !ainfo->cached)
        vorneg_g_free(ainfo);
}

VornType *vorn_reflection_type_from_name_checked(char *name, VornAssemblyLoadContext *, VornImage *, VornError *error)
{
    vorn_error_set_type_load_name(error, vorneg_strdup(name), nullptr, "type names are not resolved here");
    return nullptr;
}
