#include "app/readme_dlg.h"

#include <cstdint>
#include <vector>

#include "state/job_state.h"
#include "app/readme_text.h"
#include "os/code_page.h"
#include "os/file_services.h"
#include "framework/data_exchange.h"
#include "framework/work_area_fit.h"
#include "resources/resource_ids.h"

namespace app {

namespace {

bool ReadWhole(HANDLE file, std::vector<char>& bytes)
{
    int64_t size = 0;
    if (!os::SizeOf(file, &size) || size > kReadmeSizeLimit) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    DWORD done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!os::Read(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

}  // namespace

bool ReadReadmeText(const wchar_t* path, std::wstring& text)
{
    text.clear();
    os::FileHandle file(os::OpenForReading(path));
    if (!file.IsOpen()) return false;
    std::vector<char> bytes;
    if (!ReadWhole(file.Get(), bytes)) return false;
    if (bytes.empty()) return true;
    // Written in the narrow code page (Shift-JIS), whatever the system's code page.
    text = os::FromAnsi(bytes.data(), static_cast<int>(bytes.size()));
    return !text.empty();
}

bool ReadmeFileReadable(const wchar_t* path)
{
    std::wstring text;
    return ReadReadmeText(path, text);
}

std::wstring ReadmeToShow(const wchar_t* path)
{
    std::wstring text;
    if (ReadReadmeText(path, text)) return text;
    return ReadmeText();
}

}  // namespace app

CReadmeDlg::CReadmeDlg(HWND parent) : CDialog(IDD_README, parent) {}

void CReadmeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_README_TEXT, m_text);
}

BOOL CReadmeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::wstring text = app::ReadmeToShow(theJobState != nullptr ? theJobState->ReadmePath : L"");
    m_text.Send(EM_SETLIMITTEXT, 0);  // no limit below what the text holds
    m_text.SetText(text.c_str());
    // The framework centred the dialog already (over its owner, or on the screen); on a
    // screen too small for it at a high resolution, the text gives up room instead.
    FitDialogIntoWorkArea(m_hWnd, IDC_README_TEXT);
    return TRUE;
}
