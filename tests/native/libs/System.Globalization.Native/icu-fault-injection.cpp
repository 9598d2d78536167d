// Interposes ICU's versioned collator open and clone symbols (the ICU headers rename ucol_open
// and ucol_clone to their versioned names) and forwards to the next definitions, ICU's own,
// unless a failure is asked for.
#include "icu-fault-injection.h"

#include <atomic>
#include <dlfcn.h>
#include <unicode/ucol.h>

#define VORN_STRINGIFY2(x) #x
#define VORN_STRINGIFY(x) VORN_STRINGIFY2(x)

static std::atomic<bool> s_cloneFails{false};
static std::atomic<UErrorCode> s_openFailure{U_ZERO_ERROR};

void SetCollatorOpenFailure(UErrorCode status)
{
    s_openFailure.store(status);
}

extern "C" UCollator* ucol_open(const char* loc, UErrorCode* status)
{
    using OpenFunction = UCollator* (*)(const char*, UErrorCode*);
    static OpenFunction next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, VORN_STRINGIFY(ucol_open)));
    UErrorCode failure = s_openFailure.load();
    if (failure != U_ZERO_ERROR || next == nullptr) {
        *status = failure != U_ZERO_ERROR ? failure : U_INTERNAL_PROGRAM_ERROR;
        return nullptr;
    }
    return next(loc, status);
}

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
