// installJapaneseToolkitTexts: Qt's qtbase catalogue for Japanese, whatever the user's locale, since
// the program's own texts are Japanese everywhere.
#include "platform/gui/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installJapaneseToolkitTexts() {
    // Owned by the application, so it lives exactly as long as the texts are wanted.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace platform
