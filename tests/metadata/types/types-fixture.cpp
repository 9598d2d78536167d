// Shared set-up of the signature-layer tests. See types-fixture.h.
#include "types-fixture.h"

#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace types_test {

const Images &images()
{
    static Images built = [] {
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        vorn_metadata_init();
        Images im{};
        im.corlib = types_double::new_image("corlib", types_double::default_alc());
        types_double::set_corlib(im.corlib);
        im.image = types_double::new_image("tests", types_double::default_alc());
        types_double::add_class(im.image, kClassToken, "Tests", "Widget", VORN_TYPE_CLASS);
        types_double::add_struct(im.image, kStructToken, "Point", 12, 4);
        types_double::add_class(im.image, kStringToken, "System", "String", VORN_TYPE_STRING);
        im.list = types_double::add_generic_definition(im.image, kListToken, "List`1", 1);
        im.pair = types_double::add_generic_definition(im.image, kPairToken, "Pair`2", 2, true);
        im.pair->value_size = 16;
        im.pair->min_align = 8;
        return im;
    }();
    return built;
}

VornType *parse(const Bytes &bytes, VornError *error, bool transient, VornGenericContainer *container, VornImage *image)
{
    const char *begin = reinterpret_cast<const char *>(bytes.data());
    return vorn_metadata_parse_type_bounded(image ? image : images().image, container, 0, transient, begin,
                                            begin + bytes.size(), nullptr, error);
}

VornMethodSignature *parse_method(const Bytes &bytes, VornError *error, VornGenericContainer *container)
{
    const char *begin = reinterpret_cast<const char *>(bytes.data());
    return vorn_metadata_parse_method_signature_bounded(images().image, container, 0, begin, begin + bytes.size(),
                                                        nullptr, error);
}

VornGenericContainer *method_container(int n, VornGenericContainer *parent, types_double::FakeClass *owner)
{
    auto *container = new VornGenericContainer{};
    container->is_method = 1;
    container->parent = parent;
    container->owner.klass = types_double::as_class(owner);
    container->type_argc = n;
    container->type_params = new VornGenericParam[n > 0 ? n : 1]{};
    for (int i = 0; i < n; i++) {
        container->type_params[i].owner = container;
        container->type_params[i].num = static_cast<uint16_t>(i);
    }
    return container;
}

} // namespace types_test
