#include "os/write_probe.h"

#include <cwchar>

#include "os/file_services.h"
#include "os/reachable_path.h"

namespace os {

namespace {

constexpr wchar_t kWriteProtectedText[] =
    L"書き込み保護がかかっています。\n書き込み保護を解除してもう一度フォルダを指定してください。";
constexpr wchar_t kNotWritableText[] = L"指定のフォルダに書き込むことが出来ません。\n別なフォルダを指定してください。";
// Access denied also where the ransomware protection of Windows (controlled folder
// access) keeps an unknown program out of the user's own folders: the user is told.
constexpr wchar_t kAccessDeniedText[] =
    L"指定のフォルダに書き込むことが出来ません。\nドキュメント、ピクチャ、デスクトップなどのフォルダでは、Windows "
    L"セキュリティの「コントロールされたフォルダー "
    L"アクセス」が書き込みを拒否していることがあります。\n別なフォルダを指定してください。";

// A file of the probe's name that appears between the search for a free name and
// the creation is someone else's; the probe moves on to the next free name, but
// not without end.
constexpr int kCreationAttempts = 16;

}  // namespace

std::wstring ProbeName(const std::wstring& folder, int n)
{
    wchar_t name[32] = {};
    std::swprintf(name, sizeof name / sizeof name[0], L"\\$$$$$$$$.$$$.%03d", n);
    return folder + name;
}

// The probe's name adds 17 characters to the folder, so a folder that can hold its
// outputs may still give a probe name of 260 characters or more: such a name is
// reached in its extended form.
std::wstring FirstFreeProbeName(const std::wstring& folder)
{
    int n = 0;
    while (os::Exists(ReachableForm(ProbeName(folder, n)).c_str())) ++n;
    return ProbeName(folder, n);
}

ProbeOutcome ProbeFolder(const std::wstring& folder)
{
    ProbeOutcome outcome;
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        outcome.probePath = FirstFreeProbeName(folder);
        const std::wstring reachable = ReachableForm(outcome.probePath);
        // Deleted by the system when its handle closes: the program removes only the
        // very file it made, and a kill or crash leaves no probe behind.
        os::FileHandle probe(os::CreateDeleteOnClose(reachable.c_str()));
        if (probe.IsOpen()) {
            probe.Reset();
            outcome.writable = true;
            outcome.error = 0;
            return outcome;
        }
        outcome.error = os::LastError();
        if (outcome.error != ERROR_FILE_EXISTS && outcome.error != ERROR_ALREADY_EXISTS) break;
    }
    return outcome;
}

const wchar_t* ProbeFailureText(DWORD error)
{
    if (error == ERROR_WRITE_PROTECT) return kWriteProtectedText;
    return error == ERROR_ACCESS_DENIED ? kAccessDeniedText : kNotWritableText;
}

}  // namespace os
