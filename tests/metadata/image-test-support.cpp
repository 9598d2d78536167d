// Helpers shared by the image-layer tests. See image-test-support.h.
#include "image-test-support.h"

#include "eglib/glib.h"
#include "utils/vorn-logger.h"

namespace image_test {

void prepare()
{
    vorn_trace_init();
    vorn_images_init();
    runtime_double::reset();
}

VornImage *open_bytes(const pe_builder::Bytes &bytes, VornImageOpenStatus *status, bool metadata_only)
{
    return vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(bytes.data())),
                                              uint32_t(bytes.size()), true, status, metadata_only, nullptr, nullptr);
}

LogCapture::LogCapture() { previous_ = vorneg_log_set_default_handler(handler, this); }

LogCapture::~LogCapture() { vorneg_log_set_default_handler(previous_, nullptr); }

void LogCapture::handler(const char *, uint32_t level, const char *message, void *self)
{
    static_cast<LogCapture *>(self)->lines_.push_back({level, message ? message : ""});
}

int LogCapture::count_containing(const std::string &text) const
{
    int count = 0;
    for (const LogLine &line : lines_)
        count += line.message.find(text) != std::string::npos;
    return count;
}

pe_builder::Bytes image_from(const pe_builder::TablesSpec &tables, const pe_builder::Heaps &heaps,
                             const pe_builder::Bytes &body, bool pe32_plus)
{
    pe_builder::ImageSpec blueprint;
    blueprint.pe32_plus = pe32_plus;
    blueprint.body = body;
    blueprint.metadata = pe_builder::build_metadata(pe_builder::standard_metadata(tables, heaps));
    return pe_builder::build_image(blueprint);
}

} // namespace image_test
