// SelectSource: everything that can fail (the length, the right to read) is taken before anything
// changes, so a file that cannot be taken leaves the previous selection whole and says why.
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/file_services.h"
#include "platform/gui/local_path.h"
#include "windows/main/frm_imsift.h"
#include "windows/main/size_caption.h"
#include "windows/status_texts/search_messages.h"

bool frmImsift::SelectSource(const std::string& path) {
    std::int64_t length = 0;
    try {
        length = platform::fileLength(path);
        // Opened once and closed at once: a file that is there but cannot be read is refused now, not
        // when Start is pressed.
        (void)platform::BinaryFile::openForReading(path);
    } catch (const platform::FileError& error) {
        showMessage(QString::fromStdString(mainwindow::fileFailureMessage(error)),
                    platform::fromLocalPath(path));
        return false;
    }
    m_state.SourcePath = path;
    lblFileName.setCaption(platform::fromLocalPath(path));
    lblFileName.setToolTip(lblFileName.caption());
    m_state.SourceLength = length;
    lblFileSize.setCaption(mainwindow::sizeCaption(length));
    m_sourceTaken = true;
    updateActions();
    showMessage(QStringLiteral("ファイルを確認してください"));
    pnlExec.setFloodPercent(0.0);
    m_state.SaveCount = 0;
    focusNextStep();
    return true;
}
