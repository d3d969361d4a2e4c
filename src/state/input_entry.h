// One record of the input entry table: a file or folder found by the scan. Its last
// 69 bytes are the entry header that a container stores in front of the entry.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "cipher/container_records.h"
#include "state/limits.h"

namespace state {

#pragma pack(push, 1)
struct InputEntry {
    uint8_t IsFolder;
    uint8_t IsContainer;
    uint8_t AnsiUnusable;  // the ANSI form of the path does not name the entry
    char PathA[kPathCapacity];
    char ParentA[kPathCapacity];
    char BaseA[kPathCapacity];
    wchar_t PathW[kPathCapacity];
    wchar_t ParentW[kPathCapacity];
    wchar_t BaseW[kPathCapacity];
    cipher::EntryHeader Header;  // WideNames, PathBytes, BaseBytes, Attributes, Stat
};
#pragma pack(pop)

static_assert(sizeof(wchar_t) == 2, "entry paths are UTF-16");
static_assert(sizeof(InputEntry) == 2412);
static_assert(offsetof(InputEntry, IsFolder) == 0);
static_assert(offsetof(InputEntry, IsContainer) == 1);
static_assert(offsetof(InputEntry, AnsiUnusable) == 2);
static_assert(offsetof(InputEntry, PathA) == 3);
static_assert(offsetof(InputEntry, ParentA) == 263);
static_assert(offsetof(InputEntry, BaseA) == 523);
static_assert(offsetof(InputEntry, PathW) == 783);
static_assert(offsetof(InputEntry, ParentW) == 1303);
static_assert(offsetof(InputEntry, BaseW) == 1823);
static_assert(offsetof(InputEntry, Header) == 2343);
static_assert(sizeof(InputEntry) - offsetof(InputEntry, Header) == sizeof(cipher::EntryHeader));

}  // namespace state
