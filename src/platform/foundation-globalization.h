// What the globalisation library asks of the platform's Foundation classes: the main bundle's
// directory and resources (NSBundle) and the user's preferred locale (NSLocale).
// Declared weak and implemented nowhere in the engine's libraries: the Foundation stand-in (or a
// test double) supplies them. A caller must test a function's address before calling it; an
// absent function means the platform has no answer. A weak reference does not pull a member out
// of a static library: the object that defines these must be linked in by the host itself.
// Every string returned is a newly malloc'd UTF-8 copy that the caller frees.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The main bundle's bundlePath, or null when there is no main bundle.
__attribute__((weak)) char* NSBundle_mainBundle_bundlePath(void);

// The main bundle's pathForResource:ofType: for the resource name and type, or null when the
// bundle holds no such resource.
__attribute__((weak)) char* NSBundle_mainBundle_pathForResource_ofType(const char* name, const char* type);

// The user's preferred locale name as Foundation reports it (first preferred language, else the
// current locale's language and country); the empty string when there is none.
__attribute__((weak)) char* DetectDefaultAppleLocaleName(void);

#ifdef __cplusplus
}
#endif
