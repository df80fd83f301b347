// The scan's view of a source: bytes of the loaded chunk, bytes read outside it (near the end of
// the source, across it, past it), and a source that grew or shrank since its length was taken.
#include "engine/source_chunks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using testsupport::TempFolder;

constexpr std::size_t kChunk = 8192;
constexpr std::size_t kLookahead = 4096;
constexpr std::int64_t kLength = 40000;  // several chunks

// Neighbouring values differ by 7 modulo 256 and repeat only after 256 bytes, so a read shifted by
// less than that gives different values. Byte 73, for example, is 73 * 7 + 1 = 512, stored as 0.
std::vector<std::uint8_t> numbered(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

TEST(SourceChunks, ReadsOutsideTheChunkGiveTheSourcesBytesThenZerosPastItsEnd) {
    TempFolder dir;
    const std::vector<std::uint8_t> source = numbered(kLength);
    platform::BinaryFile file = platform::BinaryFile::openForReading(dir.write("source", source));
    SourceChunks chunks(file, kLength, kChunk, kLookahead);
    // load takes a 1-based position, while read and the cases below use 0-based offsets.
    chunks.load(1);
    struct Case {
        const char* what;
        std::int64_t offset;
        std::size_t size;
    };
    // The loaded chunk and its lookahead end before offset 8192 + 4096 = 12288, so 40 bytes read
    // at 12268 lie half on each side. At 39990 the read gets the source's last 10 bytes and then
    // 30 zeros.
    const Case cases[] = {
        {"inside the chunk", 100, 40},
        {"across the lookahead's end", static_cast<std::int64_t>(kChunk + kLookahead) - 20, 40},
        {"far outside the chunk", 30000, 40},
        {"the source's last bytes", kLength - 40, 40},
        {"across the source's end", kLength - 10, 40},
        {"from the source's end", kLength, 40},
        {"past the source's end", kLength + 5000, 40},
    };
    for (const Case& c : cases) {
        // The filler is not 0, so a byte that read leaves untouched past the source's end is not
        // mistaken for a zero it wrote.
        std::vector<std::uint8_t> out(c.size, 0xEE);
        chunks.read(c.offset, out);
        for (std::size_t i = 0; i < c.size; ++i) {
            const std::int64_t at = c.offset + static_cast<std::int64_t>(i);
            const std::uint8_t expected = at < kLength ? source[static_cast<std::size_t>(at)] : 0;
            ASSERT_EQ(out[i], expected) << c.what << " at " << at;
        }
    }
}

TEST(SourceChunks, ASourceThatGrewOrShrankIsChanged) {
    struct Case {
        const char* what;
        std::int64_t lengthOnDisk;
        std::int64_t readAt;  // 0-based offset of a read outside the chunk
    };
    // A readAt of -1 means that the case loads the last chunk instead of reading.
    const Case cases[] = {
        {"grew, last chunk loaded", kLength + 100, -1},
        {"shrank, last chunk loaded", kLength - 100, -1},
        {"shrank, read near the end", kLength - 100, kLength - 50},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string path = dir.write("source", numbered(kLength));
        platform::BinaryFile file = platform::BinaryFile::openForReading(path);
        SourceChunks chunks(file, kLength, kChunk, kLookahead);
        chunks.load(1);
        // The resize comes after the opening and the first load, so chunks still works with the
        // length of 40000 it was given.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.lengthOnDisk));
        try {
            if (c.readAt < 0) {
                // 40000 - 8192 + 1 = 31809 is the position whose chunk ends exactly at the
                // recorded end.
                chunks.load(kLength - static_cast<std::int64_t>(kChunk) + 1);
            } else {
                // The file now ends at 39900, before the read at 39950. Bytes missing below the
                // recorded length must raise an error, unlike those past it, which read as zeros.
                std::vector<std::uint8_t> out(100);
                chunks.read(c.readAt, out);
            }
            ADD_FAILURE() << c.what << ": no error";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.op(), platform::FileOp::Changed) << c.what;
        }
    }
}

// A source read in place, in chunks whose edges fall anywhere against the 2 MiB the mapping
// moves by (as the file method's 32,000-byte blocks do): every chunk and its lookahead hold the
// source's bytes, chunk after chunk and back again.
TEST(SourceChunks, ChunksReadInPlaceHoldTheSourcesBytesWhereverTheirEdgesFall) {
    constexpr std::int64_t kMapped = std::int64_t{9} << 20;
    constexpr std::size_t kOddChunk = 1024000;
    TempFolder dir;
    const std::vector<std::uint8_t> source = numbered(static_cast<std::size_t>(kMapped));
    platform::BinaryFile file = platform::BinaryFile::openForReading(dir.write("source", source));
    SourceChunks chunks(file, kMapped, kOddChunk, kLookahead);
    std::vector<Position> starts;
    for (Position start = 1; start <= kMapped; start += static_cast<Position>(kOddChunk))
        starts.push_back(start);
    starts.push_back(1);  // a chunk behind the ones read
    for (const Position start : starts) {
        chunks.load(start);
        const std::size_t size = chunks.size();
        for (std::size_t i = 0; i < size; i += 4093) {
            const std::int64_t at = start - 1 + static_cast<std::int64_t>(i);
            const std::uint8_t expected = at < kMapped ? source[static_cast<std::size_t>(at)] : 0;
            ASSERT_EQ(chunks.data()[i], expected) << "chunk at " << start << ", byte " << i;
        }
        const std::int64_t last =
            std::min<std::int64_t>(start - 1 + static_cast<std::int64_t>(size), kMapped) - 1;
        ASSERT_EQ(chunks.data()[last - (start - 1)], source[static_cast<std::size_t>(last)]) << start;
    }
    chunks.checkUnchanged();
}

// Read by folios, a walk of 4096-byte blocks from anywhere (a thread's part starts a block
// before its first byte) takes chunks that end at the 2 MiB folio edges, and the block across
// each edge on its own: every chunk holds the source's bytes and its lookahead, no chunk holds
// two folios, and together they cover every block once.
TEST(SourceChunks, ChunksReadByFoliosHoldTheSourcesBytesAndKeepToOneFolio) {
    constexpr std::int64_t kMapped = std::int64_t{9} << 20;
    constexpr std::int64_t kFolio = std::int64_t{2} << 20;
    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kBigChunk = 1 << 20;
    TempFolder dir;
    const std::vector<std::uint8_t> source = numbered(static_cast<std::size_t>(kMapped));
    platform::BinaryFile file = platform::BinaryFile::openForReading(dir.write("source", source));
    for (const std::int64_t first : {std::int64_t{0}, kFolio - 4096, 3 * kFolio + 8192}) {
        SourceChunks chunks(file, kMapped, kBigChunk, kLookahead, SourceReading::InPlaceByFolios, kBlock);
        std::int64_t at = first;
        while (at + static_cast<std::int64_t>(kBigChunk + kLookahead) <= kMapped) {
            chunks.load(at + 1);
            const std::size_t held = chunks.chunkBytes();
            ASSERT_GE(held, kBlock) << at;
            ASSERT_EQ(held % kBlock, 0u) << at;
            ASSERT_LE(held, kBigChunk) << at;
            ASSERT_GE(chunks.size(), held + kLookahead) << at;
            // A chunk and its lookahead lie in one folio, or are one block across an edge.
            const std::int64_t last = at + static_cast<std::int64_t>(held + kLookahead) - 1;
            if (held > kBlock) {
                EXPECT_EQ(at / kFolio, last / kFolio) << at;
            }
            for (std::size_t i = 0; i < held + kLookahead; i += 1021)
                ASSERT_EQ(chunks.data()[i], source[static_cast<std::size_t>(at) + i]) << at << " + " << i;
            ASSERT_EQ(chunks.data()[held + kLookahead - 1], source[static_cast<std::size_t>(last)]) << at;
            at += static_cast<std::int64_t>(held);
        }
        EXPECT_GT(at, kMapped - static_cast<std::int64_t>(kBigChunk + kLookahead)) << first;
        chunks.checkUnchanged();
    }
}

// A source large enough to be read in place: a read past the end of a file that shrank under
// its mapping finds zeros and tells the change, however it reads (the chunk's bytes, a read
// within the chunk, the next chunk) and whichever way it is mapped, and the process lives on.
TEST(SourceChunks, AMappedSourceThatShrankIsChangedNotAFault) {
    constexpr std::int64_t kMapped = std::int64_t{6} << 20;
    constexpr std::size_t kBigChunk = 1 << 20;
    enum class Reader { ChunkBytes, ReadInChunk, NextChunk };
    for (const SourceReading reading : {SourceReading::InPlace, SourceReading::InPlaceByFolios})
        for (const Reader reader : {Reader::ChunkBytes, Reader::ReadInChunk, Reader::NextChunk}) {
            TempFolder dir;
            const std::string path = dir.write("source", numbered(static_cast<std::size_t>(kMapped)));
            platform::BinaryFile file = platform::BinaryFile::openForReading(path);
            SourceChunks chunks(file, kMapped, kBigChunk, kLookahead, reading, 4096);
            chunks.load(1);
            EXPECT_EQ(chunks.data()[100], numbered(101)[100]);
            chunks.load(static_cast<Position>(2 * kBigChunk) + 1);
            std::filesystem::resize_file(path, kBigChunk);
            try {
                if (reader == Reader::ChunkBytes) {
                    // What the filter does: read the loaded bytes, which are gone from the file.
                    volatile std::uint8_t sum = 0;
                    for (std::size_t i = 0; i < kBigChunk; i += 4096) sum = sum + chunks.data()[i];
                    EXPECT_EQ(sum, 0);
                    chunks.checkUnchanged();
                } else if (reader == Reader::ReadInChunk) {
                    std::vector<std::uint8_t> out(64);
                    chunks.read(static_cast<std::int64_t>(2 * kBigChunk) + 10, out);
                } else {
                    volatile std::uint8_t first = chunks.data()[0];
                    (void)first;
                    chunks.load(static_cast<Position>(3 * kBigChunk) + 1);
                }
                ADD_FAILURE() << static_cast<int>(reading) << "/" << static_cast<int>(reader) << ": no error";
            } catch (const platform::FileError& error) {
                EXPECT_EQ(error.op(), platform::FileOp::Changed)
                    << static_cast<int>(reading) << "/" << static_cast<int>(reader);
            }
        }
}

}  // namespace
}  // namespace engine
