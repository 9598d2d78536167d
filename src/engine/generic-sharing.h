// Switches of generic code sharing and the runtime generic context's start-up entry. Set on
// the main thread during start-up, read by the JIT afterwards.
#pragma once

void vorn_set_generic_sharing_supported(bool supported);
// Value-type sharing is never switched off again once on (false is ignored).
void vorn_set_generic_sharing_vt_supported(bool supported);
void vorn_set_partial_sharing_supported(bool supported);
void vorn_generic_sharing_init(void);
