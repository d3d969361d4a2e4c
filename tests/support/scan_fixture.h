// What the scan's tests share: a fixture with a fresh JobState and a file-list view
// (with a real window inside a parent that stands in for the main frame), helpers
// that write containers with valid or broken headers, a view of the entry table as
// plain strings, and a drive letter mapped to a folder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "cipher/container_header.h"
#include "cipher/header_key.h"
#include "os/code_page.h"
#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "framework/string_array.h"
#include "job_owner.h"
#include "narrow_code_page.h"
#include "platform_seams_fixture.h"
#include "scratch_folder.h"

namespace scan_testing {

// The 49 bytes of a container header enciphered under the run's header key, and
// `extra` bytes of content after it.
inline std::string ContainerBytes(char kind, int32_t fileCount, size_t extra = 0)
{
    cipher::ContainerHeader header{};
    // BuildContainerHeader refuses unknown kinds; a broken kind is put in afterwards.
    const char buildKind = (kind == 'Y' || kind == 'N') ? kind : 'Y';
    EXPECT_TRUE(cipher::BuildContainerHeader("test-key", theJobState->HeaderKey, buildKind, fileCount, 1234, header));
    header.Kind = kind;
    uint8_t stored[cipher::kContainerHeaderBytes];
    cipher::EncipherContainerHeader(header, theJobState->HeaderKey, stored);
    std::string bytes(reinterpret_cast<const char*>(stored), sizeof stored);
    bytes.append(extra, '\x5a');
    return bytes;
}

// The narrow code page form of a wide text.
inline std::string Ansi(const std::wstring& wide)
{
    return test_support::Narrow(wide);
}

inline std::vector<std::wstring> Items(const CStringArray& list)
{
    std::vector<std::wstring> items;
    for (int index = 0; index < list.Count(); ++index) items.push_back(list.At(index));
    return items;
}

inline std::wstring PathW(const state::InputEntry& entry)
{
    return state::WideFieldText(entry, state::kPathWOffset);
}

inline std::wstring ParentW(const state::InputEntry& entry)
{
    return state::WideFieldText(entry, state::kParentWOffset);
}

inline std::wstring BaseW(const state::InputEntry& entry)
{
    return state::WideFieldText(entry, state::kBaseWOffset);
}

// Starts a Unix program through Wine's Z: view of the Unix file system. Wine hands
// it to a helper that returns at once, so the caller waits for the program's effect.
inline bool StartUnixProgram(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring commandLine = program + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

// Polls `done` for up to two seconds.
template <typename Done> bool WaitFor(Done done)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

// The Unix path of a Windows path, as Wine maps it; empty outside Wine.
inline std::wstring UnixPathOf(const std::wstring& windowsPath)
{
    using UnixNameOf = char*(CDECL*)(const wchar_t*);
    auto unixNameOf = reinterpret_cast<UnixNameOf>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixNameOf == nullptr) return {};
    char* name = unixNameOf(windowsPath.c_str());
    if (name == nullptr) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), length);
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A Unix symbolic link at `link` (a Windows path whose folder exists) to `target`.
// Wine's own CreateSymbolicLinkW reports success without making a link, so the link
// is made by the Unix ln program.
inline bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link)
{
    const std::wstring unixTarget = UnixPathOf(target);
    const std::wstring unixLink = UnixPathOf(link);
    if (unixTarget.empty() || unixLink.empty()) return false;
    if (!StartUnixProgram(L"Z:\\bin\\ln", L"-s \"" + unixTarget + L"\" \"" + unixLink + L"\"")) return false;
    return WaitFor([&] { return Exists(link); });
}

// A drive letter of the Wine prefix mapped to a folder while the object lives: a
// link in the prefix's dosdevices folder, made and removed with the Unix tools.
class MappedDrive {
public:
    explicit MappedDrive(const std::wstring& folder)
    {
        const std::wstring driveC = UnixPathOf(L"C:\\");  // ".../dosdevices/c:/"
        const size_t cut = driveC.rfind(L"c:");
        if (cut == std::wstring::npos) return;
        m_devices = driveC.substr(0, cut);
        const std::wstring target = UnixPathOf(folder);
        // A marker file tells our mapping from a letter that is taken already (maybe
        // by a link whose folder is gone, which the listing does not show).
        const std::wstring marker = L"mapped-drive-" + std::to_wstring(GetCurrentProcessId()) + L".marker";
        CloseHandle(CreateFileW((folder + L"\\" + marker).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        for (wchar_t letter = L's'; letter <= L'y' && m_letter == 0; ++letter) {
            const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter - L'a' + L'A')) + L":\\";
            if (IsDevice(letter) || Exists(root)) continue;
            StartUnixProgram(L"Z:\\bin\\ln", L"-s \"" + target + L"\" \"" + m_devices + letter + L":\"");
            if (!WaitFor([&] { return Exists(root + marker); })) continue;
            m_letter = static_cast<wchar_t>(letter - L'a' + L'A');
            m_device = letter;
        }
        DeleteFileW((folder + L"\\" + marker).c_str());
    }
    ~MappedDrive()
    {
        if (m_letter == 0) return;
        StartUnixProgram(L"Z:\\bin\\rm", L"-f \"" + m_devices + m_device + L":\"");
        WaitFor([&] { return !IsDevice(m_device); });
    }
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;

    // "S:\\" and the like; empty when no letter could be mapped.
    std::wstring Root() const { return m_letter == 0 ? std::wstring() : std::wstring(1, m_letter) + L":\\"; }
    wchar_t Letter() const { return m_letter; }

private:
    // Whether the dosdevices folder holds an entry for the (lower-case) letter; read
    // through the Z: view, where the entry keeps its Unix name "s:".
    bool IsDevice(wchar_t letter) const
    {
        std::wstring folder = L"Z:" + m_devices;
        for (wchar_t& c : folder) {
            if (c == L'/') c = L'\\';
        }
        const std::wstring name = std::wstring(1, letter) + L":";
        WIN32_FIND_DATAW item;
        HANDLE listing = FindFirstFileW((folder + L"*").c_str(), &item);
        bool found = false;
        if (listing == INVALID_HANDLE_VALUE) return false;
        do {
            found = found || name == item.cFileName;
        } while (FindNextFileW(listing, &item));
        FindClose(listing);
        return found;
    }

    wchar_t m_letter = 0;
    wchar_t m_device = 0;
    std::wstring m_devices;  // Unix path of the dosdevices folder, with its slash
};

// A fresh JobState (with its texts and header key) and the view's part of a run
// (job_owner.h), whose window lives inside a plain top-level window standing in for
// the main frame. Message
// boxes are recorded (PlatformSeamsTest).
class ScanTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        ASSERT_TRUE(state::AllocateJobState());
        FillTextsAsStartUpDoes();
        m_frame = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_view.m_hWnd = CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_frame,
                                        reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_view.m_hWnd, nullptr);
    }

    void TearDown() override
    {
        if (theJobState != nullptr && theJobState->EntryTable != nullptr) GlobalFree(theJobState->EntryTable);
        DestroyWindow(m_view.m_hWnd);
        DestroyWindow(m_frame);
        PlatformSeamsTest::TearDown();
    }

    // A new run in the same test: a fresh JobState and no recorded messages.
    void StartFreshRun()
    {
        if (theJobState->EntryTable != nullptr) GlobalFree(theJobState->EntryTable);
        state::FreeJobState();
        record() = Record{};
        ASSERT_TRUE(state::AllocateJobState());
        FillTextsAsStartUpDoes();
    }

    // What the scan reads of start-up's work, filled the way start-up fills it: the
    // program's title in narrow text, the product name as the caption of message
    // boxes, and the header key (VORNAKEL_HEADER_KEY when it holds 8 characters).
    static void FillTextsAsStartUpDoes()
    {
        os::WideToAnsi(L"Vornakel 暗号復号", theJobState->TitleText, sizeof theJobState->TitleText);
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
        cipher::ResolveHeaderKey(std::getenv("VORNAKEL_HEADER_KEY"), theJobState->HeaderKey,
                                 sizeof theJobState->HeaderKey);
    }

    int Scan(std::initializer_list<std::wstring> inputs)
    {
        for (const std::wstring& input : inputs) theJobState->InputPaths->Append(input);
        return m_view.ScanInputs();
    }

    // Entry `index` of the table (file entries first, then folders).
    const state::InputEntry& Entry(int index) const { return theJobState->EntryTable[index]; }

    std::vector<std::wstring> Files() const { return Items(m_view.ScanFileList); }
    std::vector<std::wstring> Folders() const { return Items(m_view.ScanFolderList); }

    // The file entry whose path ends in `name`; fails the test when there is none.
    const state::InputEntry* FileEntryNamed(const std::wstring& name) const
    {
        for (int index = 0; index < theJobState->FileCount; ++index) {
            const std::wstring path = PathW(Entry(index));
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
                return &Entry(index);
            }
        }
        ADD_FAILURE() << "no file entry ends in the name";
        return nullptr;
    }

    test_support::ScratchFolder m_scratch;
    HWND m_frame = nullptr;
    test_support::JobOwner m_view;  // a plain child window of the frame stands in for the view
};

}  // namespace scan_testing
