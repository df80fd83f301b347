// Drops: a real drop event on a form posts one WM_DROPFILES; PeekMessageA, DragQueryFileA and DragFinish
// work on it as the drop loop uses them.
#include "platform/gui/drop_queue.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <string>
#include <vector>

#include "platform/gui/drop_testing.h"
#include "platform/gui/form.h"

namespace platform {
namespace {

// Drains whatever an earlier case left, so each case starts with an empty queue.
void drainQueue() {
    // A null window with the range 0 to 0 matches every message. Taking a drop message off the
    // queue does not free its file list, so DragFinish has to follow or liveDropCount would stay
    // raised.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (msg.message == WM_DROPFILES) DragFinish(dropHandleOf(msg));
    }
}

// Takes the one drop message the queue must hold and returns its handle.
HDROP takeDrop() {
    MSG msg;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_NE(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD), 0);
    EXPECT_EQ(msg.message, WM_DROPFILES);
    return dropHandleOf(msg);
}

std::string nameAt(HDROP drop, UINT index) {
    // The null buffer call returns the length without the terminator, hence the + 1. For an index
    // out of range it returns 0, and the result is an empty string.
    std::vector<char> buffer(DragQueryFileA(drop, index, nullptr, 0) + 1, '\0');
    DragQueryFileA(drop, index, buffer.data(), static_cast<UINT>(buffer.size()));
    return buffer.data();
}

class DropQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        drainQueue();
        DragAcceptFiles(form.hWnd(), true);
    }
    // Runs while the form member still exists, so messages left by a failed test are cleared
    // before their window goes.
    void TearDown() override { drainQueue(); }
    Form form;
};

TEST_F(DropQueue, ThreeFilesMakeOneMessageTakenOnce) {
    // The count is compared with this starting value and not with zero, so drops alive elsewhere
    // do not matter.
    const std::size_t liveBefore = liveDropCount();
    ASSERT_TRUE(testing::dropPaths(form, {"/src/one.exe", "/src/two.dll", "/src/three.bin"}));
    MSG msg;
    ASSERT_NE(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD), 0);
    EXPECT_EQ(msg.hwnd, form.hWnd());
    // Three files made one message and the first call removed it. The handle is read from msg
    // afterwards, so a call that finds nothing must leave msg as it was.
    EXPECT_EQ(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD), 0);

    const HDROP drop = dropHandleOf(msg);
    EXPECT_EQ(DragQueryFileA(drop, kDragQueryCount, nullptr, 0), 3u);
    EXPECT_EQ(nameAt(drop, 0), "/src/one.exe");
    EXPECT_EQ(nameAt(drop, 2), "/src/three.bin");
    // Valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(DragQueryFileA(drop, 3, nullptr, 0), 0u);

    EXPECT_EQ(liveDropCount(), liveBefore + 1);
    DragFinish(drop);
    EXPECT_EQ(liveDropCount(), liveBefore);
    EXPECT_EQ(DragQueryFileA(drop, kDragQueryCount, nullptr, 0), 0u);
    DragFinish(drop);  // a second release does no harm
}

TEST_F(DropQueue, PeekOnEmptyQueueReturnsAtOnce) {
    MSG msg;
    EXPECT_EQ(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD), 0);
}

TEST_F(DropQueue, PeekWithoutRemoveLeavesTheMessageAndFiltersByWindow) {
    ASSERT_TRUE(testing::dropPaths(form, {"/src/a.exe"}));
    Form other;
    MSG msg;
    // The message belongs to the first form, so asking for the other window finds nothing even
    // with PM_REMOVE.
    EXPECT_EQ(PeekMessageA(&msg, other.hWnd(), WM_DROPFILES, WM_DROPFILES, PM_REMOVE), 0);
    EXPECT_NE(PeekMessageA(&msg, form.hWnd(), WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE), 0);
    // Succeeds only because PM_NOREMOVE left the message in the queue.
    const HDROP drop = takeDrop();
    DragFinish(drop);
}

TEST_F(DropQueue, LongNamesAreCutToTheBufferAndNullBufferGivesLength) {
    const std::string longName = "/src/" + std::string(200, 'n') + ".exe";
    ASSERT_TRUE(testing::dropPaths(form, {longName}));
    const HDROP drop = takeDrop();
    // 5 + 200 + 4 = 209 bytes, terminator not counted.
    EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), longName.size());

    std::vector<char> buffer(127, '\0');  // the drop loop's buffer
    const UINT copied = DragQueryFileA(drop, 0, buffer.data(), static_cast<UINT>(buffer.size()));
    // One of the 127 bytes goes to the terminator, which leaves 126 for the name.
    EXPECT_EQ(copied, 126u);
    EXPECT_EQ(std::string(buffer.data()), longName.substr(0, 126));

    char tiny[1] = {'x'};
    // A one-byte buffer has room for the terminator alone: nothing is copied, but the 'x' must
    // still be overwritten.
    EXPECT_EQ(DragQueryFileA(drop, 0, tiny, 1), 0u);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(nameAt(drop, 0), longName);
    DragFinish(drop);
}

TEST_F(DropQueue, CutNeverSplitsAUtf8Character) {
    const std::string name = "/x/画像.exe";  // "/x/" then two 3-byte characters
    ASSERT_TRUE(testing::dropPaths(form, {name}));
    const HDROP drop = takeDrop();
    char buffer[6];  // room for 5 bytes: "/x/" + 2 bytes of the first character
    // The first character would need bytes 4 to 6 and only 5 fit, so it is left out whole and 3
    // bytes are copied.
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer), "/x/");
    DragFinish(drop);
}

TEST_F(DropQueue, FileUrlsArePercentDecodedToLocalPaths) {
    // %20 becomes a space, and %E7%94%BB is the three UTF-8 bytes of a single character.
    ASSERT_TRUE(testing::dropUrls(form, {QUrl(QStringLiteral("file:///tmp/a%20b.exe")),
                                         QUrl(QStringLiteral("file:///tmp/%E7%94%BB.bmp"))}));
    const HDROP drop = takeDrop();
    EXPECT_EQ(nameAt(drop, 0), "/tmp/a b.exe");
    EXPECT_EQ(nameAt(drop, 1), "/tmp/画.bmp");
    DragFinish(drop);
}

TEST_F(DropQueue, FormStopsTakingDropsAndIgnoresRemoteUrls) {
    EXPECT_FALSE(testing::dropUrls(form, {QUrl(QStringLiteral("https://example.invalid/a.exe"))}));
    DragAcceptFiles(form.hWnd(), false);
    EXPECT_FALSE(testing::dropPaths(form, {"/src/a.exe"}));
    MSG msg;
    // Neither refused drop, the remote one or the one after the form opted out, may leave a
    // message behind.
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), 0);
}

TEST_F(DropQueue, ClosingFormReleasesItsPendingDrops) {
    const std::size_t liveBefore = liveDropCount();
    {
        Form doomed;
        DragAcceptFiles(doomed.hWnd(), true);
        ASSERT_TRUE(testing::dropPaths(doomed, {"/src/a.exe"}));
        EXPECT_EQ(liveDropCount(), liveBefore + 1);
    }
    // The form's destructor has to release the file list as well as remove the message; otherwise
    // the queue would still name a window that is gone.
    EXPECT_EQ(liveDropCount(), liveBefore);
    MSG msg;
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), 0);
}

}  // namespace
}  // namespace platform
