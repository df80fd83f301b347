// The ｵﾌﾟｼｮﾝ menu's options as they are kept between runs, in the program's Qt settings file under
// XDG_CONFIG_HOME. Whatever the file does not hold, or holds in a form not its own, is what the first
// run starts with, so a run without the file starts exactly as the program always has.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "engine/search_options.h"

class QSettings;

namespace mainwindow {

struct WindowOptions {
    engine::SearchMethod method = engine::SearchMethod::FileHeader;
    engine::Validation validation = engine::Validation::Off;
    // Whether Start shows the images in the gallery's list instead of one viewer after another.
    bool showList = false;
    // Whether the viewer draws pictures at their true proportions instead of stretched.
    bool keepProportions = false;
    friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

// The keys the options are kept under (a later window adds its own beside them).
inline constexpr const char* kMethodKey = "search/method";
inline constexpr const char* kValidateKey = "search/validate";
inline constexpr const char* kShowListKey = "gallery/showList";
inline constexpr const char* kKeepProportionsKey = "viewer/keepProportions";

// Where the Open dialog was left: the folder of the file last chosen in it and the filter entry it showed
// (from 1), so the next use, in this run or the next, starts there.
struct OpenDialogPlace {
    QString folder;
    int filterIndex = 1;
    friend bool operator==(const OpenDialogPlace&, const OpenDialogPlace&) = default;
};
inline constexpr const char* kOpenFolderKey = "open/folder";
inline constexpr const char* kOpenFilterKey = "open/filter";

// Returns the place kept in `settings`; the first run's (no folder, the first filter) where it holds none.
// A filter entry outside 1 to `filterCount` is taken as the first.
OpenDialogPlace loadOpenDialogPlace(const QSettings& settings, int filterCount);

// Keeps `place` in `settings` and writes it out at once.
void saveOpenDialogPlace(QSettings& settings, const OpenDialogPlace& place);

// Returns the options kept in `settings`, the first run's for each one it lacks or cannot be read.
WindowOptions loadOptions(const QSettings& settings);

// Keeps `options` in `settings` and writes them out at once (the program can end at any moment).
// Returns why the file could not be written, or nothing when it was.
std::optional<QString> saveOptions(QSettings& settings, const WindowOptions& options);

// Opens the program's own settings file ($XDG_CONFIG_HOME/imsift/imsift.conf).
std::unique_ptr<QSettings> programSettings();

}  // namespace mainwindow
