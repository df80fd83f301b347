// TemporaryFile over openat/renameat2 on a held descriptor of the target's folder.
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cleanup_on_signals.h"
#include "platform/random_name.h"

namespace platform {
namespace {

// Makes a new file beside a target, then renames it to the target's name or deletes it on
// destruction. Creating, renaming and removing go through one folder descriptor, so they reach the
// same folder even if its path changes meanwhile. m_handedOver tells the destructor whether the
// temporary name still has to go.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, FileOp op)
    : m_target(target), m_targetName(nameOf(target)) {
    if (m_targetName.empty()) throw FileError(op, target, "Not a file name");
    m_folderFd = ::open(folderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) throw systemError(op, target, errno);
    int err = EEXIST;
    // Only a name clash (EEXIST) draws another ending, up to 100 tries in all.
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        m_name = "." + m_targetName + "." + randomNameEnding(6);
        // An ending signal waits until m_hold knows the file, so none can leave it behind.
        const EndingSignalsDeferred deferred;
        m_fd = ::openat(m_folderFd, m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        err = m_fd < 0 ? errno : 0;
        if (m_fd >= 0) m_hold = CleanupHold(m_folderFd, m_name, CleanupKind::File);
    }
    // No destructor runs when a constructor throws, so the folder is closed here.
    if (m_fd < 0) {
        ::close(m_folderFd);
        throw systemError(op, target, err);
    }
}

TemporaryFile::~TemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_handedOver) ::unlinkat(m_folderFd, m_name.c_str(), 0);
    // Released after the unlink, so a signal before that still finds the file held.
    m_hold.release();
    ::close(m_folderFd);
}

int TemporaryFile::closeFd() {
    const int rc = ::close(m_fd);
    // Cleared even when close() fails, so the destructor does not close a number that may since be
    // reused.
    m_fd = -1;
    return rc;
}

void TemporaryFile::handOver(Overwrite overwrite) {
    const char* from = m_name.c_str();
    const char* to = m_targetName.c_str();
    if (overwrite == Overwrite::Replace) {
        if (::renameat(m_folderFd, from, m_folderFd, to) != 0)
            throw systemError(FileOp::Copy, m_target, errno);
        m_handedOver = true;
        return;
    }
    // Refusing an existing name must be atomic, unlike a check followed by rename(); linkat()
    // does the same on file systems that lack RENAME_NOREPLACE (the temporary name then goes).
    if (::renameat2(m_folderFd, from, m_folderFd, to, RENAME_NOREPLACE) == 0) {
        // Not set after linkat(): both names then exist, and the destructor removes the temporary
        // one.
        m_handedOver = true;
    } else if (errno != EINVAL || ::linkat(m_folderFd, from, m_folderFd, to, 0) != 0) {
        throw systemError(FileOp::Copy, m_target, errno);
    }
}

}  // namespace platform
