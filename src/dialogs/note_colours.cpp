/*
 * Answers whether a high-contrast theme is on through a replaceable query, which starts as the
 * system setting and goes back to it when null is given; ColourNote asks the query in effect on
 * every call.
 */
#include "dialogs/note_colours.h"

namespace dialogs {

namespace {

bool SystemHighContrastOn()
{
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    // A failed SystemParametersInfoW call counts as no high-contrast theme.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

HighContrastQuery g_query = SystemHighContrastOn;

}  // namespace

bool HighContrastOn()
{
    return g_query();
}

HighContrastQuery ReplaceHighContrastQuery(HighContrastQuery query)
{
    const HighContrastQuery previous = g_query;
    g_query = query != nullptr ? query : SystemHighContrastOn;
    return previous;
}

void ColourNote(HDC dc, COLORREF colour)
{
    SetTextColor(dc, HighContrastOn() ? GetSysColor(COLOR_WINDOWTEXT) : colour);
}

}  // namespace dialogs
