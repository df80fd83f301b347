// fromLocalPath and toLocalPath, through QFile's encoding of file names.
#include "platform/gui/local_path.h"

#include <QFile>

namespace platform {

QString fromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string toLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace platform
