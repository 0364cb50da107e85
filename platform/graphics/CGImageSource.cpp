/*
 * Turns the bytes of an image file into a dictionary of size, orientation and Exif tags.
 * createWithData keeps the bytes only if a known format is sniffed, and copyPropertiesAtIndex
 * sniffs them again to choose the reader for that format. Each reader returns a Header, or nothing
 * when the size cannot be had. The PNG and JPEG readers also collect the Exif block, which addExif
 * hands to libexif and files under three dictionaries by way of dictionaryOf and valueOf. No
 * result is cached, so each call parses the bytes again.
 */
#include "platform/graphics/CGImageSource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <libexif/exif-data.h>

#include "platform/foundation/PercentEncoding.h"
#include "platform/graphics/HEIFDecoder.h"
#include "platform/graphics/ImageCodecs.h"

namespace platform {

namespace {

using Bytes = std::vector<uint8_t>;

// What a format's reader hands back. An empty exif means there is no block to parse, and addExif
// is then not called.
struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  // The Exif block as libexif reads it: "Exif\0\0", then the TIFF header
  // and its directories.
  Bytes exif;
};

// Reads big-endian, the order of PNG and JPEG numbers, and checks no bounds: the caller must have
// made sure of two bytes, or four for be32. The bytes 0x01 0x2C give 300.
uint32_t be16(const uint8_t* p) {
  return uint32_t{p[0]} << 8 | p[1];
}
uint32_t be32(const uint8_t* p) {
  return be16(p) << 16 | be16(p + 2);
}

// Needs 29 bytes: the signature (8), the IHDR length and type (8) and its payload (13). The
// checksum after the payload is not needed for the size, and no checksum is verified.
std::optional<Header> pngHeader(const Bytes& data) {
  // Signature, then IHDR first: length 13, type, width, height.
  if (data.size() < 8 + 8 + 13 || be32(&data[8]) != 13 || std::memcmp(&data[12], "IHDR", 4) != 0) {
    return std::nullopt;
  }
  Header header{be32(&data[16]), be32(&data[20]), {}};
  // The eXIf chunk holds the TIFF block alone; the chunks are walked while
  // their lengths fit in what is left.
  for (size_t at = 8; data.size() - at >= 12;) {
    const size_t length = be32(&data[at]);
    // A chunk is its length, type, payload and checksum, so 12 bytes beside the payload. This
    // check keeps `at` within the data, so the subtraction in the loop condition cannot wrap. A
    // chunk that claims too much ends the search for Exif but not the reading: the size from IHDR
    // still stands.
    if (length > data.size() - at - 12 || std::memcmp(&data[at + 4], "IEND", 4) == 0) break;
    if (std::memcmp(&data[at + 4], "eXIf", 4) == 0) {
      const uint8_t* block = &data[at + 8];
      const bool headed = length >= 6 && std::memcmp(block, "Exif\0\0", 6) == 0;
      // libexif looks for the "Exif" prefix, so it is put before a bare TIFF block. A block that
      // already carries it is taken as it is, or the prefix would stand there twice.
      if (!headed) header.exif = {'E', 'x', 'i', 'f', 0, 0};
      header.exif.insert(header.exif.end(), block, block + length);
      break;
    }
    at += 12 + length;
  }
  return header;
}

// The primary image's size as shown, orientation 1: the decoder turns it.
std::optional<Header> heifHeader(const Bytes& data) {
  auto size = HEIFDecoder::shownSize(data);
  if (!size) return std::nullopt;
  return Header{static_cast<uint32_t>(size->width), static_cast<uint32_t>(size->height), {}};
}

// The six signature bytes are followed by the seven of the logical screen descriptor, 13 in all.
// Its sizes are little-endian: the bytes 4 and 1 give 4 + 256 = 260.
std::optional<Header> gifHeader(const Bytes& data) {
  if (data.size() < 13) return std::nullopt;
  return Header{
      uint32_t{data[6]} | uint32_t{data[7]} << 8, uint32_t{data[8]} | uint32_t{data[9]} << 8, {}};
}

// The three markers left out lie in the same range but start no frame: 0xC4 holds Huffman tables,
// 0xC8 is reserved and 0xCC sets arithmetic coding.
bool isStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the frame header; every length is checked
// against what is left.
std::optional<Header> jpegHeader(const Bytes& data) {
  Header header;
  // Starts past the two bytes of the start-of-image marker.
  size_t at = 2;
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) return std::nullopt;
    uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone. Reading a length after them would take the next marker for one
    // and lose the walk's place.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before
    size_t length = be16(&data[at + 2]);
    // The length counts its own two bytes but not the marker, so less than 2 is malformed and
    // `length - 2` below cannot wrap. A length of 17 leaves a payload of 15 and moves the walk on
    // by 19.
    if (length < 2 || length > data.size() - at - 2) return std::nullopt;
    const uint8_t* payload = &data[at + 4];
    size_t size = length - 2;
    // Only the first Exif segment is kept. Other APP1 segments, such as XMP, lack the prefix and
    // are passed over. A block after the frame header is not seen, since the walk ends there.
    if (marker == 0xE1 && header.exif.empty() && size >= 6 &&
        std::memcmp(payload, "Exif\0\0", 6) == 0) {
      header.exif.assign(payload, payload + size);
    }
    if (isStartOfFrame(marker)) {
      // The payload opens with one byte of sample precision, then height before width, two bytes
      // each.
      if (size < 5) return std::nullopt;
      header.height = be16(payload + 1);
      header.width = be16(payload + 3);
      return header;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// One entry's value: nil for what has no plain form here (undefined bytes,
// such as the maker's notes, and long arrays).
Value valueOf(const ExifEntry& entry, ExifByteOrder order, bool gps) {
  constexpr unsigned long kMaxComponents = 64;
  size_t unit = exif_format_get_size(entry.format);
  // The entry must hold all the components it claims, since number() below reads by index without
  // a further check.
  if (!entry.data || unit == 0 || entry.size < entry.components * unit) return Value();
  if (entry.format == EXIF_FORMAT_ASCII) {
    std::string text(reinterpret_cast<const char*>(entry.data), entry.size);
    // Exif texts end in a zero byte and may be padded, so the text stops at the first zero and
    // loses its trailing spaces.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return isValidUTF8(text) ? Value(std::move(text)) : Value();
  }
  if (entry.components == 0 || entry.components > kMaxComponents) return Value();
  // Reads component i in the block's byte order. Gives nothing for a zero denominator or a format
  // not listed, and one such component makes the whole entry nil.
  auto number = [&](unsigned long i) -> std::optional<double> {
    const unsigned char* p = entry.data + i * unit;
    switch (entry.format) {
      case EXIF_FORMAT_BYTE:
        return *p;
      case EXIF_FORMAT_SBYTE:
        return static_cast<int8_t>(*p);
      case EXIF_FORMAT_SHORT:
        return exif_get_short(p, order);
      case EXIF_FORMAT_SSHORT:
        return exif_get_sshort(p, order);
      case EXIF_FORMAT_LONG:
        return exif_get_long(p, order);
      case EXIF_FORMAT_SLONG:
        return exif_get_slong(p, order);
      case EXIF_FORMAT_RATIONAL: {
        ExifRational r = exif_get_rational(p, order);
        if (r.denominator == 0) return std::nullopt;
        return static_cast<double>(r.numerator) / r.denominator;
      }
      case EXIF_FORMAT_SRATIONAL: {
        ExifSRational r = exif_get_srational(p, order);
        if (r.denominator == 0) return std::nullopt;
        return static_cast<double>(r.numerator) / r.denominator;
      }
      default:
        return std::nullopt;
    }
  };
  bool integral = entry.format != EXIF_FORMAT_RATIONAL && entry.format != EXIF_FORMAT_SRATIONAL;
  // Integers pass through a double without loss, as they have at most 32 bits.
  auto boxed = [&](double v) { return integral ? Value(static_cast<int64_t>(v)) : Value(v); };
  // Degrees, minutes and seconds become degrees.
  if (gps && entry.components == 3 && !integral &&
      (entry.tag == EXIF_TAG_GPS_LATITUDE || entry.tag == EXIF_TAG_GPS_LONGITUDE ||
       entry.tag == EXIF_TAG_GPS_DEST_LATITUDE || entry.tag == EXIF_TAG_GPS_DEST_LONGITUDE)) {
    auto d = number(0), m = number(1), s = number(2);
    if (!d || !m || !s) return Value();
    // 31, 30 and 0 give 31 + 30/60 + 0/3600 = 31.5. The result carries no sign for south or west:
    // the hemisphere stays in its own Ref entry.
    return Value(*d + *m / 60 + *s / 3600);
  }
  if (entry.components == 1) {
    auto v = number(0);
    return v ? boxed(*v) : Value();
  }
  Array array;
  for (unsigned long i = 0; i < entry.components; ++i) {
    auto v = number(i);
    if (!v) return Value();
    array.push_back(boxed(*v));
  }
  return Value(std::move(array));
}

Dictionary dictionaryOf(ExifContent* content, ExifIfd ifd, ExifByteOrder order) {
  Dictionary out;
  if (!content) return out;
  bool gps = ifd == EXIF_IFD_GPS;
  for (unsigned int i = 0; i < content->count; ++i) {
    const ExifEntry* entry = content->entries[i];
    if (!entry) continue;
    // The directory is part of the lookup because the GPS directory numbers its tags anew, so the
    // same number can name another tag elsewhere.
    const char* name = exif_tag_get_name_in_ifd(entry->tag, ifd);
    if (!name || !*name) continue;
    std::string key = name;
    // "GPSLatitude" becomes "Latitude"; a name that is just "GPS" would be left whole, so no key
    // becomes empty.
    if (gps && key.rfind("GPS", 0) == 0 && key.size() > 3) key.erase(0, 3);
    Value value = valueOf(*entry, order, gps);
    if (!value.isNil()) out[key] = std::move(value);
  }
  return out;
}

void addExif(const Header& header, Dictionary& properties) {
  ExifData* exif = exif_data_new();
  if (!exif) return;
  // Read what is there: nothing added, nothing "corrected".
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // Options steer the loading, so they have to be set before it.
  exif_data_set_option(exif, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(exif, header.exif.data(), static_cast<unsigned int>(header.exif.size()));
  ExifByteOrder order = exif_data_get_byte_order(exif);
  struct Part {
    ExifIfd ifd;
    const char* key;
  };
  const Part parts[] = {{EXIF_IFD_0, kCGImagePropertyTIFFDictionary},
                        {EXIF_IFD_EXIF, kCGImagePropertyExifDictionary},
                        {EXIF_IFD_GPS, kCGImagePropertyGPSDictionary}};
  for (const Part& part : parts) {
    Dictionary dictionary = dictionaryOf(exif->ifd[part.ifd], part.ifd, order);
    if (dictionary.empty()) continue;
    if (part.ifd == EXIF_IFD_0) {
      auto orientation = dictionary.find("Orientation");
      if (orientation != dictionary.end()) {
        int64_t value = orientation->second.as<int64_t>();
        // The top-level orientation is replaced only by a value from 1 to 8. With a 9 the default
        // 1 stays, while the {TIFF} dictionary still shows the 9 as stored.
        if (value >= 1 && value <= 8) properties[kCGImagePropertyOrientation] = value;
      }
    }
    properties[part.key] = std::move(dictionary);
  }
  // The entries belong to `exif`, so it is released only after all three directories have been
  // turned into dictionaries.
  exif_data_unref(exif);
}

}  // namespace

std::shared_ptr<CGImageSource> CGImageSource::createWithData(Bytes data) {
  if (imagecodecs::sniff(data) == imagecodecs::Format::kUnknown) return nullptr;
  return std::make_shared<CGImageSource>(Passkey{}, std::move(data));
}

std::optional<Dictionary> CGImageSource::copyPropertiesAtIndex(size_t index) const {
  if (index != 0) return std::nullopt;
  std::optional<Header> header;
  switch (imagecodecs::sniff(data_)) {
    case imagecodecs::Format::kPNG:
      header = pngHeader(data_);
      break;
    case imagecodecs::Format::kJPEG:
      header = jpegHeader(data_);
      break;
    case imagecodecs::Format::kGIF:
      header = gifHeader(data_);
      break;
    case imagecodecs::Format::kHEIF:
      header = heifHeader(data_);
      break;
    case imagecodecs::Format::kUnknown:
      break;
  }
  // A side of zero counts as unreadable, so a caller that gets properties can divide by either
  // side.
  if (!header || header->width == 0 || header->height == 0) return std::nullopt;
  // The orientation is set before addExif runs, which may overwrite it but never removes it.
  Dictionary properties{{kCGImagePropertyPixelWidth, int64_t{header->width}},
                        {kCGImagePropertyPixelHeight, int64_t{header->height}},
                        {kCGImagePropertyOrientation, int64_t{1}}};
  if (!header->exif.empty()) addExif(*header, properties);
  return properties;
}

}  // namespace platform
