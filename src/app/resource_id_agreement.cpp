// The framework handles some commands, strings and child windows by numbers of its
// own; the resource script must use the same numbers for them, or the menu items and
// status texts would silently reach nobody. The compiler checks the two lists agree.
#include "framework/standard_ids.h"
#include "resources/resource_ids.h"

static_assert(kIdSeparator == ID_SEPARATOR);
static_assert(kIdIdleMessage == IDS_IDLE_MESSAGE);
static_assert(kIdAppExit == ID_APP_EXIT);
static_assert(kIdViewToolBar == ID_VIEW_TOOLBAR);
static_assert(kIdViewStatusBar == ID_VIEW_STATUS_BAR);
static_assert(kIdIndicatorCaps == ID_INDICATOR_CAPS);
static_assert(kIdIndicatorNum == ID_INDICATOR_NUM);
static_assert(kIdIndicatorScroll == ID_INDICATOR_SCRL);
static_assert(kIdIndicatorKana == ID_INDICATOR_KANA);
