// A file mapped a stretch at a time with the folios behind dropped: views anywhere in a file
// larger than a stretch (sparse, so that it costs no disk), forward, across the stretches' and
// the folios' edges, and back, all show the file's bytes; and a mapping kept for a thread's next
// part of a source.
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

TEST(FileMapping, ViewsDroppedBehindShowTheFileAcrossStretchesAndBack) {
    constexpr std::int64_t kMiB = std::int64_t{1} << 20;
    constexpr std::int64_t kLength = 600 * kMiB;
    constexpr std::size_t kView = (1 << 20) + 4096;
    testsupport::TempFolder dir;
    const std::string path = (dir.path() / "sparse.bin").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kLength), 0);
    // A marked byte on each side of the edges a view may cross.
    const std::vector<std::int64_t> marks = {10,         2 * kMiB - 1,   2 * kMiB,       256 * kMiB - 1,
                                             256 * kMiB, 256 * kMiB + 5, 513 * kMiB + 7, kLength - 1};
    for (const std::int64_t at : marks) {
        const auto mark = static_cast<unsigned char>(at % 251 + 1);
        ASSERT_EQ(::pwrite(fd, &mark, 1, at), 1);
    }
    FileMapping::Held mapping = FileMapping::map(fd, kLength, kView, FileMapping::Form::DroppedBehind);
    ASSERT_NE(mapping, nullptr);
    const std::int64_t views[] = {0,
                                  kMiB,
                                  2 * kMiB - 4096,
                                  255 * kMiB,
                                  256 * kMiB - 4096,
                                  256 * kMiB,
                                  511 * kMiB,
                                  513 * kMiB,
                                  kLength - static_cast<std::int64_t>(kView),
                                  2 * kMiB - 8,
                                  0};
    for (const std::int64_t from : views) {
        const std::uint8_t* bytes = mapping->view(from, kView);
        ASSERT_NE(bytes, nullptr) << from;
        for (const std::int64_t at : marks) {
            if (at < from || at >= from + static_cast<std::int64_t>(kView)) continue;
            EXPECT_EQ(bytes[at - from], at % 251 + 1) << "view at " << from << ", byte " << at;
        }
        EXPECT_EQ(bytes[kView - 4096 - 3], 0) << from;
    }
    EXPECT_EQ(mapping->oneFolioFrom(2 * kMiB - 4096), 4096);
    EXPECT_EQ(mapping->oneFolioFrom(2 * kMiB), 2 * kMiB);
    EXPECT_FALSE(mapping->faulted());
    mapping.reset();
    ::close(fd);
}

// A thread's next part takes on the mapping its last part let go only for the same file: parts of
// another file as long show that file's bytes, parts of the first file its own again, and a
// file that shrank after its last part still tells the change.
TEST(FileMapping, AKeptMappingIsTakenOnOnlyForTheSameFile) {
    constexpr std::int64_t kLength = std::int64_t{6} << 20;
    constexpr std::size_t kView = (1 << 20) + 4096;
    testsupport::TempFolder dir;
    const auto fill = [&](const char* name, std::uint8_t seed) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kLength));
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
        return dir.write(name, bytes);
    };
    const std::string first = fill("first.bin", 1);
    const std::string second = fill("second.bin", 2);
    const auto part = [&](const std::string& path, std::int64_t from) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        std::uint8_t byte = 0;
        bool faulted = true;
        {
            FileMapping::Held mapping = FileMapping::map(fd, kLength, kView, FileMapping::Form::DroppedBehind,
                                                         FileMapping::Reuse::ByTheThreadsNextPart);
            EXPECT_NE(mapping, nullptr);
            if (mapping) {
                const std::uint8_t* bytes = mapping->view(from, kView);
                EXPECT_NE(bytes, nullptr);
                if (bytes != nullptr) byte = bytes[100];
                faulted = mapping->faulted();
            }
        }
        ::close(fd);
        return std::pair(byte, faulted);
    };
    const auto expected = [](std::int64_t at, std::uint8_t seed) {
        return static_cast<std::uint8_t>(at * 13 + seed);
    };
    EXPECT_EQ(part(first, 0).first, expected(100, 1));
    EXPECT_EQ(part(first, std::int64_t{2} << 20).first, expected((std::int64_t{2} << 20) + 100, 1));
    EXPECT_EQ(part(second, std::int64_t{2} << 20).first, expected((std::int64_t{2} << 20) + 100, 2));
    EXPECT_EQ(part(first, std::int64_t{4} << 20).first, expected((std::int64_t{4} << 20) + 100, 1));
    std::filesystem::resize_file(first, std::int64_t{1} << 20);
    EXPECT_TRUE(part(first, std::int64_t{4} << 20).second);
    FileMapping::letKeptGo();
}

}  // namespace
}  // namespace platform
