// Fonts asked for by their Windows family names ("ＭＳ ゴシック", ...). Qt substitutes an installed Japanese
// font for a family that is not installed, so the Japanese texts always have glyphs.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

enum class FontWeight { Normal, Bold };

// Returns a font of the family at the point size, with Japanese fallbacks registered for the family.
QFont makeFont(const QString& family, double pointSize, FontWeight weight = FontWeight::Normal);

// Returns the installed-font candidates tried, in order, for a family that is not installed.
QStringList makeFontCandidates(const QString& family);

}  // namespace platform
