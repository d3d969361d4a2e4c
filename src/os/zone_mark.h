// The mark of the web: the "Zone.Identifier" stream that a browser or a mail program
// puts on a file that came from the internet, and that makes the system warn before
// the file is opened. Files restored from a marked container carry the same mark, as
// files extracted by an archiver do, so that they do not open without that warning.
#pragma once

#include <windows.h>

#include <string>

namespace os {

// The most of a mark that is read; a real one is a few lines.
inline constexpr DWORD kZoneMarkLimit = 64 * 1024;

// The mark of an existing file: true with its text when the file carries a mark with
// a zone line ("ZoneId="); false when it carries none (or none that can be read, or
// one without a zone line, which gives the system nothing to warn by).
bool ReadZoneMark(const wchar_t* path, std::string* text);

// Gives an existing file the mark `text`, replacing a mark it may have. False with
// the error code in the thread's last error when the file system refuses it (a
// volume without named streams).
bool WriteZoneMark(const wchar_t* path, const std::string& text);

}  // namespace os
