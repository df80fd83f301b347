// saveImage, the folder its proposal goes to, and its failure text.
#include "windows/viewer/save_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/found_image.h"
#include "engine/image_bytes.h"
#include "engine/search_state.h"
#include "frontend/save_name.h"
#include "platform/file_services.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/local_path.h"
#include "platform/gui/window_services.h"
#include "platform/japanese_reason.h"

namespace viewer {
namespace {

bool canCreateFilesIn(const QString& folder) {
    return platform::canCreateFilesIn(platform::toLocalPath(folder));
}

// Takes back the attempt's increment of the running number unless the save went through.
class CountTaker {
  public:
    explicit CountTaker(std::int16_t& count) : m_count(count) {
        // At the counter's limit the proposal repeats rather than wrapping to a negative number.
        m_raised = count < std::numeric_limits<std::int16_t>::max();
        if (m_raised) ++m_count;
    }
    CountTaker(const CountTaker&) = delete;
    CountTaker& operator=(const CountTaker&) = delete;
    ~CountTaker() {
        if (m_raised && !m_kept) --m_count;
    }
    void keep() { m_kept = true; }

  private:
    std::int16_t& m_count;
    bool m_raised = false;
    bool m_kept = false;
};

}  // namespace

SaveNumbering::SaveNumbering(engine::SearchState& state) : SaveNumbering(state.SourcePath, state.SaveCount) {}

QString proposalFolder(const QString& sourceFolder, const SaveSession& session, const FolderCheck& canWrite) {
    if (canWrite(sourceFolder)) return sourceFolder;
    const QString home = QDir::homePath();
    for (const QString& folder :
         {session.lastFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}) {
        if (!folder.isEmpty() && canWrite(folder)) return folder;
    }
    return home;
}

SaveAttempt saveImage(platform::CommonDialog& dialog, SaveNumbering numbering,
                      const engine::FoundImage& image, platform::BinaryFile& source, SaveSession& session) {
    dialog.setFlags(platform::kFlagOverwritePrompt);
    // The dialog offers the kind of file the image is kept as: a PNG as a PNG, an icon as an ICO file.
    const engine::ImageKindRow& kind = engine::kindRow(image.kind);
    dialog.setFilter(QString::fromUtf8(kind.saveFilter));
    dialog.setCancelError(true);
    dialog.setDialogTitle(QString::fromUtf8(kind.saveTitle));

    CountTaker count(numbering.count);
    SaveAttempt attempt;
    // The name as the source proposes it, moved to a folder that can take it where the source's cannot
    // (a program in /usr/lib): the first Save would fail there, every time.
    const QString proposed = platform::fromLocalPath(
        frontend::proposedSaveName(numbering.sourcePath, numbering.count, image.fileEnding()));
    const QFileInfo named(proposed);
    const QString folder = proposalFolder(named.absolutePath(), session, canCreateFilesIn);
    attempt.fileName = folder == named.absolutePath() ? proposed : QDir(folder).filePath(named.fileName());
    dialog.setFileName(attempt.fileName);
    try {
        dialog.setAction(platform::DialogAction::SaveAs);
        attempt.fileName = dialog.FileName();
        platform::writeWholeFile(platform::toLocalPath(attempt.fileName), platform::Overwrite::Replace,
                                 [&](platform::BinaryFile& target) {
                                     engine::FileSink sink(target);
                                     engine::writeImage(source, image, sink);
                                 });
    } catch (const platform::DialogCancelled&) {
        attempt.outcome = SaveOutcome::Cancelled;
        return attempt;
    } catch (const platform::FileError& error) {
        attempt.outcome = SaveOutcome::Failed;
        attempt.failure = error;
        return attempt;
    } catch (const std::exception& error) {
        attempt.outcome = SaveOutcome::Failed;
        attempt.failure = platform::FileError(platform::FileOp::Copy, platform::toLocalPath(attempt.fileName),
                                              error.what());
        return attempt;
    }
    count.keep();
    session.lastFolder = QFileInfo(attempt.fileName).absolutePath();
    attempt.outcome = SaveOutcome::Saved;
    return attempt;
}

QString saveFailureText(const SaveAttempt& attempt) {
    QString text =
        QStringLiteral("ビットマップを保存できません: ") + QDir::toNativeSeparators(attempt.fileName);
    if (!attempt.failure) return text;
    const platform::FileError& error = *attempt.failure;
    const QString reason = QString::fromStdString(platform::japaneseReason(error));
    // The source can be the one that failed (changed since it was searched); then say so rather than
    // blame the chosen name.
    if (platform::fromLocalPath(error.path()) == attempt.fileName)
        return text + QStringLiteral("\n(") + reason + u')';
    return text + u'\n' + QDir::toNativeSeparators(platform::fromLocalPath(error.path())) +
           QStringLiteral(": ") + reason;
}

bool saveFromWindow(QWidget* window, const QString& caption, const platform::WindowServices& services,
                    platform::CommonDialog& dialog, SaveNumbering numbering, const engine::FoundImage& image,
                    platform::BinaryFile& source, SaveSession& session) {
    const SaveAttempt attempt = saveImage(dialog, numbering, image, source, session);
    if (attempt.outcome == SaveOutcome::Failed)
        services.MsgBox(window, saveFailureText(attempt), caption, platform::MsgBoxStyle::Exclamation);
    return attempt.outcome == SaveOutcome::Saved;
}

}  // namespace viewer
