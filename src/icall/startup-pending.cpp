// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "icall/icall-services.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/metadata-services.h"
#include "metadata/relations/type-relations-services.h"
#include "utils/vorn-error.h"
#include "vm/objects/object.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

void vorn_dynamic_image_free(VornDynamicImage *image) { not_built("vorn_dynamic_image_free"); }
void vorn_dynamic_image_free_image(VornDynamicImage *image) { not_built("vorn_dynamic_image_free_image"); }
VornArray *vorn_reflection_builder_get_cattrs(VornObject **builder)
{
    not_built("vorn_reflection_builder_get_cattrs");
}
VornImage *vorn_reflection_builder_get_image(VornObject **builder)
{
    not_built("vorn_reflection_builder_get_image");
}
void vorn_reflection_call_is_assignable_to(
    VornClass *klass, VornClass *oklass, bool *result, VornError *error)
{
    not_built("vorn_reflection_call_is_assignable_to");
}
VornMethod *vorn_reflection_cattr_builder_get_ctor(VornObject **cattr_builder)
{
    not_built("vorn_reflection_cattr_builder_get_ctor");
}
VornArray *vorn_reflection_cattr_builder_get_data(VornObject **cattr_builder)
{
    not_built("vorn_reflection_cattr_builder_get_data");
}
void vorn_reflection_get_dynamic_overrides(
    VornClass *klass, VornMethod ***overrides, int32_t *num_overrides, VornError *error)
{
    not_built("vorn_reflection_get_dynamic_overrides");
}
void *vorn_reflection_lookup_dynamic_token(
    VornImage *image, uint32_t token, bool valid_token, VornClass **handle_class,
    VornGenericContext *context, VornError *error)
{
    not_built("vorn_reflection_lookup_dynamic_token");
}
uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *assembly, VornImage *image)
{
    not_built("vorn_reflection_resolution_scope_from_image");
}
// A runtime type object holds its type already; only the types that
// reflection emit builds need that subsystem. A null object or one that is no type at all is the
// caller's argument error.
VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *error)
{
    if (!ref_type || !*ref_type) {
        vorn_error_set_argument_null(error, "type", "%s", "the type object is null");
        return nullptr;
    }
    VornClass *klass = vorn_object_get_class(*ref_type);
    if (klass && klass == vorn_defaults.runtimetype_class)
        return reinterpret_cast<VornReflectionType *>(*ref_type)->type;
    if (!vorn_is_sre_type_builder(klass)) {
        vorn_error_set_argument(error, "type", "Type must be a runtime type");
        return nullptr;
    }
    not_built("vorn_reflection_type_handle_vorn_type");
}