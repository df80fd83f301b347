// resourceWords: the types a user meets among pictures have names; the rest keep their number.
#include "windows/viewer/resource_words.h"

namespace viewer {
namespace {

// The named flag decides first: a named type is shown quoted and its id is not looked at.
// Otherwise the id picks the word.
QString typeWords(const engine::ResourceName& type) {
    if (type.named) return QStringLiteral("「%1」").arg(QString::fromStdString(type.name));
    switch (type.id) {
        case engine::rt::kCursor:
            return QStringLiteral("カーソル");
        case engine::rt::kBitmap:
            return QStringLiteral("ビットマップ");
        case engine::rt::kIcon:
            return QStringLiteral("アイコン");
        case engine::rt::kRcData:
            return QStringLiteral("データ");
        case engine::rt::kGroupCursor:
            return QStringLiteral("カーソルグループ");
        case engine::rt::kGroupIcon:
            return QStringLiteral("アイコングループ");
        case engine::rt::kAniCursor:
            return QStringLiteral("アニメーションカーソル");
        case engine::rt::kAniIcon:
            return QStringLiteral("アニメーションアイコン");
        // An id without a word of its own still yields text that tells it from other types, so the
        // caller needs no check for an empty result.
        default:
            return QStringLiteral("リソース種類 %1").arg(type.id);
    }
}

}  // namespace

QString resourceWords(const engine::ResourceRef& resource) {
    // The quotes and the # keep the two forms apart: a resource named "3" reads 「3」, one with the
    // ID 3 reads #3.
    const QString name = resource.name.named
                             ? QStringLiteral("「%1」").arg(QString::fromStdString(resource.name.name))
                             : QStringLiteral("#%1").arg(resource.name.id);
    // The language is written as a plain number without grouping: a cursor group named MAIN in
    // language 1041 gives カーソルグループ 「MAIN」、言語 1041.
    return QStringLiteral("%1 %2、言語 %3").arg(typeWords(resource.type), name).arg(resource.language);
}

}  // namespace viewer
