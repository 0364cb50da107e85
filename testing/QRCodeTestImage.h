/*
 * Turns text into a QR picture in one pass: it picks the smallest version that fits, packs the
 * text into codewords, appends their error correction and lays the bits out in a module matrix,
 * which is then scaled to pixels. Fixed patterns must all be marked in the matrix before data is
 * placed, because the data walk finds its free modules by skipping the marked ones.
 */
#pragma once

// A small QR-code maker for tests: byte mode, error correction level L,
// versions 1 to 5 (up to 106 bytes of text), mask 0, drawn black on white
// with the four-module quiet zone. Enough to hand a camera stand-in a code
// to read; not a general encoder.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"

namespace qktest {

namespace qrdetail {

// Multiplies in GF(256) from the top bit of y down, folding each bit shifted out of z back in with
// 0x11D. For example 0x80 times 2 becomes 0x100, which folds to 0x1D.
inline uint8_t gfMultiply(uint8_t x, uint8_t y) {
  int z = 0;
  for (int i = 7; i >= 0; --i) {
    z = (z << 1) ^ ((z >> 7) * 0x11D);
    z ^= ((y >> i) & 1) * x;
  }
  return static_cast<uint8_t>(z);
}

// Builds the divisor as the product of (x + 2^i), highest power first with the leading 1 left out:
// degree 2 gives {3, 2}, for x^2 + 3x + 2. The result is the remainder of dividing the data by it.
inline std::vector<uint8_t> reedSolomon(const std::vector<uint8_t>& data, int degree) {
  std::vector<uint8_t> divisor(static_cast<size_t>(degree), 0);
  divisor.back() = 1;
  uint8_t root = 1;
  for (int i = 0; i < degree; ++i) {
    for (size_t j = 0; j < divisor.size(); ++j) {
      divisor[j] = gfMultiply(divisor[j], root);
      if (j + 1 < divisor.size()) divisor[j] ^= divisor[j + 1];
    }
    root = gfMultiply(root, 0x02);
  }
  std::vector<uint8_t> result(static_cast<size_t>(degree), 0);
  for (uint8_t b : data) {
    const uint8_t factor = b ^ result.front();
    result.erase(result.begin());
    result.push_back(0);
    for (size_t i = 0; i < result.size(); ++i) result[i] ^= gfMultiply(divisor[i], factor);
  }
  return result;
}

class Matrix {
 public:
  explicit Matrix(int size)
      : size_(size), dark_(static_cast<size_t>(size * size)), function_(static_cast<size_t>(size * size)) {}
  int size() const { return size_; }
  bool dark(int x, int y) const { return dark_[index(x, y)]; }
  bool isFunction(int x, int y) const { return function_[index(x, y)]; }
  // Also marks the module as taken, so that neither data nor the mask touches it later.
  void setFunction(int x, int y, bool dark) {
    dark_[index(x, y)] = dark;
    function_[index(x, y)] = true;
  }
  void set(int x, int y, bool dark) { dark_[index(x, y)] = dark; }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y * size_ + x); }
  int size_;
  std::vector<bool> dark_;
  std::vector<bool> function_;
};

// Covers 9 x 9 modules so that the light separator ring (distance 4) is drawn too; the part of it
// outside the matrix is clipped.
inline void finder(Matrix& m, int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= m.size() || y >= m.size()) continue;
      const int dist = std::max(std::abs(dx), std::abs(dy));
      m.setFunction(x, y, dist != 2 && dist != 4);
    }
  }
}

inline void formatBits(Matrix& m, int mask) {
  const int data = (1 << 3) | mask;  // level L
  int rem = data;
  // Appends a 10-bit BCH remainder. With mask 0, data is 8, the remainder 0x3D6 and the final bits
  // 0x77C4.
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  const int bits = ((data << 10) | rem) ^ 0x5412;
  auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
  const int size = m.size();
  // The first copy bends around the top left finder and steps over row and column 6, which hold
  // the timing pattern.
  for (int i = 0; i <= 5; ++i) m.setFunction(8, i, bit(i));
  m.setFunction(8, 7, bit(6));
  m.setFunction(8, 8, bit(7));
  m.setFunction(7, 8, bit(8));
  for (int i = 9; i < 15; ++i) m.setFunction(14 - i, 8, bit(i));
  // The second copy is split between the other two finders.
  for (int i = 0; i < 8; ++i) m.setFunction(size - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i) m.setFunction(8, size - 15 + i, bit(i));
  m.setFunction(8, size - 8, true);
}

}  // namespace qrdetail

// The code of the text at `scale` pixels per module; nothing for a text
// longer than a version-5 code holds.
inline std::shared_ptr<platform::CGImage> qrCodeImage(const std::string& text, int scale = 6) {
  using namespace qrdetail;
  // Both tables are indexed by version; entry 0 is a filler.
  const int dataCapacity[] = {0, 19, 34, 55, 80, 108};
  const int ecCodewords[] = {0, 7, 10, 15, 20, 26};
  // The 2 extra bytes are the 4-bit mode, the 8-bit length and the 4-bit terminator. So 17 bytes
  // of text fit version 1 (19), and 18 need version 2.
  int version = 1;
  while (version <= 5 && static_cast<int>(text.size()) + 2 > dataCapacity[version]) ++version;
  if (version > 5) return nullptr;

  std::vector<bool> bits;
  auto append = [&bits](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
  };
  append(0x4, 4);
  append(static_cast<uint32_t>(text.size()), 8);
  for (unsigned char c : text) append(c, 8);
  const size_t capacityBits = static_cast<size_t>(dataCapacity[version]) * 8;
  append(0, static_cast<int>(std::min<size_t>(4, capacityBits - bits.size())));
  while (bits.size() % 8) bits.push_back(false);
  std::vector<uint8_t> codewords;
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t b = 0;
    for (size_t j = 0; j < 8; ++j) b = static_cast<uint8_t>((b << 1) | (bits[i + j] ? 1 : 0));
    codewords.push_back(b);
  }
  // The xor makes the padding alternate between 0xEC and 0x11.
  for (uint8_t pad = 0xEC; static_cast<int>(codewords.size()) < dataCapacity[version]; pad ^= 0xEC ^ 0x11) {
    codewords.push_back(pad);
  }
  const auto ec = reedSolomon(codewords, ecCodewords[version]);
  codewords.insert(codewords.end(), ec.begin(), ec.end());

  const int size = 17 + 4 * version;
  Matrix m(size);
  // The timing lines run the full width and height, so the finders must come after them to
  // overwrite their ends.
  for (int i = 0; i < size; ++i) {
    m.setFunction(6, i, i % 2 == 0);
    m.setFunction(i, 6, i % 2 == 0);
  }
  finder(m, 3, 3);
  finder(m, size - 4, 3);
  finder(m, 3, size - 4);
  if (version >= 2) {
    const int c = size - 7;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) m.setFunction(c + dx, c + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }
  }
  formatBits(m, 0);

  size_t i = 0;
  // Walks column pairs from the right edge, alternately up and down. Column 6 is all timing
  // pattern, so the pairs shift left by one there; in version 1 they start at 20, 18, ... 8, then
  // 5, 3, 1.
  for (int right = size - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    for (int vert = 0; vert < size; ++vert) {
      for (int j = 0; j < 2; ++j) {
        const int x = right - j;
        const bool upward = ((right + 1) & 2) == 0;
        const int y = upward ? size - 1 - vert : vert;
        if (m.isFunction(x, y)) continue;
        // Modules left over after the last codeword bit count as light, but are still masked.
        bool dark = false;
        if (i < codewords.size() * 8) {
          dark = ((codewords[i >> 3] >> (7 - (i & 7))) & 1) != 0;
          ++i;
        }
        m.set(x, y, dark != ((x + y) % 2 == 0));  // mask 0
      }
    }
  }

  const int quiet = 4;
  // Version 1 at scale 6 gives (21 + 8) * 6 = 174 pixels a side.
  const int side = (size + 2 * quiet) * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(side * side * 4), 0xFF);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!m.dark(x, y)) continue;
      for (int py = 0; py < scale; ++py) {
        for (int px = 0; px < scale; ++px) {
          const size_t at = (static_cast<size_t>((y + quiet) * scale + py) * static_cast<size_t>(side) +
                             static_cast<size_t>((x + quiet) * scale + px)) * 4;
          pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;  // B, G, R; alpha stays 0xFF
        }
      }
    }
  }
  return platform::CGImage::imageWithPixels(side, side, pixels.data(), static_cast<size_t>(side) * 4);
}

}  // namespace qktest
