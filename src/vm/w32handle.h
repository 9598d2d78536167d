// Emulated wait handles: the table's start-up entry.
#pragma once

void vorn_w32handle_init(void);
