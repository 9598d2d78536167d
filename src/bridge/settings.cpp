// The settings of settings.h with their initial values.
#include "bridge/settings.h"

int32_t quorvex_log_level = 0;
int32_t quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_DEFAULT;
int32_t quorvex_marshal_managed_exception_mode = QUORVEX_MANAGED_EXCEPTION_MODE_DEFAULT;
bool quorvex_supports_dynamic_registration = true;
bool quorvex_is_gc_coop = false;
