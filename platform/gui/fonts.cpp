// Font requests with Japanese substitutes, so a Windows family name resolves to an installed font.
#include "platform/gui/fonts.h"

#include <QStringList>

namespace platform {
namespace {

const QStringList& japaneseGothic() {
    static const QStringList families{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic"),
                                      QStringLiteral("TakaoGothic")};
    return families;
}

const QStringList& japaneseMincho() {
    static const QStringList families{QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho"),
                                      QStringLiteral("Noto Serif CJK JP"), QStringLiteral("TakaoMincho")};
    return families;
}

}  // namespace

QStringList makeFontCandidates(const QString& family) {
    // Mincho names get a serif face, all others a gothic one.
    const bool mincho = family.contains(QStringLiteral("明朝")) || family.contains(QStringLiteral("Mincho"));
    return mincho ? japaneseMincho() : japaneseGothic();
}

QFont makeFont(const QString& family, double pointSize, FontWeight weight) {
    // Registered once per family, before the first font of that family is resolved.
    if (QFont::substitutes(family).isEmpty()) QFont::insertSubstitutions(family, makeFontCandidates(family));
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(weight == FontWeight::Bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace platform
