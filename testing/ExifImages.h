#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Image files with an Exif block, built byte by byte: a little-endian TIFF
// block with a main, an Exif and a GPS directory, inside the headers of a
// JPEG (no scan: what reads metadata never decodes pixels).
namespace qktest {
namespace exif {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One entry of a little-endian TIFF directory.
struct Tag {
  uint16_t tag;
  uint16_t type;  // 2 text, 3 short, 4 long, 5 rational
  uint32_t count;
  Bytes value;
};

inline Tag text(uint16_t tag, const std::string& value) {
  Bytes bytes(value.begin(), value.end());
  bytes.push_back(0);
  return {tag, 2, static_cast<uint32_t>(bytes.size()), bytes};
}
inline Tag shortTag(uint16_t tag, uint16_t value) {
  Bytes bytes;
  put16(bytes, value);
  return {tag, 3, 1, bytes};
}
inline Tag longTag(uint16_t tag, uint32_t value) {
  Bytes bytes;
  put32(bytes, value);
  return {tag, 4, 1, bytes};
}
inline Tag rationals(uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values) {
  Bytes bytes;
  for (auto [n, d] : values) put32(bytes, n), put32(bytes, d);
  return {tag, 5, static_cast<uint32_t>(values.size()), bytes};
}

inline size_t sizeOf(const std::vector<Tag>& tags) {
  size_t size = 2 + 12 * tags.size() + 4;
  for (const Tag& t : tags) size += t.value.size() > 4 ? (t.value.size() + 1) / 2 * 2 : 0;
  return size;
}

// The directory as it sits at offset `at` of the TIFF data.
inline Bytes directory(const std::vector<Tag>& tags, uint32_t at) {
  Bytes out, data;
  put16(out, static_cast<uint32_t>(tags.size()));
  uint32_t dataAt = at + 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
  for (const Tag& t : tags) {
    put16(out, t.tag);
    put16(out, t.type);
    put32(out, t.count);
    if (t.value.size() <= 4) {
      Bytes inline_ = t.value;
      inline_.resize(4);
      out.insert(out.end(), inline_.begin(), inline_.end());
    } else {
      put32(out, dataAt + static_cast<uint32_t>(data.size()));
      data.insert(data.end(), t.value.begin(), t.value.end());
      if (data.size() % 2) data.push_back(0);
    }
  }
  put32(out, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline void segment(Bytes& out, uint8_t marker, const Bytes& payload) {
  out.push_back(0xFF);
  out.push_back(marker);
  out.push_back(static_cast<uint8_t>((payload.size() + 2) >> 8));
  out.push_back(static_cast<uint8_t>((payload.size() + 2) & 0xFF));
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace exif

// Make "Maker", Orientation, and ExposureTime 1/100, DateTimeOriginal
// "2024:03:01 08:00:00", GPS latitude N 31° 30'.
inline std::vector<uint8_t> tiffWithExif(uint16_t orientation) {
  using namespace exif;
  std::vector<Tag> main = {text(0x010F, "Maker"), shortTag(0x0112, orientation), longTag(0x8769, 0),
                           longTag(0x8825, 0)};
  std::vector<Tag> exif = {rationals(0x829A, {{1, 100}}), text(0x9003, "2024:03:01 08:00:00")};
  std::vector<Tag> gps = {text(0x0001, "N"), rationals(0x0002, {{31, 1}, {30, 1}, {0, 1}})};
  uint32_t exifAt = 8 + static_cast<uint32_t>(sizeOf(main));
  uint32_t gpsAt = exifAt + static_cast<uint32_t>(sizeOf(exif));
  main[2] = longTag(0x8769, exifAt);
  main[3] = longTag(0x8825, gpsAt);
  Bytes out = {'I', 'I', 42, 0};
  put32(out, 8);
  for (const auto& [tags, at] :
       {std::pair{main, 8u}, std::pair{exif, exifAt}, std::pair{gps, gpsAt}}) {
    Bytes d = directory(tags, at);
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

// The headers of a 640 x 480 JPEG with the given TIFF block as its Exif.
inline std::vector<uint8_t> jpegWithExif(const std::vector<uint8_t>& tiffBlock) {
  using namespace exif;
  Bytes out = {0xFF, 0xD8};
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
  exif.insert(exif.end(), tiffBlock.begin(), tiffBlock.end());
  segment(out, 0xE1, exif);
  segment(out, 0xC0, {8, 0x01, 0xE0, 0x02, 0x80, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace qktest
