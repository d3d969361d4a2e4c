// Writes pictures as PNG files: 8-bit RGB, no interlacing, the image data in "stored"
// (uncompressed) deflate blocks. Large, but any PNG reader shows it, and the encoder
// stays small enough to trust.
#pragma once

#include "image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

std::vector<uint8_t> EncodePng(const Image& image);

// Writes the PNG file; throws std::runtime_error when the file cannot be written.
void SavePng(const Image& image, const std::wstring& path);

}  // namespace e2e
