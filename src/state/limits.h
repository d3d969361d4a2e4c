// The capacity of every path field and path buffer of the program: 260 characters
// with the terminating zero, the classic Windows path limit that the container
// format's name fields and the entry table share.
#pragma once

inline constexpr int kPathCapacity = 260;
