// The about box: its layout, texts, fonts and colours as designed; placement over the main window; Close.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/gui/bgr_color.h"
#include "platform/gui/command_button.h"
#include "platform/gui/image.h"
#include "platform/gui/label.h"
#include "windows/about/frm_about.h"
#include "windows/about/show_about.h"

namespace {

// Checks the about box against fixed design values, given in twips, and then checks how it is
// shown. The layout, text, font and focus tests build a frmABOUT on the stack and read its
// controls directly. The ShowAboutTest cases go through ShowAbout instead, handing it a callback
// that receives the prepared box. The callback shows the box without blocking, acts on it and
// checks the outcome before it returns, so no event loop has to be ended from outside.
struct ControlRow {
    const char* name;
    QWidget* widget;
    int left, top, width, height;
    QString caption;
};

// A template because the position getters are called on the control's own type, not through
// row.widget. The checks don't stop at the first mismatch, so one run reports each wrong
// coordinate under the row's name.
template <class Control>
void expectPlaced(const ControlRow& row, const Control& control) {
    EXPECT_EQ(control.Left(), row.left) << row.name;
    EXPECT_EQ(control.Top(), row.top) << row.name;
    EXPECT_EQ(control.Width(), row.width) << row.name;
    EXPECT_EQ(control.Height(), row.height) << row.name;
}

TEST(AboutBox, FormIsTheDesignedGreyBoxWithItsOwnIcon) {
    frmABOUT box;
    EXPECT_EQ(box.caption(), QStringLiteral("Imsift About"));
    EXPECT_EQ(box.clientWidth(), 3480);
    EXPECT_EQ(box.clientHeight(), 2220);
    EXPECT_EQ(box.Left(), 1125);
    EXPECT_EQ(box.Top(), 1410);
    EXPECT_FALSE(box.hasMenuBar());
    // The three colour bytes are equal, so this grey is the same whether they are read in BGR or
    // RGB order.
    EXPECT_EQ(box.palette().color(QPalette::Window), platform::bgrColor(0x00C0C0C0));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box.windowIcon().isNull());
}

TEST(AboutBox, ControlsSitWhereDesignedWithTheirTexts) {
    frmABOUT box;
    // A null caption marks a label whose exact text is left open; such a row just has to show
    // something other than blanks.
    const ControlRow labels[] = {
        {"Label1", box.Label1, 660, 60, 2715, 375, QStringLiteral("Imsift Ver. 3.00 ")},
        {"Label2", box.Label2, 660, 660, 2535, 255, QString()},
        {"Label3", box.Label3, 660, 960, 2535, 255, QString()},
        {"Label4", box.Label4, 660, 1320, 2535, 315, QString()},
    };
    for (const ControlRow& row : labels) {
        // The cast is unchecked, so this table may hold nothing but platform::Label controls.
        const auto& label = *static_cast<platform::Label*>(row.widget);
        expectPlaced(row, label);
        // Tests for null rather than empty: an expected caption of "" would still be compared
        // exactly.
        if (!row.caption.isNull()) {
            EXPECT_EQ(label.caption(), row.caption) << row.name;
        } else {
            EXPECT_FALSE(label.caption().trimmed().isEmpty()) << row.name << " carries a credit line";
        }
        EXPECT_EQ(label.palette().color(QPalette::Window), platform::bgrColor(0x00C0C0C0)) << row.name;
    }
    // The caption stays null here, as expectPlaced doesn't look at it; the button's text is
    // compared on its own below.
    expectPlaced({"Command1", box.Command1, 1980, 1740, 1455, 375, {}}, *box.Command1);
    EXPECT_EQ(box.Command1->caption(), QStringLiteral("&Close"));
    expectPlaced({"Image1", box.Image1, 0, 0, 480, 480, {}}, *box.Image1);
    ASSERT_TRUE(box.Image1->hasPicture());
    EXPECT_EQ(box.Image1->picture().size(), QSize(32, 32));  // 480 twips at 15 twips a pixel
}

TEST(AboutBox, CreditLinesNameTheLicence) {
    frmABOUT box;
    // The three lines are joined so that the licence may be named in whichever of them the wording
    // puts it.
    const QString credits = box.Label2->caption() + box.Label3->caption() + box.Label4->caption();
    EXPECT_TRUE(credits.contains(QStringLiteral("MIT"))) << credits.toStdString();
}

TEST(AboutBox, FontsAndColoursAreTheDesignedOnes) {
    frmABOUT box;
    struct FontRow {
        platform::Label* label;
        double points;
    };
    for (const FontRow& row :
         {FontRow{box.Label1, 12.0}, FontRow{box.Label2, 9.75}, FontRow{box.Label3, 9.75}}) {
        // QFont::family() gives the family asked for, not the font found for it, so this holds on
        // machines without the font. The full-width letters are part of the name.
        EXPECT_EQ(row.label->font().family(), QStringLiteral("ＭＳ ゴシック"));
        EXPECT_DOUBLE_EQ(row.label->font().pointSizeF(), row.points);
        EXPECT_EQ(row.label->font().weight(), QFont::Normal);
    }
    EXPECT_EQ(box.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Taken from the application's palette because the default text colour depends on the style;
    // Label1 alone has a fixed colour.
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    for (platform::Label* label : {box.Label2, box.Label3, box.Label4}) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), windowText);
    }
}

TEST(AboutBox, OnlyCommand1TakesFocusAndTheTabOrderIsKept) {
    frmABOUT box;
    for (QWidget* child : box.clientArea()->findChildren<QWidget*>()) {
        // Tests the one bit, since policies such as Qt::StrongFocus combine it with others. A
        // control focused by click alone counts as not taking focus.
        const bool takesFocus = (child->focusPolicy() & Qt::TabFocus) != 0;
        EXPECT_EQ(takesFocus, child == box.Command1) << child->metaObject()->className();
    }
    // Qt's focus chain links widgets whatever their focus policy, so the labels have places in it
    // too. Command1 comes before Label4 although it sits lower in the box.
    const QWidget* order[] = {box.Label1, box.Label2, box.Label3, box.Command1, box.Label4};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_EQ(order[i - 1]->nextInFocusChain(), order[i]) << "after position " << i;
    }
    box.Show(platform::ShowMode::Modeless);
    // Focus can be asked about once the window is really on screen, so a box that doesn't appear
    // ends the test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.Command1->hasFocus());
    box.Unload();
}

class ShowAboutTest : public ::testing::Test {
  protected:
    platform::Form owner;
};

TEST_F(ShowAboutTest, BoxTakesTheOwnersTopAndLeftAndCloseUnloadsIt) {
    owner.setLeft(2400);
    owner.setTop(1800);
    owner.Show(platform::ShowMode::Modeless);
    // Counts the callback's runs: if ShowAbout didn't call it, the checks inside would be skipped
    // and the test would pass without them.
    int shown = 0;
    const std::function<void(frmABOUT&)> show([&](frmABOUT& box) {
        ++shown;
        EXPECT_TRUE(box.isLoaded());
        EXPECT_EQ(box.Top(), owner.Top());
        EXPECT_EQ(box.Left(), owner.Left());
        box.Show(platform::ShowMode::Modeless);
        // The spy records signals from its creation on, so it has to exist before the click.
        QSignalSpy unloaded(&box, &platform::Form::unloaded);
        QTest::mouseClick(box.Command1, Qt::LeftButton);
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(box.isLoaded());
    });
    ShowAbout(owner, show);
    EXPECT_EQ(shown, 1);
    owner.Unload();
}

TEST_F(ShowAboutTest, FramesCloseBoxUnloadsTheBox) {
    const std::function<void(frmABOUT&)> show([](frmABOUT& box) {
        box.Show(platform::ShowMode::Modeless);
        QSignalSpy unloaded(&box, &platform::Form::unloaded);
        box.close();
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_FALSE(box.isLoaded());
    });
    ShowAbout(owner, show);
}

TEST_F(ShowAboutTest, EscClosesTheBoxFromItsFocusedClose) {
    int shown = 0;
    const std::function<void(frmABOUT&)> show([&](frmABOUT& box) {
        ++shown;
        box.Show(platform::ShowMode::Modeless);
        // The key is sent to the button, not to the form, so this covers Esc as it arrives at the
        // focused control.
        QTest::keyClick(box.Command1, Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(box.isLoaded());
    });
    ShowAbout(owner, show);
    EXPECT_EQ(shown, 1);
}

TEST_F(ShowAboutTest, EachShowingStartsFromTheDesignLayout) {
    int shown = 0;
    const std::function<void(frmABOUT&)> show([&](frmABOUT& box) {
        ++shown;
        // Proves itself on the second showing: the first leaves the button at 0, so a box kept
        // between the calls would give 0 here instead of 1740.
        EXPECT_EQ(box.Command1->Top(), 1740);
        box.Command1->setTop(0);  // a change made while shown must not outlive the showing
    });
    ShowAbout(owner, show);
    ShowAbout(owner, show);
    EXPECT_EQ(shown, 2);
}

}  // namespace
