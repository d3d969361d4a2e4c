#include "decrypt/output_volume.h"

#include "dialogs/files/path_split.h"
#include "dialogs/files/volume_root.h"

namespace decrypt {

bool QueryOutputVolume(const std::wstring& outputPath, files::VolumeInfo* volume)
{
    return files::QueryVolume(files::VolumeRootOf(outputPath).c_str(), volume);
}

bool OutputVolumes::Query(const std::wstring& outputPath, files::VolumeInfo* volume)
{
    const std::wstring root = files::LexicalRootOf(outputPath);
    if (m_kept && files::SameIgnoringCase(root, m_root)) {
        *volume = m_volume;
        return true;
    }
    if (!QueryOutputVolume(outputPath, volume)) return false;
    m_kept = true;
    m_root = root;
    m_volume = *volume;
    return true;
}

bool WantsCompression(DWORD storedAttributes, const files::VolumeInfo& volume)
{
    if ((storedAttributes & files::kAttrCompressed) == 0) return false;
    if ((volume.flags & files::kVolumeCompressesFiles) == 0) return false;
    std::wstring name = volume.fileSystemName;
    for (wchar_t& c : name) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return name.find(L"NTFS") != std::wstring::npos;
}

bool WantsEncryption(DWORD storedAttributes, const files::VolumeInfo& volume)
{
    return (storedAttributes & files::kAttrEncrypted) != 0 && (volume.flags & files::kVolumeSupportsEncryption) != 0;
}

}  // namespace decrypt
