// The ANSI code page form of a path, as the narrow fields of an input entry hold it.
#pragma once

#include "decrypt/input_entry.h"

namespace scan {

// Writes the ANSI form of `wide` into `field`, never past its 260 bytes. Returns
// true when that form fits and converts back to exactly `wide`, so that it names the
// same file. Characters the code page lacks are not replaced by look-alikes (which
// could name another file): such a form is written with the default character and
// false is returned. A form that does not fit leaves `field` empty.
bool ToAnsiField(const wchar_t* wide, char (&field)[kEntryPathCapacity]);

// Wide text of a narrow text in the ANSI code page, into a buffer of `capacity`
// characters; empty when it does not fit.
void AnsiToWide(const char* narrow, wchar_t* wide, int capacity);

}  // namespace scan
