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

// Returns the options kept in `settings`, the first run's for each one it lacks or cannot be read.
WindowOptions loadOptions(const QSettings& settings);

// Keeps `options` in `settings` and writes them out at once (the program can end at any moment).
// Returns why the file could not be written, or nothing when it was.
std::optional<QString> saveOptions(QSettings& settings, const WindowOptions& options);

// Opens the program's own settings file ($XDG_CONFIG_HOME/imsift/imsift.conf).
std::unique_ptr<QSettings> programSettings();

}  // namespace mainwindow
