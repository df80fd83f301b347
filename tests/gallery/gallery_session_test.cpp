// The gallery's session without its window: the search fills the models, saving and the list say how
// they went in words the window only shows, and a closed session is finished once nothing of it runs.
#include "windows/gallery/gallery_session.h"

#include <QSignalSpy>
#include <filesystem>

#include "tests/gallery/gallery_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

using gallery::GalleryNotice;
using gallery::GallerySession;

// Runs a GallerySession with no window and checks its models, signals and notices. Each test first
// goes through searched(), which builds the session and waits in the event loop until its search
// has ended; saves then go through saved(), which waits the same way. The fixture owns the
// session, so the references handed out last until the test ends or searched() is called again.
class GallerySessionTest : public GalleryTest {
  protected:
    GallerySession& searched() {
        chooseSource("tool.exe", mixedSource());
        m_session =
            std::make_unique<GallerySession>(program, kValidatedInfo, gallery::GalleryLook{32, false});
        // The spy has to exist before the search starts, or an early searchEnded would go
        // unrecorded and the wait would run its full minute.
        QSignalSpy ended(m_session.get(), &GallerySession::searchEnded);
        m_session->startSearch();
        EXPECT_TRUE(m_session->isSearching());
        EXPECT_TRUE(ended.wait(60000));
        return *m_session;
    }
    // Saves on the session's thread and waits for what it says.
    static GalleryNotice saved(GallerySession& session, std::vector<const engine::FoundImage*> images,
                               const QString& folder) {
        QSignalSpy ended(&session, &GallerySession::savingEnded);
        session.startSaving(std::move(images), folder);
        EXPECT_TRUE(ended.wait(60000));
        // After a timeout there is no signal to read, so a default notice goes back and the
        // caller's checks fail instead of front() reading an empty list.
        return ended.isEmpty() ? GalleryNotice{} : ended.front().front().value<GalleryNotice>();
    }

  private:
    std::unique_ptr<GallerySession> m_session;
};

TEST_F(GallerySessionTest, SearchesFiltersAndSavesWithoutAWindow) {
    GallerySession& session = searched();
    EXPECT_FALSE(session.isSearching());
    EXPECT_EQ(session.images().foundCount(), static_cast<std::size_t>(kMixedImages));
    // The 16 × 16 picture at offset 1,014 falls below 17, so the 32 × 24 one at 6,000 moves up to
    // row 0.
    session.shown().setFilter({engine::ImageKind::Bitmap, 17, 0});
    ASSERT_EQ(session.shown().rowCount(), 2);
    EXPECT_EQ(session.shown().imageOfRow(0).offset(), 6000);

    const std::filesystem::path out = folder.path() / "kept";
    std::filesystem::create_directories(out);
    // Watched only from here, so the search's own status texts are not counted as the save's.
    QSignalSpy status(&session, &GallerySession::statusChanged);
    const GalleryNotice notice = saved(session, session.shown().shownImages(), QString::fromStdString(out));
    EXPECT_EQ(notice.tone, GalleryNotice::Tone::Information);
    EXPECT_TRUE(notice.boxed);
    EXPECT_EQ(notice.text, QStringLiteral("2 件の画像を保存しました: %1").arg(QString::fromStdString(out)));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.back().front().toString(), notice.text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 2);
    // Saving again proposes the folder last saved to.
    EXPECT_EQ(session.proposedFolder(viewer::SaveSession{}), QString::fromStdString(out));
}

TEST_F(GallerySessionTest, FailuresAreWarningsNamingTheFileAndTheReason) {
    GallerySession& session = searched();
    // Nothing creates this folder, so both the save and the list below fail on it.
    const QString missing = QString::fromStdString(folder.path() / "gone");
    const GalleryNotice save = saved(session, session.shown().shownImages(), missing);
    EXPECT_EQ(save.tone, GalleryNotice::Tone::Warning);
    EXPECT_TRUE(save.text.startsWith(QStringLiteral("画像を保存できません: ") + missing))
        << save.text.toStdString();
    const GalleryNotice list = session.exportList(missing + QStringLiteral("/list.tsv"));
    EXPECT_EQ(list.tone, GalleryNotice::Tone::Warning);
    EXPECT_TRUE(list.boxed);
    EXPECT_TRUE(list.text.startsWith(QStringLiteral("一覧を保存できません: "))) << list.text.toStdString();
}

TEST_F(GallerySessionTest, AClosedSessionIsFinishedOnceNothingOfItRuns) {
    GallerySession& session = searched();
    QSignalSpy finished(&session, &GallerySession::finished);
    {
        // While this guard lives, close() marks the session closed but holds finished back;
        // leaving the block releases it. The count is read with no event loop in between, so the
        // signal must come directly from that release.
        const GallerySession::Busy viewer(session);
        session.close();
        EXPECT_TRUE(session.isClosed());
        EXPECT_EQ(finished.count(), 0);
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(session.isIdle());
}

}  // namespace
}  // namespace gallerytest
