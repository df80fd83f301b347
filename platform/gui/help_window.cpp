// Help window: QTextBrowser showing the help file, or the reason it cannot be shown.
#include "platform/gui/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/gui/key_guard.h"

namespace platform {
namespace {

// Shows a help file, a built-in text on using the window, or an error page in one text browser. A
// file is read and checked in full before the browser is pointed at it, so a bad file yields a
// reason instead of garbage. The last path asked for is remembered for the Contents button.
// Whatever changes the page or the history ends in updateButtons, which keeps the buttons in step
// with what can be done.
const char* const kHelpOnHelp = R"(<h2>ヘルプの使い方</h2>
<p>このウィンドウには、プログラムのヘルプが表示されます。</p>
<ul>
<li><b>リンク</b>: 下線の付いた文字をクリックすると、その説明に移ります。</li>
<li><b>戻る</b>: 前に見ていた説明に戻ります。</li>
<li><b>進む</b>: 戻る前の説明にもう一度進みます。</li>
<li><b>目次</b>: ヘルプの最初（目次）を表示します。</li>
<li><b>閉じる</b>: ヘルプのウィンドウを閉じます。プログラムのメニューからいつでも開き直せます。</li>
</ul>
<p>文字の大きさは Ctrl キーを押しながらマウスのホイールを回すと変えられます。</p>)";

// The reason a help file cannot be read, in the user's words.
QString unreadableReason(const QString& path, QByteArray* content) {
    // An empty result means the file is usable; otherwise the text is shown to the user as it is.
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("ファイルが見つかりません。");
    if (info.isDir()) return QStringLiteral("ファイルではなくフォルダです。");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("ファイルを読めません（%1）。").arg(file.errorString());
    }
    *content = file.readAll();
    // readAll has no error result of its own and may return only part of the data, so the file's
    // error state is checked afterwards.
    if (file.error() != QFileDevice::NoError) {
        return QStringLiteral("ファイルを読めません（%1）。").arg(file.errorString());
    }
    // Our help files are UTF-8 HTML; anything else (an old binary help file, say) would show as garbage.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: converting its result to a QString is what runs it, so hasError()
    // means something only after this line.
    const QString text = decoder(*content);
    // A zero byte is valid UTF-8, so a binary file of plain ASCII and zeros would pass the
    // decoder; the second test catches it.
    if (decoder.hasError() || content->contains('\0')) {
        return QStringLiteral("ヘルプファイルの形式が違います（UTF-8 の HTML ではありません）。");
    }
    return QString();
}

}  // namespace

HelpWindow::HelpWindow()
    : QWidget(nullptr, Qt::Window),
      m_browser(new QTextBrowser(this)),
      m_back(new QPushButton(QStringLiteral("戻る(&B)"), this)),
      m_forward(new QPushButton(QStringLiteral("進む(&F)"), this)),
      m_contents(new QPushButton(QStringLiteral("目次(&C)"), this)) {
    setWindowTitle(QStringLiteral("ヘルプ"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&X)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    m_browser->setOpenExternalLinks(false);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, [this] {
        if (!m_helpFile.isEmpty()) showContents(m_helpFile);
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Following a link inside the browser calls no method of this class, so this signal is what
    // refreshes Back and Forward then.
    connect(m_browser, &QTextBrowser::historyChanged, this, &HelpWindow::updateButtons);
    resize(560, 480);
    updateButtons();
}

bool HelpWindow::showContents(const QString& helpFile) {
    // Stored before the check, so after a failure Contents tries the same path again.
    m_helpFile = helpFile;
    QByteArray content;
    const QString reason = unreadableReason(helpFile, &content);
    if (!reason.isEmpty()) {
        showProblem(helpFile, reason);
        return false;
    }
    // The file is set as an HTML source (its name ends in .hlp), so relative links and pictures resolve.
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath()),
                         QTextDocument::HtmlResource);
    m_browser->scrollToAnchor(QString());
    updateButtons();
    return true;
}

void HelpWindow::showHelpOnHelp() {
    m_browser->setHtml(QString::fromUtf8(kHelpOnHelp));
    updateButtons();
}

QString HelpWindow::shownText() const { return m_browser->toPlainText(); }

void HelpWindow::showProblem(const QString& helpFile, const QString& reason) {
    m_browser->clear();
    // Path and reason are escaped because they go into HTML: "a&b.hlp" becomes "a&amp;b.hlp".
    // Passing both to one arg() call keeps a "%2" inside the path from being replaced.
    m_browser->setHtml(QStringLiteral("<h3>ヘルプを表示できません</h3><p>ヘルプファイル「%1」: %2</p>")
                           .arg(helpFile.toHtmlEscaped(), reason.toHtmlEscaped()));
    updateButtons();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier, such as Shift, is left to the base class.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    close();
    swallowKeyUntilReleased(Qt::Key_Escape);
}

void HelpWindow::updateButtons() {
    m_back->setEnabled(m_browser->isBackwardAvailable());
    m_forward->setEnabled(m_browser->isForwardAvailable());
    // Stays disabled while only the built-in text has been shown, as there is no file to go to.
    m_contents->setEnabled(!m_helpFile.isEmpty());
}

}  // namespace platform
