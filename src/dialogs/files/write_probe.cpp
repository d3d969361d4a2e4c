#include "dialogs/files/write_probe.h"

#include <cwchar>

#include "dialogs/files/file_services.h"

namespace files {

namespace {

constexpr wchar_t kWriteProtectedText[] =
    L"書き込み保護がかかっています。\n書き込み保護を解除してもう一度フォルダを指定してください。";
constexpr wchar_t kNotWritableText[] = L"指定のフォルダに書き込むことが出来ません。\n別なフォルダを指定してください。";

// A file of the probe's name that appears between the search for a free name and
// the creation is someone else's; the probe moves on to the next free name, but
// not without end.
constexpr int kCreationAttempts = 16;

}  // namespace

std::wstring ProbeName(const std::wstring& drive, int n)
{
    wchar_t name[32] = {};
    std::swprintf(name, sizeof name / sizeof name[0], L"\\$$$$$$$$.$$$.%03d", n);
    return drive + name;
}

std::wstring FirstFreeProbeName(const std::wstring& drive)
{
    int n = 0;
    while (files::Exists(ProbeName(drive, n).c_str())) ++n;
    return ProbeName(drive, n);
}

ProbeOutcome ProbeDrive(const std::wstring& drive)
{
    ProbeOutcome outcome;
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        outcome.probePath = FirstFreeProbeName(drive);
        files::FileHandle probe(files::CreateForWriting(outcome.probePath.c_str(), files::IfExists::Fail));
        if (probe.IsOpen()) {
            probe.Reset();
            files::RemoveFile(outcome.probePath.c_str());
            outcome.writable = true;
            outcome.error = 0;
            return outcome;
        }
        outcome.error = files::LastError();
        if (outcome.error != ERROR_FILE_EXISTS && outcome.error != ERROR_ALREADY_EXISTS) break;
    }
    return outcome;
}

const wchar_t* ProbeFailureText(DWORD error)
{
    return error == ERROR_WRITE_PROTECT ? kWriteProtectedText : kNotWritableText;
}

}  // namespace files
