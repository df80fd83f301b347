// A search state as the extraction leaves it for the viewer: a work file in a fresh folder, the
// found image it holds and an open source with the same bytes; plus the design sizes the viewer
// starts from.
#pragma once

#include <QPointer>
#include <QTest>
#include <string>

#include "engine/found_image.h"
#include "engine/search_state.h"
#include "platform/binary_file.h"
#include "platform/gui/twips.h"
#include "platform/work_directory.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/viewer/frm_bmp.h"
#include "windows/viewer/viewer_layout.h"

namespace viewertest {

// The viewer's design client area and imgBMP, in twips.
inline constexpr viewer::Extent kDesignClient{3480, 2280};
inline constexpr viewer::Extent kDesignImage{3195, 2235};
// The design window's outer size: client plus the forms layer's frame and caption allowance.
inline constexpr viewer::Extent kDesignWindow{kDesignClient.width + platform::kFrameWidthTwips,
                                              kDesignClient.height + platform::kFrameHeightTwips};

struct ViewerFixture {
    testsupport::TempFolder folder;
    testsupport::TempFolder sourceFolder;
    engine::SearchState state;
    testsupport::TestDesktop desktop;
    // The image shown: the whole source, a BMP file from its first byte.
    engine::FoundImage image;
    platform::BinaryFile source;

    // Writes `workFile` as the work file and as the source of `image`, sized `width` × `height`.
    void setWorkFile(const samples::Bytes& workFile, int width, int height) {
        // In the work folder, where the viewer reads it through the held folder.
        platform::deleteInWorkDirectory("imsift.tmp");
        platform::BinaryFile work = platform::createInWorkDirectory("imsift.tmp");
        work.writeAt(1, workFile);
        work.close();
        state.WorkPath = platform::workDirectory() + "/imsift.tmp";
        state.InfoHeader.biSize = 40;
        state.InfoHeader.biWidth = width;
        state.InfoHeader.biHeight = height;
        image = engine::FoundImage{};
        image.candidate = 1;
        image.size = static_cast<std::int64_t>(workFile.size());
        image.extent = image.size;
        image.header = state.InfoHeader;
        image.width = width;
        image.height = height;
        image.sourceStart = 1;
        image.sourceBytes = image.size;
        source = platform::BinaryFile::openForReading(sourceFolder.write("source.bin", workFile));
    }

    // Shows `image` through ShowBMP over `owner` and runs the event loop until the viewer is unloaded;
    // returns whether it was.
    bool showUntilUnloaded(platform::Form& owner) {
        const QPointer<frmBMP> viewer =
            frmBMP::ShowBMP(owner, state, image, source, {}, desktop.viewerSetup());
        return QTest::qWaitFor([&] { return !viewer || !viewer->isLoaded(); });
    }

    // A real picture as the work file, with the source bytes that follow it, as the extraction copies them.
    void setPicture(int width, int height, int bitCount = 24) {
        samples::Bytes bytes = samples::makeBmpFile(width, height, bitCount);
        samples::append(bytes, samples::filler(3000));
        setWorkFile(bytes, width, height);
    }
};

}  // namespace viewertest
