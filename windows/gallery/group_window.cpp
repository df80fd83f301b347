// GroupWindow: the members decoded once, at their true size, in a strip that scrolls when it is long.
#include "windows/gallery/group_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/image_bytes.h"
#include "platform/gui/twips.h"
#include "platform/picture/checkerboard.h"
#include "platform/picture/picture.h"
#include "resources/icons.h"
#include "windows/viewer/picture_description.h"
#include "windows/viewer/resource_words.h"

namespace gallery {
namespace {

// Members of more pixels than this are not decoded here: no icon has them.
constexpr std::int64_t kLargestMemberPixels = std::int64_t{1024} * 1024;
// The window's first size keeps to this; a longer strip scrolls.
constexpr int kWidestStripPx = 1200;
// In buildControls' width sum it also counts once at the left edge, so n cells take n + 1 gaps.
constexpr int kSpacingPx = 16;

// The member's picture at its true size over the checkerboard, or a null pixmap and why not.
QPixmap memberPicture(platform::BinaryFile& source, const engine::FoundImage& member, QString& why) {
    // Both factors are 64 bits wide before the abs and the product, so large sizes don't overflow
    // an int. The height can be negative, so its magnitude counts. 1024 x 1024 is exactly the
    // limit and is still decoded; 1025 x 1024 is not.
    if (std::int64_t{member.width} * std::abs(std::int64_t{member.height}) > kLargestMemberPixels) {
        why = QStringLiteral("大きすぎます");
        return {};
    }
    QImage picture;
    try {
        const std::vector<std::uint8_t> bytes = engine::imageBytes(source, member);
        picture = platform::loadPicture(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<qsizetype>(bytes.size())))
                      .image;
    } catch (const platform::FileError&) {
        // A failed read becomes a null picture, so it gets the same words below as bytes that
        // don't decode.
        picture = {};
    }
    if (picture.isNull()) {
        why = QStringLiteral("表示できません");
        return {};
    }
    // This format has no alpha channel: the checkerboard is filled in first and stays visible
    // wherever the picture drawn over it is transparent.
    QImage shown(picture.size(), QImage::Format_RGB32);
    QPainter painter(&shown);
    painter.fillRect(shown.rect(), platform::checkerboardBrush());
    painter.drawImage(0, 0, picture);
    // The painter must let go of the image before the pixmap is made from it.
    painter.end();
    return QPixmap::fromImage(shown);
}

// A PNG member 32 wide and -32 high with 8 bits reads "32 x 32, 8 bit, PNG": the sign of the
// height is dropped here too.
QString memberWords(const engine::FoundImage& member) {
    QString words = QStringLiteral("%1 x %2, %3 bit")
                        .arg(member.width)
                        .arg(std::abs(static_cast<qint64>(member.height)))
                        .arg(member.bitCount);
    if (member.kind == engine::ImageKind::Png) words += QStringLiteral(", PNG");
    return words;
}

}  // namespace

GroupWindow::GroupWindow(viewer::SaveNumbering numbering, const engine::FoundImage& group,
                         std::vector<const engine::FoundImage*> members, platform::BinaryFile& source,
                         viewer::ViewerSetup setup)
    : platform::Form(platform::BorderStyle::Sizable),
      CMDialog1(this),
      m_numbering(numbering),
      m_group(group),
      m_members(std::move(members)),
      m_source(source),
      m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("groupWindow"));
    // The parameter was moved into m_setup, so from here on only m_setup may be used.
    m_setup.services.serve(CMDialog1);
    const QString kind = QString::fromUtf8(engine::kindRow(group.kind).caption);
    const QString name =
        group.resource ? viewer::resourceWords(*group.resource) : kind + viewer::pictureTitle(group);
    setCaption(name + QStringLiteral(" - %1 サイズ").arg(group.members));
    setIcon(mainWindowIcon());
    buildControls();
}

GroupWindow::~GroupWindow() = default;

// Called once, at the end of the constructor, as it needs m_members and m_source in place. Each
// member adds one label to m_pictures and one to m_captions, even when it is null, so an index
// into m_members fits both lists.
void GroupWindow::buildControls() {
    QWidget* client = clientArea();
    auto* layout = new QVBoxLayout(client);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setSpacing(kSpacingPx);
    int stripWidth = kSpacingPx;
    int stripHeight = 0;
    for (const engine::FoundImage* member : m_members) {
        auto* cell = new QVBoxLayout;
        auto* picture = new QLabel(strip);
        auto* caption = new QLabel(strip);
        picture->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // These words stand for a null member. memberPicture replaces them whenever it returns a
        // null pixmap, so the label gives the right reason in either case.
        QString why = QStringLiteral("見つかりません");
        const QPixmap pixmap = member != nullptr ? memberPicture(m_source, *member, why) : QPixmap();
        if (pixmap.isNull()) {
            picture->setText(why);
        } else {
            picture->setPixmap(pixmap);
        }
        caption->setText(member != nullptr ? memberWords(*member) : QString());
        cell->addWidget(picture, 1);
        cell->addWidget(caption);
        row->addLayout(cell);
        m_pictures.push_back(picture);
        m_captions.push_back(caption);
        // Each cell is as wide as the wider of its picture and its words. Three cells of 48 pixels
        // make 16 + 3 * (48 + 16) = 208.
        stripWidth += std::max(picture->sizeHint().width(), caption->sizeHint().width()) + kSpacingPx;
        stripHeight = std::max(stripHeight, picture->sizeHint().height() + caption->sizeHint().height());
    }
    auto* scroll = new QScrollArea(client);
    // The strip was made without a parent, and the scroll area takes ownership of it here. Its
    // layout has to be set before this call, or the strip would not show.
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("保存(&S)..."), client);
    m_save->setObjectName(QStringLiteral("save"));
    m_close = new QPushButton(QStringLiteral("閉じる(&C)"), client);
    m_close->setObjectName(QStringLiteral("close"));
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &GroupWindow::save_Click);
    connect(m_close, &QPushButton::clicked, this, [this] { Unload(); });

    // The strip whole where it fits, with room for the frame of the scroll area and the buttons.
    const int width = std::clamp(stripWidth + 40, 320, kWidestStripPx);
    // The width above turns a strip of 208 into 248, raised to 320, and one of 1300 into 1340, cut
    // to 1200 so that it scrolls. The height has no upper limit. m_save must exist by now, as its
    // size hint is part of the sum.
    const int height = stripHeight + 2 * kSpacingPx + m_save->sizeHint().height() + 60;
    // The client size is given in twips, so the pixel sums are converted first.
    setClientSize(platform::toTwips(width), platform::toTwips(height));
    setMinimumSize(240, 160);
}

GroupWindow* GroupWindow::showOf(platform::Form& owner, viewer::SaveNumbering numbering,
                                 const engine::FoundImage& group,
                                 std::vector<const engine::FoundImage*> members, platform::BinaryFile& source,
                                 int left, int top, viewer::ViewerSetup setup) {
    auto* window = new GroupWindow(numbering, group, std::move(members), source, std::move(setup));
    window->setOwner(owner);
    // Deletion waits for the event loop, because Unload is called from the window's own handlers,
    // such as save_Click, which must return before the object goes. A caller that keeps the
    // returned pointer must expect it to end this way.
    connect(window, &platform::Form::unloaded, window, &QObject::deleteLater);
    window->setLeft(left);
    window->setTop(top);
    window->Show(platform::ShowMode::Modeless);
    return window;
}

void GroupWindow::save_Click() {
    // Without a session from the setup, m_ownSaves serves, and what it holds lasts only as long as
    // this window.
    viewer::SaveSession& saves = m_setup.saves != nullptr ? *m_setup.saves : m_ownSaves;
    // A failure leaves the window open, so the user can choose another name.
    if (viewer::saveFromWindow(this, caption(), m_setup.services, CMDialog1, m_numbering, m_group, m_source,
                               saves))
        Unload();
}

// Escape closes the window without saving and is not passed on; other keys go to the base form.
void GroupWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Unload();
        return;
    }
    platform::Form::keyPressEvent(event);
}

}  // namespace gallery
