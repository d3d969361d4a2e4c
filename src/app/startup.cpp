#include "app/startup.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "state/job_state.h"
#include "app/multi_file_command_line_info.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "cipher/header_key.h"
#include "os/code_page.h"
#include "os/file_services.h"
#include "os/path_split.h"
#include "os/program_place.h"

namespace app {

namespace {

// These messages come before CaptionText exists; their caption is the product name.
void StopWithMessage(const wchar_t* text)
{
    dialogs::ShowMessage(nullptr, text, kProductName, MB_OK | MB_ICONERROR);
    os::EndProcess(0);
}

// A path from the command line in full form. A console or a script may pass a path
// relative to its current folder; every later step takes folders and drives from
// the path's text (a single-file container is restored into the folder its path
// names), so the path is completed here, once, while the current folder is still
// the caller's. A path the system cannot complete stays as it was given.
std::wstring FullInputPath(const std::wstring& given)
{
    const std::wstring full = os::FullPathOf(given);
    return full.empty() ? given : full;
}

void StoreModulePath()
{
    GetModuleFileNameW(nullptr, theJobState->ModulePath, kPathCapacity);
}

void StoreTempFolder()
{
    wchar_t reported[kPathCapacity] = {};
    GetTempPathW(kPathCapacity, reported);
    MakeTempFolder(reported, theJobState->TempFolder);
}

// Narrow text is Shift-JIS whatever the system's code page (code_page.h); the title
// goes through the same conversion as every other narrow text.
void StoreTitleText()
{
    os::WideToAnsi(kProgramTitle, theJobState->TitleText, sizeof(theJobState->TitleText));
}

// A build may be told to read and write containers under another header key by the
// environment variable VORNAKEL_HEADER_KEY (used when it holds exactly 8 characters).
// It is read wide and made narrow like every other narrow text, so that the same value
// gives the same key bytes whatever the system's code page.
void StoreHeaderKey()
{
    const wchar_t* wide = _wgetenv(L"VORNAKEL_HEADER_KEY");
    const std::string narrow = wide != nullptr ? os::ToAnsi(wide) : std::string();
    cipher::ResolveHeaderKey(wide != nullptr ? narrow.c_str() : nullptr, theJobState->HeaderKey,
                             sizeof(theJobState->HeaderKey));
}

void StoreCaptionText()
{
    wcsncpy_s(theJobState->CaptionText, kPathCapacity, kProductName, _TRUNCATE);
}

}  // namespace

bool CreateJobState()
{
    if (state::AllocateJobState(os::thePlatformCalls.globalAlloc)) return true;
    StopWithMessage(kMemoryFailureMessage);
    return false;
}

void TakeInputPaths(CMultiFileCommandLineInfo& info)
{
    if (info.m_shellCommand == CCommandLineInfo::FileOpen) {
        for (int index = 0; index < info.m_paths.Count(); ++index) {
            theJobState->InputPaths->Append(FullInputPath(info.m_paths.At(index)));
        }
    }
    info.m_fileName.clear();
    info.m_shellCommand = CCommandLineInfo::FileNew;
}

bool CheckOsVersion()
{
    theJobState->OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    os::thePlatformCalls.getVersion(&theJobState->OsVersion);
    if (theJobState->OsVersion.dwMajorVersion >= 5) return true;
    state::FreeJobState();
    StopWithMessage(kOldSystemMessage);
    return false;
}

void FillPathsAndTexts()
{
    StoreModulePath();
    StoreTempFolder();
    StoreTitleText();
    MakeReadmePath(theJobState->ModulePath, theJobState->ReadmePath);
    StoreHeaderKey();
    StoreCaptionText();
}

bool RegistersFromHere()
{
    return os::PlaceOfProgram(theJobState->ModulePath, theJobState->TempFolder) == os::ProgramPlace::Lasting;
}

void MakeTempFolder(const wchar_t* reported, wchar_t (&folder)[kPathCapacity])
{
    wcsncpy_s(folder, reported, _TRUNCATE);
    // A folder that does not exist, or a long form that does not fit, keeps the
    // reported form.
    const std::wstring longForm = os::LongPathOf(folder);
    if (!longForm.empty() && longForm.size() < kPathCapacity) wcsncpy_s(folder, longForm.c_str(), _TRUNCATE);

    const size_t end = wcslen(folder);
    if (end > 0 && folder[end - 1] == L'\\') folder[end - 1] = L'\0';
}

void MakeReadmePath(const wchar_t* modulePath, wchar_t (&readmePath)[kPathCapacity])
{
    wchar_t drive[16] = {};
    wchar_t folder[kPathCapacity] = {};
    readmePath[0] = L'\0';
    if (_wsplitpath_s(modulePath, drive, 16, folder, kPathCapacity, nullptr, 0, nullptr, 0) != 0) return;
    const int written = _snwprintf_s(readmePath, kPathCapacity, _TRUNCATE, L"%s%s%s", drive, folder, kReadmeFileName);
    if (written < 0) readmePath[0] = L'\0';
}

}  // namespace app
