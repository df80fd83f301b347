// saveImageFiles: one output folder, one SaveNames, one sync at the end, as imsift-scan --out does.
#include "frontend/save_many.h"

#include "engine/image_bytes.h"
#include "frontend/save_names.h"
#include "platform/new_file.h"

namespace frontend {

// The inner try catches a failed read, write or naming so that control still reaches the sync; the
// outer one catches a failure to open the folder or to sync. Exceptions other than FileError pass
// through to the caller.
SaveManyResult saveImageFiles(std::span<const SourcedImage> images, const std::string& folder,
                              const std::function<bool(std::int64_t saved)>& goOn) {
    SaveManyResult result;
    try {
        const platform::OutputFolder output =
            platform::OutputFolder::open(folder, platform::CreateFolder::Never);
        SaveNames names(output);
        platform::BinaryFile opened;
        const std::string* openedPath = nullptr;
        try {
            for (const SourcedImage& sourced : images) {
                platform::BinaryFile* source = sourced.source;
                if (source == nullptr) {
                    // Paths are compared by text, and only the last one opened is kept: sources A,
                    // A, B open two files, but A, B, A open three.
                    if (openedPath == nullptr || *openedPath != *sourced.sourcePath) {
                        opened = platform::BinaryFile::openForReading(*sourced.sourcePath);
                        // Set only once the open has succeeded; it borrows the caller's string.
                        openedPath = sourced.sourcePath;
                    }
                    source = &opened;
                }
                platform::NewFile file = platform::NewFile::create(output, output.path());
                engine::FileSink sink(file.file());
                engine::writeImage(*source, *sourced.image, sink);
                // Naming follows the complete write, so a throw from writeImage leaves savedPaths
                // and the count untouched.
                result.savedPaths.push_back(
                    names.save(file, *sourced.sourcePath, sourced.image->fileEnding()));
                ++result.saved;
                // An empty goOn never stops the run; false after the last image still sets
                // stopped.
                if (goOn && !goOn(result.saved)) {
                    result.stopped = true;
                    break;
                }
            }
        } catch (const platform::FileError& error) {
            result.failure = error;
        }
        // What was saved before a failure is kept, so it is made durable all the same.
        if (names.anySaved()) output.syncAll();
    } catch (const platform::FileError& error) {
        // A sync failure doesn't replace an earlier one.
        if (!result.failure) result.failure = error;
    }
    return result;
}

}  // namespace frontend
