// The kinds of image the search hands on, in one table: what each is called in a listing, the file
// ending and layout of its stand-alone file, and the words the windows use for it (their caption,
// the gallery's filter entry and the save dialog's texts).
#pragma once

#include <array>
#include <cstddef>

namespace engine {

// A BMP file with its own file header, a bitmap known by its information header alone, an
// icon or cursor (a bitmap of double height with an AND mask), a PNG-coded picture; a program's
// icon or cursor group (its resource directory with the members it names); an icon or cursor file
// kept whole inside the source.
enum class ImageKind { File, Bitmap, Icon, Png, IconGroup, CursorGroup, IconFile, CursorFile };

// How a kind's stand-alone file is made from its bytes in the source.
enum class FileLayout {
    AsItLies,              // the bytes as they lie: they are a whole file already
    BehindBmpHeader,       // a made BMP file header, then the DIB with its colour table and pixels
    BehindIcoDirectory,    // a made one-picture ICO directory, then the DIB with its AND mask
    BehindGroupDirectory,  // a made icon or cursor directory, then each member's bytes as they lie
};

struct ImageKindRow {
    ImageKind kind;
    const char* listingWord;  // the listing's and the JSON's word for it
    const char* fileEnding;   // of its stand-alone file, dot included
    FileLayout layout;
    const char* caption;     // the windows' word: the viewer's description, the gallery's label and filter
    const char* saveFilter;  // the save dialog's filter, in the common dialog's "caption|pattern" form
    const char* saveTitle;   // the save dialog's title
};

// To add a kind: an enumerator above, its row here (in the enumerators' order, which the check
// below holds to), and the rule that finds it; a new way of making its file is a FileLayout case
// and its branch in image_layout.cpp. Nothing else decides what a kind is called or saved as.
inline constexpr std::array kImageKinds{
    ImageKindRow{ImageKind::File, "file", ".bmp", FileLayout::AsItLies, "BMPファイル",
                 "BitMap file(*.BMP)|*.BMP|All Files(*.*)|*.*", "ビットマップを保存する"},
    ImageKindRow{ImageKind::Bitmap, "bitmap", ".bmp", FileLayout::BehindBmpHeader, "ビットマップ",
                 "BitMap file(*.BMP)|*.BMP|All Files(*.*)|*.*", "ビットマップを保存する"},
    // Kept whole, with its mask, as a one-picture ICO file.
    ImageKindRow{ImageKind::Icon, "icon", ".ico", FileLayout::BehindIcoDirectory, "アイコン",
                 "Icon file(*.ICO)|*.ICO|All Files(*.*)|*.*", "アイコンを保存する"},
    ImageKindRow{ImageKind::Png, "png", ".png", FileLayout::AsItLies, "PNG画像",
                 "PNG file(*.PNG)|*.PNG|All Files(*.*)|*.*", "PNG画像を保存する"},
    // A group is saved as the one icon or cursor file its members make, every size in it.
    ImageKindRow{ImageKind::IconGroup, "icon-group", ".ico", FileLayout::BehindGroupDirectory,
                 "アイコングループ", "Icon file(*.ICO)|*.ICO|All Files(*.*)|*.*", "アイコンを保存する"},
    ImageKindRow{ImageKind::CursorGroup, "cursor-group", ".cur", FileLayout::BehindGroupDirectory,
                 "カーソルグループ", "Cursor file(*.CUR)|*.CUR|All Files(*.*)|*.*", "カーソルを保存する"},
    ImageKindRow{ImageKind::IconFile, "icon-file", ".ico", FileLayout::AsItLies, "アイコンファイル",
                 "Icon file(*.ICO)|*.ICO|All Files(*.*)|*.*", "アイコンを保存する"},
    ImageKindRow{ImageKind::CursorFile, "cursor-file", ".cur", FileLayout::AsItLies, "カーソルファイル",
                 "Cursor file(*.CUR)|*.CUR|All Files(*.*)|*.*", "カーソルを保存する"},
};

constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < kImageKinds.size(); ++i) {
        if (static_cast<std::size_t>(kImageKinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(rowsInEnumOrder(), "kImageKinds holds one row per ImageKind, in the enumerators' order");

// The row of `kind`.
constexpr const ImageKindRow& kindRow(ImageKind kind) { return kImageKinds[static_cast<std::size_t>(kind)]; }

// The listing's word for a kind: "file", "bitmap", "icon" or "png".
constexpr const char* kindName(ImageKind kind) { return kindRow(kind).listingWord; }

// The file ending a stand-alone file of this kind takes, dot included.
constexpr const char* fileEnding(ImageKind kind) { return kindRow(kind).fileEnding; }

}  // namespace engine
