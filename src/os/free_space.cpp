#include "os/free_space.h"

#include <windows.h>

#include <cstdint>

#include "os/platform_seams.h"

namespace os {

FreeSpace FreeSpaceOf(const std::wstring& folder)
{
    FreeSpace space;
    ULARGE_INTEGER forCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER onVolume{};
    // The bytes free for the caller, not for the volume: a quota may leave this user
    // less than the volume has.
    if (!thePlatformCalls.diskFreeSpace(folder.c_str(), &forCaller, &total, &onVolume)) return space;
    space.known = true;
    space.bytes = forCaller.QuadPart;
    return space;
}

std::wstring SizeText(uint64_t bytes, bool roundUp)
{
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = kKilo * 1024;
    constexpr uint64_t kGiga = kMega * 1024;
    const auto divided = [roundUp](uint64_t value, uint64_t unit) {
        return roundUp ? value / unit + (value % unit != 0 ? 1 : 0) : value / unit;
    };
    if (bytes < kMega) return std::to_wstring(divided(bytes, kKilo)) + L" KB";
    const uint64_t unit = bytes < kGiga ? kMega : kGiga;
    // In tenths of the unit; a size too large to multiply (beyond any disk) is
    // divided by a tenth of the unit instead, a little less exactly.
    const uint64_t tenths = bytes <= UINT64_MAX / 10 ? divided(bytes * 10, unit) : divided(bytes, unit / 10);
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + (unit == kMega ? L" MB" : L" GB");
}

std::wstring FreeSpaceText(int64_t needed, uint64_t free)
{
    return L"保存先のドライブの空き容量が足りません。\n必要な容量：" + SizeText(static_cast<uint64_t>(needed), true) +
           L"\n空き容量：" + SizeText(free, false) + L"\n別なドライブのフォルダを指定してください。";
}

}  // namespace os
