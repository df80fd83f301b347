// A search state as the extraction leaves it for the viewer: a work file in a fresh folder and the
// information header of the image in it; plus the design sizes the viewer starts from.
#pragma once

#include <string>

#include "engine/search_state.h"
#include "platform/gui/twips.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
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
    engine::SearchState state;

    // Writes `workFile` as the work file and sets InfoHeader to `width` × `height`.
    void setWorkFile(const samples::Bytes& workFile, int width, int height) {
        state.WorkPath = folder.write("imsift.tmp", workFile);
        state.InfoHeader.biSize = 40;
        state.InfoHeader.biWidth = width;
        state.InfoHeader.biHeight = height;
    }

    // A real picture as the work file, with the source bytes that follow it, as the extraction copies them.
    void setPicture(int width, int height, int bitCount = 24) {
        samples::Bytes bytes = samples::makeBmpFile(width, height, bitCount);
        samples::append(bytes, samples::filler(3000));
        setWorkFile(bytes, width, height);
    }
};

}  // namespace viewertest
