/*
 * Fills the progress dialog for the stored file being restored, and works out the counter and
 * total it shows from the job state's counts.
 */
#include "decrypt/restore_progress.h"

#include "dialogs/file_progress.h"
#include "state/job_state.h"

namespace decrypt {

namespace {

int32_t WrappingSum(int32_t a, int32_t b)
{
    // Adds as unsigned so that an overflow wraps modulo 2^32: INT32_MAX plus 1 gives INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

int32_t CurrentFileNumber()
{
    return WrappingSum(WrappingSum(theJobState->EntriesDone, theJobState->PlainFileCount), 1);
}

int32_t RunFileTotal()
{
    return WrappingSum(theJobState->ContainerEntryTotal, theJobState->PlainFileCount);
}

dialogs::BarSteps ShowRestoreProgress(dialogs::RunProgress* progress, const std::wstring& outputPath, int64_t size,
                                      int32_t counter, int32_t total)
{
    dialogs::BarSteps steps = dialogs::FileBarSteps(progress, size);
    if (progress == nullptr) return steps;
    progress->Reveal();
    const size_t cut = outputPath.find_last_of(L'\\');
    dialogs::ShownFile file;
    file.stage = L"復号処理中...";
    file.folder = cut == std::wstring::npos ? std::wstring() : outputPath.substr(0, cut + 1);
    file.name = cut == std::wstring::npos ? outputPath : outputPath.substr(cut + 1);
    file.size = size;
    file.counter = counter;
    file.total = total;
    progress->ShowFile(file);
    return steps;
}

}  // namespace decrypt
