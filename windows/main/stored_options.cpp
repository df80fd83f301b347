// loadOptions and saveOptions: each option under its key, in words that stay readable in the file.
#include "windows/main/stored_options.h"

#include <QFile>
#include <QSettings>

#include "platform/file_services.h"
#include "platform/japanese_reason.h"

namespace mainwindow {
namespace {

// Keeps the window's options and the Open dialog's place as text-like entries in a QSettings
// object. Each load starts from a default-built struct and judges every entry by itself, so one
// bad value does not disturb the others. Each save sets its values and then syncs, and saveOptions
// also turns a failed write into a reason for the user. The two words below are shared by
// loadOptions and saveOptions, so they must stay as they are for existing files to be understood.
const QString kFileMethod = QStringLiteral("file");
const QString kInfoMethod = QStringLiteral("info");

// A boolean only when the file holds one of its two spellings; anything else is the default.
bool readFlag(const QSettings& settings, const char* key, bool fallback) {
    // Compared as text because QVariant's own bool conversion would take nearly any non-empty
    // string as true. The match is exact: "True" or "1" gives the fallback.
    const QString text = settings.value(QString::fromLatin1(key)).toString();
    if (text == QStringLiteral("true")) return true;
    if (text == QStringLiteral("false")) return false;
    return fallback;
}

}  // namespace

WindowOptions loadOptions(const QSettings& settings) {
    WindowOptions options;
    const QString method = settings.value(QString::fromLatin1(kMethodKey)).toString();
    // Only "info" is tested for; "file", a missing entry or an unknown word all leave the default,
    // FileHeader.
    if (method == kInfoMethod) options.method = engine::SearchMethod::InfoHeader;
    if (readFlag(settings, kValidateKey, false)) options.validation = engine::Validation::On;
    options.showList = readFlag(settings, kShowListKey, false);
    options.keepProportions = readFlag(settings, kKeepProportionsKey, false);
    return options;
}

std::optional<QString> saveOptions(QSettings& settings, const WindowOptions& options) {
    settings.setValue(QString::fromLatin1(kMethodKey),
                      options.method == engine::SearchMethod::InfoHeader ? kInfoMethod : kFileMethod);
    settings.setValue(QString::fromLatin1(kValidateKey), options.validation == engine::Validation::On);
    settings.setValue(QString::fromLatin1(kShowListKey), options.showList);
    settings.setValue(QString::fromLatin1(kKeepProportionsKey), options.keepProportions);
    settings.sync();
    // setValue only changes the values in memory, so the status tells of a failed write only after
    // sync.
    if (settings.status() == QSettings::NoError) return std::nullopt;
    // QSettings reports just a kind of error, so the system's reason is looked up separately; 0
    // means none was found, and the general text is used.
    const int why = platform::whyNotWritable(QFile::encodeName(settings.fileName()).toStdString());
    return why != 0 ? QString::fromStdString(platform::japaneseSystemReason(why))
                    : QStringLiteral("書き込めません");
}

OpenDialogPlace loadOpenDialogPlace(const QSettings& settings, int filterCount) {
    OpenDialogPlace place;
    place.folder = settings.value(QString::fromLatin1(kOpenFolderKey)).toString();
    bool number = false;
    // Empty or non-numeric text leaves `number` false. With a filterCount of 3, "3" is kept, while
    // "0", "4" and "abc" leave filterIndex at 1.
    const int filter = settings.value(QString::fromLatin1(kOpenFilterKey)).toString().toInt(&number);
    if (number && filter >= 1 && filter <= filterCount) place.filterIndex = filter;
    return place;
}

void saveOpenDialogPlace(QSettings& settings, const OpenDialogPlace& place) {
    settings.setValue(QString::fromLatin1(kOpenFolderKey), place.folder);
    settings.setValue(QString::fromLatin1(kOpenFilterKey), place.filterIndex);
    settings.sync();
}

std::unique_ptr<QSettings> programSettings() {
    // Returned by pointer because a QSettings can be neither copied nor moved; the caller owns it.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("imsift"), QStringLiteral("imsift"));
}

}  // namespace mainwindow
