// Dispatch lines of vorn-metadump's types mode (see dump-vtables.h). A class whose
// initialisation or vtable build failed prints its failure message instead of the lines that
// need the vtable, so a malformed image still dumps to the end.
#include "metadump/dump-vtables.h"

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/type-names.h"
#include "metadata/relations/vtable-setup.h"

namespace {

void print_full_name(FILE *out, VornClass *klass)
{
    char *name = vorn_type_get_full_name(klass);
    fputs(name ? name : (klass->name ? klass->name : ""), out);
    vorneg_g_free(name);
}

void print_failure(FILE *out, VornClass *klass)
{
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    const char *message = vorn_error_get_message(&error);
    fprintf(out, "  failure %s\n", message ? message : "");
    vorn_error_cleanup(&error);
}

} // namespace

void vorn_metadump_print_class_dispatch(FILE *out, VornClass *klass)
{
    vorn_class_init_internal(klass);
    if (!m_class_is_interface(klass))
        vorn_class_setup_vtable(klass);
    if (klass->has_failure) {
        print_failure(out, klass);
        return;
    }
    for (int slot = 0; klass->vtable && slot < klass->vtable_size; ++slot) {
        VornMethod *m = klass->vtable[slot];
        fprintf(out, "  vtable[%d] ", slot);
        if (m) {
            print_full_name(out, m->klass);
            fprintf(out, "::%s\n", m->name ? m->name : "");
        } else {
            fputs("<empty>\n", out);
        }
    }
    for (int i = 0; klass->interfaces_packed && i < klass->interface_offsets_count; ++i) {
        fputs("  interface ", out);
        print_full_name(out, klass->interfaces_packed[i]);
        fprintf(out, " offset=%d\n", klass->interface_offsets_packed ? klass->interface_offsets_packed[i] : -1);
    }
    bool has_finalizer = vorn_class_has_finalizer(klass);
    fprintf(out, "  has_finalizer=%d has_cctor=%d\n", has_finalizer ? 1 : 0, klass->has_cctor ? 1 : 0);
}
