// GalleryTest's seams, imsift-scan in a child process, and the mixed source.
#include "tests/gallery/gallery_fixture.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "tests/support/dib_builder.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

// The fixture puts a test's own answers where the gallery would ask the user, opens galleries on
// sources written to a temporary folder, and runs imsift-scan through the shell for comparison. A
// test calls chooseSource first, since it fills the program state that openGallery hands on, and
// queues dialog answers before the action that asks for them. openGallery waits for the search to
// end, so its caller can read the results straight away.
std::string quoted(const std::string& arg) {
    std::string text = "'";
    // Nothing is special to the shell inside single quotes except the quote itself, which has to
    // be closed, escaped and reopened: it's becomes 'it'\''s'.
    for (const char c : arg) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

// If the pipe cannot be opened, the result keeps its status of -1 and empty text. Otherwise the
// status is what pclose returns, a wait status in which 0 means success.
ScanOutput runImsiftScan(const std::vector<std::string>& args) {
    std::string command = quoted(IMSIFT_SCAN_PATH) + " -q -j 1";
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " 2>/dev/null";
    ScanOutput output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.out.append(buffer, got);
    output.status = ::pclose(pipe);
    return output;
}

std::vector<std::string> scanFlags(const engine::SearchOptions& options) {
    std::vector<std::string> flags{"--method",
                                   options.method == engine::SearchMethod::FileHeader ? "file" : "info"};
    if (options.validation == engine::Validation::On) flags.push_back("--validate");
    return flags;
}

// Tests rely on these places and sizes, so moving an image changes their expected offsets. The
// icon's 192 bytes are 16 colour rows of 8 bytes and 16 mask rows of 2 bytes padded to 4.
samples::Bytes mixedSource() {
    samples::Bytes source = samples::filler(40000);
    testsupport::placeAt(source, 1001, samples::makeBmpFile(16, 16, 8));
    testsupport::placeAt(source, 6001, samples::makeDib(32, 24, 24));
    // A 16 x 16 4-bit icon: stored height 32, its colour rows then its mask rows.
    testsupport::placeAt(source, 12001,
                         testsupport::dibImage({.size = 40, .width = 16, .height = 32, .bitCount = 4},
                                               testsupport::pixelBytes(16 * 8 + 16 * 4)));
    testsupport::placeAt(source, 20001, samples::makeBmpFile(48, 48, 32));
    return source;
}

GalleryTest::GalleryTest() {
    // The request is recorded even when no answer is left, and an empty queue answers as a cancel.
    desktop.chooseFile = [this](const platform::DialogRequest& request) {
        dialogs.push_back(request);
        std::optional<QString> answer;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.erase(m_answers.begin());
        }
        return answer;
    };
    desktop.showMessage = [this](const platform::MsgBoxRequest& box) { boxes.push_back(box); };
}

// Both handlers write to members declared after galleries, which are therefore destroyed before
// it. Clearing the handlers first cuts that link.
GalleryTest::~GalleryTest() {
    desktop.chooseFile = {};
    desktop.showMessage = {};
}

std::string GalleryTest::chooseSource(const std::string& name, const samples::Bytes& bytes) {
    sourcePath = folder.write(name, bytes);
    program.SourcePath = sourcePath;
    program.SourceLength = static_cast<std::int64_t>(bytes.size());
    program.SaveCount = 0;
    return sourcePath;
}

frmGallery& GalleryTest::openGallery(const engine::SearchOptions& options) {
    frmGallery* gallery = galleries.open(program, options);
    EXPECT_NE(gallery, nullptr);
    EXPECT_TRUE(settle(*gallery));
    return *gallery;
}

bool GalleryTest::settle(frmGallery& gallery) {
    // The guard turns null if the gallery is deleted while the event loop runs. It is tested
    // first, so the reference is not used after that, and a deleted gallery counts as settled.
    const QPointer<frmGallery> guard(&gallery);
    return QTest::qWaitFor(
        [&] { return guard.isNull() || (!gallery.isSearching() && !gallery.session().isSaving()); }, 60000);
}

void GalleryTest::answerDialogs(std::vector<std::optional<QString>> answers) {
    m_answers = std::move(answers);
}

void GalleryTest::selectRows(frmGallery& gallery, const std::vector<int>& rows) {
    QItemSelectionModel& selection = *gallery.view().selectionModel();
    selection.clear();
    // Select adds to the selection without clearing it, so the rows build up. They are rows of the
    // filtered list, not places in the found order.
    for (const int row : rows) selection.select(gallery.shown().index(row), QItemSelectionModel::Select);
}

}  // namespace gallerytest
