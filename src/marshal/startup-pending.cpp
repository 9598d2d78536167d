// Placeholders for the entries of this directory's subsystem that have not landed yet, so that
// start-up links into a program on the engine libraries alone (only programs link this file,
// never the library or its tests). An initialiser or a start-up setting does nothing, as does a
// profiler event (no profiler listens); an entry that hands out code hands out code that ends the
// process with "<name> is not built yet"; any other entry ends the process with that message when
// it is called. Each entry goes when its subsystem lands.
#include "eglib/glib.h"
#include "marshal/marshal-init.h"
#include "marshal/marshal-services.h"
#include "marshal/native-layout.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

[[noreturn]] void not_built(const char *name)
{
    g_error("%s is not built yet", name);
}

[[noreturn]] void trap_vorn_string_ctor_redirect_address(void) { not_built("vorn_string_ctor_redirect_address"); }

}  // namespace

VornComponent *vorn_component_marshal_ilgen_init(void) { not_built("vorn_component_marshal_ilgen_init"); }
int vorn_emit_marshal(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
    VornType **conv_arg_type, MarshalAction action)
{
    not_built("vorn_emit_marshal");
}
IlgenCallbacksToVorn *vorn_marshal_get_vorn_callbacks_for_ilgen(void)
{
    not_built("vorn_marshal_get_vorn_callbacks_for_ilgen");
}
void vorn_marshal_init_tls(void) {}
void vorn_marshal_use_aot_wrappers(bool use) {}
void *vorn_string_ctor_redirect_address(void)
{
    return reinterpret_cast<void *>(trap_vorn_string_ctor_redirect_address);
}

VornMarshalType *vorn_marshal_load_type_info(VornClass *klass) { not_built("vorn_marshal_load_type_info"); }
int32_t vorn_marshal_type_size(VornType *type, VornMarshalSpec *mspec, uint32_t *align, bool as_field, bool unicode)
{
    not_built("vorn_marshal_type_size");
}
int32_t vorn_type_native_stack_size(VornType *type, uint32_t *align) { not_built("vorn_type_native_stack_size"); }
int vorn_type_to_stind(VornType *type) { not_built("vorn_type_to_stind"); }
