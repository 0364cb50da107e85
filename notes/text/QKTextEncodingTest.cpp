/*
 * Checks the decoder against texts whose bytes are known, either written out by hand or made from
 * UTF-8 samples by an ICU converter. Tables of cases go through expectReadings, which compares
 * both the decoded text and how far it stands for the file. The tests go from files that read
 * whole, through damaged and cut ones, to bytes that can only be guessed, and end with the strict
 * single-charset function.
 */
#include "notes/text/QKTextEncoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace {

// The bytes a text has in a charset, as iconv writes them; every
// character must have a mapping.
std::string encoded(const std::string& utf8, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once status holds a failure, so the one check after the conversion also
  // covers opening the converter and setting its callback.
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), ucnv_close);
  // By default ICU writes a substitute for a character the charset lacks; stopping makes that an
  // error, so a sample cannot silently lose letters.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const auto text = icu::UnicodeString::fromUTF8(utf8);
  // Four bytes for each UTF-16 unit is enough for GB 18030, the widest charset used here: "€𠀀" is
  // three units, giving room for 16 bytes, and takes 2 + 4.
  std::string bytes(size_t(text.length()) * 4 + 4, '\0');
  const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()), text.getBuffer(),
                                         text.length(), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << charset << ": " << u_errorName(status);
  bytes.resize(U_SUCCESS(status) ? size_t(length) : 0);
  return bytes;
}

// The character's first byte set to 0xFF; each of its bytes then reads as
// one U+FFFD.
struct Damaged {
  std::string bytes;
  std::string text;
};
// Damages only the first occurrence, in UTF-8. "日" is E6 97 A5 and becomes FF 97 A5: 0xFF never
// occurs in UTF-8 and the other two bytes have lost their lead, so three U+FFFD are expected.
Damaged withLeadByteLost(const std::string& text, const std::string& character) {
  const size_t at = text.find(character);
  EXPECT_NE(at, std::string::npos) << character;
  Damaged damaged{text, text};
  damaged.bytes[at] = '\xFF';
  std::string replaced;
  for (size_t i = 0; i < character.size(); ++i) replaced += "\uFFFD";
  damaged.text.replace(at, character.size(), replaced);
  return damaged;
}

const std::string kRussian =
    "Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
    "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\n"
    "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\n";
// Tells windows-1250 from ISO-8859-2: š is 0x9A in the first, which the second reads as a C1
// control, and readsAsWritten refuses those.
const std::string kCzech =
    "Příliš žluťoučký kůň úpěl ďábelské ódy. Hleď, toto je čeština.\n"
    "Zvlášť zákeřný učeň s ďolíčky běží podél zóny úlů.\n";
// ą is 0xB1 in ISO-8859-2, which windows-1250 reads as ±, so a mix-up of the two shows in the
// text.
const std::string kPolish =
    "Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig.\n"
    "Dość gróźb fuzją, klnę, pych i małżeństw!\n";
// ISO-8859-9 is not among the decoder's fixed fallback charsets, so this sample reads correctly
// only if the detector names a Turkish charset.
const std::string kTurkish =
    "Pijamalı hasta yağız şoföre çabucak güvendi. Şu çılgın türkçe öğretmeni.\n"
    "Öküz ağlarsa, ışık söner; çiğ köfte yiyen güzel kız.\n";
// œ and ’ exist in windows-1252 but not in ISO-8859-1, so encoded() could not write this sample in
// the latter.
const std::string kFrench =
    "Le cœur déçu mais l’âme plutôt naïve, Louÿs rêva de crapaüter en canoë au delà des îles.\n"
    "Voix ambiguë d’un cœur qui, au zéphyr, préfère les jattes de kiwis.\n";
const std::string kJapanese =
    "いろはにほへと　ちりぬるを　わかよたれそ　つねならむ\n"
    "うゐのおくやま　けふこえて　あさきゆめみし　ゑひもせす\n"
    "日本語の文章です。これはテストのための文書で、漢字とひらがなとカタカナを含みます。\n";
const std::string kChinese =
    "中文笔记，测试一下编码。我们在这里写一些简体中文的句子，看看检测的结果如何。\n"
    "天气很好，我们去公园散步吧。\n";

struct Case {
  const char* name;
  std::string bytes;
  std::string text;
  QKTextReading reading;
};

// The charset is printed on a mismatch but not compared, since several charsets can read the same
// bytes as the same text.
void expectReadings(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = qk_decodedText(c.bytes);
    EXPECT_EQ(decoded.text, c.text) << decoded.encoding;
    EXPECT_EQ(decoded.reading, c.reading) << decoded.encoding;
    EXPECT_EQ(decoded.isWhole(), c.reading == QKTextReading::Whole);
  }
}

}  // namespace

TEST(QKTextEncodingTest, EachFileReadsInTheEncodingItWasWrittenIn) {
  const auto whole = QKTextReading::Whole;
  const std::string chinese = "中文笔记，测试一下编码。";
  // One line over and over: the detector ranks a Hebrew and a Latin code
  // page first, which read it too (one with a few letters lost).
  std::string pangrams;
  for (int i = 0; i < 40; ++i) pangrams += "Съешь же ещё этих мягких французских булок, да выпей чаю.\n";
  // Literals holding zero bytes need an explicit length, or the string would end at the first
  // zero. "\xFF\xFE" is split from "a" because a hex escape would take the a as another digit. The
  // one-line Latin-1 row has six letters beyond ASCII and the CP1252 row none, both under the
  // eight the fallback code pages ask for, so these two depend on the detector.
  expectReadings({
      {"UTF-8", chinese, chinese, whole},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + chinese, chinese, whole},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "a\0b\0", 6), "ab", whole},
      {"ASCII", "plain text\n", "plain text\n", whole},
      {"empty", "", "", whole},
      {"GBK", "\xd6\xd0\xce\xc4\xb1\xca\xbc\xc7\xa3\xac\xb2\xe2\xca\xd4\xd2\xbb\xcf\xc2\xb1\xe0\xc2\xeb\xa1\xa3", chinese,
       whole},
      // Four-byte GB 18030 sequences that GBK has not.
      {"GB 18030", "\xa2\xe3\x95\x32\x82\x36\xd6\xd0", "€𠀀中", whole},
      {"CP1251", encoded(kRussian, "windows-1251"), kRussian, whole},
      {"KOI8-R", encoded(kRussian, "KOI8-R"), kRussian, whole},
      {"CP1251, one line over and over", encoded(pangrams, "windows-1251"), pangrams, whole},
      {"KOI8-R, one line over and over", encoded(pangrams, "KOI8-R"), pangrams, whole},
      {"CP1250", encoded(kCzech, "windows-1250"), kCzech, whole},
      {"ISO-8859-2", encoded(kPolish, "ISO-8859-2"), kPolish, whole},
      {"ISO-8859-9", encoded(kTurkish, "ISO-8859-9"), kTurkish, whole},
      {"CP1252", encoded(kFrench, "windows-1252"), kFrench, whole},
      {"one line of Latin-1", encoded("Il était une fois, à Paris, un garçon très âgé.", "ISO-8859-1"),
       "Il était une fois, à Paris, un garçon très âgé.", whole},
      {"one line of CP1252", encoded("“Quoted” text — costs 5 €.\n", "windows-1252"), "“Quoted” text — costs 5 €.\n",
       whole},
      {"Shift_JIS", encoded(kJapanese, "Shift_JIS"), kJapanese, whole},
      {"GBK, whole", encoded(kChinese, "GBK"), kChinese, whole},
      {"GB 18030, whole", encoded(kChinese + "€𠀀", "GB18030"), kChinese + "€𠀀", whole},
  });
}

TEST(QKTextEncodingTest, ADamagedTextReadsWithReplacementsWhereBytesWereLost) {
  const auto repaired = QKTextReading::Repaired;
  const auto japanese = withLeadByteLost(kJapanese, "日");
  const auto chinese = withLeadByteLost(kChinese, "天");
  // é is two bytes, so two sequences are lost while 18 other non-ASCII characters still read; 2 *
  // 4 <= 18 keeps the reading as Repaired UTF-8.
  const auto french = withLeadByteLost(kFrench, "é");
  // Cut inside the last character: what is left of it reads as one U+FFFD.
  auto cut = [](const std::string& text, const std::string& last) {
    // "。" is E3 80 82; without its last byte, E3 80 is one truncated sequence and so gives one
    // U+FFFD, not two.
    const std::string whole = text + last;
    return Case{"", whole.substr(0, whole.size() - 1), text + "\uFFFD", QKTextReading::Repaired};
  };
  auto named = [](const char* name, Case c) {
    c.name = name;
    return c;
  };
  // The rows with a mark skip the test of how much was lost. The UTF-16 one needs that: after the
  // mark come 61 00 62, so only an ASCII letter reads beside the half unit, and the ratio would
  // refuse it.
  expectReadings({
      {"UTF-8 Japanese, one byte 0xFF", japanese.bytes, japanese.text, repaired},
      {"UTF-8 Chinese, one byte 0xFF", chinese.bytes, chinese.text, repaired},
      {"UTF-8 French, one byte 0xFF", french.bytes, french.text, repaired},
      named("UTF-8 Japanese, cut in its last character", cut(kJapanese, "。")),
      named("UTF-8 Chinese, cut in its last character", cut(kChinese, "吧")),
      named("UTF-8 French, cut in its last character", cut(kFrench, "é")),
      {"UTF-8 with its mark and a byte 0xFF", "\xEF\xBB\xBF" + japanese.bytes, japanese.text, repaired},
      {"UTF-16 with its mark, cut inside its last unit", std::string("\xFF\xFE" "a\0b", 5), "a\uFFFD", repaired},
  });
}

TEST(QKTextEncodingTest, AShiftJISTextWithABadByteStaysShiftJIS) {
  // "日本語" in Shift_JIS is 93 FA 96 7B 8C EA; its first byte lost.
  std::string bytes = encoded(kJapanese, "Shift_JIS");
  const std::string nihongo = encoded("日本語", "Shift_JIS");
  const size_t at = bytes.find(nihongo);
  // Stops the test here, as the write below would otherwise be out of bounds.
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\xFF';
  // Bytes after a lost lead byte may pair up differently, so the test does not fix what the
  // damaged word becomes: only the text before and after it, and that some U+FFFD is present.
  const auto decoded = qk_decodedText(bytes);
  EXPECT_EQ(decoded.reading, QKTextReading::Repaired) << decoded.encoding;
  const std::string before = kJapanese.substr(0, kJapanese.find("日本語"));
  const std::string after = kJapanese.substr(kJapanese.find("語") + std::string("語").size());
  EXPECT_EQ(decoded.text.substr(0, before.size()), before) << decoded.text;
  // A shorter result would make the unsigned subtraction below wrap round and substr throw.
  ASSERT_GE(decoded.text.size(), after.size());
  EXPECT_EQ(decoded.text.substr(decoded.text.size() - after.size()), after) << decoded.text;
  EXPECT_NE(decoded.text.find("\uFFFD"), std::string::npos);
}

TEST(QKTextEncodingTest, BytesNothingReadsAreGuessedOneCharacterToAByte) {
  const auto guessed = QKTextReading::Guessed;
  // The second row decodes to the right text and is still Guessed: "Déjà vu" has two letters
  // beyond ASCII, too few for the fallback code pages to count as evidence.
  expectReadings({
      // windows-1252's unassigned 0x81 reads as U+0081, as in ISO-8859-1.
      {"undecodable", std::string("\x81\x30\xFF\x80\xFF\xFE\x81", 7), "\u0081" "0ÿ€ÿþ\u0081", guessed},
      {"Latin-1 too short to recognise", encoded("Déjà vu", "ISO-8859-1"), "Déjà vu", guessed},
  });
}

TEST(QKTextEncodingTest, AStrictCharsetRefusesBytesItCannotRead) {
  EXPECT_EQ(qk_decodedTextInCharset("\xd6\xd0", "GBK"), "中");
  // 0xD6 is a lead byte with nothing after it. Where qk_decodedText might repair a cut, the strict
  // function gives none after a single lost sequence.
  EXPECT_EQ(qk_decodedTextInCharset("\xd6", "GBK"), std::nullopt) << "a cut-off character";
  // 0xC3 needs a continuation byte from 80 to BF, and 0x28 is not one.
  EXPECT_EQ(qk_decodedTextInCharset("\xC3\x28", "UTF-8"), std::nullopt);
  // The byte is plain ASCII; the result is none because ICU cannot open a converter by that name.
  EXPECT_EQ(qk_decodedTextInCharset("x", "no-such-charset"), std::nullopt);
}
