// Text contrast from pixels, and the main window's text areas, found through the style as it lays
// out each control.
#include "tests/main_window/text_contrast.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>
#include <map>

#include "windows/main/frm_imsift.h"

namespace mainwindowtest {
namespace {

// Turns a gamma-encoded sRGB channel in 0..1 into linear light, because luminance may only be
// summed in linear light. Near black the curve is a straight line, above that a power: 0.5 gives
// (0.555 / 1.055)^2.4, about 0.214.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double luminance(const QColor& colour) {
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// `inner` of `widget` in the window's coordinates.
QRect inWindow(const QWidget& widget, const QRect& inner, const QWidget& window) {
    // Only the corner is mapped, since a child widget keeps its size in its parent. mapTo needs
    // `window` to be an ancestor of `widget`.
    return QRect(widget.mapTo(&window, inner.topLeft()), inner.size());
}

}  // namespace

// Dividing the lighter by the darker makes the order of the arguments irrelevant. The 0.05 keeps
// the divisor above zero: white on black is 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double textContrast(const QImage& image, const QRect& area) {
    // Clipping keeps every pixel() call inside the image. An area wholly outside it leaves an
    // empty rectangle, and the loops below do not run.
    const QRect clipped = area.intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Alpha is forced to opaque so that pixels differing only in alpha count as one colour.
        for (int x = clipped.left(); x <= clipped.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    }
    // With no pixels counted there is no background to look up. The lowest possible ratio is
    // returned, so a minimum set by a test fails instead of passing on nothing.
    if (counts.empty()) return 1.0;
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    double best = 1.0;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, contrastRatio(QColor::fromRgb(colour), QColor::fromRgb(background)));
    }
    return best;
}

std::vector<TextArea> textAreasOf(frmImsift& window) {
    std::vector<TextArea> areas;
    const auto add = [&](const QString& name, const QWidget& widget, const QRect& inner) {
        areas.push_back({name, inWindow(widget, inner, window)});
    };
    add("lblFileName", window.lblFileName, window.lblFileName.rect());
    add("lblFileSize", window.lblFileSize, window.lblFileSize.rect());
    // Inside the sunken frames, which are lines, not text.
    add("pnlExec", window.pnlExec, window.pnlExec.contentsRect().adjusted(2, 2, -2, -2));
    add("pnlMESG", window.pnlMESG, window.pnlMESG.contentsRect().adjusted(2, 2, -2, -2));

    QStyleOptionGroupBox frameOption;
    // initFrom copies the widget's rectangle, state, font metrics and palette; the style computes
    // the label's place from these and from the caption set next.
    frameOption.initFrom(&window.Frame1);
    frameOption.text = window.Frame1.title();
    frameOption.subControls = QStyle::SC_GroupBoxLabel;
    add("Frame1", window.Frame1,
        window.Frame1.style()->subControlRect(QStyle::CC_GroupBox, &frameOption, QStyle::SC_GroupBoxLabel,
                                              &window.Frame1));
    for (int i = 0; i < window.OptSerch.count(); ++i) {
        platform::OptionButton& option = window.OptSerch(i);
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(&option);
        buttonOption.text = option.text();
        add(QStringLiteral("OptSerch(%1)").arg(i), option,
            option.style()->subElementRect(QStyle::SE_RadioButtonContents, &buttonOption, &option));
    }
    for (platform::CommandButton* button : {&window.cmdGO, &window.cmdCLOSE}) {
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(button);
        // The name only labels a failure, so a button without an object name goes by its text.
        add(button->objectName().isEmpty() ? button->text() : button->objectName(), *button,
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, button));
    }
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        add(title->text(), *bar, bar->actionGeometry(title).adjusted(2, 2, -2, -2));
    }
    return areas;
}

// Grabs the window with its children. Pixels match the coordinates of textAreasOf at a device
// pixel ratio of 1.
QImage renderedWindow(frmImsift& window) { return window.grab().toImage(); }

}  // namespace mainwindowtest
