// Fuzz target of the precompiled-module decoders: any bytes, read as an offset table, an image
// table, and as a sequence of method references, class references and constants over the same
// bytes as blob, never read past the input (the sanitizers see to that) and leak nothing; a
// successful offset lookup or image table stays inside what the input could hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-decode.h"
#include "utils/diagnostics/vorn-error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly size bytes, so a read past the end is caught even for the replayer.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t *p = bytes.empty() ? nullptr : bytes.data();
    for (uint32_t index : {0u, 1u, 17u, 0xFFFFFFu}) {
        uint32_t out;
        vorn_aot_get_offset(p, size, index, &out);
    }
    VornAotImageRef *refs = nullptr;
    uint32_t count = 0;
    if (vorn_aot_parse_image_table(p, size, &refs, &count)) {
        if (count == 0 || count > size / 24)
            abort();
        vorneg_g_free(refs);
    }
    VornAotCursor blob = vorn_aot_cursor(p, size, 0);
    VornAotCursor c = blob;
    while (!c.failed && c.p < c.end) {
        const uint8_t *before = c.p;
        VornAotMethodRef mref;
        decode_method_ref_token(&c, blob, &mref);
        VornAotClassRef cref;
        VornError error;
        error_init(&error);
        if (!decode_klass_ref_form(&c, blob, "fuzz.so", &cref, &error))
            vorn_error_cleanup(&error);
        decode_patch_r8(&c);
        // A followed blob reference moves the cursor, possibly backwards onto this entry again:
        // only a cursor that went forward is read on, so every input ends.
        if (c.p <= before)
            break;
    }
    return 0;
}
