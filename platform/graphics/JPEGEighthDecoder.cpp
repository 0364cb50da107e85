#include "platform/graphics/JPEGEighthDecoder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/graphics/ImageCodecs.h"

namespace platform::imagecodecs {

// Named, not anonymous: the library builds as unity units.
namespace jpegeighth {

constexpr int kFastBits = 9;
constexpr int kCombinedBits = 10;
constexpr int kPairBits = 11;
constexpr uint32_t kPairHasSecond = 1u << 24;
// A block's coefficient count once a code in it is not in the table.
constexpr int kBrokenBlock = 65;
// Zeros after the scan's data, so that the reader never checks its bounds
// within an MCU: ten blocks of 64 codes of at most 31 bits fit many times.
constexpr size_t kTailBytes = 4096;
// A guessed start that keeps running into bad codes is given up.
constexpr int kMaxRestarts = 4096;
// Each share of a scan without restart markers, at least.
constexpr size_t kMinShareBytes = 256;
// Shares per thread, so that threads that get less time do less.
constexpr int kSharesPerThread = 4;

// The natural (row by row) place of each coefficient in the coded order.
constexpr uint8_t kNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The coefficients libjpeg's 2 x 2 reduction reads: rows and columns 0, 1, 3, 5, 7.
constexpr bool twoByTwoReads(int natural) {
  auto odd = [](int i) { return i == 0 || i == 1 || i == 3 || i == 5 || i == 7; };
  return odd(natural / 8) && odd(natural % 8);
}

// The signed value of `bits` in a magnitude category of `size` bits.
inline int32_t extendValue(uint32_t bits, int size) {
  return bits < (uint32_t{1} << (size - 1)) ? static_cast<int32_t>(bits) - (int32_t{1} << size) + 1
                                            : static_cast<int32_t>(bits);
}

struct HuffTable {
  // By the next kFastBits bits: the code's length << 8 | its symbol; 0 for a
  // longer code.
  uint16_t fast[1 << kFastBits] = {};
  int32_t maxcode[17] = {};   // the largest code of each length; -1 for none
  int32_t valoffset[17] = {};
  uint8_t values[256] = {};
  int count = 0;

  bool build(const JHUFF_TBL& table, bool dc) {
    int k = 0;
    int32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
      const int n = table.bits[length];
      if (k + n > 256) return false;
      valoffset[length] = k - code;
      for (int i = 0; i < n; ++i, ++k, ++code) {
        if (code >= (int32_t{1} << length)) return false;
        values[k] = table.huffval[k];
        if (length <= kFastBits) {
          const int shift = kFastBits - length;
          for (int fill = 0; fill < (1 << shift); ++fill) {
            fast[(code << shift) | fill] = static_cast<uint16_t>(length << 8 | table.huffval[k]);
          }
        }
      }
      maxcode[length] = n ? code - 1 : -1;
      code <<= 1;
    }
    count = k;
    buildCombined(table, dc);
    if (!dc) buildPairs();
    return k > 0;
  }

  // By the next kCombinedBits bits, where a code and its value bits fit in
  // them: the bits taken (bits 0-4), the coefficients passed (bits 5-11: 0
  // for the block's end, 16 for a run of zeros) and the value (bits 16-31).
  // 0 where they do not fit.
  uint32_t combined[1 << kCombinedBits] = {};

  // For AC codes, by the next kPairBits bits: the first code's bits taken
  // (bits 0-4) and coefficients passed (5-11, as above), then where a
  // second code fits as well, its bits (12-16), its coefficients (17-23)
  // and kPairHasSecond. 0 where the first does not fit.
  uint32_t pairs[1 << kPairBits] = {};

  void buildPairs() {
    for (uint32_t index = 0; index < (1u << kPairBits); ++index) {
      const uint32_t first = combined[index >> (kPairBits - kCombinedBits)];
      if (!first) continue;
      const uint32_t taken = first & 31;
      uint32_t entry = first & 0xFFF;
      const uint32_t rest = (index << taken) & ((1u << kPairBits) - 1);
      const uint32_t second = combined[rest >> (kPairBits - kCombinedBits)];
      if ((first >> 5 & 127) && second && (second & 31) <= kPairBits - taken) {
        entry |= (second & 0xFFF) << 12 | kPairHasSecond;
      }
      pairs[index] = entry;
    }
  }

  void buildCombined(const JHUFF_TBL& table, bool dc) {
    int k = 0;
    int32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
      for (int i = 0; i < table.bits[length]; ++i, ++k, ++code) {
        const int symbol = table.huffval[k];
        const int run = dc ? 0 : symbol >> 4, size = dc ? symbol : symbol & 15;
        if (length + size > kCombinedBits || size > 15) continue;
        const int rest = kCombinedBits - length;
        uint32_t passed = size ? static_cast<uint32_t>(run + 1) : run == 15 ? 16u : 0u;
        for (int fill = 0; fill < (1 << rest); ++fill) {
          const int32_t value = size ? extendValue(static_cast<uint32_t>(fill >> (rest - size)), size) : 0;
          combined[(code << rest) | fill] = static_cast<uint32_t>(length + size) | passed << 5 |
                                            static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16;
        }
      }
      code <<= 1;
    }
  }

  // The symbol at the top of `window`; false for a code not in the table.
  bool decode(uint64_t window, int& length, int& symbol) const {
    const uint16_t entry = fast[window >> (64 - kFastBits)];
    if (entry) {
      length = entry >> 8;
      symbol = entry & 0xFF;
      return true;
    }
    const auto top = static_cast<int32_t>(window >> 48);
    for (int l = kFastBits + 1; l <= 16; ++l) {
      const int32_t code = top >> (16 - l);
      if (code <= maxcode[l]) {
        const int32_t at = valoffset[l] + code;
        if (at < 0 || at >= count) return false;
        length = l;
        symbol = values[at];
        return true;
      }
    }
    return false;
  }
};

// The next 57 or more bits from a bit position, the first at the top.
inline uint64_t bitWindow(const uint8_t* bytes, uint64_t position) {
  uint64_t value;
  std::memcpy(&value, bytes + (position >> 3), sizeof value);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value << (position & 7);
}


struct Layout {
  int width = 0, height = 0;
  int outWidth = 0, outHeight = 0;
  int components = 1;
  int hmax = 1, vmax = 1;         // the luma's sampling: the MCU's size in blocks
  bool halvedChroma = false;      // 4:2:0: chroma through the 2 x 2 reduction
  int blocks = 1;                 // per MCU
  int blockComponent[10] = {};
  const HuffTable* dc[10] = {};
  const HuffTable* ac[10] = {};
  HuffTable tables[8];            // DC 0-3, AC 4-7
  int32_t quant[3][64] = {};
  int mcusPerRow = 0, mcuRows = 0;
  uint64_t mcus = 0;
  uint64_t restartInterval = 0;
  // int32 slots per MCU: where it ends (in bits, two slots), each block's
  // DC difference, then four terms for each chroma block of 4:2:0.
  int stride = 0;
};

// Of a 4:2:0 chroma block, what libjpeg's 2 x 2 reduction adds to the DC
// term's share before its last shift, per output pixel (row by row), so that
// once the DC is known the pixels are exactly those libjpeg computes. Held
// to 32 bits: a sum that large makes the pixel black or white either way.
// `columns` has a bit for each column holding an AC term that is not 0.
void twoByTwoTerms(const int32_t* coef, const int32_t* quant, unsigned columns, int32_t* out) {
  if (!columns) {
    std::memset(out, 0, 4 * sizeof *out);
    return;
  }
  auto dq = [&](int row, int col) { return int64_t{coef[row * 8 + col]} * quant[row * 8 + col]; };
  int64_t ws[2][8] = {};
  for (int col : {0, 1, 3, 5, 7}) {
    if (!(columns >> col & 1)) continue;
    const int64_t odd = -dq(7, col) * 5906 + dq(5, col) * 6967 - dq(3, col) * 10426 + dq(1, col) * 29692;
    const int64_t even = col == 0 ? 0 : dq(0, col) * 4;
    ws[0][col] = even + ((odd + 4096) >> 13);
    ws[1][col] = even + ((-odd + 4096) >> 13);
  }
  for (int row = 0; row < 2; ++row) {
    const int64_t even = ws[row][0] * (int64_t{1} << 15);
    const int64_t odd = -ws[row][7] * 5906 + ws[row][5] * 6967 - ws[row][3] * 10426 + ws[row][1] * 29692;
    for (int col = 0; col < 2; ++col) {
      out[row * 2 + col] = static_cast<int32_t>(std::clamp<int64_t>(col ? even - odd : even + odd, INT32_MIN, INT32_MAX));
    }
  }
}

// The scan's bits from a position: a window of at least 57 bits, refilled
// before a code could run past them.
struct BitReader {
  const uint8_t* bytes;
  uint64_t position;  // of the window's first bit
  uint64_t window;
  int used = 0;

  BitReader(const uint8_t* b, uint64_t p) : bytes(b), position(p), window(bitWindow(b, p)) {}
  // Room for one code and its value bits (31 at most).
  void refill() {
    if (used > 57 - 31) {
      position += static_cast<uint64_t>(used);
      window = bitWindow(bytes, position);
      used = 0;
    }
  }
  void skip(int n) {
    window <<= n;
    used += n;
  }
  uint64_t at() const { return position + static_cast<uint64_t>(used); }
};

// A code and its value bits the long way, from the top of `window`: the
// bits they take, the coefficients passed (as the combined table counts
// them) and the value; false for a code not in the table.
[[gnu::noinline]] bool decodeSlowly(const HuffTable& table, uint64_t window, bool dc, int& taken, int& passed,
                                    int32_t& value) {
  int length, symbol;
  if (!table.decode(window, length, symbol)) return false;
  const int run = dc ? 0 : symbol >> 4;
  const int size = dc ? symbol : symbol & 15;
  if (size > 15) return false;
  window <<= length;
  value = size ? extendValue(static_cast<uint32_t>(window >> (64 - size)), size) : 0;
  taken = length + size;
  passed = size ? run + 1 : run == 15 ? 16 : 0;
  return true;
}

// The same, taking the bits from the reader; false leaves the reader at the
// code.
[[gnu::always_inline]] inline bool readSlowly(const HuffTable& table, BitReader& reader, bool dc, int& passed,
                                              int32_t& value) {
  int taken;
  if (!decodeSlowly(table, reader.window, dc, taken, passed, value)) return false;
  reader.skip(taken);
  return true;
}

// One MCU from `position` (which it advances) into its record; false at a
// code that is not in a table or a run past the block's end, `position` then
// at that code.
bool decodeMCU(const Layout& layout, const uint8_t* bytes, uint64_t& position, int32_t* record) {
  int32_t* differences = record + 2;
  int32_t* terms = record + 2 + layout.blocks;
  BitReader reader(bytes, position);
  for (int b = 0; b < layout.blocks; ++b) {
    reader.refill();
    const HuffTable& dc = *layout.dc[b];
    uint32_t entry = dc.combined[reader.window >> (64 - kCombinedBits)];
    if (entry) {
      reader.skip(static_cast<int>(entry & 31));
      differences[b] = static_cast<int16_t>(entry >> 16);
    } else {
      int passed;
      int32_t value;
      if (!readSlowly(dc, reader, true, passed, value)) {
        position = reader.at();
        return false;
      }
      differences[b] = value;
    }
    const HuffTable& ac = *layout.ac[b];
    const bool keep = layout.halvedChroma && layout.blockComponent[b] > 0;
    int32_t coef[64];
    unsigned columns = 0;
    if (keep) std::memset(coef, 0, sizeof coef);
    int k = 1;
    // A block whose AC terms are only passed over: two codes at a look.
    while (!keep && k < 64) {
      reader.refill();
      entry = ac.pairs[reader.window >> (64 - kPairBits)];
      if (!entry) {
        int passed;
        int32_t value;
        if (!readSlowly(ac, reader, false, passed, value)) {
          k = kBrokenBlock;
          break;
        }
        if (!passed) break;
        k += passed;
        continue;
      }
      const int first = static_cast<int>(entry >> 5 & 127);
      if (!first) {
        reader.skip(static_cast<int>(entry & 31));
        break;
      }
      k += first;
      if (!(entry & kPairHasSecond) || k >= 64) {
        reader.skip(static_cast<int>(entry & 31));
        continue;
      }
      reader.skip(static_cast<int>((entry & 31) + (entry >> 12 & 31)));
      const int second = static_cast<int>(entry >> 17 & 127);
      if (!second) break;
      k += second;
    }
    while (keep && k < 64) {
      reader.refill();
      entry = ac.combined[reader.window >> (64 - kCombinedBits)];
      int passed;
      int32_t value;
      if (entry) {
        reader.skip(static_cast<int>(entry & 31));
        passed = static_cast<int>(entry >> 5 & 127);
        value = static_cast<int16_t>(entry >> 16);
      } else if (!readSlowly(ac, reader, false, passed, value)) {
        k = kBrokenBlock;
        break;
      }
      if (!passed) break;
      k += passed;
      if (value && k <= 64 && twoByTwoReads(kNatural[k - 1])) {
        coef[kNatural[k - 1]] = value;
        columns |= 1u << (kNatural[k - 1] & 7);
      }
    }
    // Past the block's end, or a code not in the table.
    if (k > 64) {
      position = reader.at();
      return false;
    }
    if (keep) {
      twoByTwoTerms(coef, layout.quant[layout.blockComponent[b]], columns, terms);
      terms += 4;
    }
  }
  position = reader.at();
  record[0] = static_cast<int32_t>(position & 0xFFFFFFFF);
  record[1] = static_cast<int32_t>(position >> 32);
  return true;
}

// Turns a record's DC differences into running sums, each component's
// carried on from `running`. Modulo 2^32: a share that started at a guess
// may sum garbage, and the true sums come out right all the same.
void sumDifferences(const Layout& layout, int32_t* record, uint32_t* running) {
  for (int b = 0; b < layout.blocks; ++b) {
    uint32_t& sum = running[layout.blockComponent[b]];
    sum += static_cast<uint32_t>(record[2 + b]);
    record[2 + b] = static_cast<int32_t>(sum);
  }
}

// The MCUs one thread decoded, in order, from starts[0] on, their DC terms
// summed from where the share started.
struct Share {
  std::vector<uint64_t> starts;
  std::vector<int32_t> records;
  uint64_t position = 0;  // where it stopped: the next MCU's start
  uint32_t running[3] = {};
  bool failed = false;
};

// Decodes MCUs from `from` until one would start at or past `until`. A
// trusted share starts at a true MCU start, so a bad code is damage; a
// guessed one starts again one bit past a bad code, forgetting what it had.
void decodeShare(const Layout& layout, const uint8_t* bytes, uint64_t totalBits, uint64_t from, uint64_t until,
                 bool trusted, Share& share) {
  uint64_t position = from;
  int restarts = 0;
  const auto stride = static_cast<size_t>(layout.stride);
  while (position < until) {
    const uint64_t start = position;
    const size_t at = share.records.size();
    share.records.resize(at + stride);
    if (decodeMCU(layout, bytes, position, &share.records[at])) {
      sumDifferences(layout, &share.records[at], share.running);
      share.starts.push_back(start);
      continue;
    }
    share.records.resize(at);
    // Past the last MCU only the byte's padding is left.
    if (start + 8 > totalBits) break;
    if (trusted) {
      share.failed = true;
      return;
    }
    share.starts.clear();
    share.records.clear();
    share.running[0] = share.running[1] = share.running[2] = 0;
    if (++restarts > kMaxRestarts) break;
    position = std::max(position, start) + 1;
  }
  share.position = position;
}

// Runs jobs 0 to count - 1 on up to `threads` threads (this one among them),
// each taking the next job left, and waits for them all: on a busy machine a
// thread that gets less time takes fewer jobs.
template <typename Job>
void runTogether(int count, int threads, const Job& job) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) job(i);
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < std::min(count, threads); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (auto& helper : helpers) helper.join();
}

// Into how many shares work of `pieces` parts goes for the threads.
int shareCount(uint64_t pieces, int threads) {
  if (threads <= 1) return 1;
  return static_cast<int>(std::min<uint64_t>(pieces, static_cast<uint64_t>(threads) * kSharesPerThread));
}

// The scan's coded data with the stuffed zeros and the restart markers taken
// out, followed by kTailBytes of zeros.
struct Unstuffed {
  std::unique_ptr<uint8_t[]> bytes;
  uint64_t size = 0;
  // Where each restart interval starts (in bytes), then the end.
  std::vector<uint64_t> intervals;
};

// A piece of the scan, counted (`out` null) or written: its size, its
// restart markers (where in the piece, and their numbers) and, where the
// scan ends in it, the marker it ends with.
struct ScanPiece {
  uint64_t size = 0;
  std::vector<std::pair<uint64_t, int>> restarts;
  int endMarker = -1;
  bool cutShort = false;
};

void unstuffPiece(const uint8_t* from, const uint8_t* to, const uint8_t* end, uint8_t* out, ScanPiece& piece) {
  piece = ScanPiece{};
  uint64_t n = 0;
  for (const uint8_t* p = from; p < to;) {
    const auto* marker = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(to - p)));
    const uint8_t* stop = marker ? marker : to;
    if (out) std::memcpy(out + n, p, static_cast<size_t>(stop - p));
    n += static_cast<uint64_t>(stop - p);
    if (!marker) break;
    const uint8_t* next = marker + 1;
    while (next < end && *next == 0xFF) ++next;  // fill bytes
    if (next == end) {
      piece.cutShort = true;
      break;
    }
    if (*next == 0x00) {
      if (out) out[n] = 0xFF;
      ++n;
    } else if (*next >= 0xD0 && *next <= 0xD7) {
      piece.restarts.emplace_back(n, *next - 0xD0);
    } else {
      piece.endMarker = *next;
      break;
    }
    p = next + 1;
  }
  piece.size = n;
}

// In pieces on the threads: counted, then written each at its place. False
// when the scan does not end at the end-of-image marker or its restart
// markers are out of turn.
bool unstuff(const uint8_t* scan, const uint8_t* end, int threads, Unstuffed& result) {
  const auto length = static_cast<uint64_t>(end - scan);
  const int count = shareCount(std::max<uint64_t>(length / (64 * 1024), 1), threads);
  // No piece starts just after a 0xFF, so that none splits a marker.
  std::vector<const uint8_t*> bounds(static_cast<size_t>(count) + 1, end);
  bounds[0] = scan;
  for (int i = 1; i < count; ++i) {
    const uint8_t* at = std::max(bounds[static_cast<size_t>(i) - 1], scan + length * static_cast<uint64_t>(i) / count);
    while (at < end && at[-1] == 0xFF) ++at;
    bounds[static_cast<size_t>(i)] = at;
  }
  std::vector<ScanPiece> pieces(static_cast<size_t>(count));
  runTogether(count, threads, [&](int i) {
    const auto at = static_cast<size_t>(i);
    unstuffPiece(bounds[at], bounds[at + 1], end, nullptr, pieces[at]);
  });
  std::vector<uint64_t> offsets(static_cast<size_t>(count), 0);
  result.intervals.assign(1, 0);
  uint64_t size = 0;
  int last = -1;
  for (int i = 0; i < count && last < 0; ++i) {
    const ScanPiece& piece = pieces[static_cast<size_t>(i)];
    offsets[static_cast<size_t>(i)] = size;
    for (const auto& [at, number] : piece.restarts) {
      if (number != static_cast<int>((result.intervals.size() - 1) % 8)) return false;
      result.intervals.push_back(size + at);
    }
    size += piece.size;
    if (piece.cutShort) return false;
    if (piece.endMarker >= 0) {
      if (piece.endMarker != 0xD9) return false;
      last = i;
    }
  }
  if (last < 0) return false;
  result.bytes.reset(new uint8_t[size + kTailBytes]);
  result.size = size;
  result.intervals.push_back(size);
  runTogether(last + 1, threads, [&](int i) {
    const auto at = static_cast<size_t>(i);
    ScanPiece again;
    unstuffPiece(bounds[at], bounds[at + 1], end, result.bytes.get() + offsets[at], again);
  });
  std::memset(result.bytes.get() + size, 0, kTailBytes);
  return true;
}

// The header's facts, or false for what this decoder leaves to libjpeg.
bool readLayout(const jpeg_decompress_struct& info, Layout& layout) {
  if (info.progressive_mode || info.arith_code || info.data_precision != 8) return false;
  if (info.comps_in_scan != info.num_components) return false;
  const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
  const bool colour = info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr;
  if (!grey && !colour) return false;
  if (info.image_width == 0 || info.image_height == 0) return false;
  layout.width = static_cast<int>(info.image_width);
  layout.height = static_cast<int>(info.image_height);
  layout.outWidth = (layout.width + 7) / 8;
  layout.outHeight = (layout.height + 7) / 8;
  layout.components = info.num_components;
  for (int c = 0; c < info.num_components; ++c) {
    if (info.cur_comp_info[c] != &info.comp_info[c]) return false;
  }
  const jpeg_component_info* comps = info.comp_info;
  if (colour) {
    for (int c = 1; c < 3; ++c) {
      if (comps[c].h_samp_factor != 1 || comps[c].v_samp_factor != 1) return false;
    }
    const int h = comps[0].h_samp_factor, v = comps[0].v_samp_factor;
    if (!((h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2))) return false;
    layout.hmax = h;
    layout.vmax = v;
    layout.halvedChroma = h == 2 && v == 2;
  }
  layout.blocks = 0;
  for (int c = 0; c < layout.components; ++c) {
    const int n = c == 0 ? layout.hmax * layout.vmax : 1;
    const jpeg_component_info& comp = comps[c];
    if (comp.dc_tbl_no < 0 || comp.dc_tbl_no > 3 || comp.ac_tbl_no < 0 || comp.ac_tbl_no > 3) return false;
    const JHUFF_TBL* dc = info.dc_huff_tbl_ptrs[comp.dc_tbl_no];
    const JHUFF_TBL* ac = info.ac_huff_tbl_ptrs[comp.ac_tbl_no];
    if (!dc || !ac) return false;
    if (comp.quant_tbl_no < 0 || comp.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* quant = info.quant_tbl_ptrs[comp.quant_tbl_no];
    if (!quant) return false;
    for (int i = 0; i < 64; ++i) layout.quant[c][i] = quant->quantval[i];
    HuffTable& dcTable = layout.tables[comp.dc_tbl_no];
    HuffTable& acTable = layout.tables[4 + comp.ac_tbl_no];
    if (!dcTable.count && !dcTable.build(*dc, true)) return false;
    if (!acTable.count && !acTable.build(*ac, false)) return false;
    for (int i = 0; i < n; ++i, ++layout.blocks) {
      layout.blockComponent[layout.blocks] = c;
      layout.dc[layout.blocks] = &dcTable;
      layout.ac[layout.blocks] = &acTable;
    }
  }
  const int mcuWidth = 8 * layout.hmax, mcuHeight = 8 * layout.vmax;
  layout.mcusPerRow = (layout.width + mcuWidth - 1) / mcuWidth;
  layout.mcuRows = (layout.height + mcuHeight - 1) / mcuHeight;
  layout.mcus = uint64_t(layout.mcusPerRow) * layout.mcuRows;
  layout.restartInterval = info.restart_interval;
  layout.stride = 2 + layout.blocks + (layout.halvedChroma ? 8 : 0);
  return true;
}

inline uint8_t clampSample(int64_t value) {
  return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// A stretch of MCUs in order, from `firstMCU` on, whose DC running sums
// give the true DC terms once `offset` is added.
struct Run {
  const int32_t* records = nullptr;
  uint64_t count = 0;
  uint64_t firstMCU = 0;
  uint32_t offset[3] = {};
};

// The samples of MCUs first to last: libjpeg's 1 x 1 and 2 x 2 reductions
// of their DC terms into planes of one sample per block (per pixel of the
// 2 x 2 output) each.
void paintMCUs(const Layout& layout, const std::vector<Run>& runs, uint64_t first, uint64_t last, uint8_t* planes,
               size_t planeSize, int planeWidth) {
  int blockX[4] = {}, blockY[4] = {};
  for (int b = 0; b < layout.hmax * layout.vmax; ++b) {
    blockX[b] = b % layout.hmax;
    blockY[b] = b / layout.hmax;
  }
  const auto stride = static_cast<size_t>(layout.stride);
  for (const Run& run : runs) {
    const uint64_t from = std::max(first, run.firstMCU), to = std::min(last, run.firstMCU + run.count);
    if (from >= to) continue;
    int mx = static_cast<int>(from % layout.mcusPerRow), my = static_cast<int>(from / layout.mcusPerRow);
    const int32_t* record = run.records + (from - run.firstMCU) * stride;
    for (uint64_t mcu = from; mcu < to; ++mcu, record += stride) {
      const int32_t* sums = record + 2;
      const int32_t* terms = record + 2 + layout.blocks;
      for (int b = 0; b < layout.blocks; ++b) {
        const int c = layout.blockComponent[b];
        const int64_t dc =
            int64_t{static_cast<int32_t>(run.offset[c] + static_cast<uint32_t>(sums[b]))} * layout.quant[c][0];
        if (c == 0) {
          const int bx = mx * layout.hmax + blockX[b], by = my * layout.vmax + blockY[b];
          planes[size_t(by) * planeWidth + bx] = clampSample(((dc + 4) >> 3) + 128);
        } else if (layout.halvedChroma) {
          uint8_t* plane = planes + planeSize * c;
          const int64_t share = dc * (int64_t{1} << 17) + (1 << 19);
          for (int row = 0; row < 2; ++row) {
            uint8_t* out = plane + size_t(my * 2 + row) * planeWidth + mx * 2;
            out[0] = clampSample(((share + terms[row * 2]) >> 20) + 128);
            out[1] = clampSample(((share + terms[row * 2 + 1]) >> 20) + 128);
          }
          terms += 4;
        } else {
          planes[planeSize * c + size_t(my) * planeWidth + mx * layout.hmax] = clampSample(((dc + 4) >> 3) + 128);
        }
      }
      if (++mx == layout.mcusPerRow) {
        mx = 0;
        ++my;
      }
    }
  }
}

// The picture from the runs, which follow each other and hold every MCU, in
// bands of MCU rows on the threads: their samples, then libjpeg's plain
// chroma widening at this size and its YCbCr to RGB.
cairo_surface_t* paint(const Layout& layout, const std::vector<Run>& runs, int threads) {
  const int planeWidth = layout.mcusPerRow * layout.hmax, planeHeight = layout.mcuRows * layout.vmax;
  const size_t planeSize = size_t(planeWidth) * planeHeight;
  std::unique_ptr<uint8_t[]> planes(new uint8_t[planeSize * layout.components]);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.outWidth, layout.outHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int rowBytes = cairo_image_surface_get_stride(surface);
  // libjpeg's tables: 16 fraction bits, rounded.
  int32_t crRed[256], cbBlue[256], cbGreen[256], crGreen[256];
  for (int i = 0; i < 256; ++i) {
    const int32_t x = i - 128;
    crRed[i] = (91881 * x + 32768) >> 16;
    cbBlue[i] = (116130 * x + 32768) >> 16;
    crGreen[i] = -46802 * x;
    cbGreen[i] = -22554 * x + 32768;
  }
  const uint8_t* luma = planes.get();
  constexpr int kBandMCURows = 8;
  const uint64_t perRow = static_cast<uint64_t>(layout.mcusPerRow);
  runTogether((layout.mcuRows + kBandMCURows - 1) / kBandMCURows, threads, [&](int band) {
    const int firstRow = band * kBandMCURows, lastRow = std::min(layout.mcuRows, firstRow + kBandMCURows);
    paintMCUs(layout, runs, firstRow * perRow, lastRow * perRow, planes.get(), planeSize, planeWidth);
    for (int y = firstRow * layout.vmax; y < std::min(layout.outHeight, lastRow * layout.vmax); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * rowBytes);
      const uint8_t* ys = luma + size_t(y) * planeWidth;
      if (layout.components == 1) {
        for (int x = 0; x < layout.outWidth; ++x) row[x] = 0xFF000000u | uint32_t{ys[x]} * 0x010101u;
        continue;
      }
      const uint8_t* cbs = luma + planeSize + size_t(y) * planeWidth;
      const uint8_t* crs = luma + planeSize * 2 + size_t(y) * planeWidth;
      // In 4:2:2 each chroma sample stands for two pixels: at this size
      // libjpeg repeats it rather than blending.
      const int shift = layout.hmax == 2 && !layout.halvedChroma ? 1 : 0;
      for (int x = 0; x < layout.outWidth; ++x) {
        const int lumaValue = ys[x];
        const int cb = cbs[(x >> shift) << shift], cr = crs[(x >> shift) << shift];
        const uint32_t red = clampSample(lumaValue + crRed[cr]);
        const uint32_t green = clampSample(lumaValue + ((cbGreen[cb] + crGreen[cr]) >> 16));
        const uint32_t blue = clampSample(lumaValue + cbBlue[cb]);
        row[x] = 0xFF000000u | red << 16 | green << 8 | blue;
      }
    }
  });
  cairo_surface_mark_dirty(surface);
  return surface;
}

// With restart markers every interval starts at a known place with its DC
// predictors reset: the intervals are shared out as they are, and each
// one's running sums are the true DC terms.
bool decodeIntervals(const Layout& layout, const uint8_t* bytes, const std::vector<uint64_t>& intervals,
                     int threads, std::vector<int32_t>& records) {
  const uint64_t count = intervals.size() - 1;
  if (count != (layout.mcus + layout.restartInterval - 1) / layout.restartInterval) return false;
  const auto stride = static_cast<size_t>(layout.stride);
  records.resize(layout.mcus * stride);
  const int shares = shareCount(count, threads);
  std::vector<char> failed(static_cast<size_t>(shares), 0);
  runTogether(shares, threads, [&](int share) {
    const uint64_t first = count * share / shares, last = count * (share + 1) / shares;
    for (uint64_t interval = first; interval < last; ++interval) {
      uint64_t position = intervals[interval] * 8;
      const uint64_t end = intervals[interval + 1] * 8;
      const uint64_t from = interval * layout.restartInterval;
      const uint64_t to = std::min(layout.mcus, from + layout.restartInterval);
      uint32_t running[3] = {};
      for (uint64_t mcu = from; mcu < to; ++mcu) {
        if (position > end || !decodeMCU(layout, bytes, position, &records[mcu * stride])) {
          failed[static_cast<size_t>(share)] = 1;
          return;
        }
        sumDifferences(layout, &records[mcu * stride], running);
      }
      if (position > end) {
        failed[static_cast<size_t>(share)] = 1;
        return;
      }
    }
  });
  return std::none_of(failed.begin(), failed.end(), [](char f) { return f != 0; });
}

// Without restart markers: each share but the first starts at a guess; then,
// in order, each share runs on past its end until it meets an MCU start that
// the next one recorded, from where the next one's results are right. False
// when the shares do not meet or the data are damaged.
bool decodeGuessing(const Layout& layout, const uint8_t* bytes, uint64_t totalBits, int shareCount, int threads,
                    std::vector<Share>& shares, std::vector<Run>& runs) {
  shares.assign(static_cast<size_t>(shareCount), Share{});
  const uint64_t totalBytes = totalBits / 8;
  for (auto& share : shares) share.records.reserve((layout.mcus / shareCount + 64) * layout.stride);
  runTogether(shareCount, threads, [&](int i) {
    const uint64_t from = totalBytes * i / shareCount * 8;
    const uint64_t until = i + 1 == shareCount ? totalBits : totalBytes * (i + 1) / shareCount * 8;
    decodeShare(layout, bytes, totalBits, from, until, i == 0, shares[static_cast<size_t>(i)]);
  });
  if (shares[0].failed) return false;
  const auto stride = static_cast<size_t>(layout.stride);
  std::vector<size_t> from(shares.size(), 0);
  for (size_t i = 0; i + 1 < shares.size(); ++i) {
    Share& mine = shares[i];
    const Share& next = shares[i + 1];
    uint64_t position = mine.position;
    size_t j = 0;
    for (;;) {
      while (j < next.starts.size() && next.starts[j] < position) ++j;
      if (j == next.starts.size()) return false;
      if (next.starts[j] == position) break;
      const size_t at = mine.records.size();
      mine.records.resize(at + stride);
      if (!decodeMCU(layout, bytes, position, &mine.records[at])) return false;
      sumDifferences(layout, &mine.records[at], mine.running);
    }
    from[i + 1] = j;
  }
  // Each share's sums start from 0 where it started: a run's offset makes
  // them go on from the run before.
  int lastBlock[3] = {};
  for (int b = 0; b < layout.blocks; ++b) lastBlock[layout.blockComponent[b]] = b;
  uint32_t before[3] = {};
  uint64_t remaining = layout.mcus;
  for (size_t i = 0; i < shares.size() && remaining; ++i) {
    const uint64_t have = shares[i].records.size() / stride - from[i];
    Run run;
    run.records = shares[i].records.data() + from[i] * stride;
    run.count = std::min(have, remaining);
    run.firstMCU = layout.mcus - remaining;
    if (!run.count) continue;
    const int32_t* previous = from[i] ? run.records - stride : nullptr;
    const int32_t* end = run.records + (run.count - 1) * stride;
    for (int c = 0; c < layout.components; ++c) {
      const uint32_t had = previous ? static_cast<uint32_t>(previous[2 + lastBlock[c]]) : 0;
      run.offset[c] = before[c] - had;
      before[c] = run.offset[c] + static_cast<uint32_t>(end[2 + lastBlock[c]]);
    }
    runs.push_back(run);
    remaining -= run.count;
  }
  if (remaining) return false;
  // The last MCU must end within the data.
  const int32_t* last = runs.back().records + (runs.back().count - 1) * stride;
  return (static_cast<uint64_t>(static_cast<uint32_t>(last[1])) << 32 | static_cast<uint32_t>(last[0])) <= totalBits;
}

struct HeaderError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void headerFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<HeaderError*>(info->err)->jump, 1);
}

void headerQuiet(j_common_ptr, int) {}

}  // namespace jpegeighth

int jpegEighthThreads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

namespace jpegeighth {

JPEGEighth decodeEighth(const jpeg_decompress_struct& header, const uint8_t* scan, const uint8_t* end, int threads) {
  auto layout = std::make_unique<Layout>();
  if (!readLayout(header, *layout) || scan >= end) return {};
  if (uint64_t{header.image_width} * header.image_height > kMaxPixels) return {};
  threads = std::max(threads, 1);
  Unstuffed scanData;
  if (!unstuff(scan, end, threads, scanData)) return {};
  const uint8_t* bytes = scanData.bytes.get();
  const std::vector<uint64_t>& intervals = scanData.intervals;
  const uint64_t totalBits = scanData.size * 8;
  // Every block takes two bits at least: what the data cannot hold is not
  // allocated for.
  if (layout->mcus * static_cast<uint64_t>(layout->blocks) * 2 > totalBits) return {};
  if (intervals.size() > 2 || layout->restartInterval) {
    if (!layout->restartInterval) return {};
    std::vector<int32_t> records;
    if (!decodeIntervals(*layout, bytes, intervals, threads, records)) return {};
    // Runs that start with an interval need no offset.
    const uint64_t count = intervals.size() - 1;
    const int shares = shareCount(count, threads);
    std::vector<Run> runs;
    for (int share = 0; share < shares; ++share) {
      Run run;
      run.firstMCU = count * share / shares * layout->restartInterval;
      run.count = std::min(layout->mcus, count * (share + 1) / shares * layout->restartInterval) - run.firstMCU;
      run.records = records.data() + run.firstMCU * static_cast<size_t>(layout->stride);
      runs.push_back(run);
    }
    return {paint(*layout, runs, threads), shares};
  }
  const int guessed = shareCount(std::max<uint64_t>(totalBits / 8 / kMinShareBytes, 1), threads);
  std::vector<Share> shares;
  std::vector<Run> runs;
  if (decodeGuessing(*layout, bytes, totalBits, guessed, threads, shares, runs)) {
    return {paint(*layout, runs, threads), guessed};
  }
  // Shares that never met (or damage): once more in one piece, which tells
  // the two apart.
  if (guessed == 1) return {};
  runs.clear();
  if (!decodeGuessing(*layout, bytes, totalBits, 1, 1, shares, runs)) return {};
  return {paint(*layout, runs, 1), 1};
}

}  // namespace jpegeighth

JPEGEighth decodeJPEGEighth(const jpeg_decompress_struct& header, const uint8_t* scan, const uint8_t* end,
                            int threads) {
  try {
    return jpegeighth::decodeEighth(header, scan, end, threads);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

JPEGEighth decodeJPEGEighth(const uint8_t* data, size_t size, int threads) {
  using namespace jpegeighth;
  jpeg_decompress_struct info;
  HeaderError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = headerFail;
  error.manager.emit_message = headerQuiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  const uint8_t* scan = info.src->next_input_byte;
  JPEGEighth result = decodeJPEGEighth(info, scan, scan + info.src->bytes_in_buffer, threads);
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace platform::imagecodecs
