// The video stream's BITMAPINFOHEADER in an AVI clip describes frames, not a picture there:
// the rule turns it down only where the RIFF layout really puts a stream format.
#include "engine/avi_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/header_rule_fixture.h"
#include "tests/support/memory_source.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;

Bytes chunk(const std::string& code, const Bytes& payload) {
    Bytes c(code.begin(), code.end());
    c.resize(8);
    testsupport::putU32(c, 4, static_cast<std::uint32_t>(payload.size()));
    samples::append(c, payload);
    if (payload.size() % 2 != 0) c.push_back(0);
    return c;
}

Bytes list(const std::string& head, const std::string& type, const std::vector<Bytes>& chunks) {
    Bytes payload(type.begin(), type.end());
    for (const auto& c : chunks) samples::append(payload, c);
    return chunk(head, payload);
}

// The 40-byte header of the clip's frames: 5 x 3, 24 bits, as the rule would take it alone.
const DibFields kFrame{};

Bytes streamList(const std::string& kind, const Bytes& format) {
    Bytes header(56, 0);
    std::copy(kind.begin(), kind.end(), header.begin());
    return list("LIST", "strl", {chunk("strh", header), chunk("strf", format)});
}

struct Clip {
    Bytes bytes;
    std::int64_t formatAt = 0;  // where the video stream's header starts
};

// A RIFF form of `form` type: the header list with its main header, `junk` bytes of padding, an
// audio stream when asked, the video stream, then the frames.
Clip clip(const std::string& form, bool audioFirst, const std::string& headerList = "hdrl",
          std::size_t junk = 0) {
    const Bytes frame = testsupport::fullPixels(kFrame);
    std::vector<Bytes> streams{chunk("avih", Bytes(56, 0))};
    if (junk > 0) streams.push_back(chunk("JUNK", Bytes(junk, 0)));
    if (audioFirst) streams.push_back(streamList("auds", Bytes(18, 1)));
    streams.push_back(streamList("vids", testsupport::dibHeader(kFrame)));
    const Bytes movi = list("LIST", "movi", {chunk("00db", frame), chunk("00db", frame)});
    Clip c;
    c.bytes = list("RIFF", form, {list("LIST", headerList, streams), movi});
    const Bytes header = testsupport::dibHeader(kFrame);
    const auto at = std::search(c.bytes.begin(), c.bytes.end(), header.begin(), header.end());
    c.formatAt = at - c.bytes.begin();
    return c;
}

TEST(AviStreamFormat, OnlyAStreamFormatOfAnAviClipIsTurnedDown) {
    struct {
        const char* what;
        Clip clip;
        bool streamFormat;
    } const cases[] = {
        {"the video stream of a clip", clip("AVI ", false), true},
        {"the video stream after an audio stream", clip("AVI ", true), true},
        {"the video stream 10,000 bytes into the form", clip("AVI ", true, "hdrl", 10'000), true},
        {"a RIFF form of another type", clip("WAVE", false), false},
        {"a stream list outside the header list", clip("AVI ", false, "junk"), false},
    };
    for (const auto& c : cases) {
        const Bytes source = testsupport::embedded(100, c.clip.bytes, 64);
        const testsupport::MemorySource view(source);
        const std::int64_t q = 100 + c.clip.formatAt;
        EXPECT_EQ(isAviStreamFormat(view, q), c.streamFormat) << c.what;
        EXPECT_EQ(testsupport::infoAt(source, q).has_value(), !c.streamFormat) << c.what;
    }
}

TEST(AviStreamFormat, AStrfTagAloneOrAFormEndingBeforeTheHeaderIsNotEnough) {
    // "strf" and a size before a real header, with no RIFF form around it.
    Bytes loose = chunk("strf", testsupport::dibImage(kFrame, testsupport::fullPixels(kFrame)));
    EXPECT_TRUE(testsupport::infoAt(testsupport::embedded(30, loose, 64), 30 + 8));

    // A clip whose RIFF size ends before its stream format.
    Clip c = clip("AVI ", false);
    testsupport::putU32(c.bytes, 4, static_cast<std::uint32_t>(c.formatAt - 16));
    const Bytes source = testsupport::embedded(30, c.bytes, 64);
    const testsupport::MemorySource view(source);
    EXPECT_FALSE(isAviStreamFormat(view, 30 + c.formatAt));
}

}  // namespace
}  // namespace engine
