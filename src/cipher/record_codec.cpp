/*
 * Turns the three fixed container records into their stored bytes and back. Each field is stored
 * or loaded at the offset it has in the packed record, through the little-endian helpers, so the
 * bytes match the format whatever the host's byte order or the buffer's alignment. The entry
 * header holds the status block: its encoder and decoder go through a local 56-byte array and the
 * status block's own codec. Signed fields pass through the unsigned type of the same width both
 * ways, so a negative value round-trips by its two's complement bits.
 */
#include "cipher/record_codec.h"

#include <cstring>

#include "cipher/little_endian.h"

namespace cipher {

namespace {

// Offsets of the stored fields: those of the packed records, which
// container_records.h pins to the format by its static_asserts.
namespace stat_at {
// Taking offsets with offsetof keeps the codec bound to the record layout: a field moved in
// container_records.h moves here as well.
constexpr std::size_t kDevice = offsetof(StatBlock, Device);
constexpr std::size_t kInode = offsetof(StatBlock, Inode);
constexpr std::size_t kMode = offsetof(StatBlock, Mode);
constexpr std::size_t kLinkCount = offsetof(StatBlock, LinkCount);
constexpr std::size_t kUserId = offsetof(StatBlock, UserId);
constexpr std::size_t kGroupId = offsetof(StatBlock, GroupId);
constexpr std::size_t kPadding1 = offsetof(StatBlock, Padding1);
constexpr std::size_t kDeviceAgain = offsetof(StatBlock, DeviceAgain);
constexpr std::size_t kPadding2 = offsetof(StatBlock, Padding2);
constexpr std::size_t kSize = offsetof(StatBlock, Size);
constexpr std::size_t kAccessTime = offsetof(StatBlock, AccessTime);
constexpr std::size_t kWriteTime = offsetof(StatBlock, WriteTime);
constexpr std::size_t kCreationTime = offsetof(StatBlock, CreationTime);
}  // namespace stat_at

namespace entry_at {
constexpr std::size_t kWideNames = offsetof(EntryHeader, WideNames);
constexpr std::size_t kPathBytes = offsetof(EntryHeader, PathBytes);
constexpr std::size_t kBaseBytes = offsetof(EntryHeader, BaseBytes);
constexpr std::size_t kAttributes = offsetof(EntryHeader, Attributes);
constexpr std::size_t kStat = offsetof(EntryHeader, Stat);
}  // namespace entry_at

namespace header_at {
constexpr std::size_t kKeyCheckText = offsetof(ContainerHeader, KeyCheckText);
constexpr std::size_t kHeaderKeyText = offsetof(ContainerHeader, HeaderKeyText);
constexpr std::size_t kKind = offsetof(ContainerHeader, Kind);
constexpr std::size_t kFileCount = offsetof(ContainerHeader, FileCount);
constexpr std::size_t kByteTotal = offsetof(ContainerHeader, ByteTotal);
}  // namespace header_at

}  // namespace

void EncodeStatBlock(const StatBlock& stat, uint8_t (&bytes)[kStatBlockBytes])
{
    StoreLe32(bytes + stat_at::kDevice, stat.Device);
    StoreLe16(bytes + stat_at::kInode, stat.Inode);
    StoreLe16(bytes + stat_at::kMode, stat.Mode);
    // LinkCount, UserId and GroupId are signed. The cast keeps their bits, so -1 is stored as FF
    // FF.
    StoreLe16(bytes + stat_at::kLinkCount, uint16_t(stat.LinkCount));
    StoreLe16(bytes + stat_at::kUserId, uint16_t(stat.UserId));
    StoreLe16(bytes + stat_at::kGroupId, uint16_t(stat.GroupId));
    // Padding is copied as held, so decoding a block and encoding it again gives the same 56
    // bytes.
    std::memcpy(bytes + stat_at::kPadding1, stat.Padding1, sizeof stat.Padding1);
    StoreLe32(bytes + stat_at::kDeviceAgain, stat.DeviceAgain);
    std::memcpy(bytes + stat_at::kPadding2, stat.Padding2, sizeof stat.Padding2);
    StoreLe64(bytes + stat_at::kSize, uint64_t(stat.Size));
    StoreLe64(bytes + stat_at::kAccessTime, uint64_t(stat.AccessTime));
    StoreLe64(bytes + stat_at::kWriteTime, uint64_t(stat.WriteTime));
    StoreLe64(bytes + stat_at::kCreationTime, uint64_t(stat.CreationTime));
}

StatBlock DecodeStatBlock(const uint8_t (&bytes)[kStatBlockBytes])
{
    StatBlock stat{};
    stat.Device = LoadLe32(bytes + stat_at::kDevice);
    stat.Inode = LoadLe16(bytes + stat_at::kInode);
    stat.Mode = LoadLe16(bytes + stat_at::kMode);
    // The 16-bit pattern is read back as signed: 0xFFFF becomes -1, the value that was stored.
    stat.LinkCount = int16_t(LoadLe16(bytes + stat_at::kLinkCount));
    stat.UserId = int16_t(LoadLe16(bytes + stat_at::kUserId));
    stat.GroupId = int16_t(LoadLe16(bytes + stat_at::kGroupId));
    std::memcpy(stat.Padding1, bytes + stat_at::kPadding1, sizeof stat.Padding1);
    stat.DeviceAgain = LoadLe32(bytes + stat_at::kDeviceAgain);
    std::memcpy(stat.Padding2, bytes + stat_at::kPadding2, sizeof stat.Padding2);
    // The 64-bit fields go back to signed the same way, so a negative time survives the round
    // trip.
    stat.Size = int64_t(LoadLe64(bytes + stat_at::kSize));
    stat.AccessTime = int64_t(LoadLe64(bytes + stat_at::kAccessTime));
    stat.WriteTime = int64_t(LoadLe64(bytes + stat_at::kWriteTime));
    stat.CreationTime = int64_t(LoadLe64(bytes + stat_at::kCreationTime));
    return stat;
}

void EncodeEntryHeader(const EntryHeader& header, uint8_t (&bytes)[kEntryHeaderBytes])
{
    bytes[entry_at::kWideNames] = header.WideNames;
    StoreLe32(bytes + entry_at::kPathBytes, header.PathBytes);
    StoreLe32(bytes + entry_at::kBaseBytes, header.BaseBytes);
    StoreLe32(bytes + entry_at::kAttributes, header.Attributes);
    // The stat bytes are built in a 56-byte array first, because the status block codec takes a
    // reference to such an array, and bytes + kStat is only a pointer; the memcpy then puts them
    // in place.
    uint8_t stat[kStatBlockBytes];
    EncodeStatBlock(header.Stat, stat);
    std::memcpy(bytes + entry_at::kStat, stat, sizeof stat);
}

EntryHeader DecodeEntryHeader(const uint8_t (&bytes)[kEntryHeaderBytes])
{
    EntryHeader header{};
    header.WideNames = bytes[entry_at::kWideNames];
    header.PathBytes = LoadLe32(bytes + entry_at::kPathBytes);
    header.BaseBytes = LoadLe32(bytes + entry_at::kBaseBytes);
    header.Attributes = LoadLe32(bytes + entry_at::kAttributes);
    uint8_t stat[kStatBlockBytes];
    std::memcpy(stat, bytes + entry_at::kStat, sizeof stat);
    header.Stat = DecodeStatBlock(stat);
    return header;
}

void EncodeContainerHeader(const ContainerHeader& header, uint8_t (&bytes)[kContainerHeaderBytes])
{
    // The two text fields are copied byte for byte, with no check for a terminator.
    std::memcpy(bytes + header_at::kKeyCheckText, header.KeyCheckText, sizeof header.KeyCheckText);
    std::memcpy(bytes + header_at::kHeaderKeyText, header.HeaderKeyText, sizeof header.HeaderKeyText);
    // Kind is stored as a single byte.
    bytes[header_at::kKind] = uint8_t(header.Kind);
    StoreLe32(bytes + header_at::kFileCount, uint32_t(header.FileCount));
    StoreLe64(bytes + header_at::kByteTotal, uint64_t(header.ByteTotal));
}

ContainerHeader DecodeContainerHeader(const uint8_t (&bytes)[kContainerHeaderBytes])
{
    ContainerHeader header{};
    std::memcpy(header.KeyCheckText, bytes + header_at::kKeyCheckText, sizeof header.KeyCheckText);
    std::memcpy(header.HeaderKeyText, bytes + header_at::kHeaderKeyText, sizeof header.HeaderKeyText);
    header.Kind = char(bytes[header_at::kKind]);
    // A negative count is kept as it is here; RecordWalk::Start takes a negative count as no
    // files.
    header.FileCount = int32_t(LoadLe32(bytes + header_at::kFileCount));
    header.ByteTotal = int64_t(LoadLe64(bytes + header_at::kByteTotal));
    return header;
}

}  // namespace cipher
