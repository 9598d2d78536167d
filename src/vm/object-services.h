// What the runtime core's object model takes from the parts of the runtime core built beside it
// (start-up and the root domain): the root domain's ephemeron tombstone object, a plain movable
// Object the concurrent tables write into removed slots of managed keys. Start-up defines it.
#pragma once

struct VornObject;

VornObject *vorn_get_ephemeron_tombstone(void);
