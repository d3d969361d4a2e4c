// Results of DecryptContainer and RestoreEntries. 0 lets the dispatcher go on with
// the next container; every other value stops the remaining containers.
#pragma once

namespace decrypt {

inline constexpr int kContainerDone = 0;
inline constexpr int kKeyDialogCancelled = 346;
inline constexpr int kContainerOpenFailed = 373;
inline constexpr int kHeaderReadFailed = 382;
inline constexpr int kHeaderTooShort = 392;
inline constexpr int kHeaderKindUnknown = 403;
inline constexpr int kFolderBrowserCancelled = 440;
inline constexpr int kFolderWithoutPath = 455;
inline constexpr int kProbeCancelled = 503;
inline constexpr int kRestoreCancelled = 535;
inline constexpr int kFileRecordFailed = 856;
inline constexpr int kFolderRecordFailed = 1096;

// The numbers in the not-a-container line: "%s ファイルではありません。（ %d ）".
inline constexpr int kTooShortTextNumber = 385;
inline constexpr int kKindUnknownTextNumber = 396;

}  // namespace decrypt
