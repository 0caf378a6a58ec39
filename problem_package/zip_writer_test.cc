#include "problem_package/zip_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace problem_package {
namespace {

// The archive the writer gives for its entries.
std::string zipped(const std::vector<std::pair<std::string, std::string>>& entries, bool lastExecutable = false) {
  std::string whole;
  ZipWriter zip([&](std::string_view bytes) {
    whole += bytes;
    return true;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(zip.add(entries[i].first, entries[i].second, lastExecutable && i + 1 == entries.size()));
  }
  EXPECT_TRUE(zip.finish());
  return whole;
}

// Two entries, every byte: a text that deflate shrinks (method 8, raw
// deflate from zlib at level 6) and a program's four bytes, which it does
// not (stored, mode 0755), each with its local header, then the central
// directory and the end record. Numbers are little-endian.
TEST(ZipWriter, WritesEveryByteOfASmallArchive) {
  const unsigned char expected[] = {
      // "in": local header at 0
      0x50, 0x4b, 0x03, 0x04,  // signature
      0x14, 0x00,              // version needed: 2.0
      0x00, 0x08,              // flags: UTF-8 names
      0x08, 0x00,              // method: deflated
      0x00, 0x00, 0x21, 0x00,  // time 00:00:00, date 1980-01-01
      0x95, 0xe6, 0x5a, 0xd8,  // CRC-32
      0x10, 0x00, 0x00, 0x00,  // deflated size: 16
      0x13, 0x00, 0x00, 0x00,  // size: 19
      0x02, 0x00, 0x00, 0x00,  // path of 2 bytes, no extra field
      'i', 'n',                //
      // deflated: level 6 matches lazily, as levels 1 to 3 do not
      0x33, 0x54, 0x30, 0x34, 0x02, 0x22, 0x5e, 0x2e, 0x23, 0x30, 0x43, 0xc1, 0x98, 0x97, 0x0b, 0x00,  //
      // "run": local header at 48
      0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x08,  //
      0x00, 0x00,                                      // method: stored
      0x00, 0x00, 0x21, 0x00,                          //
      0xdb, 0x8b, 0xf8, 0x53,                          // CRC-32
      0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // sizes: 4 and 4
      0x03, 0x00, 0x00, 0x00, 'r', 'u', 'n',           //
      'o', 'k', '\r', '\n',                            //
      // the central directory at 85: "in"
      0x50, 0x4b, 0x01, 0x02,  // signature
      0x14, 0x03,              // made by: Unix, 2.0
      0x14, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00, 0x00, 0x21, 0x00,  //
      0x95, 0xe6, 0x5a, 0xd8, 0x10, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,  //
      0x02, 0x00,              // path
      0x00, 0x00, 0x00, 0x00,  // no extra field, no comment
      0x00, 0x00, 0x00, 0x00,  // disk 0, no internal attributes
      0x00, 0x00, 0xa4, 0x81,  // mode 0100644
      0x00, 0x00, 0x00, 0x00,  // its local header's offset
      'i', 'n',                //
      // "run"
      0x50, 0x4b, 0x01, 0x02, 0x14, 0x03, 0x14, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,  //
      0xdb, 0x8b, 0xf8, 0x53, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  //
      0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
      0x00, 0x00, 0xed, 0x81,  // mode 0100755
      0x30, 0x00, 0x00, 0x00,  // at 48
      'r', 'u', 'n',           //
      // the end record
      0x50, 0x4b, 0x05, 0x06,  // signature
      0x00, 0x00, 0x00, 0x00,  // disk 0, the directory on disk 0
      0x02, 0x00, 0x02, 0x00,  // 2 entries on this disk, 2 in all
      0x61, 0x00, 0x00, 0x00,  // the directory's size: 97
      0x55, 0x00, 0x00, 0x00,  // at 85
      0x00, 0x00,              // no comment
  };
  EXPECT_EQ(zipped({{"in", "1 12 12\r\n2 12 1 3\r\n"}, {"run", "ok\r\n"}}, true),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

std::uint32_t le16(const std::string& z, std::size_t at) {
  return static_cast<unsigned char>(z[at]) | static_cast<unsigned char>(z[at + 1]) << 8;
}

std::uint32_t le32(const std::string& z, std::size_t at) { return le16(z, at) | le16(z, at + 2) << 16; }

// One entry as a reader finds it from the central directory.
struct ReadEntry {
  std::uint32_t flags, method, crc, compressed, size;
  std::string bytes;  // inflated when deflated
  std::string after;  // what follows its bytes, up to the next header
};

std::vector<ReadEntry> readBack(const std::string& z) {
  std::vector<ReadEntry> all;
  const std::size_t end = z.size() - 22;
  std::size_t line = le32(z, end + 16);
  for (std::uint32_t i = 0; i < le16(z, end + 10); ++i) {
    ReadEntry e{le16(z, line + 8), le16(z, line + 10), le32(z, line + 16), le32(z, line + 20), le32(z, line + 24),
                {}, {}};
    const std::size_t at = le32(z, line + 42);
    const std::size_t data = at + 30 + le16(z, at + 26) + le16(z, at + 28);
    const std::string stored = z.substr(data, e.compressed);
    if (e.method == 8) {
      z_stream s{};
      inflateInit2(&s, -15);
      e.bytes.resize(e.size);
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
      s.avail_in = static_cast<uInt>(stored.size());
      s.next_out = reinterpret_cast<Bytef*>(e.bytes.data());
      s.avail_out = static_cast<uInt>(e.bytes.size());
      EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
      EXPECT_EQ(s.avail_out, 0u);
      inflateEnd(&s);
    } else {
      e.bytes = stored;
    }
    const std::size_t next = i + 1 < le16(z, end + 10) ? le32(z, line + 46 + le16(z, line + 28) + 42) : le32(z, end + 16);
    e.after = z.substr(data + e.compressed, next - data - e.compressed);
    all.push_back(e);
    line += 46 + le16(z, line + 28);
  }
  return all;
}

// An entry past a MiB is deflated as it is written, its sizes in a data
// descriptor after it, unless deflate hardly shrinks it: then it is stored,
// sizes in its header. Either reads back as its bytes.
TEST(ZipWriter, DeflatesALargeEntryAsItGoesOrStoresIt) {
  // Numbers deflate to well under half, yet to more than a MiB.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < (6 << 20)) text += std::to_string(random() % 1000000) + " " + std::to_string(random()) + "\r\n";
  std::string noise(3 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string z = zipped({{"text", text}, {"noise", noise}});
  const std::vector<ReadEntry> entries = readBack(z);
  ASSERT_EQ(entries.size(), 2u);
  const ReadEntry& t = entries[0];
  EXPECT_EQ(t.method, 8u);
  EXPECT_EQ(t.flags, 0x0808u);  // UTF-8 names, sizes after the bytes
  EXPECT_LT(t.compressed, text.size() / 2);
  EXPECT_EQ(t.size, text.size());
  EXPECT_EQ(t.crc, crc32Of(text));
  EXPECT_TRUE(t.bytes == text);
  std::string descriptor = "PK\x07\x08";
  for (const std::uint32_t v : {t.crc, t.compressed, t.size}) {
    for (int shift = 0; shift < 32; shift += 8) descriptor += static_cast<char>(v >> shift);
  }
  EXPECT_EQ(t.after, descriptor);
  // The local header says so too, its CRC and sizes zero: the descriptor
  // has them.
  EXPECT_EQ(le16(z, 6), 0x0808u);
  EXPECT_EQ(z.substr(14, 12), std::string(12, '\0'));
  const ReadEntry& n = entries[1];
  EXPECT_EQ(n.method, 0u);
  EXPECT_EQ(n.flags, 0x0800u);
  EXPECT_EQ(n.compressed, noise.size());
  EXPECT_TRUE(n.bytes == noise);
  EXPECT_EQ(n.crc, crc32Of(noise));
  EXPECT_EQ(n.after, "");
}

// The end record's count of entries is 16 bits: the most a zip without
// zip64 records holds is written, one more is refused, never wrapped.
TEST(ZipWriter, CountsItsEntriesOrRefusesThemNeverWraps) {
  std::string whole;
  ZipWriter zip([&](std::string_view bytes) {
    whole += bytes;
    return true;
  });
  for (int i = 0; i < 0xFFFE; ++i) ASSERT_TRUE(zip.add(std::to_string(i), ""));
  EXPECT_THROW(zip.add("one more", ""), std::length_error);
  ASSERT_TRUE(zip.finish());
  const auto at = [&](std::size_t fromEnd) { return static_cast<unsigned char>(whole[whole.size() - fromEnd]); };
  EXPECT_EQ(at(12) | at(11) << 8, 0xFFFE);  // entries in all
}

// The limits are found from the sizes alone, before anything is read: an
// entry of up to a MiB counts as its bytes, to the byte, and a larger one
// as the most deflate can make of it with its data descriptor.
TEST(ZipWriter, FindsItsLimitsFromTheSizesAlone) {
  const auto entries = [](std::size_t count, std::uint64_t each, std::uint64_t last) {
    std::vector<std::pair<std::string, std::uint64_t>> all(count, {"a", each});
    all.back().second = last;
    return all;
  };
  // One entry "a": a header of 31 bytes, a directory line of 47.
  constexpr std::uint64_t mib = 1 << 20;
  const std::uint64_t lastSmall = kZipMostBytes - 4095 * (mib + 78) - 78;
  // zlib's bound at level 6 (n + n/4096 + n/16384 + n/2^25 + 7) and the
  // descriptor's 16 bytes.
  const std::uint64_t most = 4293656746;
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    const char* refusal;  // null: within
  } cases[] = {
      {"the most entries", entries(kZipMostEntries, 0, 0), nullptr},
      {"one entry more", entries(kZipMostEntries + 1, 0, 0), "65535 files are more than a zip holds (65534)"},
      {"entries of a MiB at most, to the last byte", entries(4096, mib, lastSmall), nullptr},
      {"a byte more", entries(4096, mib, lastSmall + 1),
       "the zip would hold 4294967295 bytes, more than a zip holds (4 GiB)"},
      {"the largest entry alone", entries(1, 0, most), nullptr},
      {"a byte more in it", entries(1, 0, most + 1),
       "the zip would hold 4294967295 bytes, more than a zip holds (4 GiB)"},
      {"an entry past 4 GiB", entries(1, 0, kZipMostBytes + 1),
       "a holds 4294967295 bytes, more than a zip entry holds (4 GiB)"},
      {"entries past 4 GiB together", {{"a", 1ull << 31}, {"b", 1ull << 31}},
       "the zip would hold 4296278346 bytes, more than a zip holds (4 GiB)"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refused = zipBeyondLimits(c.entries);
    if (c.refusal) {
      EXPECT_EQ(refused, c.refusal) << c.name;
    } else {
      EXPECT_EQ(refused, std::nullopt) << c.name;
    }
  }
  // The writer's own count agrees: the most entries are written.
  std::uint64_t written = 0;
  ZipWriter zip([&](std::string_view bytes) {
    written += bytes.size();
    return true;
  });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(zip.add("a", "xy"));
  ASSERT_TRUE(zip.finish());
  EXPECT_EQ(written, 3 * (78 + 2) + 22);  // the end record is 22 bytes
}

}  // namespace
}  // namespace problem_package
