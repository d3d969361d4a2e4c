// Numbers the framework gives its own windows, commands and texts. The program's
// resource script uses the same numbers for the menu items and strings that the
// framework handles.
#pragma once

#include <windows.h>

inline constexpr UINT kIdSeparator = 0;          // status bar: the stretching message pane
inline constexpr UINT kIdIdleMessage = 57345;    // string: status text while nothing happens
inline constexpr UINT kIdAppExit = 57665;        // command: end the application
inline constexpr UINT kIdViewToolBar = 59392;    // command: show or hide the toolbar
inline constexpr UINT kIdViewStatusBar = 59393;  // command: show or hide the status bar
inline constexpr UINT kIdToolBar = 59392;        // child window id of the frame's toolbar
inline constexpr UINT kIdStatusBar = 59393;      // child window id of the frame's status bar
inline constexpr UINT kIdViewPane = 59648;       // child window id of the frame's view
inline constexpr UINT kIdIndicatorCaps = 59137;  // status indicators (their strings are the texts)
inline constexpr UINT kIdIndicatorNum = 59138;
inline constexpr UINT kIdIndicatorScroll = 59139;
inline constexpr UINT kIdIndicatorKana = 59142;
