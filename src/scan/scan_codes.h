// The results of ScanInputs and the messages it shows.
#pragma once

namespace scan {

inline constexpr int kScanComplete = 0;
inline constexpr int kNoInputPaths = -2168;  // InputPaths is empty
inline constexpr int kNoFiles = -2230;       // the inputs hold no file at all
inline constexpr int kTableAllocationFailed = -2234;
inline constexpr int kContainerOpenFailed = -2299;
inline constexpr int kContainerReadFailed = -2305;
inline constexpr int kContainerTooShort = -2313;
inline constexpr int kContainerKindUnknown = -2322;

// The numbers that the "not a container" message carries.
inline constexpr int kTooShortMessageNumber = 2309;
inline constexpr int kKindUnknownMessageNumber = 2318;

inline constexpr wchar_t kTableAllocationMessage[] = L"メモリの割り当てに失敗しました。";
inline constexpr wchar_t kOpenFailedMessage[] = L"ファイルのオープンに失敗しました。";
inline constexpr wchar_t kReadFailedMessage[] = L"ファイルの読み込みに失敗しました。";
// With the program title and one of the two numbers above.
inline constexpr wchar_t kNotAContainerFormat[] = L"%s ではありません。（ %d ）";

}  // namespace scan
