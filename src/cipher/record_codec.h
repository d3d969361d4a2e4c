// The stored form of the fixed-size container records: each record type of
// container_records.h turned into its bytes and back, field by field with explicit
// little-endian stores and loads at the offsets the format fixes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/container_records.h"

namespace cipher {

inline constexpr std::size_t kContainerHeaderBytes = 49;
inline constexpr std::size_t kEntryHeaderBytes = 69;
inline constexpr std::size_t kStatBlockBytes = 56;

static_assert(sizeof(ContainerHeader) == kContainerHeaderBytes);
static_assert(sizeof(EntryHeader) == kEntryHeaderBytes);
static_assert(sizeof(StatBlock) == kStatBlockBytes);

// The 56 stored bytes of a status block, padding bytes included as they are held.
void EncodeStatBlock(const StatBlock& stat, uint8_t (&bytes)[kStatBlockBytes]);
StatBlock DecodeStatBlock(const uint8_t (&bytes)[kStatBlockBytes]);

// The 69 stored bytes of an entry header (before enciphering, after deciphering).
// Every field is taken as it is: decoding checks nothing (see entry_record.h).
void EncodeEntryHeader(const EntryHeader& header, uint8_t (&bytes)[kEntryHeaderBytes]);
EntryHeader DecodeEntryHeader(const uint8_t (&bytes)[kEntryHeaderBytes]);

// The 49 stored bytes of a container header (before enciphering, after deciphering).
void EncodeContainerHeader(const ContainerHeader& header, uint8_t (&bytes)[kContainerHeaderBytes]);
ContainerHeader DecodeContainerHeader(const uint8_t (&bytes)[kContainerHeaderBytes]);

}  // namespace cipher
