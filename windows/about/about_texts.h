// The about box's texts: the product line and the three credit lines (product purpose, licence, holders).
#pragma once

namespace about_texts {

inline constexpr const char* kCaption = "Imsift About";
// The trailing blank belongs to the product line.
inline constexpr const char* kProduct = "Imsift Ver. 3.00 ";
inline constexpr const char* kPurpose = "BMP画像の検索と保存";
inline constexpr const char* kLicence = "MITライセンス";
inline constexpr const char* kHolders = "(c) 2026 Imsift developers";
inline constexpr const char* kClose = "&Close";
// Every label but the last is drawn in this face; Qt substitutes an installed Japanese gothic for it.
inline constexpr const char* kFontFamily = "ＭＳ ゴシック";

}  // namespace about_texts
