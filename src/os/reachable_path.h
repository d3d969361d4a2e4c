// Paths of 260 characters or more, which the plain form of a path cannot reach.
#pragma once

#include <string>

namespace os {

// `path` as the file functions reach it: unchanged below 260 characters, else in the
// extended form ("\\?\" before a drive path, "\\?\UNC\" in place of a share's "\\"),
// which has no such limit. Other forms (a relative path, one already extended) are
// returned as they are.
std::wstring ReachableForm(const std::wstring& path);

// The path as a person writes it: the extended form of ReachableForm taken back.
std::wstring PlainForm(const std::wstring& path);

}  // namespace os
