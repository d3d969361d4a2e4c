/*
 * Writes shell links to the program through the shell's link object, inside a COM apartment the
 * thread must already have. CreateShortcut fills in the link, then has it save into memory through
 * SavedLinkBytes and compares that with the file on disk through FileHolds. It writes the file
 * only when the two differ. Released owns each interface and releases it at scope end in reverse
 * order of creation. WriteProgramShortcut builds the path, target and quoted working folder,
 * ensures the apartment, and reduces the result to a bool.
 */
#include "app/shell_link.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "state/limits.h"

#include "os/com_apartment.h"
#include "os/file_services.h"

namespace app {

namespace {

// Releases a COM interface when the scope ends.
template <class Interface> class Released {
public:
    // The pointer is null unless a call filled it through Out, so a failed creation releases
    // nothing.
    ~Released()
    {
        if (m_pointer != nullptr) m_pointer->Release();
    }
    Interface** Out() { return &m_pointer; }
    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

// The bytes the link object would save, through its stream interface into memory;
// empty when it cannot tell.
std::vector<BYTE> SavedLinkBytes(IShellLinkW* link)
{
    std::vector<BYTE> bytes;
    Released<IPersistStream> persist;
    if (FAILED(link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(persist.Out())))) return bytes;
    Released<IStream> stream;
    // TRUE lets the stream free its memory when it is released.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return bytes;
    // FALSE keeps the link's dirty state as it was.
    if (FAILED(persist->Save(stream.Get(), FALSE))) return bytes;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory))) return bytes;
    ULARGE_INTEGER size{};
    // Save leaves the position at the end of what it wrote, so a zero seek from the current
    // position gives the byte count, which may be smaller than the block the stream allocated.
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size)) || size.QuadPart == 0) return bytes;
    const void* data = GlobalLock(memory);
    if (data == nullptr) return bytes;
    const BYTE* begin = static_cast<const BYTE*>(data);
    bytes.assign(begin, begin + size.QuadPart);
    GlobalUnlock(memory);
    return bytes;
}

// True when the file at `path` holds exactly `bytes`.
bool FileHolds(const wchar_t* path, const std::vector<BYTE>& bytes)
{
    // Empty means the size was unknown, so it never matches and the caller saves.
    if (bytes.empty()) return false;
    os::FileHandle file(os::OpenForReading(path));
    if (!file.IsOpen()) return false;
    int64_t size = 0;
    if (!os::SizeOf(file.Get(), &size) || size != static_cast<int64_t>(bytes.size())) return false;
    std::vector<BYTE> stored(bytes.size());
    DWORD read = 0;
    // A single read; a short read counts as different and leads to a save.
    if (!os::Read(file.Get(), stored.data(), static_cast<DWORD>(stored.size()), &read) || read != stored.size()) {
        return false;
    }
    return stored == bytes;
}

}  // namespace

HRESULT CreateShortcut(const wchar_t* path, const wchar_t* target, const wchar_t* description, const wchar_t* arguments,
                       const wchar_t* workingFolder, const wchar_t* iconPath, int iconIndex, int showCommand)
{
    Released<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.Out()));
    if (FAILED(result)) return result;
    // The file interface is released before the link object, as it was asked for after it.
    Released<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()));
    if (FAILED(result)) return result;

    // The setters' results are not checked; only the query, save and comparison decide the
    // returned HRESULT.
    link->SetPath(target);
    link->SetDescription(description);
    link->SetArguments(arguments);
    link->SetWorkingDirectory(workingFolder);
    link->SetIconLocation(iconPath, iconIndex);
    link->SetShowCmd(showCommand);
    // A shortcut that already holds exactly these bytes is left alone: saving it again
    // would change nothing and costs time at every start.
    if (FileHolds(path, SavedLinkBytes(link.Get()))) return S_OK;
    // TRUE makes the saved file the object's current file.
    return file->Save(path, TRUE);
}

std::wstring ShortcutWorkingFolder(const wchar_t* modulePath)
{
    wchar_t drive[16] = {};
    wchar_t folder[kPathCapacity] = {};
    // A path that cannot be split gives an empty quoted folder.
    if (_wsplitpath_s(modulePath, drive, 16, folder, kPathCapacity, nullptr, 0, nullptr, 0) != 0) return L"\"\"";
    const size_t length = std::wcslen(folder);
    // "C:\Program Files\Tool\" loses its final backslash, and so does the root "\" of "D:\a.exe",
    // which yields "\"D:\"".
    if (length > 0 && folder[length - 1] == L'\\') folder[length - 1] = L'\0';
    return std::wstring(L"\"") + drive + folder + L"\"";
}

std::wstring ShortcutPathIn(int csidl)
{
    wchar_t folder[kPathCapacity] = {};
    // TRUE creates the special folder if it is missing.
    if (!SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE)) return std::wstring();
    std::wstring path = std::wstring(folder) + kShortcutFileName;
    // A cut name would be another file.
    if (path.size() >= kPathCapacity) return std::wstring();
    return path;
}

bool WriteProgramShortcut(int csidl, const wchar_t* modulePath, const wchar_t* description)
{
    const std::wstring path = ShortcutPathIn(csidl);
    if (path.empty()) return false;
    // The path is checked before COM is touched, so an unknown folder never enters an apartment.
    if (!os::ComReadyOnThisThread()) return false;
    const std::wstring target = std::wstring(L"\"") + modulePath + L"\"";
    const std::wstring workingFolder = ShortcutWorkingFolder(modulePath);
    const HRESULT saved = CreateShortcut(path.c_str(), target.c_str(), description, L"", workingFolder.c_str(), nullptr,
                                         0, SW_SHOWNORMAL);
    return SUCCEEDED(saved);
}

}  // namespace app
