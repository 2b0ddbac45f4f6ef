/*
 * Pins down how readers and streams behave at their edges: a read past the end gives zero or a
 * short count, and a seek may go beyond the last byte. The reader and memory tests work on small
 * literal arrays, while the file tests that write do so in a temporary folder, then read the
 * result back. In those, the writing stream is closed and out of scope before the same path is
 * opened again.
 */
#include "formats/Stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Utf8Path.h"
#include "tests/support/TempDir.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

TEST(ByteReader, ReadsLittleEndianAndGivesZeroPastTheEnd) {
    const std::uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xEE};
    ByteReader r(bytes);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_FALSE(r.ranShort());
    EXPECT_EQ(r.u32(), 0u);  // only two bytes are left
    EXPECT_TRUE(r.ranShort());
    // The reads above took 1 + 2 + 4 of the 9 bytes. The failed u32 uses up the last two as well,
    // so a later u8 gives 0 and not 0xFF.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.u8(), 0);

    ByteReader s(bytes);
    s.skip(7);
    EXPECT_EQ(s.i32(), 0);
    EXPECT_TRUE(s.ranShort());
    ByteReader t(bytes);
    // Skipping 5 leaves exactly four bytes, 34 12 FF EE, so a read that ends on the last byte
    // still counts as whole. The top bit is set, which makes the value negative.
    t.skip(5);
    EXPECT_EQ(t.i32(), static_cast<std::int32_t>(0xEEFF1234u));
}

TEST(MemoryStream, ReadsWritesAndSeeksPastTheEnd) {
    MemoryStream m({1, 2, 3});
    std::uint8_t buf[4] = {};
    EXPECT_EQ(m.read(buf), 3u);
    EXPECT_EQ(m.position(), 3u);
    m.seek(10);
    EXPECT_EQ(m.read(buf), 0u);
    // Position 10 lies past the size of 3, yet the count stops at 0 instead of wrapping round.
    EXPECT_EQ(m.remaining(), 0u);
    const std::uint8_t more[] = {9, 8};
    EXPECT_EQ(m.write(more), 2u);  // the gap is zero-filled
    EXPECT_EQ(m.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 9, 8}));
    m.seek(1);
    EXPECT_EQ(m.write(more), 2u);
    EXPECT_EQ(m.size(), 12u);
    EXPECT_EQ(m.bytes()[1], 9);
    // Overwriting inside the data keeps the size at 12 and moves the position from 1 to 3, which
    // leaves 9.
    EXPECT_EQ(m.remaining(), 9u);
}

TEST(FileStream, WritesReadsAndMeasuresAFile) {
    const testing_support::TempDir folder;
    const fs::path& dir = folder.path();
    const std::string path = (dir / "f.bin").string();
    {
        FileStream f(path, FileStream::Mode::Write);
        ASSERT_TRUE(f.ok());
        const std::uint8_t bytes[] = {5, 6, 7, 8};
        EXPECT_EQ(f.write(bytes), 4u);
        EXPECT_EQ(f.size(), 4u);
        EXPECT_TRUE(f.close());
    }
    FileStream f(path, FileStream::Mode::Read);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.size(), 4u);
    f.seek(2);
    std::uint8_t buf[4] = {};
    // The buffer asks for four bytes, but only two follow offset 2, so the count is what tells how
    // much of it is filled.
    EXPECT_EQ(f.read(buf), 2u);
    EXPECT_EQ(buf[0], 7);
    EXPECT_EQ(f.position(), 4u);
    f.seek(100);
    EXPECT_EQ(f.read(buf), 0u);
    EXPECT_EQ(f.remaining(), 0u);

    std::vector<std::uint8_t> all;
    EXPECT_TRUE(readWholeFile(path, all));
    EXPECT_EQ(all, (std::vector<std::uint8_t>{5, 6, 7, 8}));
}

TEST(FileStream, MissingFilesAndFoldersAreEmptyStreams) {
    const testing_support::TempDir folder;
    const fs::path& dir = folder.path();
    for (const fs::path& p : {dir / "missing.bmp", dir}) {
        FileStream f(p.string(), FileStream::Mode::Read);
        EXPECT_FALSE(f.ok());
        EXPECT_EQ(f.size(), 0u);
        std::uint8_t buf[1];
        EXPECT_EQ(f.read(buf), 0u);
        // Starts with one byte in it, so the check below proves that a failed read clears old
        // contents.
        std::vector<std::uint8_t> all{1};
        EXPECT_FALSE(readWholeFile(p.string(), all));
        EXPECT_TRUE(all.empty());
    }
}

// Every byte value comes back as written (a text-mode file would change 0x0A, 0x0D and 0x1A),
// under a UTF-8 name that the folder then holds as such.
TEST(FileStream, KeepsEveryByteUnderACyrillicName) {
    const testing_support::TempDir folder;
    const std::string name = "картинка.bin";
    // Joined as UTF-8 text, because path::string() on Windows goes through the code page, which
    // may lack these letters.
    const std::string path = core::utf8String(folder.path()) + "/" + name;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    // Adds a CR LF pair and a 0x1A with a byte after it, so a translated line end or an early stop
    // would show in the comparison.
    bytes.insert(bytes.end(), {0x0D, 0x0A, 0x1A, 0x0A});
    {
        FileStream f(path, FileStream::Mode::Write);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.write(bytes), bytes.size());
        EXPECT_TRUE(f.sync());
        EXPECT_TRUE(f.close());
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(core::utf8String(entry.path().filename()));
    // Comparing the full listing also proves that nothing else is left in the folder after
    // closing.
    EXPECT_EQ(names, std::vector<std::string>{name});
    std::vector<std::uint8_t> back;
    EXPECT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, bytes);
}

// A device is no file, even though it opens.
TEST(FileStream, DevicesAreEmptyStreams) {
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    FileStream f(device, FileStream::Mode::Read);
    EXPECT_FALSE(f.ok());
    std::vector<std::uint8_t> all;
    EXPECT_FALSE(readWholeFile(device, all));
}

}  // namespace
}  // namespace formats
