// The program's help window: one modeless window with a browser for the help file (HTML), Back, Forward,
// Contents and Close buttons. The help engine (help_engine.h) creates and drives it.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace platform {

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    HelpWindow();

    // Shows the help file from its start; returns false (after showing why, naming the path) when the
    // file cannot be read or is not UTF-8 text.
    bool showContents(const QString& helpFile);
    // Shows the built-in text on how to use this window.
    void showHelpOnHelp();
    // Returns the plain text shown now.
    QString shownText() const;
    // Returns the help file last asked for.
    QString helpFile() const { return m_helpFile; }
    // Returns the browser (for tests that follow links).
    QTextBrowser* browser() const { return m_browser; }

  protected:
    // Esc closes the window, as its Close button does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showProblem(const QString& helpFile, const QString& reason);
    void updateButtons();

    QTextBrowser* m_browser;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_contents;
    QString m_helpFile;
};

}  // namespace platform
