// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "icall/icall-services.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/custom-attrs.h"
#include "metadata/metadata-services.h"
#include "metadata/type-relations-services.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

}  // namespace

VornObject **vorn_assembly_get_object_handle(VornAssembly *assembly, VornError *error)
{
    not_built("vorn_assembly_get_object_handle");
}
bool vorn_class_is_reflection_method_or_constructor(VornClass *klass)
{
    not_built("vorn_class_is_reflection_method_or_constructor");
}
void vorn_custom_attrs_free(VornCustomAttrInfo *ainfo) { not_built("vorn_custom_attrs_free"); }
void vorn_dynamic_image_free(VornDynamicImage *image) { not_built("vorn_dynamic_image_free"); }
void vorn_dynamic_image_free_image(VornDynamicImage *image) { not_built("vorn_dynamic_image_free_image"); }
bool vorn_error_set_pending_exception_slow(VornError *error)
{
    not_built("vorn_error_set_pending_exception_slow");
}
VornObject *vorn_field_get_object_checked(VornClass *klass, VornClassField *field, VornError *error)
{
    not_built("vorn_field_get_object_checked");
}
bool vorn_is_sr_vorn_property(VornClass *klass) { not_built("vorn_is_sr_vorn_property"); }
bool vorn_is_sre_assembly_builder(VornClass *klass) { not_built("vorn_is_sre_assembly_builder"); }
bool vorn_is_sre_ctor_builder(VornClass *klass) { not_built("vorn_is_sre_ctor_builder"); }
bool vorn_is_sre_field_builder(VornClass *klass) { not_built("vorn_is_sre_field_builder"); }
bool vorn_is_sre_method_builder(VornClass *klass) { not_built("vorn_is_sre_method_builder"); }
bool vorn_is_sre_module_builder(VornClass *klass) { not_built("vorn_is_sre_module_builder"); }
bool vorn_is_sre_type_builder(VornClass *klass) { not_built("vorn_is_sre_type_builder"); }
void vorn_mem_manager_init_reflection_hashes(VornMemManager *memory_manager) {}
VornObject **vorn_method_get_object_handle(VornMethod *method, VornClass *refclass, VornError *error)
{
    not_built("vorn_method_get_object_handle");
}
VornObject *vorn_property_get_object_checked(VornClass *klass, VornProperty *property, VornError *error)
{
    not_built("vorn_property_get_object_checked");
}
VornAssembly *vorn_reflection_assembly_get_assembly(VornObject **assembly_object)
{
    not_built("vorn_reflection_assembly_get_assembly");
}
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
VornEvent *vorn_reflection_event_get_event(VornObject **event_object, VornClass **klass)
{
    not_built("vorn_reflection_event_get_event");
}
VornClassField *vorn_reflection_field_get_field(VornObject **field_object, VornClass **klass)
{
    not_built("vorn_reflection_field_get_field");
}
void vorn_reflection_get_dynamic_overrides(
    VornClass *klass, VornMethod ***overrides, int32_t *num_overrides, VornError *error)
{
    not_built("vorn_reflection_get_dynamic_overrides");
}
void vorn_reflection_get_param_info_member_and_pos(
    VornObject **param, VornObject **member_out, int *position_out)
{
    not_built("vorn_reflection_get_param_info_member_and_pos");
}
void *vorn_reflection_lookup_dynamic_token(
    VornImage *image, uint32_t token, bool valid_token, VornClass **handle_class,
    VornGenericContext *context, VornError *error)
{
    not_built("vorn_reflection_lookup_dynamic_token");
}
VornMethod *vorn_reflection_method_get_method(VornObject **method_object)
{
    not_built("vorn_reflection_method_get_method");
}
VornImage *vorn_reflection_module_get_image(VornObject **module_object)
{
    not_built("vorn_reflection_module_get_image");
}
VornProperty *vorn_reflection_property_get_property(VornObject **property_object, VornClass **klass)
{
    not_built("vorn_reflection_property_get_property");
}
uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *assembly, VornImage *image)
{
    not_built("vorn_reflection_resolution_scope_from_image");
}
VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *error)
{
    not_built("vorn_reflection_type_handle_vorn_type");
}
VornObject *vorn_type_get_object_checked(VornType *type, VornError *error)
{
    not_built("vorn_type_get_object_checked");
}
