// Icon and cursor files kept whole inside other files, found from their first picture: at their
// directory, with their exact extent, in a table of holders; directories that lie are not files.
#include "engine/stored_icon_file.h"

#include <gtest/gtest.h>

#include "samples/pe_maker.h"
#include "tests/support/memory_source.h"
#include "tests/support/png_builder.h"

namespace engine {
namespace {

using samples::Bytes;
using testsupport::MemorySource;

// The directory takes 6 bytes plus two 16-byte entries, so the first picture starts at 38. The
// wider picture comes second.
Bytes twoSizes() {
    return samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 32)});
}
// Passing one hotspot per picture is what makes this a cursor. Its first picture is a PNG and also
// the widest, the reverse of the order in twoSizes.
Bytes aCursor() {
    return samples::iconFile({testsupport::pngFile({48, 48, 8, 6}), samples::makeIconDib(32, 32, 1)},
                             {{1, 2}, {3, 4}});
}

// An animated cursor: RIFF "ACON", a LIST "fram" of "icon" chunks, each a cursor file.
Bytes aniCursor(const Bytes& frame, std::size_t frames) {
    Bytes list{'f', 'r', 'a', 'm'};
    for (std::size_t i = 0; i < frames; ++i) {
        // The length is little-endian with its top byte fixed at 0, so a frame must stay under 16
        // MiB. It leaves out the pad byte.
        const auto n = static_cast<std::uint32_t>(frame.size());
        samples::append(list, {'i', 'c', 'o', 'n', static_cast<std::uint8_t>(n),
                               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16), 0});
        samples::append(list, frame);
        // RIFF chunks start at even offsets; without the pad byte, the chunk after an odd frame
        // would be read one byte off.
        if (frame.size() % 2) list.push_back(0);
    }
    // The LIST length counts the fram tag and all the chunks, so it is taken only once the last
    // frame is in.
    const auto n = static_cast<std::uint32_t>(list.size());
    // These 20 bytes, the 4 of fram and the 8-byte header of the first icon chunk put the first
    // frame at 32, the offset the test below expects.
    Bytes riff{'R',
               'I',
               'F',
               'F',
               0,
               0,
               0,
               0,
               'A',
               'C',
               'O',
               'N',
               'L',
               'I',
               'S',
               'T',
               static_cast<std::uint8_t>(n),
               static_cast<std::uint8_t>(n >> 8),
               static_cast<std::uint8_t>(n >> 16),
               0};
    samples::append(riff, list);
    return riff;
}

TEST(StoredIconFiles, AreFoundWholeInEveryHolder) {
    const Bytes icon = twoSizes();
    const Bytes cursor = aCursor();
    const samples::MadePe program =
        samples::makePe(samples::PeFormat::Pe32Plus, {{{10, {}}, {1, {}}, 1033, icon}});
    Bytes tarMember(512, 0);  // a stored archive member behind its 512-byte header
    std::copy_n("icon.ico", 8, tarMember.begin());
    samples::append(tarMember, icon);
    const struct {
        const char* holder;
        Bytes bytes;
        std::size_t at;
        // Must stay a reference: the checks below tell the cursor from the icon by this address,
        // which a copy would not share.
        const Bytes& file;
    } cases[] = {
        {"the file alone", icon, 0, icon},
        {"behind and before other data",
         [&] {
             Bytes b = samples::filler(1001);
             samples::append(b, icon);
             samples::append(b, samples::filler(77));
             return b;
         }(),
         1001, icon},
        {"a program's RCDATA", program.bytes, program.dataAt[0], icon},
        {"a stored archive member", tarMember, 512, icon},
        {"an animated cursor's frame", aniCursor(cursor, 2), 32, cursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        // The search is handed the first picture, not the directory: in the animated cursor that
        // is 32 + 6 + 32 = 70, and the answer must lead back to 32.
        const auto firstPicture = static_cast<std::int64_t>(c.at + 6 + 16 * 2);
        const std::optional<StoredIconFile> found = storedIconFileBefore(MemorySource(c.bytes), firstPicture);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->offset, static_cast<std::int64_t>(c.at));
        // Neither the 77 filler bytes behind the icon nor the second frame of the animated cursor
        // may count towards the extent.
        EXPECT_EQ(found->extent, static_cast<std::int64_t>(c.file.size()));
        EXPECT_EQ(found->members, 2);
        EXPECT_EQ(found->cursor, &c.file == &cursor);
        // The widest picture gives the width: it is the second one in the icon and the first in
        // the cursor, so taking a fixed position would fail one of them.
        EXPECT_EQ(found->width, &c.file == &cursor ? 48 : 32);
    }
}

TEST(StoredIconFiles, DirectoriesThatLieAreNoFiles) {
    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"a stated width the picture does not have", 6 + 16 + 0, 31},
        {"a stated height the picture does not have", 6 + 1, 15},
        {"a picture's bytes past the end", 6 + 16 + 11, 0x10},
        {"fewer bytes than the picture takes", 6 + 8, 0x10},
        {"a type that is neither icon nor cursor", 2, 3},
        {"a count that is not the entries'", 4, 3},
        {"a reserved word that is not 0", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes icon = twoSizes();
        // One byte is changed in an otherwise good file. At 33, for example, 0x10 lands in the top
        // byte of the second entry's length and makes it at least 256 MiB; at 4, a count of 3
        // would move the first picture from 38 to 54.
        icon[c.at] = c.value;
        EXPECT_FALSE(storedIconFileBefore(MemorySource(icon), 6 + 32));
    }
    Bytes noPicture = twoSizes();
    // The unchanged file is accepted first, so the refusal below can only come from the changed
    // byte.
    EXPECT_TRUE(storedIconFileBefore(MemorySource(noPicture), 6 + 32));
    noPicture[6 + 32] = 0x29;  // the first picture's header size spoilt
    EXPECT_FALSE(storedIconFileBefore(MemorySource(noPicture), 6 + 32));
    // A program's icon resources have no directory in front of them.
    const samples::MadePe pe =
        samples::makePe(samples::PeFormat::Pe32, samples::iconResources(twoSizes(), {1, {}}, 1));
    EXPECT_FALSE(storedIconFileBefore(MemorySource(pe.bytes), static_cast<std::int64_t>(pe.dataAt[0])));
}

}  // namespace
}  // namespace engine
