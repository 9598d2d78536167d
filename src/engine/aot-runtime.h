// Precompiled-code entries start-up installs or calls. No precompiled module is ever loaded by
// this program, but the entries keep their names and shapes.
#pragma once

struct VornCachedClassInfo;
struct VornClass;
struct VornImage;
struct VornError;
struct VornJitInfo;
struct VornMethod;

void vorn_aot_init(void);
void vorn_aot_set_make_unreadable(bool unreadable);
bool vorn_aot_get_cached_class_info(VornClass *klass, VornCachedClassInfo *info);
bool vorn_aot_get_class_from_name(VornImage *image, const char *name_space, const char *name, VornClass **klass);
VornJitInfo *vorn_aot_find_jit_info(VornImage *image, void *addr);
// The precompiled code of a method: always none (null, error clear), no module being loaded.
void *vorn_aot_get_method(VornMethod *method, VornError *error);
