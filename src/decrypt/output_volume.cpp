/*
 * Answers volume questions for restored outputs. QueryOutputVolume asks the system about the root
 * that holds a path, and OutputVolumes keeps one such answer per drive or share. WantsCompression
 * and WantsEncryption decide from the stored attributes and the volume's flags.
 */
#include "decrypt/output_volume.h"

#include "os/path_split.h"
#include "os/volume_root.h"

namespace decrypt {

bool QueryOutputVolume(const std::wstring& outputPath, os::VolumeInfo* volume)
{
    return os::QueryVolume(os::VolumeRootOf(outputPath).c_str(), volume);
}

bool OutputVolumes::Query(const std::wstring& outputPath, os::VolumeInfo* volume)
{
    const std::wstring root = os::LexicalRootOf(outputPath);
    // The comparison ignores case, so "C:\" and "c:\" share one kept answer.
    if (m_kept && os::SameIgnoringCase(root, m_root)) {
        *volume = m_volume;
        return true;
    }
    // On failure the earlier answer and its root stay kept.
    if (!QueryOutputVolume(outputPath, volume)) return false;
    m_kept = true;
    m_root = root;
    m_volume = *volume;
    return true;
}

bool WantsCompression(DWORD storedAttributes, const os::VolumeInfo& volume)
{
    if ((storedAttributes & os::kAttrCompressed) == 0) return false;
    if ((volume.flags & os::kVolumeCompressesFiles) == 0) return false;
    // The check works on a copy upper-cased in ASCII only, so "ntfs" matches.
    std::wstring name = volume.fileSystemName;
    for (wchar_t& c : name) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return name.find(L"NTFS") != std::wstring::npos;
}

bool WantsEncryption(DWORD storedAttributes, const os::VolumeInfo& volume)
{
    return (storedAttributes & os::kAttrEncrypted) != 0 && (volume.flags & os::kVolumeSupportsEncryption) != 0;
}

}  // namespace decrypt
