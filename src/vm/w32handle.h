// Emulated wait handles: the table's start-up entry.
#pragma once

void vorn_w32handle_init(void);
// Registers the event operations for the event handle type.
void vorn_w32event_init(void);
