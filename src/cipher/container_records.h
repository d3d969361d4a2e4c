// The fixed-size records of a container file. In memory they are packed so that
// their field offsets are the file's offsets, which the static_asserts below pin;
// their bytes in a file are written and read only through record_codec.h, with
// explicit little-endian stores and loads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipher {

#pragma pack(push, 1)

// The run-time library's 64-bit file-status record as it is stored in containers.
// Times are seconds since 1970-01-01 00:00:00 UTC.
struct StatBlock {
    uint32_t Device;  // drive number: 0 for A:, 2 for C:
    uint16_t Inode;
    uint16_t Mode;  // 0x4000 folder or 0x8000 regular file, with permission bits
    int16_t LinkCount;
    int16_t UserId;
    int16_t GroupId;
    uint8_t Padding1[2];
    uint32_t DeviceAgain;  // same as Device
    uint8_t Padding2[4];
    int64_t Size;  // content bytes that follow the strings; 0 for a folder
    int64_t AccessTime;
    int64_t WriteTime;
    int64_t CreationTime;
};

// The record in front of every stored file and folder.
struct EntryHeader {
    uint8_t WideNames;    // 1: path and base strings are UTF-16LE; 0: narrow
    uint32_t PathBytes;   // stored byte length of the path string, no terminator
    uint32_t BaseBytes;   // stored byte length of the base string, no terminator
    uint32_t Attributes;  // Windows attribute bits of the source
    StatBlock Stat;
};

// The first 49 bytes of every container, enciphered under the header key.
struct ContainerHeader {
    char KeyCheckText[24];   // Base64 of the user's key, NUL-padded; 24 characters fill it
    char HeaderKeyText[12];  // the 8 header-key characters and 4 NUL bytes
    char Kind;               // 'Y' gathered, 'N' single-file
    int32_t FileCount;
    int64_t ByteTotal;
};

#pragma pack(pop)

inline constexpr char kGatheredKind = 'Y';
inline constexpr char kSingleFileKind = 'N';

static_assert(sizeof(StatBlock) == 56);
static_assert(offsetof(StatBlock, Device) == 0);
static_assert(offsetof(StatBlock, Inode) == 4);
static_assert(offsetof(StatBlock, Mode) == 6);
static_assert(offsetof(StatBlock, LinkCount) == 8);
static_assert(offsetof(StatBlock, UserId) == 10);
static_assert(offsetof(StatBlock, GroupId) == 12);
static_assert(offsetof(StatBlock, Padding1) == 14);
static_assert(offsetof(StatBlock, DeviceAgain) == 16);
static_assert(offsetof(StatBlock, Padding2) == 20);
static_assert(offsetof(StatBlock, Size) == 24);
static_assert(offsetof(StatBlock, AccessTime) == 32);
static_assert(offsetof(StatBlock, WriteTime) == 40);
static_assert(offsetof(StatBlock, CreationTime) == 48);

static_assert(sizeof(EntryHeader) == 69);
static_assert(offsetof(EntryHeader, WideNames) == 0);
static_assert(offsetof(EntryHeader, PathBytes) == 1);
static_assert(offsetof(EntryHeader, BaseBytes) == 5);
static_assert(offsetof(EntryHeader, Attributes) == 9);
static_assert(offsetof(EntryHeader, Stat) == 13);
static_assert(offsetof(EntryHeader, Stat) + offsetof(StatBlock, Size) == 37);
static_assert(offsetof(EntryHeader, Stat) + offsetof(StatBlock, AccessTime) == 45);
static_assert(offsetof(EntryHeader, Stat) + offsetof(StatBlock, WriteTime) == 53);
static_assert(offsetof(EntryHeader, Stat) + offsetof(StatBlock, CreationTime) == 61);

static_assert(sizeof(ContainerHeader) == 49);
static_assert(offsetof(ContainerHeader, KeyCheckText) == 0);
static_assert(offsetof(ContainerHeader, HeaderKeyText) == 24);
static_assert(offsetof(ContainerHeader, Kind) == 36);
static_assert(offsetof(ContainerHeader, FileCount) == 37);
static_assert(offsetof(ContainerHeader, ByteTotal) == 41);

}  // namespace cipher
