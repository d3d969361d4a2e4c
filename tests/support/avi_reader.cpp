/*
 * Reads an AVI file's RIFF chunk tree and checks its structure along the way. ReadChunks splits
 * one level of chunks and records each chunk's offset in the whole file from the base it is given.
 * ReadClip goes down from RIFF "AVI " into hdrl and strl for the headers, finds movi and idx1,
 * then takes each frame through the index. Problems are reported as gtest failures rather than
 * exceptions, so a malformed file yields a partly filled clip and a failed test.
 */
#include "avi_reader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace test_support {

namespace {

// Index entry flag: the frame stands on its own (vfw.h would bring the whole video API).
constexpr DWORD kAviIndexKeyFrame = 0x10;

}  // namespace

std::vector<RiffChunk> ReadChunks(std::string_view data, size_t base)
{
    std::vector<RiffChunk> chunks;
    size_t at = 0;
    while (at + 8 <= data.size()) {
        RiffChunk chunk;
        chunk.id = std::string(data.substr(at, 4));
        DWORD size = 0;
        std::memcpy(&size, data.data() + at + 4, 4);
        // A chunk that claims more bytes than remain ends the walk; the check after the loop then
        // fails because `at` stops short of the size.
        if (at + 8 + size > data.size()) break;
        chunk.offset = base + at;
        chunk.payload = data.substr(at + 8, size);
        // For RIFF and LIST the first four payload bytes are the list type and are cut from the
        // payload. This is why nested walks pass offset + 12 as the base: the 8-byte chunk header
        // plus the 4-byte type.
        if (chunk.id == "RIFF" || chunk.id == "LIST") {
            chunk.listType = std::string(chunk.payload.substr(0, 4));
            chunk.payload = chunk.payload.substr(4);
        }
        chunks.push_back(chunk);
        // Chunks are padded to an even length: a 5-byte payload moves `at` forward by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(at, data.size()) << "chunks do not fill their container exactly";
    return chunks;
}

AviClip ReadClip(std::string_view file)
{
    AviClip clip;
    std::vector<RiffChunk> top = ReadChunks(file, 0);
    EXPECT_EQ(top.size(), 1u);
    if (top.size() != 1 || top[0].id != "RIFF" || top[0].listType != "AVI ") {
        ADD_FAILURE() << "not a RIFF AVI file";
        return clip;
    }
    std::vector<RiffChunk> parts = ReadChunks(top[0].payload, 12);
    EXPECT_EQ(parts.size(), 3u) << "hdrl, movi and idx1, nothing else";
    const RiffChunk* movie = nullptr;
    std::string_view index;
    for (const RiffChunk& part : parts) {
        if (part.listType == "hdrl") {
            std::vector<RiffChunk> header = ReadChunks(part.payload, part.offset + 12);
            EXPECT_EQ(header.size(), 2u) << "avih and one strl: one stream";
            for (const RiffChunk& h : header) {
                if (h.id == "avih") clip.mainHeader = h.payload;
                if (h.listType == "strl") {
                    for (const RiffChunk& s : ReadChunks(h.payload, h.offset + 12)) {
                        if (s.id == "strh") clip.streamHeader = s.payload;
                        if (s.id == "strf") clip.streamFormat = s.payload;
                    }
                }
            }
        } else if (part.listType == "movi") {
            movie = &part;
        } else if (part.id == "idx1") {
            index = part.payload;
        }
    }
    if (!movie) {
        ADD_FAILURE() << "no movi list";
        return clip;
    }
    // Index offsets count from the 'movi' list type, 8 bytes into the LIST chunk.
    size_t movieListType = movie->offset + 8;
    EXPECT_EQ(index.size() % 16, 0u);
    for (size_t at = 0; at + 16 <= index.size(); at += 16) {
        EXPECT_EQ(index.substr(at, 4), "00dc");
        EXPECT_TRUE(ReadAt<DWORD>(index, at + 4) & kAviIndexKeyFrame) << "every frame is a key frame";
        // For example, a movi LIST at offset 2048 makes movieListType 2056, so an index offset of
        // 4 points at a chunk at 2060.
        size_t chunkAt = movieListType + ReadAt<DWORD>(index, at + 8);
        DWORD size = ReadAt<DWORD>(index, at + 12);
        EXPECT_EQ(file.substr(chunkAt, 4), "00dc") << "index entry " << at / 16 << " misses its chunk";
        EXPECT_EQ(ReadAt<DWORD>(file, chunkAt + 4), size);
        // The frames are views into `file`, so the caller's buffer must outlive the clip.
        clip.frames.push_back(file.substr(chunkAt + 8, size));
    }
    return clip;
}

}  // namespace test_support
