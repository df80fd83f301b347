// A gallery opened as Start opens it, for each case, with the dialogs and message boxes answered by the
// case's services; the built imsift-scan to compare the gallery with; and a source holding every kind of
// image.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "engine/search_options.h"
#include "engine/search_state.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/msg_box.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/gallery/frm_gallery.h"
#include "windows/gallery/gallery_windows.h"

namespace gallerytest {

// What the built imsift-scan printed on its standard output, and its exit status.
struct ScanOutput {
    int status = -1;
    std::string out;
};
// Runs the built imsift-scan with `args` (quietly, on one thread).
ScanOutput runImsiftScan(const std::vector<std::string>& args);

// imsift-scan's flags for `options`.
std::vector<std::string> scanFlags(const engine::SearchOptions& options);

// Filler with, in this order: a BMP file (16 x 16, 8-bit), a headerless bitmap (32 x 24, 24-bit), an
// icon (16 x 16, 4-bit, with its mask) and a BMP file (48 x 48, 32-bit).
samples::Bytes mixedSource();
inline constexpr int kMixedImages = 4;

// The validated information search, which finds every image of mixedSource.
inline constexpr engine::SearchOptions kValidatedInfo{engine::SearchMethod::InfoHeader,
                                                      engine::Validation::On, std::nullopt};

class GalleryTest : public ::testing::Test {
  protected:
    GalleryTest();
    ~GalleryTest() override;

    // Writes `bytes` as the source `name` and makes it the program's chosen source.
    std::string chooseSource(const std::string& name, const samples::Bytes& bytes);
    // Opens a gallery of the chosen source as Start does, and returns it once its search has ended.
    frmGallery& openGallery(const engine::SearchOptions& options);
    // Makes the next dialogs answer with these names in turn (nullopt = cancel).
    void answerDialogs(std::vector<std::optional<QString>> answers);
    // Lets the event loop run until the gallery's search and saving have ended; false after 60 s.
    static bool settle(frmGallery& gallery);
    // Selects these rows of the gallery, as Ctrl-clicks would.
    static void selectRows(frmGallery& gallery, const std::vector<int>& rows);

    testsupport::TempFolder folder;
    engine::SearchState program;
    testsupport::TestDesktop desktop;
    gallery::GalleryWindows galleries{desktop.services(), [this] { return desktop.viewerSetup(); }};
    std::vector<platform::DialogRequest> dialogs;
    std::vector<platform::MsgBoxRequest> boxes;
    std::string sourcePath;

  private:
    std::vector<std::optional<QString>> m_answers;
};

}  // namespace gallerytest
