// sharePictures: a folder of its own for each copy or drag, one save of them all into it.
#include "windows/viewer/shared_pictures.h"

#include <atomic>
#include <string>

#include "engine/image_bytes.h"
#include "platform/gui/local_path.h"
#include "platform/new_file.h"
#include "platform/stale_work_folders.h"
#include "platform/work_directory.h"

namespace viewer {

std::vector<platform::PictureFile> sharePictures(std::span<const frontend::SourcedImage> images) {
    // One counter for the whole run: the gallery and every viewer share the work folder.
    static std::atomic<int> shared{0};
    const std::string folder =
        platform::workDirectory() + "/" + platform::kSharedFolderPrefix + std::to_string(++shared);
    (void)platform::OutputFolder::open(folder, platform::CreateFolder::IfMissing);
    const frontend::SaveManyResult result = frontend::saveImageFiles(images, folder, {});
    if (result.failure) throw *result.failure;
    std::vector<platform::PictureFile> files;
    for (const std::string& path : result.savedPaths) files.push_back({platform::fromLocalPath(path), {}});
    if (images.size() == 1 && files.size() == 1) {
        const frontend::SourcedImage& one = images.front();
        platform::BinaryFile opened;
        if (one.source == nullptr) opened = platform::BinaryFile::openForReading(*one.sourcePath);
        const std::vector<std::uint8_t> bytes =
            engine::imageBytes(one.source != nullptr ? *one.source : opened, *one.image);
        files.front().bytes =
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    return files;
}

}  // namespace viewer
