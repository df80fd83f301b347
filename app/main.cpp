// imsift: reads the command line (--help and --version before any window or display), makes the
// application, the program's one search state and the main window, wires the viewer, the gallery and the
// about box into it, shows the window with FILE chosen when one is given and runs the event loop; the
// program ends from the window's Close (or its frame's close box) with status 0.
#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/search_state.h"
#include "platform/cleanup_on_signals.h"
#include "platform/gui/toolkit_texts.h"
#include "resources/icons.h"
#include "windows/about/show_about.h"
#include "windows/gallery/gallery_windows.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

// Writes the text whole, or says why not; returns whether it was written.
bool printText(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
            static_cast<std::size_t>(bytes.size()) &&
        std::fflush(stream) == 0) {
        return true;
    }
    std::perror("imsift: cannot write the text");
    return false;
}

// The status to end with for a command line that is not a start of the window, or nothing.
std::optional<int> finishedBy(const app::CommandLine& line) {
    switch (line.action) {
        case app::CommandAction::PrintHelp:
        case app::CommandAction::PrintVersion:
            return printText(stdout, line.text) ? 0 : 1;
        case app::CommandAction::UsageError:
            (void)printText(stderr, line.text);
            return app::kUsageErrorStatus;
        case app::CommandAction::Run:
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Read whole before the application needs a display, Qt's own options passed over.
    const app::CommandLine line = app::readCommandLine(argumentsOf(argc, argv), app::QtOptions::MayRemain);
    if (const std::optional<int> status = finishedBy(line)) return *status;

    platform::installCleanupOnSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("imsift"));
    QApplication::setWindowIcon(mainWindowIcon());
    // Without them the dialogs fall back to the toolkit's English, which is all they lose.
    (void)platform::installJapaneseToolkitTexts();
    // The program ends only through Close or the main window's frame, never by Qt on its own.
    QApplication::setQuitOnLastWindowClosed(false);

    engine::SearchState state;
    // The desktop as it is; the about box is this program's.
    platform::WindowServices services;
    services.showAbout = [](platform::Form& owner) { ShowAbout(owner); };
    // The folder last saved to, for every viewer of this run.
    viewer::SaveSession saves;
    frmImsift window(state, services);
    // Every viewer, from Start or from the gallery, draws its picture as the ｵﾌﾟｼｮﾝ menu says when it
    // opens.
    const auto viewerSetup = [&] {
        return viewer::ViewerSetup{{window.options().keepProportions ? viewer::PictureFit::Proportional
                                                                     : viewer::PictureFit::Stretched,
                                    viewerIcon()},
                                   services,
                                   &saves};
    };
    // The ｵﾌﾟｼｮﾝ menu as the last run left it; the first run starts with the designed defaults.
    window.useStoredOptions(mainwindow::programSettings());
    // The search waits for each viewer until it is unloaded.
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(
            window, state, image, state.SourceFileNo, [&] { window.stop_Click(); }, viewerSetup());
    });
    gallery::GalleryWindows galleries(services, viewerSetup);
    // The thumbnails' size and 実寸 as the last gallery left them.
    galleries.useSettings(mainwindow::programSettings);
    window.setShowGallery([&](const engine::SearchOptions& options, std::function<void()> ended) {
        frmGallery* gallery = galleries.open(state, options, [&] { return window.isStopRequested(); });
        QObject::connect(gallery, &frmGallery::searchEnded, gallery, std::move(ended),
                         Qt::SingleShotConnection);
    });
    // Several files or a folder dropped with the list chosen: one gallery of them all.
    window.setShowSources([&](const engine::SearchOptions& options, const std::vector<std::string>& sources) {
        (void)galleries.openSources(sources, options);
    });
    if (line.file) window.setStartupSource(*line.file);
    // Load shows the window; from then on everything runs from the one loop, until Close quits it.
    window.Show();
    return QApplication::exec();
}
