// shortenPath: two binary searches, first over how much of the folder part goes, then over how much of
// the whole is kept; the width of a text never grows as characters are taken out of it.
#include "platform/gui/path_ellipsis.h"

namespace platform {
namespace {

// The folder part with `removed` characters taken from its middle, then the name. The kept right half
// is the larger one, so the last '/' stays and "…/name" is the shortest form.
QString withoutFolderMiddle(const QString& folder, const QString& name, qsizetype removed) {
    const qsizetype kept = folder.size() - removed;
    const qsizetype left = kept / 2;
    return folder.left(left) + kEllipsis + folder.right(kept - left) + name;
}

// The whole path with only `kept` characters left, two thirds of them from its end.
QString keepingEnds(const QString& path, qsizetype kept) {
    const qsizetype left = kept / 3;
    return path.left(left) + kEllipsis + path.right(kept - left);
}

// The smallest n in [low, high] for which good(n) holds, given good(high); good must be monotonic.
template <class Good>
qsizetype smallestGood(qsizetype low, qsizetype high, Good good) {
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (good(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return high;
}

}  // namespace

QString shortenPath(const QString& path, const std::function<bool(const QString&)>& fits) {
    if (fits(path)) return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (!folder.isEmpty() && fits(withoutFolderMiddle(folder, name, folder.size()))) {
        const qsizetype removed = smallestGood(
            1, folder.size(), [&](qsizetype n) { return fits(withoutFolderMiddle(folder, name, n)); });
        return withoutFolderMiddle(folder, name, removed);
    }
    if (!fits(QString(kEllipsis))) return QString(kEllipsis);
    // The name alone is too long: keep as much of both ends as fits.
    const qsizetype dropped =
        smallestGood(1, path.size(), [&](qsizetype n) { return fits(keepingEnds(path, path.size() - n)); });
    return keepingEnds(path, path.size() - dropped);
}

}  // namespace platform
