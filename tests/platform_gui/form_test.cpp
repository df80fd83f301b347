// Form life cycle: Load once, a modal Show that holds the owner until Unload without waiting itself,
// QueryUnload on frame close, first focus from the tab order, and End's test seam.
#include "platform/gui/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/gui/command_button.h"
#include "platform/gui/label.h"
#include "platform/gui/program_end.h"
#include "platform/gui/twips.h"

namespace platform {
namespace {

// A small form as the windows write them: a Close button that unloads, counters for the handlers.
class ProbeForm : public Form {
  public:
    ProbeForm() : cmdCLOSE(this, QStringLiteral("&Close"), 1860, 1800, 1275, 435) {
        setCaption(QStringLiteral("probe"));
        setClientSize(3480, 2280);
        cmdCLOSE.onClick([this] { Unload(); });
    }

    CommandButton cmdCLOSE;
    int loads = 0;
    int queries = 0;
    bool cancelClose = false;

  protected:
    void Load() override { ++loads; }
    void QueryUnload(bool& cancel) override {
        ++queries;
        cancel = cancelClose;
    }
};

// Runs the event loop until the form is unloaded, or a broken layer has kept it for ten seconds.
bool waitUntilUnloaded(const Form& form) {
    return QTest::qWaitFor([&] { return !form.isLoaded(); }, 10000);
}

TEST(Form, AModalShowHoldsTheOwnerUntilAButtonUnloadsItWithoutWaitingItself) {
    Form owner;
    CommandButton ownerButton(&owner, QStringLiteral("&Go"), 60, 60, 1200, 435);
    int ownerClicks = 0;
    ownerButton.onClick([&] { ++ownerClicks; });
    owner.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Clicked through the window system, as a user would, so that modal blocking applies.
    auto clickOwner = [&] {
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {},
                          ownerButton.mapTo(&owner, ownerButton.rect().center()));
    };
    clickOwner();
    ASSERT_EQ(ownerClicks, 1);
    ProbeForm form;
    form.setOwner(owner);
    int unloads = 0;
    QObject::connect(&form, &Form::unloaded, [&] { ++unloads; });
    form.Show(ShowMode::Modal);
    // Show has returned with the form up; what follows the showing waits for unloaded().
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    clickOwner();  // blocked by the modal form
    EXPECT_EQ(ownerClicks, 1);
    QTest::mouseClick(&form.cmdCLOSE, Qt::LeftButton);
    EXPECT_TRUE(waitUntilUnloaded(form));
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.queries, 0);  // code unloads without asking
    clickOwner();                // free again
    EXPECT_EQ(ownerClicks, 2);
    owner.Unload();
}

TEST(Form, LoadRunsOncePerLoadAndAgainAfterUnload) {
    ProbeForm form;
    form.Show();
    form.Show();
    EXPECT_EQ(form.loads, 1);
    form.Unload();
    form.Show();
    EXPECT_EQ(form.loads, 2);
    form.Unload();
}

TEST(Form, FrameCloseAsksQueryUnloadAndCanBeCancelled) {
    ProbeForm form;
    form.Show();
    int unloads = 0;
    QObject::connect(&form, &Form::unloaded, [&] { ++unloads; });

    form.cancelClose = true;
    form.close();  // what the frame's close box does
    EXPECT_EQ(form.queries, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(unloads, 0);

    form.cancelClose = false;
    form.close();
    EXPECT_EQ(form.queries, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(unloads, 1);
}

TEST(Form, AModalShowEndsWhenClosedFromFrameAndTheNextShowIsModeless) {
    Form owner;
    owner.Show();
    ProbeForm form;
    form.setOwner(owner);
    form.Show(ShowMode::Modal);
    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_TRUE(waitUntilUnloaded(form));
    EXPECT_EQ(form.queries, 1);
    form.Show();
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form.Unload();
    owner.Unload();
}

TEST(Form, AnOwnedModelessFormLeavesItsOwnerLiveAndEndsWithTheOwnersUnloadOwnedForms) {
    Form owner;
    owner.Show();
    ProbeForm owned;
    owned.setOwner(owner);
    owned.Show();
    EXPECT_TRUE(owned.isVisible());
    EXPECT_TRUE(owned.isWindow());
    EXPECT_EQ(owned.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    owner.unloadOwnedForms();
    EXPECT_FALSE(owned.isLoaded());
    EXPECT_TRUE(owner.isVisible());
    owner.Unload();
}

TEST(Form, AnOwnedFormStaysAboveItsOwnerAndFollowsItsMinimisingAndRestoring) {
    Form owner;
    owner.setMinimizeButton(MinimizeButton::Shown);
    owner.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ProbeForm owned;
    owned.setOwner(owner);
    owned.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    // Transient for its owner: the window manager keeps it above and never lets it fall behind.
    ASSERT_NE(owned.windowHandle(), nullptr);
    EXPECT_EQ(owned.windowHandle()->transientParent(), owner.windowHandle());

    // A click on the owner: the owner takes the input, the owned form stays up over it.
    owner.activateWindow();
    QTest::mouseClick(owner.clientArea(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));
    EXPECT_TRUE(owned.isVisible());
    EXPECT_FALSE(owned.isMinimized());

    // Minimised on its own, it comes back as soon as the owner is used again.
    owned.showMinimized();
    owned.activateWindow();
    owner.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owned.isMinimized(); }));
    EXPECT_TRUE(owned.isVisible());

    // Minimised and restored with its owner.
    owner.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return owned.isMinimized(); }));
    owner.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owned.isMinimized() && owned.isVisible(); }));

    // Unloaded, it gives the activation back to its owner.
    owned.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owned; }));
    owned.Unload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));
    owner.Unload();
}

TEST(Form, FocusStartsAtFirstEnabledControlOfTabOrder) {
    Form form;
    CommandButton go(&form, QStringLiteral("&Start"), 60, 2700, 1635, 435);
    CommandButton close(&form, QStringLiteral("&Close"), 1800, 2700, 1635, 435);
    Label label(&form, QString(), 120, 60, 3255, 675);
    form.setTabOrder({&go, &close, &label});
    go.setEnabled(false);
    form.Show();
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.focusWidget(), &close);
    form.Unload();
}

TEST(Form, HandlesNameLiveFormsOnly) {
    HWND handle = nullptr;
    {
        Form form;
        handle = form.hWnd();
        EXPECT_EQ(Form::fromHandle(handle), &form);
    }
    EXPECT_EQ(Form::fromHandle(handle), nullptr);
    Form next;
    EXPECT_NE(next.hWnd(), handle);  // handles are not reused
}

TEST(ProgramEnd, LeaveSeesStatusAfterCleanupsAndEveryFormIsUnloaded) {
    std::vector<int> events;
    const auto leave = [&](int status) { events.push_back(100 + status); };
    atEnd([&] { events.push_back(1); });
    atEnd([&] { events.push_back(2); });

    ProbeForm outer;
    ProbeForm inner;
    outer.Show();
    inner.setOwner(outer);
    inner.Show(ShowMode::Modal);
    End(3, leave);

    EXPECT_EQ(events, (std::vector<int>{2, 1, 103}));  // last registered cleanup first
    EXPECT_FALSE(outer.isLoaded());
    EXPECT_FALSE(inner.isLoaded());
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(inner.isVisible());
}

TEST(Form, ASizableFormsClientAreaFollowsTheUsersSize) {
    Form form(BorderStyle::Sizable);
    form.setClientSize(toTwips(300), toTwips(200));
    (void)form.menuBar();
    form.Show();
    EXPECT_EQ(form.maximumWidth(), QWIDGETSIZE_MAX);
    form.resize(500, 420);
    EXPECT_EQ(form.clientArea()->geometry(), QRect(0, kMenuBarHeightPx, 500, 420 - kMenuBarHeightPx));
    EXPECT_EQ(form.Width(), toTwips(500) + kFrameWidthTwips);
    EXPECT_EQ(form.Height(), toTwips(420 - kMenuBarHeightPx) + kFrameHeightTwips + kMenuBarHeightTwips);
    form.Unload();
}

}  // namespace
}  // namespace platform
