// pictureDescription: the found image's fields in the window's words.
#include "windows/viewer/picture_description.h"

#include <QLocale>
#include <cstdlib>

#include "engine/found_image.h"
#include "windows/viewer/resource_words.h"

namespace viewer {
namespace {

// Grouped in threes with commas, as the window writes a source's size.
QLocale groupedNumbers() {
    QLocale c = QLocale::c();
    // The C locale leaves group separators out by default; resetting the number options brings
    // them back, so 1234 reads 1,234 whatever the user's own locale.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c;
}

}  // namespace

QString pictureDescription(const engine::FoundImage& image) {
    const QLocale c = groupedNumbers();
    QStringList parts;
    // The height is widened to 64 bits before its sign is dropped: -48 gives 48, and even
    // -2147483648, which has no positive 32-bit counterpart, comes out right.
    parts << QStringLiteral("%1 × %2 ピクセル")
                 .arg(c.toString(image.width), c.toString(std::abs(static_cast<qint64>(image.height))));
    if (image.bitCount > 0) parts << QStringLiteral("%1 ビット").arg(image.bitCount);
    parts << QString::fromUtf8(engine::kindRow(image.kind).caption);
    // Only the hexadecimal digits are raised to upper case, so the prefix stays a small 0x: 1234
    // gives 0x4D2.
    parts << QStringLiteral("オフセット %1 (0x%2)")
                 .arg(c.toString(static_cast<qlonglong>(image.offset())),
                      QString::number(static_cast<qulonglong>(image.offset()), 16).toUpper());
    if (image.resource) parts << resourceWords(*image.resource);
    // Joining puts the separator only between parts, so a left-out bit count or resource leaves no
    // gap.
    return parts.join(QStringLiteral("、"));
}

QString pictureTitle(const engine::FoundImage& image) {
    const QLocale c = groupedNumbers();
    return QStringLiteral(" - オフセット %1 (%2 × %3)")
        .arg(c.toString(static_cast<qlonglong>(image.offset())), c.toString(image.width),
             c.toString(std::abs(static_cast<qint64>(image.height))));
}

}  // namespace viewer
