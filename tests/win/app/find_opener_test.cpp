// FindOpener against the real associations of the Wine prefix: batch files open
// themselves, runnable programs are their own opener, other files get the program the
// system associates with them when that is an ".exe".
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/find_opener.h"
#include "scratch_folder.h"
#include "shell_readback.h"

namespace {

using test_support::ScratchFolder;

// Folds each character through towlower so the comparison below ignores case; the argument is
// taken by value, so the caller's string is left as it was.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Compares only the last end.size() characters, case-insensitively. The size check comes first
// because substr would throw for a start before the text. For example,
// "C:\windows\system32\NOTEPAD.EXE" ends with "\notepad.exe", so this returns true.
bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == Lower(end);
}

// An association for one extension, made below HKEY_CLASSES_ROOT for one case: the
// extension names a type of its own whose open command is `command`. Whatever the
// extension's key held before is put back afterwards.
class Association {
public:
    // The type's name is the prefix plus the extension without its dot, so ".txt" gives
    // "VornakelOpenerTesttxt". The extension must not be empty, since substr(1) throws on an empty
    // string.
    Association(const std::wstring& extension, const std::wstring& command)
        : m_extension(extension), m_type(L"VornakelOpenerTest" + extension.substr(1))
    {
        // Records whether the extension already had a default value, and what it was, before it is
        // overwritten; the destructor uses this flag to choose between restoring that value and
        // removing the key.
        m_hadExtension = shell_readback::ReadDefault(HKEY_CLASSES_ROOT, extension, m_previous);
        SetDefault(extension, m_type);
        SetDefault(m_type + L"\\shell\\open\\command", command);
    }
    // Removes the made type first, then restores or deletes the extension key, so that the next
    // case of a loop starts from the association that was there before.
    ~Association()
    {
        shell_readback::RemoveTree(HKEY_CLASSES_ROOT, m_type);
        if (m_hadExtension) {
            SetDefault(m_extension, m_previous);
        } else {
            shell_readback::RemoveTree(HKEY_CLASSES_ROOT, m_extension);
        }
    }
    Association(const Association&) = delete;
    Association& operator=(const Association&) = delete;

private:
    // Writes `text` as the key's unnamed REG_SZ value and creates the key if needed. The byte
    // count includes the terminating null: "abc" is (3 + 1) * 2 = 8 bytes. If the key cannot be
    // created, a non-fatal failure is recorded and nothing is written.
    static void SetDefault(const std::wstring& subKey, const std::wstring& text)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot write the test association";
            return;
        }
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    std::wstring m_extension;
    std::wstring m_type;
    std::wstring m_previous;
    bool m_hadExtension = false;
};

TEST(FindOpener, ChoosesTheProgramByExtensionAndAssociation)
{
    ScratchFolder folder;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // Open commands in the form the shell stores them: the quoted program, then the quoted "%1"
    // for the file.
    const std::wstring toEditor = L"\"" + std::wstring(system) + L"\\notepad.exe\" \"%1\"";
    const std::wstring toScript = L"\"" + folder.WriteFile(L"viewer.cmd", "@type %1\r\n") + L"\" \"%1\"";
    const std::wstring readme = folder.WriteFile(L"readme.txt", "text");

    struct Case {
        const char* what;
        std::wstring file;
        std::wstring association;  // open command for the file's extension; empty: none made
        int result;
        std::wstring opener;  // expected output; for associations its end
    };
    // Only ".txt" ever gets an association. The last case shows that an association is not enough
    // when the file itself does not exist.
    const Case cases[] = {
        {"batch .cmd opens itself", folder / L"run.cmd", L"", app::kOpenerFound, folder / L"run.cmd"},
        {"batch .BAT opens itself", folder / L"RUN.BAT", L"", app::kOpenerFound, folder / L"RUN.BAT"},
        {"runnable .exe", self, L"", app::kOpenerFound, self},
        {"text file named .exe", folder.WriteFile(L"fake.exe", "MZ? no"), L"", app::kOpenerNotRunnable, L""},
        {".txt associated with an .exe", readme, toEditor, app::kOpenerFound, L"\\notepad.exe"},
        {".txt associated with a script", readme, toScript, app::kOpenerNotAProgram, L""},
        {"no association", folder.WriteFile(L"a.vknoassociation", "x"), L"", app::kOpenerNoAssociation, L""},
        {"missing .txt associated with an .exe", folder / L"missing.txt", toEditor, app::kOpenerNoAssociation, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Association> association;
        // The association lives for one iteration only, so the ".txt" key is put back before the
        // next case begins.
        if (!c.association.empty()) association = std::make_unique<Association>(L".txt", c.association);
        wchar_t output[260];
        // "stale" is put in first so that every case other than kOpenerFound proves FindOpener
        // empties the output rather than leaving it as it was.
        wcscpy_s(output, L"stale");
        EXPECT_EQ(app::FindOpener(c.file.c_str(), output, 260), c.result);
        // Only the end of an associated opener is checked, because the system folder's path is not
        // fixed.
        if (c.result == app::kOpenerFound) {
            EXPECT_TRUE(EndsWith(output, c.opener)) << testing::PrintToString(std::wstring(output));
        } else {
            EXPECT_STREQ(output, L"");
        }
    }
}

TEST(FindOpener, PathThatDoesNotFitTheCapacityIsRefused)
{
    // The path fills all 17 places, with no room left for the terminating null, so capacity 17 is
    // refused and 18 is the smallest that fits.
    const std::wstring script = L"C:\\tools\\open.cmd";  // 17 characters
    wchar_t output[64] = L"stale";
    EXPECT_EQ(app::FindOpener(script.c_str(), output, 17), app::kOpenerTooLong);
    EXPECT_STREQ(output, L"");
    EXPECT_EQ(app::FindOpener(script.c_str(), output, 18), app::kOpenerFound);
    EXPECT_EQ(std::wstring(output), script);
    // A null output gives its own result even when the capacity would be enough.
    EXPECT_EQ(app::FindOpener(script.c_str(), nullptr, 18), app::kOpenerNoOutput);
}

}  // namespace
