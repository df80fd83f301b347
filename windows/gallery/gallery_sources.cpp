// SourceWalk: the operands in turn, each folder through the same walk imsift-scan -r takes.
#include "windows/gallery/gallery_sources.h"

#include "platform/file_services.h"
#include "platform/source_file.h"

namespace gallery {

// Turns a list of paths into a stream of opened files. next() keeps its place in m_next and, while
// inside a folder, in m_walk, so each call resumes where the last one returned. A FileError from
// opening a file travels inside the returned source, so one unreadable file doesn't end the walk.
// walkedBytes goes over its operands on its own and shares no state with a walk.
SourceWalk::SourceWalk(std::vector<std::string> operands) : m_operands(std::move(operands)) {}

SourceWalk::~SourceWalk() = default;

std::optional<WalkedSource> SourceWalk::next() {
    for (;;) {
        if (m_walk) {
            std::optional<platform::WalkEntry> entry = m_walk->next();
            if (!entry) {
                // A finished folder yields no source itself: the loop goes on to the next operand,
                // so an empty folder doesn't end the walk early.
                m_walk.reset();
                continue;
            }
            // An entry that already carries an error is passed on unopened, with length 0.
            WalkedSource source{entry->path, {}, 0, entry->error};
            if (!source.error) {
                try {
                    platform::SourceFile opened = platform::openWalkedFile(*entry);
                    source.file = std::move(opened.file);
                    source.length = opened.length;
                } catch (const platform::FileError& error) {
                    source.error = error;
                }
            }
            return source;
        }
        if (m_next >= m_operands.size()) return std::nullopt;
        // m_next moves on before the operand is tried, so one that fails is returned once with its
        // error and not tried again.
        const std::string& operand = m_operands[m_next++];
        if (platform::isDirectory(operand)) {
            m_walk =
                std::make_unique<platform::FolderWalk>(operand, std::string(), platform::WalkOpening::Files);
            continue;
        }
        WalkedSource source{operand, {}, 0, std::nullopt};
        try {
            platform::SourceFile opened = platform::openSource(operand);
            source.file = std::move(opened.file);
            source.length = opened.length;
        } catch (const platform::FileError& error) {
            source.error = error;
        }
        return source;
    }
}

// A path listed twice counts twice, just as next() hands it on twice.
std::int64_t walkedBytes(const std::vector<std::string>& operands) {
    std::int64_t total = 0;
    for (const std::string& operand : operands) {
        if (!platform::isDirectory(operand)) {
            try {
                total += platform::fileLength(operand);
            } catch (const platform::FileError&) {
                // Told when the walk reaches it.
            }
            continue;
        }
        platform::FolderWalk walk(operand, std::string(), platform::WalkOpening::SizesOnly);
        while (std::optional<platform::WalkEntry> entry = walk.next()) total += entry->size;
    }
    return total;
}

}  // namespace gallery
