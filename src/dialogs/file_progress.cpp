/*
 * Prepares the per-file display of a run: the bar counted in content chunks and sizes shown with
 * thousands separators.
 */
#include "dialogs/file_progress.h"

#include <string>

#include "cipher/content_spans.h"
#include "dialogs/group_digits.h"

namespace dialogs {

std::wstring GroupedSize(int64_t size)
{
    // A negative size is shown as 0.
    const std::string digits = std::to_string(size < 0 ? 0 : size);
    char grouped[kGroupedDigitsCapacity] = {};
    GroupDigits(digits.c_str(), grouped, sizeof grouped);
    // Digits and commas only: the same characters in every code page.
    return std::wstring(grouped, grouped + std::char_traits<char>::length(grouped));
}

BarSteps FileBarSteps(RunProgress* progress, int64_t size)
{
    // An empty or negative size still counts one unit, so the bar has one step to fill.
    const uint64_t chunks = size > 0 ? cipher::ChunkCount(static_cast<uint64_t>(size)) : 1;
    return BarSteps(progress, chunks);
}

BarSteps ShowFileProgress(RunProgress* progress, const ShownFile& file)
{
    if (progress != nullptr) progress->ShowFile(file);
    BarSteps steps = FileBarSteps(progress, file.size);
    if (progress != nullptr) progress->Reveal();
    return steps;
}

}  // namespace dialogs
