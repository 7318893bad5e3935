// Bad input for LoadPixmap: every kind fails with the kind of failure it is and a reason, and
// never crashes, hangs or allocates what a header merely claims. Run under AddressSanitizer in CI
// as well.
#include "platform/image/pixmap.h"

#include <gtest/gtest.h>

#include <random>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "support/error_kinds.h"
#include "support/image_fixtures.h"

namespace {

Result<std::shared_ptr<TPixmap>> Load(const std::string& bytes) {
  return LoadPixmapFromMemory({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// The kind of failure and its message, or "loaded" for a result that is no failure.
template <class T>
std::string Outcome(const Result<T>& result) {
  if (result) return "loaded";
  return std::string(fixtures::KindName(result.error().kind)) + " (" + result.error().message + ")";
}

// A failure of `kind` whose message has a reason after the decoder's name.
template <class T>
::testing::AssertionResult FailsAs(const Result<T>& result, ErrorKind kind) {
  if (result || result.error().kind != kind ||
      result.error().message.find(": ") == std::string::npos) {
    return ::testing::AssertionFailure()
           << "expected " << fixtures::KindName(kind) << ", got " << Outcome(result);
  }
  return ::testing::AssertionSuccess();
}

// A run-length BMP whose rows mix runs, absolute runs and line ends; 8 or 4 bits a pixel.
fixtures::BmpFixture RunLengthBmp(int width, int height, int bits = 8) {
  fixtures::BmpFixture bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.compression = bits == 8 ? 1 : 2;
  for (int i = 0; i < 16; ++i) bmp.palette.push_back({static_cast<std::uint8_t>(i * 16), 7, 9});
  for (int y = 0; y < height; ++y) {
    int run = width / 2;
    int given = width - run;  // at least 3 for an absolute run
    bmp.run_length.insert(bmp.run_length.end(), {static_cast<std::uint8_t>(run), 0x12, 0,
                                                 static_cast<std::uint8_t>(given)});
    int given_bytes = bits == 8 ? given : (given + 1) / 2;
    for (int i = 0; i < given_bytes; ++i) {
      bmp.run_length.push_back(static_cast<std::uint8_t>(y + i));
    }
    if (given_bytes % 2) bmp.run_length.push_back(0);
    bmp.run_length.insert(bmp.run_length.end(), {0, 0});
  }
  bmp.run_length.insert(bmp.run_length.end(), {0, 1});
  return bmp;
}

// One good small file of every format, for cutting and damaging.
std::vector<std::pair<std::string, std::string>> GoodFiles() {
  std::vector<fixtures::Argb> pixels;
  for (unsigned i = 0; i < 40 * 30; ++i) pixels.push_back(0xFF000000u | (i * 0x9E3779B1u >> 8));
  std::vector<std::uint8_t> samples;
  for (unsigned i = 0; i < 40 * 30 * 3; ++i) samples.push_back(static_cast<std::uint8_t>(i * 13));
  fixtures::BmpFixture bmp;
  bmp.width = 40;
  bmp.height = 30;
  bmp.rows.assign(30, std::vector<std::uint8_t>(120, 77));
  fixtures::TgaFixture tga;
  tga.width = 40;
  tga.height = 30;
  tga.pixels.assign(40 * 30, {1, 2, 3});
  fixtures::TgaFixture tga_rle = tga;
  tga_rle.image_type = 10;
  for (std::size_t i = 0; i < tga_rle.pixels.size(); ++i) tga_rle.pixels[i] = {static_cast<std::uint8_t>(i / 7), 2, 3};
  return {{"png", fixtures::EncodePngArgb(40, 30, pixels, false)},
          {"jpeg", fixtures::EncodeJpeg(40, 30, 3, samples, 90, false)},
          {"progressive jpeg", fixtures::EncodeJpeg(40, 30, 3, samples, 90, true)},
          {"arithmetic jpeg", fixtures::EncodeJpeg(40, 30, 3, samples, 90, false, true)},
          {"progressive arithmetic jpeg", fixtures::EncodeJpeg(40, 30, 3, samples, 90, true, true)},
          {"bmp", fixtures::EncodeBmp(bmp)},
          {"rle8 bmp", fixtures::EncodeBmp(RunLengthBmp(40, 30))},
          {"rle4 bmp", fixtures::EncodeBmp(RunLengthBmp(40, 30, 4))},
          {"tga", fixtures::EncodeTga(tga)},
          {"rle tga", fixtures::EncodeTga(tga_rle)}};
}

TEST(PixmapFailure, GoodFixturesLoad) {
  for (const auto& [name, bytes] : GoodFiles()) {
    EXPECT_EQ(Outcome(Load(bytes)), "loaded") << name;
  }
}

TEST(PixmapFailure, TruncatedFilesOfEveryFormatFail) {
  for (const auto& [name, bytes] : GoodFiles()) {
    for (std::size_t keep : {std::size_t{10}, std::size_t{40}, bytes.size() / 2, bytes.size() - 8}) {
      // TGA has no signature: cut short of its header it is no image of a known kind.
      ErrorKind kind = name.find("tga") != std::string::npos && keep < 18 ? ErrorKind::Unsupported
                                                                         : ErrorKind::Truncated;
      EXPECT_TRUE(FailsAs(Load(bytes.substr(0, keep)), kind))
          << name << " cut to " << keep << " of " << bytes.size();
    }
    // One byte is no format's signature.
    EXPECT_TRUE(FailsAs(Load(bytes.substr(0, 1)), ErrorKind::Unsupported)) << name;
  }
}

TEST(PixmapFailure, DamagedPngFailsOnItsChecksum) {
  std::string png = GoodFiles()[0].second;
  png[png.size() / 2] ^= 0x10;  // inside the image data
  Result<std::shared_ptr<TPixmap>> result = Load(png);
  EXPECT_TRUE(FailsAs(result, ErrorKind::Corrupt));
  EXPECT_EQ(result.error().message.rfind("PNG: ", 0), 0u) << result.error().message;
}

TEST(PixmapFailure, DamagedBytesNeverCrash) {
  std::mt19937 random(20160605);
  for (const auto& [name, bytes] : GoodFiles()) {
    for (int trial = 0; trial < 200; ++trial) {
      std::string damaged = bytes;
      int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
      Result<std::shared_ptr<TPixmap>> result = Load(damaged);
      if (!result) {
        EXPECT_FALSE(result.error().message.empty()) << name;
      }
    }
  }
}

TEST(PixmapFailure, RandomBytesNeverCrash) {
  std::mt19937 random(42);
  for (int trial = 0; trial < 300; ++trial) {
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Half of them wear a real signature, so they reach deeper into a decoder.
    static const char* kSignatures[] = {"\x89PNG\r\n\x1a\n", "\xFF\xD8\xFF", "BM", ""};
    std::string signature = kSignatures[trial % 4];
    if (trial % 2 == 0) bytes = signature + bytes;
    Result<std::shared_ptr<TPixmap>> result = Load(bytes);
    if (!result) {
      EXPECT_FALSE(result.error().message.empty());
    }
  }
  EXPECT_TRUE(FailsAs(Load("just some text\r\n"), ErrorKind::Unsupported));
}

std::string Chunk(const char* type, const std::string& data) {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string body = std::string(type, 4) + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
}

std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string ihdr;
  for (std::uint32_t v : {width, height}) {
    for (int shift : {24, 16, 8, 0}) ihdr.push_back(static_cast<char>(v >> shift));
  }
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + Chunk("IEND", "");
}

std::string JpegClaiming(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> samples(16 * 16 * 3, 100);
  std::string jpeg = fixtures::EncodeJpeg(16, 16, 3, samples, 90, false);
  std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

TEST(PixmapFailure, HugeHeaderClaimsFailBeforeAllocating) {
  fixtures::BmpFixture bmp;
  bmp.rows = {{1, 2, 3}};
  auto bmp_claiming = [&](int w, int h) {
    fixtures::BmpFixture image = bmp;
    image.width = w;
    image.height = h;
    return fixtures::EncodeBmp(image);
  };
  // Nothing but the end-of-bitmap mark, which leaves every pixel as it was.
  auto rle_claiming = [&](int w, int h) {
    fixtures::BmpFixture image = RunLengthBmp(1, 1);
    image.width = w;
    image.height = h;
    image.run_length = {0, 1};
    return fixtures::EncodeBmp(image);
  };
  fixtures::TgaFixture tga;
  tga.pixels = {{1, 2, 3}};
  auto tga_claiming = [&](int w, int h) {
    std::string bytes = fixtures::EncodeTga(tga);  // one pixel, then the header made to claim more
    bytes[12] = static_cast<char>(w);
    bytes[13] = static_cast<char>(w >> 8);
    bytes[14] = static_cast<char>(h);
    bytes[15] = static_cast<char>(h >> 8);
    return bytes;
  };
  // Refused on the header's claim, not after trying to decode it: over the limits, or more
  // pixels than the file could hold.
  struct Case {
    const char* name;
    std::string bytes;
    ErrorKind kind;
  };
  std::vector<Case> cases = {
      {"PNG with billions of pixels", PngClaiming(100000, 100000), ErrorKind::TooLarge},
      {"PNG wider than any limit", PngClaiming(0x7FFFFFFF, 1), ErrorKind::TooLarge},
      {"PNG of 16000 x 16000 in a few bytes", PngClaiming(16000, 16000), ErrorKind::Truncated},
      {"JPEG of 65000 x 65000", JpegClaiming(65000, 65000), ErrorKind::TooLarge},
      {"JPEG of 16000 x 16000 in a few bytes", JpegClaiming(16000, 16000), ErrorKind::Truncated},
      {"BMP with billions of pixels", bmp_claiming(100000, 100000), ErrorKind::TooLarge},
      {"BMP with the lowest height", bmp_claiming(1, INT32_MIN), ErrorKind::TooLarge},
      {"BMP of 10000 x 10000 in a few bytes", bmp_claiming(10000, 10000), ErrorKind::Truncated},
      {"RLE8 BMP of 16000 x 16000 in a few bytes", rle_claiming(16000, 16000),
       ErrorKind::Truncated},
      {"RLE8 BMP wider than any limit", rle_claiming(0x7FFFFFFF, 1), ErrorKind::TooLarge},
      {"TGA of 65535 x 65535", tga_claiming(65535, 65535), ErrorKind::TooLarge},
      {"TGA of 10000 x 10000 in a few bytes", tga_claiming(10000, 10000), ErrorKind::Truncated},
  };
  for (const Case& c : cases) EXPECT_TRUE(FailsAs(Load(c.bytes), c.kind)) << c.name;
}

TEST(PixmapFailure, BrokenRunLengthBmpsFail) {
  const fixtures::BmpFixture good = RunLengthBmp(6, 4);
  auto changed = [&](auto change) {
    fixtures::BmpFixture image = good;
    change(image);
    return fixtures::EncodeBmp(image);
  };
  using Bytes = std::vector<std::uint8_t>;
  struct Case {
    const char* name;
    std::string bytes;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"without its end-of-bitmap mark",
       changed([](auto& b) { b.run_length.resize(b.run_length.size() - 2); }),
       ErrorKind::Truncated},
      {"cut inside an absolute run", changed([](auto& b) { b.run_length.resize(6); }),
       ErrorKind::Truncated},
      {"a run without its colour", changed([](auto& b) { b.run_length = Bytes{3}; }),
       ErrorKind::Truncated},
      {"a delta without its offsets", changed([](auto& b) { b.run_length = Bytes{0, 2, 1}; }),
       ErrorKind::Truncated},
      {"stored top row first", changed([](auto& b) { b.height = -b.height; }), ErrorKind::Corrupt},
      {"RLE8 at 4 bits a pixel", changed([](auto& b) { b.bits = 4; }), ErrorKind::Unsupported},
      {"RLE4 at 8 bits a pixel", changed([](auto& b) { b.compression = 2; }),
       ErrorKind::Unsupported},
  };
  for (const Case& c : cases) EXPECT_TRUE(FailsAs(Load(c.bytes), c.kind)) << c.name;
}

TEST(PixmapFailure, RunLengthDataBeyondTheImageStaysWithinIt) {
  fixtures::BmpFixture image = RunLengthBmp(6, 4);
  image.run_length = {255, 1,          // a run far longer than a row
                      0, 2, 255, 255,  // a delta past the right and top edges
                      9, 2,            // a run there
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // more line ends than rows
                      3, 3, 0, 1};
  Result<std::shared_ptr<TPixmap>> result = Load(fixtures::EncodeBmp(image));
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ((*result)->width, 6);
  EXPECT_EQ((*result)->height, 4);
}

// The offset of the first scan's entropy-coded data: just after its SOS segment.
std::size_t FirstScanData(const std::string& jpeg) {
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    auto code = static_cast<unsigned char>(jpeg[at + 1]);
    std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                         static_cast<unsigned char>(jpeg[at + 3]);
    if (code == 0xDA) return at + 2 + length;
    at += 2 + length;
  }
  return std::string::npos;
}

// Where the first scan's entropy-coded data ends: at the first marker that is no restart marker.
std::size_t FirstScanEnd(const std::string& jpeg) {
  for (std::size_t at = FirstScanData(jpeg); at + 1 < jpeg.size(); ++at) {
    auto next = static_cast<unsigned char>(jpeg[at + 1]);
    if (static_cast<unsigned char>(jpeg[at]) == 0xFF && next != 0 && next != 0xFF &&
        (next < 0xD0 || next > 0xD7)) {
      return at;
    }
  }
  return std::string::npos;
}

// The file with its SOF segment made to claim `width` x `height`.
std::string ClaimingSize(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  std::size_t at = 2;
  while (at + 9 <= jpeg.size()) {
    auto code = static_cast<unsigned char>(jpeg[at + 1]);
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width);
      return jpeg;
    }
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 |
               static_cast<unsigned char>(jpeg[at + 3]));
  }
  return jpeg;
}

// A 256 x 256 colour photograph-like image: smooth gradients with some texture.
std::vector<std::uint8_t> PhotoSamples(int width, int height) {
  std::vector<std::uint8_t> samples;
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int v = (x * (c + 1) + y * (3 - c)) / 3 + static_cast<int>(random() % 24);
        samples.push_back(static_cast<std::uint8_t>(v & 0xFF));
      }
    }
  }
  return samples;
}

TEST(PixmapFailure, JpegScanCutShortFailsAlsoWhenArithmeticCoded) {
  std::vector<std::uint8_t> samples = PhotoSamples(256, 256);
  for (bool arithmetic : {false, true}) {
    for (bool progressive : {false, true}) {
      std::string jpeg = fixtures::EncodeJpeg(256, 256, 3, samples, 90, progressive, arithmetic);
      std::string name = std::string(arithmetic ? "arithmetic" : "Huffman") +
                         (progressive ? " progressive" : " baseline");
      ASSERT_EQ(Outcome(Load(jpeg)), "loaded") << name;
      std::size_t data = FirstScanData(jpeg);
      std::size_t end = FirstScanEnd(jpeg);
      ASSERT_LT(data, end) << name;
      // The first scan cut to a tenth and the file closed with its end marker, as a damaged copy
      // may be: Huffman coding warns of the early marker, arithmetic coding must fail alike.
      std::string cut = jpeg.substr(0, data + (end - data) / 10) + "\xFF\xD9";
      EXPECT_TRUE(FailsAs(Load(cut), ErrorKind::Corrupt)) << name;
    }
  }
}

TEST(PixmapFailure, ArithmeticJpegWithoutScanDataIsRefusedBeforeDecoding) {
  // As the 122-byte file of the report: 16384 x 16384 claimed, a scan header, no data, the end.
  std::vector<std::uint8_t> samples(16 * 16, 100);
  std::string small = fixtures::EncodeJpeg(16, 16, 1, samples, 90, false, true);
  std::string bomb = ClaimingSize(small.substr(0, FirstScanData(small)), 16384, 16384) + "\xFF\xD9";
  ASSERT_LT(bomb.size(), 1000u);
  EXPECT_TRUE(FailsAs(Load(bomb), ErrorKind::Truncated));
  // The same claim in a file padded to 5 KB with a comment still holds no data for its size.
  std::string padded = bomb.substr(0, 2) + "\xFF\xFE\x13\x88" + std::string(5000 - 2, 'x') +
                       bomb.substr(2);
  EXPECT_TRUE(FailsAs(Load(padded), ErrorKind::Truncated));
}

TEST(PixmapFailure, ProgressiveArithmeticJpegWithEmptyScansFailsFast) {
  // A grey 2048 x 2048 claim followed by 64 scans without data (the DC scan and one scan per AC
  // coefficient): each scan would visit every block of the image, far more work than the file's
  // size allows, so it is refused after the first few.
  std::vector<std::uint8_t> samples(16 * 16, 100);
  std::string small = fixtures::EncodeJpeg(16, 16, 1, samples, 90, true, true);
  std::string bomb = ClaimingSize(small.substr(0, FirstScanData(small)), 2048, 2048);
  std::size_t first_sos = bomb.rfind("\xFF\xDA");
  ASSERT_NE(first_sos, std::string::npos);
  char component = bomb[first_sos + 5];
  bomb.resize(first_sos);
  for (int k = 0; k < 64; ++k) {
    bomb += std::string("\xFF\xDA\x00\x08\x01", 5) + component + std::string(1, '\0') +
            static_cast<char>(k) + static_cast<char>(k) + std::string(1, '\0');
  }
  bomb += "\xFF\xD9";
  EXPECT_TRUE(FailsAs(Load(bomb), ErrorKind::TooLarge));
}

TEST(PixmapFailure, RunLengthBmpCountsItsDataOnlyUpToItsEnd) {
  // The end-of-bitmap mark at once, then padding: the padding holds no pixels.
  for (auto [side, padding] : {std::pair{4096, 1024}, std::pair{16384, 5 * 1024}}) {
    fixtures::BmpFixture image = RunLengthBmp(1, 1);
    image.width = side;
    image.height = side;
    image.run_length = {0, 1};
    image.run_length.resize(static_cast<std::size_t>(padding), 0);
    EXPECT_TRUE(FailsAs(Load(fixtures::EncodeBmp(image)), ErrorKind::Truncated)) << side;
  }
  // Data that does hold enough before its mark still loads, padding or not.
  fixtures::BmpFixture image = RunLengthBmp(40, 30);
  image.run_length.resize(image.run_length.size() + 4096, 0);
  EXPECT_EQ(Outcome(Load(fixtures::EncodeBmp(image))), "loaded");
}

// Runs LoadPixmap in a child process, so a hang shows as a failure instead of a stuck test.
bool LoadsWithinSeconds(const std::string& path, int seconds, bool* loaded) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(static_cast<unsigned>(seconds));
    _exit(LoadPixmap(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return false;
  *loaded = WEXITSTATUS(status) == 0;
  return true;
}

// A 1 x 1 RGB PNG whose image data goes on with `mebibytes` MiB of zero bytes after its only row,
// in about a thousandth of that in the file: the zeros compressed once in 1 MiB pieces and the
// piece repeated. The compressed stream ends properly, or just stops (`ended` false).
std::string PngWithZerosAfterItsRow(int mebibytes, bool ended) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string stream;
  auto deflate_all = [&](const unsigned char* in, std::size_t n, int flush) {
    std::string out;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(n);
    unsigned char buffer[1 << 16];
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    return out;
  };
  const unsigned char row[4] = {0, 10, 20, 30};  // filter byte, then R, G, B
  stream += deflate_all(row, sizeof row, Z_FULL_FLUSH);
  std::vector<unsigned char> zeros(1 << 20, 0);
  std::string piece = deflate_all(zeros.data(), zeros.size(), Z_FULL_FLUSH);
  uLong adler = adler32(1, row, sizeof row);
  uLong zeros_adler = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
  for (int i = 0; i < mebibytes; ++i) {
    stream += piece;
    adler = adler32_combine(adler, zeros_adler, static_cast<z_off_t>(zeros.size()));
  }
  if (ended) {
    stream += deflate_all(nullptr, 0, Z_FINISH);
    stream.resize(stream.size() - 4);  // the trailer counted only the row: put the true one
    for (int shift : {24, 16, 8, 0}) stream.push_back(static_cast<char>(adler >> shift));
  }
  deflateEnd(&z);
  std::string ihdr("\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 13);
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr);
  for (std::size_t at = 0; at < stream.size(); at += 1 << 20) {
    png += Chunk("IDAT", stream.substr(at, 1 << 20));
  }
  return png + Chunk("IEND", "");
}

TEST(PixmapFailure, PngDataPastTheLastRowIsNotInflated) {
  // Inflated to its end, the data after the row would show that the stream never ends; that it
  // loads shows the data was not inflated.
  EXPECT_EQ(Outcome(Load(PngWithZerosAfterItsRow(64, false))), "loaded");
  // 256 MiB of zeros after the row, in about 256 KB.
  std::string png = PngWithZerosAfterItsRow(256, true);
  ASSERT_LT(png.size(), 500'000u);
  Result<std::shared_ptr<TPixmap>> result = Load(png);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ((*result)->ReadPixel(0, 0), 0xFF0A141Eu);
  // The chunks after it are still checked: a damaged CRC in the last image data chunk, or a file
  // cut before its end, fails as before.
  std::size_t iend = png.size() - 12;
  std::string bad_crc = png;
  bad_crc[iend - 1] ^= 1;
  EXPECT_TRUE(FailsAs(Load(bad_crc), ErrorKind::Corrupt));
  EXPECT_TRUE(FailsAs(Load(png.substr(0, png.size() - 8)), ErrorKind::Truncated));
  EXPECT_TRUE(FailsAs(Load(png.substr(0, iend - 100)), ErrorKind::Truncated));
}

TEST(PixmapFailure, PathsThatAreNoRegularFileFailFast) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "empty.png", "");
  std::string fifo = (folder / "fifo.png").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : std::vector<std::string>{(folder / "empty.png").string(), folder.path().string(), fifo,
                                 std::string("/dev/zero"), std::string("/dev/null"),
                                 (folder / "missing.png").string(), std::string()}) {
    bool loaded = true;
    ASSERT_TRUE(LoadsWithinSeconds(path, 5, &loaded)) << path << " hung or crashed";
    EXPECT_FALSE(loaded) << path;
  }
  struct Case {
    std::string path;
    ErrorKind kind;
  };
  for (const Case& c : {Case{(folder / "missing.png").string(), ErrorKind::NotFound},
                        Case{std::string(), ErrorKind::NotFound},
                        Case{folder.path().string(), ErrorKind::NotAFile},
                        Case{fifo, ErrorKind::NotAFile},
                        Case{"/dev/null", ErrorKind::NotAFile},
                        Case{(folder / "empty.png").string(), ErrorKind::Truncated}}) {
    EXPECT_TRUE(FailsAs(LoadPixmap(c.path), c.kind)) << "'" << c.path << "'";
  }
  EXPECT_NE(LoadPixmap(folder.path().string()).error().message.find("directory"),
            std::string::npos);
  EXPECT_NE(LoadPixmap(fifo).error().message.find("FIFO"), std::string::npos);
}

// AddressSanitizer reserves address space of its own and ends the program on a failed
// allocation instead of throwing, so memory shortage can only be tried in the normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Bytes of address space the process has mapped now.
std::uint64_t AddressSpaceInUse() {
  std::uint64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// What a child with little address space to spare ends with; 0 when all went as it should.
enum ShortageStep { kAllWell, kOpened, kRowsRead, kLoaded, kSmallAfterwards };

ShortageStep DecodeWithLittleMemory(const std::string& huge, const std::string& small) {
  auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + (std::uint64_t{256} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
  // The interlaced image is decoded whole into a buffer of 1 GiB on the first rows asked for.
  Result<std::unique_ptr<PixmapReader>> opened = OpenPixmapInMemory(bytes(huge));
  if (!opened) return kOpened;
  std::vector<std::uint32_t> row(static_cast<std::size_t>((*opened)->Width()));
  Result<void> read = (*opened)->ReadRows(row.data(), 1);
  if (read || read.error().kind != ErrorKind::OutOfMemory) return kRowsRead;
  // The whole image at once needs a pixmap of 1 GiB.
  Result<std::shared_ptr<TPixmap>> whole = LoadPixmapFromMemory(bytes(huge));
  if (whole || whole.error().kind != ErrorKind::OutOfMemory) return kLoaded;
  // The shortage was that load's alone.
  if (!LoadPixmapFromMemory(bytes(small))) return kSmallAfterwards;
  return kAllWell;
}

TEST(PixmapFailure, WholeFileDecodersRefuseAFileLargerThanAnyImageBeforeReadingIt) {
  // Sparse files: their size is claimed, not written. BMP is told by its "BM", TGA by having no
  // signature at all.
  fixtures::TempFolder folder;
  const off_t tooLarge = static_cast<off_t>(kPixmapMaxPixels) * 4 + (1 << 20) + 1;
  for (const auto& [name, head] : {std::pair<std::string, std::string>{"huge.bmp", "BM"},
                                   std::pair<std::string, std::string>{"huge.tga", "TGA"}}) {
    std::string path = (folder / name).string();
    fixtures::WriteFile(path, head);
    ASSERT_EQ(truncate(path.c_str(), tooLarge), 0) << path;
    Result<std::shared_ptr<TPixmap>> loaded = LoadPixmap(path);
    ASSERT_FALSE(loaded) << name;
    EXPECT_EQ(loaded.error().kind, ErrorKind::TooLarge) << name;
    EXPECT_EQ(loaded.error().message, (name == "huge.bmp" ? "BMP" : "TGA") +
                                          std::string(": file too large"));
  }
}

TEST(PixmapFailure, MemoryShortageWhileDecodingFailsThatLoadAlone) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "needs the normal build's allocator";
  std::string huge = fixtures::EncodeBlackPng(16384, 16384, true);
  std::string small = GoodFiles()[0].second;
  ASSERT_LT(huge.size(), 200'000u);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(DecodeWithLittleMemory(huge, small));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kAllWell)
      << "1: not opened, 2: rows read or not OutOfMemory, 3: loaded or not OutOfMemory, "
         "4: a small image failed afterwards";
}

}  // namespace
