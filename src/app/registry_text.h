// Writes the default values of the file type's registry keys. A key below
// HKEY_CLASSES_ROOT that does not exist yet can be made only with administrator
// rights; for a standard user the same value goes to HKEY_CURRENT_USER\Software\Classes,
// which the merged HKEY_CLASSES_ROOT view shows to that user.
#pragma once

#include <windows.h>

namespace app {

// The registry call a test can refuse (a standard user's HKEY_CLASSES_ROOT); the
// program uses RegCreateKeyExW.
struct RegistryCalls {
    decltype(&RegCreateKeyExW) createKey;
};

// The calls in effect, and the real ones.
extern RegistryCalls theRegistryCalls;
RegistryCalls DefaultRegistryCalls();

// Creates or opens `subKey` below `root` (non-volatile; read, set-value and
// create-subkey access) and sets its default value to `text` as REG_SZ, terminator
// included. Returns the error code of the last call (ERROR_SUCCESS when written).
LSTATUS WriteDefaultText(HKEY root, const wchar_t* subKey, const wchar_t* text);

// WriteDefaultText below HKEY_CLASSES_ROOT; when that is refused, the same value below
// HKEY_CURRENT_USER\Software\Classes. Returns the code of the write that counted.
LSTATUS WriteClassesText(const wchar_t* subKey, const wchar_t* text);

// True when the default value of `subKey` below `root` is REG_SZ and holds exactly
// `text`, terminator included: writing `text` there would change nothing.
bool DefaultTextIs(HKEY root, const wchar_t* subKey, const wchar_t* text);

// WriteClassesText, unless HKEY_CLASSES_ROOT (the merged view the shell reads, and the
// view a write goes through) already holds exactly `text`. Returns false when the value
// was already right and nothing was written, true when a write was made or tried.
bool UpdateClassesText(const wchar_t* subKey, const wchar_t* text);

}  // namespace app
