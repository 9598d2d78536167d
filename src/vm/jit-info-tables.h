// The JIT info table's start-up entry.
#pragma once

void vorn_jit_info_tables_init(void);
