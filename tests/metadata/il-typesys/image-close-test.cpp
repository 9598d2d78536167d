// Closing an image releases the interface ids its classes took, and only those: the same
// fixture opened in a second load context gets classes and ids of its own, which outlive the
// closed image.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-lookup.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/image/image-storage.h"
#include "metadata/relations/interface-offsets.h"

using namespace typesys_test;

namespace {

TEST(ImageClose, ReleasesTheInterfaceIdsOfItsClasses)
{
    prepare();
    VornClass *kept = fix("IShape");
    ASSERT_NE(kept, nullptr);
    vorn_class_setup_interface_id(kept);
    ASSERT_NE(kept->interface_id, 0u);

    VornImageOpenOptions options = {true, false};
    VornImage *image =
        vorn_image_open_a_lot(vorn_alc_create(), fixture_path("TypesysFix").c_str(), nullptr, &options);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image, kept->image);
    VornClass *dropped = load(image, "Fix", "IShape");
    ASSERT_NE(dropped, nullptr);
    vorn_class_setup_interface_id(dropped);
    uint32_t iid = dropped->interface_id;
    ASSERT_NE(iid, 0u);
    EXPECT_NE(iid, kept->interface_id);
    EXPECT_TRUE(vorn_interface_id_is_used(iid));

    vorn_image_close(image);
    EXPECT_FALSE(vorn_interface_id_is_used(iid));
    EXPECT_TRUE(vorn_interface_id_is_used(kept->interface_id));
}

} // namespace
