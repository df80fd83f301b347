// Top-level form: twip geometry, Load/QueryUnload/Unload life cycle, modal Show and file drops.
#include "platform/gui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "platform/gui/accessible_controls.h"
#include "platform/gui/drop_queue.h"
#include "platform/gui/form_look.h"
#include "platform/gui/twips.h"

namespace platform {
namespace {

std::map<HWND, Form*>& registry() {
    static std::map<HWND, Form*> forms;
    return forms;
}

// Handles are never reused, so a stale one names no form rather than the wrong one.
HWND nextHandle() {
    static std::uintptr_t counter = 0x10000;
    counter += 0x10;
    return reinterpret_cast<HWND>(counter);
}

std::vector<std::string> localFilesOf(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

}  // namespace

Form::Form(BorderStyle border) : QWidget(nullptr), m_handle(nextHandle()), m_border(border) {
    installAccessibleControls();
    registry()[m_handle] = this;
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    // Before anything takes a colour or a size from it, so no control ever sees the theme's.
    applyFormLook(*this);
    applyWindowFlags();
    setClientSize(toTwips(320), toTwips(240));
}

Form::~Form() {
    discardDropsFor(m_handle);
    registry().erase(m_handle);
}

void Form::setCaption(const QString& caption) { setWindowTitle(caption); }

QString Form::caption() const { return windowTitle(); }

void Form::setMinimizeButton(MinimizeButton button) {
    m_minimize = button;
    applyWindowFlags();
}

void Form::setBackColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    // Greyed captions stay readable on the form's own colour: the default grey for them all but
    // vanishes on a light grey form (what shows a control as held, not gone).
    const QColor greyed =
        QColor::fromRgbF(color.redF() * 0.55f, color.greenF() * 0.55f, color.blueF() * 0.55f);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        colours.setColor(QPalette::Disabled, role, greyed);
    }
    setPalette(colours);
    setAutoFillBackground(true);
    m_client->setAutoFillBackground(true);
}

void Form::setIcon(const QIcon& icon) { setWindowIcon(icon); }

void Form::setClientSize(int widthTwips, int heightTwips) {
    m_clientWidthTw = widthTwips;
    m_clientHeightTw = heightTwips;
    applySize();
}

int Form::Left() const { return toTwips(pos().x()); }

int Form::Top() const { return toTwips(pos().y()); }

int Form::Width() const { return m_clientWidthTw + kFrameWidthTwips; }

int Form::Height() const {
    return m_clientHeightTw + kFrameHeightTwips + (m_menuBar != nullptr ? kMenuBarHeightTwips : 0);
}

void Form::setLeft(int twips) { move(toPixels(twips), pos().y()); }

void Form::setTop(int twips) { move(pos().x(), toPixels(twips)); }

void Form::setWidth(int twips) { setClientSize(twips - kFrameWidthTwips, m_clientHeightTw); }

void Form::setHeight(int twips) {
    setClientSize(m_clientWidthTw,
                  twips - kFrameHeightTwips - (m_menuBar != nullptr ? kMenuBarHeightTwips : 0));
}

QMenuBar* Form::menuBar() {
    if (m_menuBar == nullptr) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        applySize();
    }
    return m_menuBar;
}

void Form::setTabOrder(std::initializer_list<QWidget*> order) {
    m_tabOrder.assign(order.begin(), order.end());
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i) {
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
    }
}

void Form::ensureLoaded() {
    if (m_loaded) return;
    // Marked first: Load itself usually shows the form, which must not run Load again.
    m_loaded = true;
    Load();
}

void Form::Show(ShowMode mode) {
    ensureLoaded();
    if (!m_loaded) return;  // Load unloaded the form again
    const Qt::WindowModality wanted = mode == ShowMode::Modal ? Qt::WindowModal : Qt::NonModal;
    if (windowModality() != wanted) {
        // Qt takes a new modality only while the window is hidden.
        if (isVisible()) hide();
        setWindowModality(wanted);
    }
    const bool firstShow = !isVisible();
    show();
    raise();
    activateWindow();
    if (firstShow) focusFirstInTabOrder();
}

void Form::setOwner(Form& owner) {
    // A parent widget makes the window transient for the owner, so the window manager keeps it above.
    setParent(&owner, windowFlags());
    if (owner.windowHandle() != nullptr) {
        create();
        windowHandle()->setTransientParent(owner.windowHandle());
    }
}

std::vector<QPointer<Form>> Form::ownedForms() const {
    std::vector<QPointer<Form>> owned;
    for (Form* form : findChildren<Form*>(Qt::FindDirectChildrenOnly)) {
        if (form->isLoaded()) owned.emplace_back(form);
    }
    return owned;
}

void Form::unloadOwnedForms() {
    // Guarded: unloading one may delete another.
    for (const QPointer<Form>& form : ownedForms()) {
        if (form && form->isLoaded()) form->Unload();
    }
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange && event->type() != QEvent::ActivationChange) return;
    // What a window manager does for transient windows, done here too so that no manager can leave a
    // shown owned window out of sight (a search waiting on a viewer nobody can find looks stuck).
    const bool minimised = isMinimized();
    const bool active = isActiveWindow() && QApplication::activeWindow() == this;
    for (const QPointer<Form>& form : ownedForms()) {
        if (!form) continue;
        if (minimised) {
            if (form->isVisible() && !form->isMinimized()) form->showMinimized();
        } else if (event->type() == QEvent::WindowStateChange || active) {
            if (form->isMinimized()) form->showNormal();
            if (form->isVisible()) form->raise();
        }
    }
}

void Form::Unload() {
    if (isVisible()) {
        m_unloading = true;
        close();
        m_unloading = false;
    }
    if (isVisible()) hide();
    finishUnload();
}

void Form::finishUnload() {
    const bool wasLoaded = m_loaded;
    m_loaded = false;
    // As an owned window does, the owner takes the activation back, whatever the window manager does.
    if (auto* owner = qobject_cast<Form*>(parentWidget()); owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
    if (wasLoaded) emit unloaded();
}

void Form::closeEvent(QCloseEvent* event) {
    if (!m_unloading) {
        bool cancel = false;
        QueryUnload(cancel);
        if (cancel) {
            event->ignore();
            return;
        }
    }
    event->accept();
    if (!m_unloading) finishUnload();
}

void Form::setAcceptsFileDrops(bool accept) {
    m_acceptsFileDrops = accept;
    setAcceptDrops(accept);
}

void Form::dragEnterEvent(QDragEnterEvent* event) {
    if (m_acceptsFileDrops && !localFilesOf(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Form::dragMoveEvent(QDragMoveEvent* event) {
    if (m_acceptsFileDrops && !localFilesOf(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Form::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = localFilesOf(event->mimeData());
    if (!m_acceptsFileDrops || paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    postDrop(m_handle, std::move(paths));
    emit filesDropped();
}

Form* Form::fromHandle(HWND handle) {
    const auto it = registry().find(handle);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<Form*> Form::allForms() {
    std::vector<Form*> forms;
    for (const auto& entry : registry()) forms.push_back(entry.second);
    return forms;
}

void Form::applyWindowFlags() {
    // Both border styles are plain fixed-size windows: a dialog-type window would lose its taskbar entry,
    // and the main window has a dialog border.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_border == BorderStyle::Sizable) {
        flags |= Qt::WindowMinMaxButtonsHint;
    } else {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
        if (m_minimize == MinimizeButton::Shown) flags |= Qt::WindowMinimizeButtonHint;
    }
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();  // setWindowFlags hides a visible window
}

void Form::applySize() {
    const int clientW = std::max(1, toPixels(m_clientWidthTw));
    const int clientH = std::max(1, toPixels(m_clientHeightTw));
    const int menuH = m_menuBar != nullptr ? kMenuBarHeightPx : 0;
    if (m_border == BorderStyle::Sizable) {
        resize(clientW, clientH + menuH);
        placeClientArea(clientW, clientH + menuH);
        return;
    }
    placeClientArea(clientW, clientH + menuH);
    setFixedSize(clientW, clientH + menuH);
}

void Form::placeClientArea(int widthPx, int heightPx) {
    const int menuH = m_menuBar != nullptr ? kMenuBarHeightPx : 0;
    if (m_menuBar != nullptr) m_menuBar->setGeometry(0, 0, widthPx, menuH);
    m_client->setGeometry(0, menuH, widthPx, std::max(1, heightPx - menuH));
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_border != BorderStyle::Sizable) return;
    // The user's size becomes the design size, so Width and Height keep telling the outer size.
    const int menuH = m_menuBar != nullptr ? kMenuBarHeightPx : 0;
    m_clientWidthTw = toTwips(event->size().width());
    m_clientHeightTw = toTwips(std::max(1, event->size().height() - menuH));
    placeClientArea(event->size().width(), event->size().height());
}

void Form::focusFirstInTabOrder() {
    for (const QPointer<QWidget>& w : m_tabOrder) {
        if (w && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            focusWithRing(w);
            return;
        }
    }
}

void Form::focusWithRing(QWidget* control) {
    if (control == nullptr) return;
    control->setFocus(Qt::TabFocusReason);
    // Styles draw the ring only once the window has seen a keyboard focus change; a focus given by code
    // would otherwise sit on a button without a mark.
    setAttribute(Qt::WA_KeyboardFocusChange, true);
    control->update();
}

QWidget* controlParent(QWidget* container) {
    if (auto* form = qobject_cast<Form*>(container)) return form->clientArea();
    return container;
}

}  // namespace platform
