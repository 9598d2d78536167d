// The static internal-call table: read-only arrays addressed by 16-bit offsets, so they need no
// relocation and no start-up work beyond the order check. Classes are sorted by strcmp of their
// names and each class's methods likewise; a lookup is two binary searches.
#pragma once

#include <cstdint>

struct VornMethod;

using VornIcallFunc = void (*)(void);

struct VornIcallStaticTable {
    const char *type_names_str;      // class names, NUL-terminated, concatenated
    const uint16_t *type_names_idx;  // class_count offsets into type_names_str
    const uint16_t *type_descs;      // class_count + 1: first method of each class, then the total
    uint16_t class_count;
    const char *names_str;           // method names, NUL-terminated, concatenated
    const uint16_t *names_idx;       // one offset per method
    const uint8_t *flags;            // VornIcallFlags of each method
    const VornIcallFunc *functions;  // one per method, NULL while its body has not landed
};

// The class library's table.
const VornIcallStaticTable *vorn_icall_static_table(void);

// The method index of class_name::method_name (exact strcmp match), -1 when absent.
int vorn_icall_table_find(const VornIcallStaticTable *table, const char *class_name, const char *method_name);
// Prints one line for each class or method that does not sort after its predecessor; returns
// how many it printed.
int vorn_icall_table_check_order(const VornIcallStaticTable *table);

// Checks the order of the class library's table and installs its callbacks.
void vorn_icall_table_init(void);
// The same for another table (a test's); the table must outlive every lookup.
void vorn_icall_table_init_with(const VornIcallStaticTable *table);

void *icall_table_lookup(VornMethod *method, char *classname, char *methodname, char *sigstart, uint32_t *flags);
const char *vorn_lookup_icall_symbol_internal(void *func);
