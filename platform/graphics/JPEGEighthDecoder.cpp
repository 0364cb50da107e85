#include "platform/graphics/JPEGEighthDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::imagecodecs {

// Named, not anonymous: the library builds as unity units.
namespace jpegeighth {

constexpr int kFastBits = 9;
// Zeros after the scan's data, so that the reader never checks its bounds
// within an MCU: ten blocks of 64 codes of at most 31 bits fit many times.
constexpr size_t kTailBytes = 4096;
// A guessed start that keeps running into bad codes is given up.
constexpr int kMaxRestarts = 4096;
// Each share of a scan without restart markers, at least.
constexpr size_t kMinShareBytes = 256;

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

struct HuffTable {
  // By the next kFastBits bits: the code's length << 8 | its symbol; 0 for a
  // longer code.
  uint16_t fast[1 << kFastBits] = {};
  int32_t maxcode[17] = {};   // the largest code of each length; -1 for none
  int32_t valoffset[17] = {};
  uint8_t values[256] = {};
  int count = 0;

  bool build(const JHUFF_TBL& table) {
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
    return k > 0;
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

// The signed value of `bits` in a magnitude category of `size` bits.
inline int32_t extendBits(uint32_t bits, int size) {
  return bits < (uint32_t{1} << (size - 1)) ? static_cast<int32_t>(bits) - (int32_t{1} << size) + 1
                                            : static_cast<int32_t>(bits);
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
  // int64 slots per MCU: where it ends (in bits), each block's DC
  // difference, then four terms for each chroma block of 4:2:0.
  int stride = 0;
};

// Of a 4:2:0 chroma block, what libjpeg's 2 x 2 reduction makes of all but
// the DC term: A0, A1 (the first column's odd part, per output row) and T0,
// T1 (each row's odd part), so that once the DC is known the pixels are
// exactly those libjpeg computes.
void twoByTwoTerms(const int32_t* coef, const int32_t* quant, int64_t* out) {
  auto dq = [&](int row, int col) { return int64_t{coef[row * 8 + col]} * quant[row * 8 + col]; };
  int64_t ws[2][8] = {};
  for (int col : {0, 1, 3, 5, 7}) {
    const int64_t odd = -dq(7, col) * 5906 + dq(5, col) * 6967 - dq(3, col) * 10426 + dq(1, col) * 29692;
    const int64_t even = col == 0 ? 0 : dq(0, col) * 4;
    ws[0][col] = even + ((odd + 4096) >> 13);
    ws[1][col] = even + ((-odd + 4096) >> 13);
  }
  for (int row = 0; row < 2; ++row) {
    out[row] = ws[row][0];
    out[2 + row] = -ws[row][7] * 5906 + ws[row][5] * 6967 - ws[row][3] * 10426 + ws[row][1] * 29692;
  }
}

// One MCU from `position` (which it advances) into its record; false at a
// code that is not in a table or a run past the block's end, `position` then
// at that code.
bool decodeMCU(const Layout& layout, const uint8_t* bytes, uint64_t& position, int64_t* record) {
  int64_t* differences = record + 1;
  int64_t* terms = record + 1 + layout.blocks;
  for (int b = 0; b < layout.blocks; ++b) {
    int length, symbol;
    uint64_t window = bitWindow(bytes, position);
    if (!layout.dc[b]->decode(window, length, symbol) || symbol > 15) return false;
    window <<= length;
    differences[b] = symbol ? extendBits(static_cast<uint32_t>(window >> (64 - symbol)), symbol) : 0;
    position += length + symbol;
    const HuffTable& ac = *layout.ac[b];
    const bool keep = layout.halvedChroma && layout.blockComponent[b] > 0;
    int32_t coef[64];
    if (keep) std::memset(coef, 0, sizeof coef);
    for (int k = 1; k < 64;) {
      const uint64_t at = position;
      window = bitWindow(bytes, position);
      if (!ac.decode(window, length, symbol)) return false;
      const int run = symbol >> 4, size = symbol & 15;
      if (size) {
        k += run;
        if (k > 63) {
          position = at;
          return false;
        }
        if (keep && twoByTwoReads(kNatural[k])) {
          coef[kNatural[k]] = extendBits(static_cast<uint32_t>((window << length) >> (64 - size)), size);
        }
        ++k;
      } else if (run == 15) {
        k += 16;
      } else {
        position += length;
        break;
      }
      position += length + size;
    }
    if (keep) {
      twoByTwoTerms(coef, layout.quant[layout.blockComponent[b]], terms);
      terms += 4;
    }
  }
  record[0] = static_cast<int64_t>(position);
  return true;
}

// The MCUs one thread decoded, in order, from starts[0] on.
struct Share {
  std::vector<uint64_t> starts;
  std::vector<int64_t> records;
  uint64_t position = 0;  // where it stopped: the next MCU's start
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
    if (++restarts > kMaxRestarts) break;
    position = std::max(position, start) + 1;
  }
  share.position = position;
}

// Runs the jobs on threads of their own (the first on this one) and waits
// for them all.
template <typename Job>
void runTogether(int count, const Job& job) {
  std::vector<std::thread> threads;
  int inline_from = count;
  for (int i = 1; i < count; ++i) {
    try {
      threads.emplace_back([&job, i] { job(i); });
    } catch (const std::system_error&) {
      inline_from = i;
      break;
    }
  }
  job(0);
  for (int i = inline_from; i < count; ++i) job(i);
  for (auto& thread : threads) thread.join();
}

// The scan's coded data with the stuffed zeros and the restart markers taken
// out, and where each restart interval starts (in bytes). False when the scan
// does not end at the end-of-image marker or its markers are out of turn.
bool unstuff(const uint8_t* scan, const uint8_t* end, std::vector<uint8_t>& out, std::vector<uint64_t>& intervals) {
  out.resize(static_cast<size_t>(end - scan) + kTailBytes);
  uint8_t* to = out.data();
  intervals.assign(1, 0);
  const uint8_t* p = scan;
  for (;;) {
    const auto* marker = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(end - p)));
    if (!marker) return false;
    std::memcpy(to, p, static_cast<size_t>(marker - p));
    to += marker - p;
    const uint8_t* next = marker + 1;
    while (next < end && *next == 0xFF) ++next;  // fill bytes
    if (next == end) return false;
    if (*next == 0x00) {
      *to++ = 0xFF;
    } else if (*next >= 0xD0 && *next <= 0xD7) {
      if (*next - 0xD0 != static_cast<int>((intervals.size() - 1) % 8)) return false;
      intervals.push_back(static_cast<uint64_t>(to - out.data()));
    } else {
      if (*next != 0xD9) return false;
      break;
    }
    p = next + 1;
  }
  const auto size = static_cast<size_t>(to - out.data());
  std::memset(to, 0, kTailBytes);
  out.resize(size + kTailBytes);
  intervals.push_back(size);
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
    if (!dcTable.count && !dcTable.build(*dc)) return false;
    if (!acTable.count && !acTable.build(*ac)) return false;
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
  layout.stride = 1 + layout.blocks + (layout.halvedChroma ? 8 : 0);
  return true;
}

inline uint8_t clampSample(int64_t value) {
  return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// The pixels from the MCUs in order: DC running sums (reset at each restart
// interval), libjpeg's 1 x 1 and 2 x 2 reductions, its plain chroma
// widening at this size and its YCbCr to RGB.
cairo_surface_t* paint(const Layout& layout, const std::vector<const int64_t*>& runs,
                       const std::vector<uint64_t>& runLengths) {
  const int planeWidth = layout.mcusPerRow * layout.hmax, planeHeight = layout.mcuRows * layout.vmax;
  const size_t planeSize = size_t(planeWidth) * planeHeight;
  std::vector<uint8_t> planes(planeSize * layout.components);
  uint8_t* luma = planes.data();
  int64_t predictor[3] = {};
  uint64_t mcu = 0;
  const auto stride = static_cast<size_t>(layout.stride);
  for (size_t r = 0; r < runs.size(); ++r) {
    const int64_t* record = runs[r];
    for (uint64_t i = 0; i < runLengths[r]; ++i, ++mcu, record += stride) {
      if (layout.restartInterval && mcu % layout.restartInterval == 0) predictor[0] = predictor[1] = predictor[2] = 0;
      const int mx = static_cast<int>(mcu % layout.mcusPerRow), my = static_cast<int>(mcu / layout.mcusPerRow);
      const int64_t* differences = record + 1;
      const int64_t* terms = record + 1 + layout.blocks;
      for (int b = 0; b < layout.blocks; ++b) {
        const int c = layout.blockComponent[b];
        predictor[c] += differences[b];
        const int64_t dc = predictor[c] * layout.quant[c][0];
        if (c == 0) {
          const int bx = mx * layout.hmax + b % layout.hmax, by = my * layout.vmax + b / layout.hmax;
          luma[size_t(by) * planeWidth + bx] = clampSample(((dc + 4) >> 3) + 128);
        } else if (layout.halvedChroma) {
          uint8_t* plane = planes.data() + planeSize * c;
          for (int row = 0; row < 2; ++row) {
            const int64_t even = (dc * 4 + terms[row]) << 15;
            const int64_t odd = terms[2 + row];
            uint8_t* to = plane + size_t(my * 2 + row) * planeWidth + mx * 2;
            to[0] = clampSample(((even + odd + (1 << 19)) >> 20) + 128);
            to[1] = clampSample(((even - odd + (1 << 19)) >> 20) + 128);
          }
          terms += 4;
        } else {
          planes[planeSize * c + size_t(my) * planeWidth + mx * layout.hmax] = clampSample(((dc + 4) >> 3) + 128);
        }
      }
    }
  }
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
  for (int y = 0; y < layout.outHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * rowBytes);
    const uint8_t* ys = luma + size_t(y) * planeWidth;
    if (layout.components == 1) {
      for (int x = 0; x < layout.outWidth; ++x) row[x] = 0xFF000000u | uint32_t{ys[x]} * 0x010101u;
      continue;
    }
    const uint8_t* cbs = planes.data() + planeSize + size_t(y) * planeWidth;
    const uint8_t* crs = planes.data() + planeSize * 2 + size_t(y) * planeWidth;
    // In 4:2:2 each chroma sample stands for two pixels: at this size libjpeg
    // repeats it rather than blending.
    const int shift = layout.hmax == 2 && !layout.halvedChroma ? 1 : 0;
    for (int x = 0; x < layout.outWidth; ++x) {
      const int luma_value = ys[x];
      const int cb = cbs[(x >> shift) << shift], cr = crs[(x >> shift) << shift];
      const uint32_t red = clampSample(luma_value + crRed[cr]);
      const uint32_t green = clampSample(luma_value + ((cbGreen[cb] + crGreen[cr]) >> 16));
      const uint32_t blue = clampSample(luma_value + cbBlue[cb]);
      row[x] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// With restart markers every interval starts at a known place with its DC
// predictors reset: the intervals are shared out as they are.
bool decodeIntervals(const Layout& layout, const std::vector<uint8_t>& bytes, const std::vector<uint64_t>& intervals,
                     int threads, std::vector<int64_t>& records) {
  const uint64_t count = intervals.size() - 1;
  if (count != (layout.mcus + layout.restartInterval - 1) / layout.restartInterval) return false;
  const auto stride = static_cast<size_t>(layout.stride);
  records.resize(layout.mcus * stride);
  const int shares = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(threads), count));
  std::vector<char> failed(static_cast<size_t>(shares), 0);
  runTogether(shares, [&](int share) {
    const uint64_t first = count * share / shares, last = count * (share + 1) / shares;
    for (uint64_t interval = first; interval < last; ++interval) {
      uint64_t position = intervals[interval] * 8;
      const uint64_t end = intervals[interval + 1] * 8;
      const uint64_t from = interval * layout.restartInterval;
      const uint64_t to = std::min(layout.mcus, from + layout.restartInterval);
      for (uint64_t mcu = from; mcu < to; ++mcu) {
        if (position > end || !decodeMCU(layout, bytes.data(), position, &records[mcu * stride])) {
          failed[static_cast<size_t>(share)] = 1;
          return;
        }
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
bool decodeGuessing(const Layout& layout, const std::vector<uint8_t>& bytes, uint64_t totalBits, int shareCount,
                    std::vector<Share>& shares, std::vector<const int64_t*>& runs, std::vector<uint64_t>& lengths) {
  shares.assign(static_cast<size_t>(shareCount), Share{});
  const uint64_t totalBytes = totalBits / 8;
  for (auto& share : shares) share.records.reserve((layout.mcus / shareCount + 64) * layout.stride);
  runTogether(shareCount, [&](int i) {
    const uint64_t from = totalBytes * i / shareCount * 8;
    const uint64_t until = i + 1 == shareCount ? totalBits : totalBytes * (i + 1) / shareCount * 8;
    decodeShare(layout, bytes.data(), totalBits, from, until, i == 0, shares[static_cast<size_t>(i)]);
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
      if (!decodeMCU(layout, bytes.data(), position, &mine.records[at])) return false;
    }
    from[i + 1] = j;
  }
  uint64_t remaining = layout.mcus;
  for (size_t i = 0; i < shares.size() && remaining; ++i) {
    const uint64_t have = shares[i].records.size() / stride - from[i];
    const uint64_t take = std::min(have, remaining);
    runs.push_back(shares[i].records.data() + from[i] * stride);
    lengths.push_back(take);
    remaining -= take;
  }
  if (remaining) return false;
  // The last MCU must end within the data.
  const int64_t* last = runs.back() + (lengths.back() - 1) * stride;
  return static_cast<uint64_t>(last[0]) <= totalBits;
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
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> intervals;
  if (!unstuff(scan, end, bytes, intervals)) return {};
  const uint64_t totalBits = (bytes.size() - kTailBytes) * 8;
  threads = std::max(threads, 1);
  if (intervals.size() > 2 || layout->restartInterval) {
    if (!layout->restartInterval) return {};
    std::vector<int64_t> records;
    if (!decodeIntervals(*layout, bytes, intervals, threads, records)) return {};
    const int shares = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(threads), intervals.size() - 1));
    return {paint(*layout, {records.data()}, {layout->mcus}), shares};
  }
  const auto shareCount = static_cast<int>(
      std::clamp<uint64_t>(totalBits / 8 / kMinShareBytes, 1, static_cast<uint64_t>(threads)));
  std::vector<Share> shares;
  std::vector<const int64_t*> runs;
  std::vector<uint64_t> lengths;
  if (decodeGuessing(*layout, bytes, totalBits, shareCount, shares, runs, lengths)) {
    return {paint(*layout, runs, lengths), shareCount};
  }
  // Shares that never met (or damage): once more in one piece, which tells
  // the two apart.
  if (shareCount == 1) return {};
  runs.clear();
  lengths.clear();
  if (!decodeGuessing(*layout, bytes, totalBits, 1, shares, runs, lengths)) return {};
  return {paint(*layout, runs, lengths), 1};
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
