// Small file helpers for scenarios: make inputs, read what the program wrote.
// Wide paths throughout, so Japanese names work whatever the code page.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

bool FileExists(const std::wstring& path);  // a file, not a folder
bool FolderExists(const std::wstring& path);

// Creates the folder and any missing folders above it; throws std::runtime_error on failure.
void CreateFolders(const std::wstring& path);

// Writes a new file with exactly these bytes; throws if it exists or cannot be written.
void WriteNewFile(const std::wstring& path, std::string_view bytes);

// The whole content; throws std::runtime_error when the file cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// The content as UTF-8 text, converted to UTF-16.
std::wstring ReadUtf8File(const std::wstring& path);

}  // namespace e2e
