// frmBMP: its design layout, Load, the two buttons and ShowBMP.
#include "windows/viewer/frm_bmp.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/found_image.h"
#include "engine/work_file.h"
#include "platform/gui/bgr_color.h"
#include "platform/gui/command_button.h"
#include "platform/gui/image.h"
#include "platform/gui/key_guard.h"
#include "platform/gui/local_path.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/screen_area.h"
#include "platform/gui/twips.h"
#include "platform/japanese_reason.h"
#include "platform/picture/decode_limit.h"
#include "platform/picture/picture.h"
#include "platform/work_directory.h"
#include "windows/viewer/picture_description.h"
#include "windows/viewer/save_image.h"
#include "windows/viewer/shared_pictures.h"
#include "windows/viewer/viewer_layout.h"

frmBMP::frmBMP(viewer::SaveNumbering numbering, const engine::FoundImage& image, platform::BinaryFile& source,
               viewer::ViewerSetup setup)
    : platform::Form(platform::BorderStyle::FixedSingle),
      imgBMP(new platform::Image(this, 0, 0, 3195, 2235, platform::Stretch::On)),
      // Made after imgBMP, so the buttons lie over the lower part of the picture.
      cmdSAVE(new platform::CommandButton(this, QStringLiteral("&Save"), 60, 1800, 1215, 435)),
      cmdCLOSE(new platform::CommandButton(this, QStringLiteral("&Close"), 1860, 1800, 1275, 435)),
      CMDialog1(this),
      m_numbering(numbering),
      m_image(image),
      m_source(source),
      m_setup(std::move(setup)) {
    if (m_setup.saves == nullptr) m_setup.saves = &m_ownSaves;
    m_setup.services.serve(CMDialog1);
    setObjectName(QStringLiteral("frmBMP"));
    imgBMP->setObjectName(QStringLiteral("imgBMP"));
    imgBMP->setAccessibleName(QStringLiteral("画像"));
    cmdSAVE->setObjectName(QStringLiteral("cmdSAVE"));
    cmdCLOSE->setObjectName(QStringLiteral("cmdCLOSE"));

    setCaption(QStringLiteral("抽出したBMP"));
    setMinimizeButton(platform::MinimizeButton::Hidden);
    setBackColor(platform::bgrColor(0x00C0C0C0));
    if (!m_setup.options.icon.isNull()) setIcon(m_setup.options.icon);
    setClientSize(3480, 2280);
    setLeft(1065);
    setTop(2640);
    // Close has the focus first, so a stray Enter or Space never saves.
    setTabOrder({cmdCLOSE, cmdSAVE});

    cmdSAVE->onClick([this] { cmdSAVE_Click(); });
    cmdCLOSE->onClick([this] { cmdCLOSE_Click(); });

    // Ctrl+C anywhere in the window, and the picture's context menu, copy it as the gallery does.
    auto* copy = new QAction(QStringLiteral("コピー(&C)"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    addAction(copy);
    imgBMP->addAction(copy);
    imgBMP->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &frmBMP::copy_Click);
}

frmBMP::~frmBMP() = default;

namespace {

// What the window system's real frame adds to the allowance the layout counts in the outer size.
viewer::Extent frameBeyondAllowance(const platform::FrameExtents& frame) {
    return {std::max(0, frame.left + frame.right - platform::kFrameWidthTwips),
            std::max(0, frame.top + frame.bottom - platform::kFrameHeightTwips)};
}

}  // namespace

platform::FrameExtents frmBMP::expectedFrame() const {
    // Not framed yet, the viewer will get the frame its owner has: same program, same window manager.
    if (!isVisible() && parentWidget() != nullptr && parentWidget()->isVisible()) {
        return m_setup.services.frameOf(parentWidget());
    }
    return m_setup.services.frameOf(this);
}

void frmBMP::Load() {
    const platform::ScreenArea screen = m_setup.services.availableScreenArea(this);
    // The title bar counts too: a window whose real frame runs past the screen loses its title bar.
    const viewer::Extent beyond = frameBeyondAllowance(expectedFrame());
    const viewer::ViewerLayout layout = viewer::viewerLayout(
        m_image.header, {Width(), Height()}, {imgBMP->Width(), imgBMP->Height()},
        {std::max(0, screen.width - beyond.width), std::max(0, screen.height - beyond.height)});
    setWidth(layout.window.width);
    imgBMP->setWidth(layout.image.width);
    setHeight(layout.window.height);
    imgBMP->setHeight(layout.image.height);
    // Read through the held work folder, never by a path another user could redirect. A work file
    // that cannot be read or decoded gives a null picture, which leaves imgBMP empty. A picture too
    // large for the decoding bound is not even read: the work file of one is as large.
    QImage picture;
    bool tooLarge = !platform::fitsDecodeLimit(m_image.width, std::abs(std::int64_t{m_image.height}));
    try {
        if (!tooLarge) {
            const std::vector<std::uint8_t> bytes = platform::readInWorkDirectory(engine::kWorkFileName);
            platform::LoadedPicture loaded = platform::loadPicture(QByteArray(
                reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
            tooLarge = loaded.status == platform::PictureStatus::TooLarge;
            picture = std::move(loaded.image);
        }
    } catch (const platform::FileError&) {
    }
    imgBMP->setPicture(picture);
    if (m_setup.options.fit == viewer::PictureFit::Proportional && !picture.isNull()) {
        // The window and its controls keep the designed sizes; only the drawing keeps the proportions,
        // in the part of imgBMP that is on the window and above the buttons.
        const viewer::Extent area{
            std::min(platform::toPixels(imgBMP->Width()), platform::toPixels(clientWidth())),
            platform::toPixels(layout.buttonTop) - viewer::kGapAboveButtonsPx};
        m_zoomArea = area;
        m_pictureSize = {picture.width(), picture.height()};
        showAtScale(std::nullopt);
    }
    // Told without changing the layout: in the picture's tooltip and to screen readers.
    const QString description =
        tooLarge ? QStringLiteral("大きすぎて表示できません\n") + viewer::pictureDescription(m_image)
                 : viewer::pictureDescription(m_image);
    imgBMP->setToolTip(description);
    imgBMP->setAccessibleDescription(description);
    cmdSAVE->setTop(layout.buttonTop);
    cmdCLOSE->setTop(layout.buttonTop);
}

void frmBMP::cmdSAVE_Click() {
    // A failure leaves the viewer open, so the user can choose another name and press Save again.
    if (viewer::saveFromWindow(this, caption(), m_setup.services, CMDialog1, m_numbering, m_image, m_source,
                               *m_setup.saves))
        Unload();
}

void frmBMP::cmdCLOSE_Click() { Unload(); }

void frmBMP::copy_Click() {
    const frontend::SourcedImage image{&m_source, &m_numbering.sourcePath, &m_image};
    try {
        QGuiApplication::clipboard()->setMimeData(
            platform::pictureMimeData(viewer::sharePictures({&image, 1})).release());
    } catch (const platform::FileError& error) {
        m_setup.services.MsgBox(this,
                                QStringLiteral("画像をコピーできません: ") +
                                    platform::fromLocalPath(error.path()) + QStringLiteral(" (") +
                                    QString::fromStdString(platform::japaneseReason(error)) + u')',
                                caption(), platform::MsgBoxStyle::Exclamation);
    }
}

void frmBMP::showAtScale(std::optional<double> scale) {
    if (m_pictureSize.width <= 0 || m_pictureSize.height <= 0) return;
    viewer::PixelRect at = viewer::proportionalPicture(m_zoomArea, m_pictureSize);
    if (scale) {
        // Centred on the picture area; what runs past it is cut off at imgBMP's edges.
        const int width = std::max(1, static_cast<int>(std::lround(m_pictureSize.width * *scale)));
        const int height = std::max(1, static_cast<int>(std::lround(m_pictureSize.height * *scale)));
        at = {(m_zoomArea.width - width) / 2, (m_zoomArea.height - height) / 2, width, height};
    }
    imgBMP->setPictureArea(platform::toTwips(at.left), platform::toTwips(at.top), platform::toTwips(at.width),
                           platform::toTwips(at.height));
}

double frmBMP::shownScale() const {
    if (m_pictureSize.width <= 0) return 0.0;
    return static_cast<double>(imgBMP->pictureRect().width()) / m_pictureSize.width;
}

bool frmBMP::zoom(ZoomStep step) {
    if (m_setup.options.fit != viewer::PictureFit::Proportional || m_pictureSize.width <= 0) return false;
    // Powers of two, so every pixel stays a square of whole pixels when enlarged.
    const double now = shownScale();
    switch (step) {
        case ZoomStep::In:
            showAtScale(std::min(kLargestZoom, std::exp2(std::floor(std::log2(now) + 1e-9) + 1)));
            break;
        case ZoomStep::Out:
            showAtScale(std::max(kSmallestZoom, std::exp2(std::ceil(std::log2(now) - 1e-9) - 1)));
            break;
        case ZoomStep::TrueSize:
            showAtScale(1.0);
            break;
        case ZoomStep::Fit:
            showAtScale(std::nullopt);
            break;
    }
    return true;
}

void frmBMP::wheelEvent(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    if (turn != 0 && zoom(turn > 0 ? ZoomStep::In : ZoomStep::Out)) {
        event->accept();
        return;
    }
    platform::Form::wheelEvent(event);
}

void frmBMP::keyPressEvent(QKeyEvent* event) {
    // With proportions kept: + and - zoom, 1 shows the picture at its true size, 0 fits it again.
    const auto plain = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (plain == Qt::NoModifier) {
        std::optional<ZoomStep> step;
        switch (event->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                step = ZoomStep::In;
                break;
            case Qt::Key_Minus:
                step = ZoomStep::Out;
                break;
            case Qt::Key_1:
                step = ZoomStep::TrueSize;
                break;
            case Qt::Key_0:
                step = ZoomStep::Fit;
                break;
            default:
                break;
        }
        if (step && zoom(*step)) {
            event->accept();
            return;
        }
    }
    // The buttons pass Esc on to their window.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        platform::Form::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_stopSearch) m_stopSearch();
    if (isLoaded()) Unload();
    platform::swallowKeyUntilReleased(Qt::Key_Escape);
}

void frmBMP::placeAndTell(int left, int top) {
    setTop(top);
    setLeft(left);
    keepOnScreen();
    // Once framed, the window system tells the real frame; a frame taller than the owner's moves it
    // again, so the title bar stays on the screen.
    QMetaObject::invokeMethod(
        this, [this] { keepOnScreen(); }, Qt::QueuedConnection);
    if (const std::function<void(platform::Form&)> shown = m_setup.services.formShown) {
        QMetaObject::invokeMethod(
            this, [shown, this] { shown(*this); }, Qt::QueuedConnection);
    }
}

frmBMP* frmBMP::ShowBMP(platform::Form& owner, viewer::SaveNumbering numbering,
                        const engine::FoundImage& image, platform::BinaryFile& source,
                        std::function<void()> stopSearch, viewer::ViewerSetup setup) {
    auto* viewer = new frmBMP(numbering, image, source, std::move(setup));
    viewer->m_stopSearch = std::move(stopSearch);
    viewer->setOwner(owner);
    connect(viewer, &platform::Form::unloaded, viewer, &QObject::deleteLater);
    // Reaching the viewer loads it, so it is placed after Load has sized it.
    viewer->ensureLoaded();
    viewer->placeAndTell(owner.Left(), owner.Top());
    viewer->Show(platform::ShowMode::Modeless);
    return viewer;
}

frmBMP* frmBMP::showOneOfMany(platform::Form& owner, viewer::SaveNumbering numbering,
                              const engine::FoundImage& image, platform::BinaryFile& source, int left,
                              int top, std::function<void()> stopSearch, viewer::ViewerSetup setup) {
    auto* viewer = new frmBMP(numbering, image, source, std::move(setup));
    viewer->m_stopSearch = std::move(stopSearch);
    viewer->setOwner(owner);
    connect(viewer, &platform::Form::unloaded, viewer, &QObject::deleteLater);
    viewer->ensureLoaded();
    viewer->setCaption(viewer->caption() + viewer::pictureTitle(image));
    viewer->placeAndTell(left, top);
    viewer->Show(platform::ShowMode::Modeless);
    return viewer;
}

void frmBMP::keepOnScreen() {
    // Moved back only as far as needed, so the title bar, Save and Close are never off the screen's
    // edge; Left and Top are the frame's corner.
    const platform::ScreenArea screen = m_setup.services.availableScreenArea(this);
    if (screen.width <= 0 || screen.height <= 0) return;
    const viewer::Extent beyond = frameBeyondAllowance(expectedFrame());
    const int outerWidth = Width() + beyond.width;
    const int outerHeight = Height() + beyond.height;
    setLeft(std::max(screen.left, std::min(Left(), screen.left + screen.width - outerWidth)));
    setTop(std::max(screen.top, std::min(Top(), screen.top + screen.height - outerHeight)));
}
