// The window under a theme of another look. A dark colour scheme and a larger font, as the GTK
// platform theme hands them out, change nothing the window draws: every text keeps at least 4.5:1
// against its background and the three menu titles show in the bar. Run under the offscreen platform
// with such a theme put in place by the test, and under the real GTK theme (theme_tests, X only).
#include <QApplication>
#include <QMenuBar>
#include <QToolButton>

#include "platform/gui/form_look.h"
#include "tests/main_window/text_contrast.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// WCAG's minimum for body text.
constexpr double kReadable = 4.5;

// What a user sees once a source is chosen: every text drawn, Start enabled (a greyed-out control's
// text need not stand out), the progress clear of its bar.
void expectEveryTextReadableAndEveryTitleShown(frmImsift& window, const std::string& source) {
    ASSERT_TRUE(window.SelectSource(source));
    window.pnlExec.setFloodPercent(0);
    const QImage image = renderedWindow(window);
    for (const TextArea& text : textAreasOf(window)) {
        EXPECT_GE(textContrast(image, text.area), kReadable) << text.name.toStdString();
    }
    QMenuBar* bar = window.menuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    for (QAction* title : bar->actions()) {
        const QRect place = bar->actionGeometry(title);
        EXPECT_FALSE(place.isEmpty()) << title->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(place)) << title->text().toStdString();
    }
    // The "»" button Qt shows for titles that do not fit.
    for (const QToolButton* extension : bar->findChildren<QToolButton*>()) {
        EXPECT_FALSE(extension->isVisible());
    }
}

// The same for a fresh main window with a source of `length` bytes chosen.
void expectAFreshWindowReadable(std::size_t length) {
    testsupport::TempFolder folder;
    engine::SearchState state;
    frmImsift window(state);
    window.setDropLoop(DropLoop::Manual);
    window.Show();
    expectEveryTextReadableAndEveryTitleShown(window, folder.write("program.exe", samples::filler(length)));
    window.Unload();
}

// A theme put in place for the application, as a platform theme does at start-up, and taken back.
class DarkTheme : public ::testing::Test {
  protected:
    DarkTheme() : m_palette(QApplication::palette()), m_font(QApplication::font()) {
        // Adwaita's dark scheme and GTK's default font.
        QPalette dark(QColor(0xee, 0xee, 0xec), QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
        QApplication::setPalette(dark);
        QApplication::setFont(QFont(QStringLiteral("Sans"), 11));
        QApplication::setFont(QFont(QStringLiteral("Sans"), 12), "QMenuBar");
    }
    ~DarkTheme() override {
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font, "QMenuBar");
        QApplication::setFont(m_font);
    }

  private:
    QPalette m_palette;
    QFont m_font;
};

TEST_F(DarkTheme, EveryTextStaysReadableAndEveryMenuTitleShows) { expectAFreshWindowReadable(1234567); }

TEST(DefaultTheme, TheFormsLookIsTheDefaultThemesOwn) {
    // So that under the default theme nothing the windows draw changes.
    const QPalette defaults = QApplication::palette();
    const QPalette own = platform::formPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            EXPECT_EQ(own.color(group, r).rgba(), defaults.color(group, r).rgba()) << group << " " << role;
        }
    }
    EXPECT_EQ(platform::formFont(), QApplication::font());
}

TEST(DefaultTheme, EveryTextIsReadableAndEveryMenuTitleShows) { expectAFreshWindowReadable(64); }

// Under a real platform theme (the GTK one, light or dark): set up by CTest under Xvfb.
TEST(RealTheme, EveryTextStaysReadableAndEveryMenuTitleShows) {
    if (qEnvironmentVariableIsEmpty("IMSIFT_REAL_THEME")) GTEST_SKIP() << "run under Xvfb by CTest";
    // Or the case would only see the default theme again.
    ASSERT_TRUE(QApplication::font() != platform::formFont() ||
                QApplication::palette().color(QPalette::WindowText) !=
                    platform::formPalette().color(QPalette::WindowText))
        << "no other theme took effect";
    expectAFreshWindowReadable(64);
}

}  // namespace
}  // namespace mainwindowtest
