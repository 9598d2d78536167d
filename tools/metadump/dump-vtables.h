// The per-class lines of vorn-metadump's types mode that show dispatch: each vtable slot with
// the declaring class and name of its method, each implemented interface with its vtable
// offset, and the finalizer and static-constructor flags. The caller has created the class;
// this initialises it (and builds its vtable) before printing.
#pragma once

#include <cstdio>

struct VornClass;

void vorn_metadump_print_class_dispatch(FILE *out, VornClass *klass);
