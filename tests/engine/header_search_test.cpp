// Both searches: which positions are tested and accepted, at block edges and at the source's
// end, and the messages and progress a host sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/search_fixture.h"
#include "windows/status_texts/search_messages.h"

namespace engine {
namespace {

using mainwindow::kSearchFinished;
using mainwindow::kSearchStopped;
using samples::Bytes;
using samples::fileHeaderBytes;
using samples::filler;
using samples::infoHeaderBytes;
using testsupport::placeAt;
using testsupport::SearchRun;
using testsupport::TempFolder;

// Bytes to plant in a generated source at a position counted from 1, so position 5000 of a
// 5000-byte source is its last byte.
struct Placed {
    Position position;
    Bytes bytes;
};

// `expected` lists the accepted positions in the order the search reports them; an empty list
// means the planted bytes must be passed over.
struct FoundCase {
    const char* what;
    std::size_t sourceSize;
    std::vector<Placed> headers;
    std::vector<Position> expected;
};

Bytes withHeaders(const FoundCase& c) {
    Bytes source = filler(c.sourceSize);
    for (const auto& h : c.headers) placeAt(source, h.position, h.bytes);
    return source;
}

// Each case gets its own folder and run, so messages and hits never carry over from the case
// before. The checks are EXPECTs labelled with `what`, so one failing case does not hide the rest.
void expectFound(SearchMethod method, const std::vector<FoundCase>& cases) {
    for (const auto& c : cases) {
        TempFolder dir;
        SearchRun run;
        testsupport::runSearchOver(dir, withHeaders(c), method, run);
        EXPECT_FALSE(run.failure) << c.what;
        EXPECT_EQ(run.host.found, c.expected) << c.what;
        // Every accepted position must also show one picture, so a hit that is reported but not
        // shown fails here.
        EXPECT_EQ(run.host.shown.size(), c.expected.size()) << c.what;
        EXPECT_EQ(run.host.messages.back(), kSearchFinished) << c.what;
    }
}

TEST(FileHeaderSearch, AcceptsPlausibleHeadersOncePerPositionAcrossBlocks) {
    // 1078 is 0x0436, stored low byte first as 0x36, 4, 0, 0. The "not BM" case carries the same
    // size, so only its second letter can be what rejects it.
    const Bytes image = fileHeaderBytes(1078);
    // A size is accepted from 2 up to one less than the source's length: 2 and 4999 pass in 5000
    // bytes, 1 and 5000 do not. It is held against the whole length, not the bytes left after the
    // header, so size 100 at position 4995 is still found. Accepting an image does not move the
    // scan past it: the one at 100 claims 8000 bytes, yet 300 inside it is found too.
    expectFound(SearchMethod::FileHeader,
                {
                    {"position 1 is tested like every other", 5000, {{1, image}}, {1}},
                    {"position 2", 5000, {{2, image}}, {2}},
                    {"last index of a block", 70000, {{32000, image}}, {32000}},
                    {"first byte of the next block, tested once", 70000, {{32001, image}}, {32001}},
                    {"second index of the next block", 70000, {{32002, image}}, {32002}},
                    {"header straddling two blocks", 70000, {{31995, image}}, {31995}},
                    {"two images in one block", 20000, {{100, image}, {5000, image}}, {100, 5000}},
                    {"a trigger inside an extracted image is still tested",
                     20000,
                     {{100, fileHeaderBytes(8000)}, {300, image}},
                     {100, 300}},
                    {"size equal to the source's length", 5000, {{10, fileHeaderBytes(5000)}}, {}},
                    {"size one less than the source's length", 5000, {{10, fileHeaderBytes(4999)}}, {10}},
                    {"size 1", 5000, {{10, fileHeaderBytes(1)}}, {}},
                    {"size 2", 5000, {{10, fileHeaderBytes(2)}}, {10}},
                    {"negative size", 5000, {{10, fileHeaderBytes(-1078)}}, {}},
                    {"not BM", 5000, {{10, Bytes{'B', 'N', 0x36, 4, 0, 0}}}, {}},
                    // The size lies in the file; the rest of the header, past the end, reads as zeros.
                    {"header at the very end", 5000, {{4995, Bytes{'B', 'M', 100, 0, 0, 0}}}, {4995}},
                    {"B as the very last byte", 5000, {{5000, Bytes{'B'}}}, {}},
                });
}

TEST(InfoHeaderSearch, AcceptsFortyByteHeadersWithPlausibleImageSizes) {
    // The image size agrees with the picture: 32 x 32 pixels at 8 bits make 1024 bytes.
    const Bytes info = infoHeaderBytes(32, 32, 8, 1024);
    // Blocks are 4096 positions here, not 32000, hence the different boundary cases. The header at
    // 4080 covers 4080 to 4119 and so crosses position 4097.
    expectFound(
        SearchMethod::InfoHeader,
        {
            {"position 2", 3000, {{2, info}}, {2}},
            {"last index of a block", 9000, {{4096, info}}, {4096}},
            {"first byte of the next block, tested once", 9000, {{4097, info}}, {4097}},
            {"header straddling two blocks", 9000, {{4080, info}}, {4080}},
            {"two in one block", 9000, {{10, info}, {2000, info}}, {10, 2000}},
            {"image size 0 is not found", 3000, {{10, infoHeaderBytes(32, 32, 24, 0)}}, {}},
            {"image size 1 is not found", 3000, {{10, infoHeaderBytes(32, 32, 24, 1)}}, {}},
            {"image size 2", 3000, {{10, infoHeaderBytes(32, 32, 24, 2)}}, {10}},
            {"image size one less than the source", 3000, {{10, infoHeaderBytes(32, 32, 24, 2999)}}, {10}},
            {"image size equal to the source", 3000, {{10, infoHeaderBytes(32, 32, 24, 3000)}}, {}},
            {"negative image size", 3000, {{10, infoHeaderBytes(32, 32, 24, -5)}}, {}},
            {"biSize 41", 3000, {{10, Bytes{41, 0, 0, 0}}}, {}},
            {"a file header's B does not trigger", 3000, {{10, fileHeaderBytes(100)}}, {}},
        });
}

// The file header takes 14 bytes, so one accepted at 700 has its info header at 714. The fields
// must come back unchanged, since this search accepts on the file header alone.
TEST(FileHeaderSearch, InfoHeaderAfterAcceptanceIsTheFortyBytesFollowingTheFileHeader) {
    TempFolder dir;
    Bytes source = filler(6000);
    placeAt(source, 700, fileHeaderBytes(1078));
    placeAt(source, 714, infoHeaderBytes(123, -45, 7, 999));  // whatever they are, even odd values
    SearchRun run;
    testsupport::runSearchOver(dir, source, SearchMethod::FileHeader, run);
    ASSERT_EQ(run.host.images.size(), 1u);
    EXPECT_EQ(run.host.images[0].header.biWidth, 123);
    EXPECT_EQ(run.host.images[0].header.biHeight, -45);
    EXPECT_EQ(run.host.images[0].header.biBitCount, 7);
}

// `expected` holds one percentage for each block, so its length also fixes how many blocks the
// source takes.
struct ProgressCase {
    std::size_t sourceSize;
    SearchMethod method;
    std::vector<double> expected;
};

// After a block the scan stands at 1 plus the strides done, capped at the length. With a stride of
// 32000, 32001 bytes end in one block at 100 percent, while one byte more needs a second block.
// With 4096, 10000 bytes give 4097, 8193 and 10000. Sources of 0 or 1 byte have no block and
// report nothing.
TEST(Search, ProgressAfterEveryBlockIsScanPosOverLength) {
    const ProgressCase cases[] = {
        {0, SearchMethod::FileHeader, {}},
        {1, SearchMethod::FileHeader, {}},
        {2, SearchMethod::FileHeader, {100.0}},
        {32001, SearchMethod::FileHeader, {100.0}},
        {32002, SearchMethod::FileHeader, {32001.0 / 32002.0 * 100.0, 100.0}},
        {100000, SearchMethod::FileHeader, {32.001, 64.001, 96.001, 100.0}},
        {10000, SearchMethod::InfoHeader, {40.97, 81.93, 100.0}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        SearchRun run;
        testsupport::runSearchOver(dir, filler(c.sourceSize), c.method, run);
        // Must be an ASSERT: the loop below indexes both lists by the expected length.
        ASSERT_EQ(run.host.progress.size(), c.expected.size()) << c.sourceSize;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(run.host.progress[i], c.expected[i], 1e-9) << c.sourceSize << " block " << i;
        }
    }
}

TEST(Search, EachImageComesAfterTheBlocksBeforeItAndBeforeItsOwnBlockEnds) {
    // Block b tests the positions after 1 + b * stride up to 1 + (b + 1) * stride, both blocks
    // of a boundary inside one chunk; the last case's lie on both sides of the first chunk's end.
    struct Case {
        SearchMethod method;
        std::size_t sourceSize;
        // Must be in ascending order, as `blocksEndedBefore` pairs with the hits by index.
        std::vector<Placed> headers;
        std::vector<std::size_t> blocksEndedBefore;
    };
    // For a position p from 2 on, the count is (p - 2) / stride rounded down. 32001 gives 0 and
    // 64002 gives 2 with stride 32000; 1'048'577 gives 255 and 1'048'700 gives 256 with stride
    // 4096.
    const Case cases[] = {
        {SearchMethod::FileHeader,
         200'000,
         {{32001, fileHeaderBytes(1078)}, {64002, fileHeaderBytes(1078)}, {100'000, fileHeaderBytes(1078)}},
         {0, 2, 3}},
        {SearchMethod::InfoHeader,
         40'000,
         {{4097, infoHeaderBytes(16, 16, 4, 128)},
          {8194, infoHeaderBytes(16, 16, 4, 128)},
          {20'000, infoHeaderBytes(16, 16, 4, 128)}},
         {0, 2, 4}},
        {SearchMethod::InfoHeader,
         1'300'000,
         {{1'048'577, infoHeaderBytes(16, 16, 4, 128)}, {1'048'700, infoHeaderBytes(16, 16, 4, 128)}},
         {255, 256}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        Bytes source = filler(c.sourceSize);
        for (const auto& h : c.headers) placeAt(source, h.position, h.bytes);
        SearchRun run;
        std::vector<std::size_t> endedBefore;
        // At a yield, each hit not yet recorded is given the number of progress reports so far,
        // which is the number of blocks ended. This relies on a yield between a hit and the end of
        // its block; a later one would count that block too. The loop covers several hits arriving
        // before one yield.
        run.host.onYield = [&] {
            while (endedBefore.size() < run.host.found.size())
                endedBefore.push_back(run.host.progress.size());
        };
        testsupport::runSearchOver(dir, source, c.method, run);
        EXPECT_EQ(endedBefore, c.blocksEndedBefore) << c.sourceSize;
    }
}

// One source holds both kinds of header, and each method must report its own and ignore the other.
// The number in brackets is the size from the header, the last one the position.
TEST(Search, MessagesInOrderForEachMethod) {
    TempFolder dir;
    Bytes source = filler(40000);
    placeAt(source, 23457, fileHeaderBytes(1078));
    placeAt(source, 30000, infoHeaderBytes(16, 16, 4, 128));
    SearchRun file;
    testsupport::runSearchOver(dir, source, SearchMethod::FileHeader, file);
    // The in-progress message is expected once, after the hit, although 40000 bytes take two
    // blocks here and ten in the info header search below.
    EXPECT_EQ(file.host.messages,
              (std::vector<std::string>{"ファイルヘッダ処理を開始", "BMP検出: (1078 Bytes) 23457",
                                        "ファイルヘッダ処理中", "処理が終了しました"}));
    SearchRun info;
    testsupport::runSearchOver(dir, source, SearchMethod::InfoHeader, info);
    EXPECT_EQ(info.host.messages,
              (std::vector<std::string>{"インフォヘッダ処理を開始", "BMP検出: (128 Bytes) 30000",
                                        "インフォヘッダ処理中", "処理が終了しました"}));
}

// No block runs, so the in-progress message is absent as well as any progress.
TEST(Search, EmptyAndOneByteSourcesFinishAtOnce) {
    for (const std::size_t size : {0u, 1u}) {
        TempFolder dir;
        SearchRun run;
        testsupport::runSearchOver(dir, filler(size), SearchMethod::FileHeader, run);
        EXPECT_EQ(run.host.messages,
                  (std::vector<std::string>{"ファイルヘッダ処理を開始", "処理が終了しました"}));
        EXPECT_TRUE(run.host.progress.empty());
    }
}

// Covers a path that does not exist and one that names a directory, which exists but is no source
// to scan.
TEST(Search, ASourceThatCannotBeOpenedStopsWithItsNameAndReasonAndWritesNothing) {
    TempFolder dir;
    for (const std::string& path : {(dir.path() / "gone.exe").string(), dir.path().string()}) {
        SearchRun run;
        run.state.SourcePath = path;
        // A length that would give blocks to scan, so the run cannot end early as an empty source
        // does.
        run.state.SourceLength = 100000;
        run.failure = testsupport::searchState(run.state, SearchMethod::FileHeader, run.host);
        // Stops here without a failure, because the lines below dereference it.
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->path(), path);
        ASSERT_EQ(run.host.messages.size(), 2u);
        EXPECT_EQ(run.host.messages[1], "ファイルを開けません: " + path + " (" + run.failure->reason() + ")");
        EXPECT_TRUE(run.host.shown.empty());
        EXPECT_FALSE(run.state.SourceFileNo.isOpen());
        EXPECT_FALSE(std::filesystem::exists(run.state.WorkPath));
    }
}

TEST(Search, ASourceOfThreeGibibytesIsScannedWithSixtyFourBitPositions) {
    TempFolder dir;
    const std::string path = (dir.path() / "big.bin").string();
    // 3221225472 bytes, above the signed 32-bit limit of 2147483647. The LL suffix keeps the shift
    // itself from overflowing an int.
    const std::int64_t length = 3LL << 30;
    const std::int64_t position = 3'000'000'000;  // beyond a signed 32-bit position
    const Bytes header = fileHeaderBytes(1078);
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, length), 0);  // sparse: costs no disk
        // File offsets count from 0 and positions from 1, hence the - 1. All other bytes are holes
        // that read as zero, so no second header can turn up.
        ASSERT_EQ(::pwrite(fd, header.data(), header.size(), position - 1),
                  static_cast<ssize_t>(header.size()));
        ::close(fd);
    }
    SearchRun run;
    run.state.SourcePath = path;
    // Set by hand to the file's real length, since the state is filled in here directly; the final
    // 100 percent is measured against it.
    run.state.SourceLength = length;
    run.failure = testsupport::searchState(run.state, SearchMethod::FileHeader, run.host);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(run.host.found, (std::vector<Position>{position}));
    EXPECT_EQ(run.host.messages[1], "BMP検出: (1078 Bytes) 3000000000");
    EXPECT_EQ(run.host.progress.back(), 100.0);
}

}  // namespace
}  // namespace engine
