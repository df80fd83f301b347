// fileLength, isDirectory, canCreateFilesIn, deleteFile and the safe copyFile, over POSIX calls and
// NewFile.
#include "platform/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/binary_file.h"
#include "platform/new_file.h"
#include "platform/path_names.h"

namespace platform {
// Answers questions about paths with stat and access calls, and builds whole files through a
// temporary one. copyFile only supplies the callback that moves the bytes; writeWholeFile owns the
// sequence of filling, syncing, naming and syncing the folder, and that order must hold. Failures
// found here are thrown as FileError, while the yes-or-no checks return false and whyNotWritable
// returns an error number. No state is kept between calls.
std::int64_t fileLength(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw systemError(FileOp::Length, path, errno);
    if (S_ISDIR(st.st_mode)) throw systemError(FileOp::Length, path, EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileError(FileOp::Length, path, "Not a regular file");
    return static_cast<std::int64_t>(st.st_size);
}

bool canCreateFilesIn(const std::string& path) {
    // By the effective user, as opening a new file there would be judged.
    return isDirectory(path) && ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// stat follows links, so a link to a folder counts as one; a failed stat gives false, whatever its
// cause.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) throw systemError(FileOp::Delete, path, errno);
}

void copyFile(const std::string& from, const std::string& to, Overwrite overwrite) {
    if (isDirectory(to)) throw systemError(FileOp::Copy, to, EISDIR);
    // Refuses early, before any copying; the name can still be taken meanwhile, so linkAs decides
    // in the end.
    if (overwrite == Overwrite::Never && ::access(to.c_str(), F_OK) == 0) {
        throw systemError(FileOp::Copy, to, EEXIST);
    }
    BinaryFile source = BinaryFile::openForReading(from);
    writeWholeFile(to, overwrite, [&source](BinaryFile& target) {
        std::vector<std::uint8_t> buffer(1 << 16);
        // Positions start at 1: with full reads, 70000 bytes go as 65536 at 1 and 4464 at 65537,
        // and the empty read at 70001 ends the loop.
        for (Position pos = 1;;) {
            const std::size_t got = source.readAt(pos, buffer);
            if (got == 0) break;
            target.writeAt(pos, std::span(buffer).first(got));
            pos += static_cast<Position>(got);
        }
    });
}

void writeWholeFile(const std::string& to, Overwrite overwrite,
                    const std::function<void(BinaryFile&)>& fill) {
    if (isDirectory(to)) throw systemError(FileOp::Copy, to, EISDIR);
    const OutputFolder folder = [&] {
        try {
            return OutputFolder::open(folderOf(to), CreateFolder::Never);
        } catch (const FileError& error) {
            throw FileError(FileOp::Copy, to, error.reason());
        }
    }();
    // Unnamed (or under a short name) until complete, so a target of any length can be written.
    NewFile temp = NewFile::create(folder, to);
    fill(temp.file());
    // Flushed before it is named, or a crash could leave the target's name on missing data.
    temp.sync();
    try {
        if (overwrite == Overwrite::Replace) {
            temp.replace(fileNameOf(to));
        } else if (temp.linkAs(fileNameOf(to)) == LinkResult::NameTaken) {
            throw systemError(FileOp::Copy, to, EEXIST);
        }
    } catch (const FileError& error) {
        // The EEXIST thrown above lands here too and passes unchanged; other operations are
        // reported as a copy to the target.
        if (error.op() == FileOp::Copy) throw;
        throw FileError(FileOp::Copy, to, error.reason());
    }
    folder.syncNames();
}

int whyNotWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    const std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Replacing a file changes its folder's entries, so the folder's permission is tested, not the
    // file's.
    if (::access(folder.c_str(), W_OK) != 0) return errno;
    return 0;
}

}  // namespace platform
