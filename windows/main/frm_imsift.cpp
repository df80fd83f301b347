// frmImsift: its controls and menus, start-up, the method and validation, Start and Stop, the help items
// and Close.
#include "windows/main/frm_imsift.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <optional>
#include <utility>

#include "engine/header_search.h"
#include "engine/search_options.h"
#include "engine/work_file.h"
#include "platform/gui/bgr_color.h"
#include "platform/gui/drop_queue.h"
#include "platform/gui/local_path.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/program_directory.h"
#include "resources/icons.h"
#include "windows/main/help_file_path.h"
#include "windows/main/window_search.h"

namespace {

constexpr std::uint32_t kLightGrey = 0x00C0C0C0;

// How often a picture held by a modal box looks again whether the box has gone.
constexpr std::chrono::milliseconds kModalRecheck{50};

// Frame1's caption, which also tells at a glance whether Start validates headers.
QString methodCaption(engine::Validation validation) {
    return validation == engine::Validation::On ? QStringLiteral("ｻｰﾁ方式 (ﾍｯﾀﾞ検証)")
                                                : QStringLiteral("ｻｰﾁ方式");
}

// The Open dialog's entries: the two the window always had stay first (the first is the default), then
// programs and libraries of every kind that holds pictures, and icon files.
const QString kOpenFilter = QStringLiteral(
    "Execute file(*.EXE)|*.EXE|All Files(*.*)|*.*|"
    "プログラムとライブラリ "
    "(*.EXE;*.DLL;*.OCX;*.CPL;*.SCR;*.ICL;*.SYS)|*.EXE;*.DLL;*.OCX;*.CPL;*.SCR;*.ICL;*.SYS|"
    "アイコンとカーソル (*.ICO;*.CUR;*.ANI)|*.ICO;*.CUR;*.ANI");
constexpr int kOpenFilterEntries = 4;

// Where the first of the paths that occurs in the text stands in it (nothing when none does).
platform::TextSpan pathSpanIn(const QString& text, std::initializer_list<QString> paths) {
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (const qsizetype at = text.indexOf(path); at >= 0) return {at, path.size()};
    }
    return {};
}

}  // namespace

frmImsift::frmImsift(engine::SearchState& state, platform::WindowServices services)
    : platform::Form(platform::BorderStyle::FixedDialog),
      lblFileName(this, QString(), 120, 60, 3255, 675),
      lblFileSize(this, QString(), 120, 780, 3255, 255),
      pnlExec(this, platform::PanelShows::Percent, 60, 1080, 3375, 375),
      Frame1(this, methodCaption(engine::Validation::Off), 60, 1500, 3375, 675),
      OptSerch(this),
      pnlMESG(this, platform::PanelShows::Caption, 60, 2220, 3375, 435),
      cmdGO(this, QStringLiteral("&Start"), 60, 2700, 1635, 435),
      cmdCLOSE(this, QStringLiteral("&Close"), 1800, 2700, 1635, 435),
      CMDialog1(this),
      file(*this, QStringLiteral("ﾌｧｲﾙ(&F)...")),
      open(file, QStringLiteral("開く(&O)")),
      stop(file, QStringLiteral("検索を中止(&S)")),
      bar(file, QStringLiteral("-")),
      close_(file, QStringLiteral("閉じる(&C)")),
      option(*this, QStringLiteral("ｵﾌﾟｼｮﾝ(&O)...")),
      mode_file(option, QStringLiteral("ファイルヘッダで検索する(&F)")),
      mode_info(option, QStringLiteral("インフォメーションヘッダで検索する(&I)")),
      bar3(option, QStringLiteral("-")),
      validate(option, QStringLiteral("ヘッダを検証する(&V)")),
      view_list(option, QStringLiteral("一覧で表示する(&L)")),
      keep_aspect(option, QStringLiteral("縦横比を保って表示する(&K)")),
      help(*this, QStringLiteral("ﾍﾙﾌﾟ(&H)...")),
      mokuji(help, QStringLiteral("目次(&M)")),
      helponhelp(help, QStringLiteral("ヘルプの使い方(&H)")),
      bar2(help, QStringLiteral("-")),
      about(help, QStringLiteral("Imsiftについて(&A)")),
      m_state(state),
      m_services(std::move(services)) {
    m_services.serve(CMDialog1);
    setCaption(QStringLiteral("Imsift"));
    setClientSize(3480, 3180);
    setLeft(1065);
    setTop(1695);
    setIcon(mainWindowIcon());
    setBackColor(platform::bgrColor(kLightGrey));
    lblFileName.setBackColor(platform::bgrColor(kLightGrey));
    lblFileSize.setBackColor(platform::bgrColor(kLightGrey));
    // A long path loses folders from its middle, never the file's own name.
    lblFileName.setEllipsis(platform::LabelEllipsis::Path);
    // For screen readers: the labels and the status read as their texts, these say what each is.
    lblFileName.setAccessibleDescription(QStringLiteral("検索するファイル"));
    lblFileSize.setAccessibleDescription(QStringLiteral("ファイルのサイズ"));
    pnlExec.setAccessibleName(QStringLiteral("進行状況"));
    pnlMESG.setAccessibleDescription(QStringLiteral("状態"));

    OptSerch.add(&Frame1, QStringLiteral("FileHeader"), 180, 300, 1575, 255);
    OptSerch.add(&Frame1, QStringLiteral("InfoHearder"), 1860, 300, 1455, 255);
    OptSerch(0).setValue(true);
    // Off at start-up, so the plain methods stay what Start runs unless the user asks for more.
    validate.setChecked(false);
    // Off at start-up too, so Start shows each image in the viewer as it always has.
    view_list.setChecked(false);
    // Off at start-up too: the viewer stretches pictures to its picture area, as designed.
    keep_aspect.setChecked(false);

    // Esc stops a search here as it does in the viewer.
    stop.action()->setShortcut(QKeySequence(Qt::Key_Escape));

    // Top to bottom as the controls sit, so Tab never lands on Close before the method and Start.
    setTabOrder({&lblFileName, &lblFileSize, &pnlExec, &Frame1, &OptSerch(0), &OptSerch(1), &pnlMESG, &cmdGO,
                 &cmdCLOSE});
    connectHandlers();
    updateActions();
}

frmImsift::~frmImsift() {
    // The search's thread goes first: it reads the state and posts to this window. What it posted is
    // dropped with it, and with every search that ended but is not deleted yet.
    delete m_search;
}

void frmImsift::connectHandlers() {
    connect(&open, &platform::Menu::Click, this, &frmImsift::open_Click);
    connect(&stop, &platform::Menu::Click, this, &frmImsift::stop_Click);
    connect(&close_, &platform::Menu::Click, this, &frmImsift::close_Click);
    connect(&mode_file, &platform::Menu::Click, this, &frmImsift::mode_file_Click);
    connect(&mode_info, &platform::Menu::Click, this, &frmImsift::mode_info_Click);
    connect(&validate, &platform::Menu::Click, this, &frmImsift::validate_Click);
    connect(&view_list, &platform::Menu::Click, this, &frmImsift::view_list_Click);
    connect(&keep_aspect, &platform::Menu::Click, this, &frmImsift::keep_aspect_Click);
    connect(&mokuji, &platform::Menu::Click, this, &frmImsift::mokuji_Click);
    connect(&helponhelp, &platform::Menu::Click, this, &frmImsift::helponhelp_Click);
    connect(&about, &platform::Menu::Click, this, &frmImsift::about_Click);
    connect(&cmdGO, &platform::CommandButton::Click, this, &frmImsift::cmdGO_Click);
    // The method menu's marks follow the option buttons, however they are chosen.
    connect(&OptSerch, &platform::OptionArray::Click, this, [this](int) {
        updateActions();
        storeOptions();
    });
    connect(&cmdCLOSE, &platform::CommandButton::Click, this, &frmImsift::cmdCLOSE_Click);
}

void frmImsift::Load() {
    m_helpFile = mainwindow::helpFilePathFor(platform::ProgramDirectory());
    showMessage(QStringLiteral("ファイルを開いてください"));
    m_sourceTaken = false;
    updateActions();
    m_state.EndFlag.clear();
    Show(platform::ShowMode::Modeless);
    platform::DragAcceptFiles(hWnd(), true);
    // Taken once the window shows, so a refusal's message lands where the user sees it.
    if (m_startupSource) SelectSource(*std::exchange(m_startupSource, std::nullopt));
    focusNextStep();
    // Queued, so a drop is taken once the event that brought it has been handled.
    if (m_dropLoop == DropLoop::Run) {
        connect(this, &platform::Form::filesDropped, this, &frmImsift::takeDrops,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

void frmImsift::QueryUnload(bool& cancel) {
    (void)cancel;
    platform::DragAcceptFiles(hWnd(), false);
    endProgram();
}

void frmImsift::updateActions() {
    cmdGO.setEnabled(m_sourceTaken && !m_searching && !m_showingImage);
    open.setEnabled(!m_searching && !m_showingImage);
    stop.setEnabled(m_searching && !m_stopRequested);
    // The method and validation are for the next Start; only an image being shown holds them, as it
    // holds Start and Open.
    for (int i = 0; i < OptSerch.count(); ++i) OptSerch(i).setEnabled(!m_showingImage);
    mode_file.setEnabled(!m_showingImage);
    mode_info.setEnabled(!m_showingImage);
    mode_file.setChecked(OptSerch(0).Value());
    mode_info.setChecked(OptSerch(1).Value());
    validate.setEnabled(!m_showingImage);
    view_list.setEnabled(!m_showingImage);
    Frame1.setCaption(methodCaption(chosenValidation()));
}

void frmImsift::focusNextStep() {
    // Never Close: a Return pressed at once must not end the program.
    if (cmdGO.isEnabled()) {
        focusWithRing(&cmdGO);
    } else if (const int chosen = OptSerch.selectedIndex(); chosen >= 0 && OptSerch(chosen).isEnabled()) {
        focusWithRing(&OptSerch(chosen));
    }
}

void frmImsift::showMessage(const QString& text, const QString& path) {
    // While Start's search runs, its thread sets WorkPath; its own messages name their path.
    const QString workPath = m_search == nullptr ? platform::fromLocalPath(m_state.WorkPath) : QString();
    pnlMESG.setCaption(text, pathSpanIn(text, {path, platform::fromLocalPath(m_state.SourcePath), workPath}));
    emit messageShown(text);
}

void frmImsift::ShowBMP(const engine::FoundImage& image, std::function<void()> done) {
    // An image copied while the stop was on its way is not shown any more.
    if (!m_showBMP || m_stopRequested) {
        done();
        return;
    }
    // A modal box (the about box, a message) holds the picture, as it held the whole search when the
    // search ran inside the window's handlers: no viewer comes up over or beside it.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kModalRecheck, this, [this, image, done = std::move(done)]() mutable {
            ShowBMP(image, std::move(done));
        });
        return;
    }
    m_showingImage = true;
    updateActions();
    const QPointer<platform::Form> shown = m_showBMP(image);
    auto finish = [this, done = std::move(done)] {
        m_showingImage = false;
        updateActions();
        done();
    };
    if (shown && shown->isLoaded()) {
        connect(shown, &platform::Form::unloaded, this, std::move(finish), Qt::SingleShotConnection);
    } else {
        finish();
    }
}

void frmImsift::open_Click() {
    CMDialog1.setFlags(platform::kFlagHideReadOnly);
    CMDialog1.setFilter(kOpenFilter);
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("実行形式ファイルを開く"));
    // At the current source, however it came (the command line, a drop); else where the last Open was left.
    if (m_sourceTaken) {
        CMDialog1.setFileName(platform::fromLocalPath(m_state.SourcePath));
    } else if (CMDialog1.FileName().isEmpty() && !m_openPlace.folder.isEmpty()) {
        CMDialog1.setFileName(m_openPlace.folder + u'/');
    }
    CMDialog1.setFilterIndex(m_openPlace.filterIndex);
    try {
        CMDialog1.setAction(platform::DialogAction::Open);
    } catch (const platform::DialogCancelled&) {
        return;  // a cancel changes nothing and needs no words
    }
    m_openPlace = {QFileInfo(CMDialog1.FileName()).absolutePath(), CMDialog1.FilterIndex()};
    if (m_settings != nullptr) mainwindow::saveOpenDialogPlace(*m_settings, m_openPlace);
    SelectSource(platform::toLocalPath(CMDialog1.FileName()));
}

void frmImsift::stop_Click() {
    if (!m_searching || m_stopRequested) return;
    // The search sees the request at its next check; asked before the image shown (if any) goes, so
    // that the search does not go on to the next one.
    m_stopRequested = true;
    if (m_search) m_search->requestStop();
    updateActions();
    unloadOwnedForms();
}

void frmImsift::close_Click() { cmdCLOSE_Click(); }

void frmImsift::mode_file_Click() { OptSerch(0).setValue(true); }

void frmImsift::mode_info_Click() { OptSerch(1).setValue(true); }

engine::Validation frmImsift::chosenValidation() const {
    return validate.isChecked() ? engine::Validation::On : engine::Validation::Off;
}

void frmImsift::validate_Click() {
    validate.setChecked(!validate.isChecked());
    updateActions();
    storeOptions();
}

void frmImsift::keep_aspect_Click() {
    // For the next picture shown; one already up keeps how it was drawn.
    keep_aspect.setChecked(!keep_aspect.isChecked());
    storeOptions();
}

mainwindow::WindowOptions frmImsift::options() const {
    return {OptSerch(1).Value() ? engine::SearchMethod::InfoHeader : engine::SearchMethod::FileHeader,
            chosenValidation(), view_list.isChecked(), keep_aspect.isChecked()};
}

void frmImsift::useStoredOptions(std::unique_ptr<QSettings> settings) {
    m_settings.reset();
    if (settings == nullptr) return;
    const mainwindow::WindowOptions kept = mainwindow::loadOptions(*settings);
    OptSerch(kept.method == engine::SearchMethod::InfoHeader ? 1 : 0).setValue(true);
    validate.setChecked(kept.validation == engine::Validation::On);
    view_list.setChecked(kept.showList);
    keep_aspect.setChecked(kept.keepProportions);
    m_openPlace = mainwindow::loadOpenDialogPlace(*settings, kOpenFilterEntries);
    updateActions();
    // Taken only now, so that restoring them writes nothing back.
    m_settings = std::move(settings);
    emit optionsChanged();
}

void frmImsift::storeOptions() {
    if (m_settings != nullptr) {
        const std::optional<QString> failure = mainwindow::saveOptions(*m_settings, options());
        // Once: the options still work in this run, and a box at every click would only nag.
        if (failure && !m_toldOptionsNotKept) {
            m_toldOptionsNotKept = true;
            m_services.MsgBox(this,
                              QStringLiteral("オプションを保存できません: ") +
                                  QDir::toNativeSeparators(m_settings->fileName()) + QStringLiteral("\n(") +
                                  *failure + QStringLiteral(")\n次回の起動では元のオプションに戻ります。"),
                              caption(), platform::MsgBoxStyle::Exclamation);
        }
    }
    emit optionsChanged();
}

void frmImsift::view_list_Click() {
    view_list.setChecked(!view_list.isChecked());
    storeOptions();
}

void frmImsift::setShowGallery(ShowGallery showGallery) { m_showGallery = std::move(showGallery); }

void frmImsift::mokuji_Click() {
    m_services.WinHelpA(hWnd(), m_helpFile.c_str(), platform::HELP_CONTENTS, 0);
}

void frmImsift::helponhelp_Click() {
    m_services.WinHelpA(hWnd(), m_helpFile.c_str(), platform::HELP_HELPONHELP, 0);
}

void frmImsift::about_Click() { m_services.ShowAbout(*this); }

void frmImsift::cmdGO_Click() {
    // Start is greyed out while a search runs; this also refuses a click that was already queued.
    if (m_searching || !m_sourceTaken) return;
    m_stopRequested = false;
    // The method and validation are read here once; changing them during the search affects the next Start.
    const engine::SearchOptions options{
        OptSerch(0).Value() ? engine::SearchMethod::FileHeader : engine::SearchMethod::InfoHeader,
        chosenValidation(), std::nullopt};
    // While it runs, the focus rests on the status line, where no key does anything: Start is greyed
    // and Close would be next, so a stray Return between two pictures would end the program.
    pnlMESG.setFocus(Qt::OtherFocusReason);
    if (view_list.isChecked() && m_showGallery) {
        // The gallery runs its own search and shows it in its own window; this one stays as it was,
        // holding Start until that search ends.
        m_searching = true;
        updateActions();
        const QPointer<frmImsift> self(this);
        m_showGallery(options, [self] {
            if (self) self->searchEnded(nullptr);
        });
        return;
    }
    m_searching = true;
    updateActions();
    m_search = new mainwindow::WindowSearch(*this, options);
    const mainwindow::WindowSearch* search = m_search;
    connect(m_search, &mainwindow::WindowSearch::ended, this, [this, search] { searchEnded(search); });
    m_search->start();
}

void frmImsift::searchEnded(const mainwindow::WindowSearch* search) {
    if (search != nullptr) {
        // A search already abandoned (Close) was ended then.
        if (search != m_search) return;
        m_search->join();
        // Its own call is running: it goes once that has returned.
        std::exchange(m_search, nullptr)->deleteLater();
    }
    m_searching = false;
    updateActions();
    // Finished or stopped, the next Return starts again rather than ending the program.
    focusNextStep();
    emit searchFinished();
    if (m_dropLoop == DropLoop::Run) takeDrops();
}

void frmImsift::abandonSearch() {
    if (!m_search) return;
    m_search->requestStop();
    m_search->join();
    // What it posted still arrives, and may be running now (a Close from the viewer's handler).
    std::exchange(m_search, nullptr)->deleteLater();
    m_searching = false;
    updateActions();
    emit searchFinished();
}

void frmImsift::cmdCLOSE_Click() { endProgram(); }

void frmImsift::endProgram() {
    // The search must not go on behind the closed window, nor write the work file while it is deleted.
    m_stopRequested = true;
    abandonSearch();
    (void)m_services.WinHelpA(hWnd(), m_helpFile.c_str(), platform::HELP_QUIT, 0);
    engine::ClearWorkFile(m_state);
    m_state.EndFlag = "end";
    m_services.End(0);
}
