// A file mapped a stretch at a time with the folios behind dropped: views anywhere in a file
// larger than a stretch (sparse, so that it costs no disk), forward, across the stretches' and
// the folios' edges, and back, all show the file's bytes.
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
    std::unique_ptr<FileMapping> mapping =
        FileMapping::map(fd, kLength, kView, FileMapping::Form::DroppedBehind);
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

}  // namespace
}  // namespace platform
