// Interposes ICU's versioned collator-clone symbol (the ICU headers rename ucol_clone to its
// versioned name) and forwards to the next definition, ICU's own, unless a failure is asked for.
#include "icu-fault-injection.h"

#include <atomic>
#include <dlfcn.h>
#include <unicode/ucol.h>

#define VORN_STRINGIFY2(x) #x
#define VORN_STRINGIFY(x) VORN_STRINGIFY2(x)

static std::atomic<bool> s_cloneFails{false};

void SetCollatorCloneFails(bool fails)
{
    s_cloneFails.store(fails);
}

extern "C" UCollator* ucol_clone(const UCollator* coll, UErrorCode* status)
{
    using CloneFunction = UCollator* (*)(const UCollator*, UErrorCode*);
    static CloneFunction next = reinterpret_cast<CloneFunction>(dlsym(RTLD_NEXT, VORN_STRINGIFY(ucol_clone)));
    if (s_cloneFails.load() || next == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    return next(coll, status);
}
