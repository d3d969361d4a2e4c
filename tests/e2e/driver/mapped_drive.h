// A drive letter of its own for a scenario, on a fresh empty folder, so that paths in
// the program's dialogs and logs are short and realistic ("D:\DATA\proj") instead of
// "Z:\tmp\...".
//
// How: the folder is made under the Unix temporary folder ($TMPDIR, else /tmp) through
// drive Z:, and Wine's mount manager (the service behind winecfg's drive page) is asked
// to map a free letter to it (IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE); it keeps the mapping
// as the symlink "$WINEPREFIX/dosdevices/x:". Letters are handed out one program at a
// time under a named mutex, so scenarios that run side by side get different letters.
// Mappings left by a scenario that was killed are taken back once their owner is gone.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

class MappedDrive {
public:
    // Maps the first free letter from D: on. Throws std::runtime_error on failure.
    static MappedDrive Create();

    MappedDrive(MappedDrive&& other) noexcept;
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    MappedDrive& operator=(MappedDrive&&) = delete;
    // Removes the mapping, then the folder with everything below it.
    ~MappedDrive();

    wchar_t Letter() const { return m_letter; }
    std::wstring Root() const;                            // "D:\"
    std::wstring Path(std::wstring_view relative) const;  // "D:\" + relative
    const std::string& UnixFolder() const { return m_unixFolder; }

private:
    MappedDrive(wchar_t letter, std::string unixFolder);

    wchar_t m_letter = 0;
    std::string m_unixFolder;
};

}  // namespace e2e
