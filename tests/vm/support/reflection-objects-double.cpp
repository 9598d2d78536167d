// The reflection objects for the runtime-core tests, whose binaries do not link the
// internal-call library that defines them: one stand-in type object per type (its class is
// RuntimeType), one static stand-in for every assembly, and no member, module or builder
// objects. Binaries that link the internal-call library use its objects and never this archive.
#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/custom-attrs.h"
#include "vm/object-layout.h"

VornObject *vorn_type_get_object_checked(VornType *type, VornError *)
{
    static std::mutex mutex;
    static auto *objects = new std::map<VornType *, VornObject *>;
    static VornVtable *runtime_type_vtable;
    std::lock_guard<std::mutex> guard(mutex);
    if (!runtime_type_vtable) {
        runtime_type_vtable = static_cast<VornVtable *>(vorneg_malloc0(sizeof(VornVtable)));
        runtime_type_vtable->klass = vorn_defaults.runtimetype_class;
    }
    VornObject *&obj = (*objects)[type];
    if (!obj) {
        obj = static_cast<VornObject *>(vorneg_malloc0(sizeof(VornObject) + 16));
        obj->vtable = runtime_type_vtable;
    }
    return obj;
}
VornObject **vorn_method_get_object_handle(VornMethod *, VornClass *, VornError *) { return nullptr; }
// Every assembly's reflection object is one static stand-in.
VornObject **vorn_assembly_get_object_handle(VornAssembly *, VornError *)
{
    static VornObject stand_in;
    static VornObject *slot = &stand_in;
    return &slot;
}
VornObject *vorn_property_get_object_checked(VornClass *, VornProperty *, VornError *) { return nullptr; }
VornObject *vorn_field_get_object_checked(VornClass *, VornClassField *, VornError *) { return nullptr; }
bool vorn_class_is_reflection_method_or_constructor(VornClass *) { return false; }
bool vorn_is_sr_vorn_property(VornClass *) { return false; }
bool vorn_is_sre_assembly_builder(VornClass *) { return false; }
bool vorn_is_sre_type_builder(VornClass *) { return false; }
bool vorn_is_sre_module_builder(VornClass *) { return false; }
bool vorn_is_sre_ctor_builder(VornClass *) { return false; }
bool vorn_is_sre_method_builder(VornClass *) { return false; }
bool vorn_is_sre_field_builder(VornClass *) { return false; }
VornAssembly *vorn_reflection_assembly_get_assembly(VornObject **) { return nullptr; }
VornImage *vorn_reflection_module_get_image(VornObject **) { return nullptr; }
VornMethod *vorn_reflection_method_get_method(VornObject **) { return nullptr; }
VornClassField *vorn_reflection_field_get_field(VornObject **, VornClass **) { return nullptr; }
VornProperty *vorn_reflection_property_get_property(VornObject **, VornClass **) { return nullptr; }
VornEvent *vorn_reflection_event_get_event(VornObject **, VornClass **) { return nullptr; }
void vorn_reflection_get_param_info_member_and_pos(VornObject **, VornObject **member_out, int *position_out)
{
    *member_out = nullptr;
    *position_out = 0;
}
void vorn_custom_attrs_free(VornCustomAttrInfo *ainfo)
{
    if (ainfo && !ainfo->cached)
        vorneg_g_free(ainfo);
}
