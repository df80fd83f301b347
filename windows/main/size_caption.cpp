// sizeCaption over the text services' "###,###,###" pattern.
#include "windows/main/size_caption.h"

#include "platform/text_format.h"

namespace mainwindow {

QString sizeCaption(std::int64_t length) {
    return QStringLiteral("(") + QString::fromStdString(platform::formatNumber(length, "###,###,###")) +
           QStringLiteral("Bytes)");
}

}  // namespace mainwindow
