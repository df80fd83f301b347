// A top-level window of the program, sized and placed in twips, with the life cycle the windows' code
// expects: Load runs once before the form is first shown, QueryUnload when the user closes it from the
// frame, and unloaded() once it goes, which is where the code that follows a modal showing runs.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "platform/gui/win32_types.h"

class QMenuBar;

namespace platform {

// Modal blocks input to the form's owner (setOwner) until the form is unloaded; Show returns at once
// either way, and what must follow the showing runs on unloaded(), so no window waits in a loop of its
// own.
enum class ShowMode { Modeless, Modal };
// Both fixed styles give a window that cannot be resized or maximized; the style is kept for the code
// that asks. Sizable windows (a gallery) take any size from the user, and their client area follows it.
enum class BorderStyle { FixedSingle, FixedDialog, Sizable };
enum class MinimizeButton { Hidden, Shown };

// Outer geometry (Left/Top/Width/Height, in twips) is the frame's: Width = client width + kFrameWidthTwips,
// Height = client height + kFrameHeightTwips (+ kMenuBarHeightTwips when the form has a menu bar).
// Controls go into clientArea() (a control constructed with the form as parent lands there).
class Form : public QWidget {
    Q_OBJECT

  public:
    explicit Form(BorderStyle border = BorderStyle::FixedSingle);
    ~Form() override;

    // Sets the caption shown in the title bar.
    void setCaption(const QString& caption);
    // Returns the caption.
    QString caption() const;
    // Chooses whether the title bar offers a minimize button (there is never a maximize button).
    void setMinimizeButton(MinimizeButton button);
    // Fills the client area (and the controls that inherit it) with the colour.
    void setBackColor(const QColor& color);
    // Sets the icon shown by the window manager.
    void setIcon(const QIcon& icon);

    // Sets the design size: the client area, without frame, caption or menu bar.
    void setClientSize(int widthTwips, int heightTwips);
    // Returns the client area's width in twips.
    int clientWidth() const { return m_clientWidthTw; }
    // Returns the client area's height in twips.
    int clientHeight() const { return m_clientHeightTw; }

    // Returns the outer frame's left edge on screen, in twips.
    int Left() const;
    // Returns the outer frame's top edge on screen, in twips.
    int Top() const;
    // Returns the outer width in twips (client + frame allowance).
    int Width() const;
    // Returns the outer height in twips (client + caption/frame allowance + menu bar).
    int Height() const;
    // Moves the outer frame's left edge.
    void setLeft(int twips);
    // Moves the outer frame's top edge.
    void setTop(int twips);
    // Sets the outer width; the client area takes what is left after the frame allowance (never below 1 px).
    void setWidth(int twips);
    // Sets the outer height; the client area takes what is left after caption, frame and menu bar.
    void setHeight(int twips);

    // Returns the widget that holds the controls; (0, 0) is the client area's top-left corner.
    QWidget* clientArea() const { return m_client; }
    // Returns the form's menu bar, creating it (and adding its height to the outer Height) on first use.
    QMenuBar* menuBar();
    // Tells whether the form has a menu bar.
    bool hasMenuBar() const { return m_menuBar != nullptr; }

    using QWidget::setTabOrder;
    // Sets the keyboard order of the controls; on Show the first enabled control that takes focus gets it.
    void setTabOrder(std::initializer_list<QWidget*> order);
    // Gives the control the keyboard focus with its focus ring drawn, as Tab would: the user sees at once
    // what Return or Space will press.
    void focusWithRing(QWidget* control);

    // Runs Load once if the form is not loaded yet (Show does this itself).
    void ensureLoaded();
    // Tells whether Load has run and the form has not been unloaded since.
    bool isLoaded() const { return m_loaded; }
    // Shows the form and returns at once; Modal holds the owner until the form is unloaded (see ShowMode).
    void Show(ShowMode mode = ShowMode::Modeless);
    // Hides the form, releases its owner from a modal showing and marks it unloaded (the next Show runs
    // Load again).
    void Unload();
    // Makes the form an owned window of `owner`: transient for it, so it stays above the owner; it is
    // minimised and restored with the owner, brought back above it whenever the owner is activated,
    // hands the activation back to it when unloaded, and goes with owner.unloadOwnedForms(). Set before
    // the form is shown.
    void setOwner(Form& owner);
    // Unloads every loaded form this one owns.
    void unloadOwnedForms();

    // Returns the handle naming this form in the drop and help calls.
    HWND hWnd() const { return m_handle; }

    // Makes the form take file drops from a file manager (or stops it); see drop_queue.h.
    void setAcceptsFileDrops(bool accept);
    // Tells whether the form takes file drops.
    bool acceptsFileDrops() const { return m_acceptsFileDrops; }

    // Returns the live form with this handle, or nullptr.
    static Form* fromHandle(HWND handle);
    // Returns every live form (for ending the program).
    static std::vector<Form*> allForms();

  signals:
    // Emitted once each time the form is unloaded.
    void unloaded();
    // Emitted after a drop on the form has been posted to the layer's queue (see drop_queue.h).
    void filesDropped();

  protected:
    // The form's start-up code; runs once per load, before the form is first shown.
    virtual void Load() {}
    // Runs when the user closes the form from its frame; setting cancel keeps it open.
    virtual void QueryUnload(bool& cancel) { (void)cancel; }

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void applyWindowFlags();
    void applySize();
    void placeClientArea(int widthPx, int heightPx);
    void focusFirstInTabOrder();
    void finishUnload();
    // The loaded forms this one owns.
    std::vector<QPointer<Form>> ownedForms() const;

    HWND m_handle = nullptr;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    BorderStyle m_border;
    MinimizeButton m_minimize = MinimizeButton::Hidden;
    int m_clientWidthTw = 0;
    int m_clientHeightTw = 0;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_acceptsFileDrops = false;
    std::vector<QPointer<QWidget>> m_tabOrder;
};

// Returns the widget a control should be placed in: a form's client area, or the container itself.
QWidget* controlParent(QWidget* container);

}  // namespace platform
