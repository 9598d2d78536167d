// Test double of what the friend and JIT-optimizer answers read of the type system and the
// custom-attribute lists: classes are plain records (name, namespace, image, enum flag), each
// constructor's signature is a list of parameter types, and the assembly's attribute list is
// whatever the test programmed. Linked ahead of the engine's definitions.
#include "metadata/assembly/friends-services-double.h"

#include <cstdlib>
#include <cstring>

namespace friends_double {
namespace {

std::vector<Attr> programmed;
VornImage *corlib_image;
int frees;

// Constructors live until the process ends; freed then so leak checkers see no loss.
struct Allocations {
    std::vector<void *> blocks;
    ~Allocations()
    {
        for (void *block : blocks)
            free(block);
    }
} allocations;

} // namespace

void set_attributes(std::vector<Attr> attrs) { programmed = std::move(attrs); }
void set_corlib(VornImage *image) { corlib_image = image; }
int lists_freed() { return frees; }

VornClass *as_class(FakeClass *klass) { return reinterpret_cast<VornClass *>(klass); }

VornMethod *new_ctor(FakeClass *klass, std::vector<VornType *> params)
{
    auto *method = static_cast<VornMethod *>(calloc(1, sizeof(VornMethod)));
    method->klass = as_class(klass);
    auto *sig = static_cast<VornMethodSignature *>(
        calloc(1, sizeof(VornMethodSignature) + sizeof(VornType *) * (params.size() + 1)));
    sig->param_count = static_cast<uint16_t>(params.size());
    for (size_t i = 0; i < params.size(); i++)
        sig->params[i] = params[i];
    method->signature = sig;
    allocations.blocks.push_back(method);
    allocations.blocks.push_back(sig);
    return method;
}

} // namespace friends_double

using namespace friends_double;

static FakeClass *fake(VornClass *klass) { return reinterpret_cast<FakeClass *>(klass); }

const char *m_class_get_name(VornClass *klass) { return fake(klass)->name; }
const char *m_class_get_name_space(VornClass *klass) { return fake(klass)->name_space; }
VornImage *m_class_get_image(VornClass *klass) { return fake(klass)->image; }
bool m_class_is_enumtype(VornClass *klass) { return fake(klass)->is_enum; }
VornImage *vorn_get_corlib(void) { return corlib_image; }
VornMethodSignature *vorn_method_signature(VornMethod *method) { return method->signature; }

VornCustomAttrInfo *vorn_custom_attrs_from_assembly_checked(VornAssembly *assembly, bool, VornError *)
{
    if (programmed.empty())
        return nullptr;
    size_t size = sizeof(VornCustomAttrInfo) + sizeof(VornCustomAttrEntry) * programmed.size();
    auto *info = static_cast<VornCustomAttrInfo *>(calloc(1, size));
    info->num_attrs = static_cast<int32_t>(programmed.size());
    info->image = assembly ? assembly->image : nullptr;
    for (size_t i = 0; i < programmed.size(); i++) {
        info->attrs[i].ctor = programmed[i].ctor;
        info->attrs[i].data = programmed[i].blob.data();
        info->attrs[i].data_size = static_cast<uint32_t>(programmed[i].blob.size());
    }
    return info;
}

void vorn_custom_attrs_free(VornCustomAttrInfo *info)
{
    if (!info || info->cached)
        return;
    frees++;
    free(info);
}
