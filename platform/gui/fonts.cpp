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

QFont makeFont(const QString& family, double pointSize, FontWeight weight) {
    // Substitutes are registered per family once; mincho names get a serif face, all others a gothic one.
    if (QFont::substitutes(family).isEmpty()) {
        const bool mincho =
            family.contains(QStringLiteral("明朝")) || family.contains(QStringLiteral("Mincho"));
        QFont::insertSubstitutions(family, mincho ? japaneseMincho() : japaneseGothic());
    }
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(weight == FontWeight::Bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace platform
