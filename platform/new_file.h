// Files written whole before anyone can see them: an unnamed file in a folder, filled, then
// linked in under its name without overwriting, and one sync of the folder at the end of a run.
#pragma once

#include <string>

#include "platform/binary_file.h"
#include "platform/cleanup_registry.h"
#include "platform/file_error.h"

namespace platform {

enum class CreateFolder { IfMissing, Never };

// A folder opened once, so that every file made in it lands there even if its path is renamed.
class OutputFolder {
  public:
    OutputFolder() = default;
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // Opens the folder at `path`, first making it and any missing parents (as mkdir -p does) when
    // asked. Throws FileError (FileOp::Create) for a path that is not, or cannot become, a folder.
    static OutputFolder open(const std::string& path, CreateFolder create);

    // Makes everything written into the folder's file system durable, then the folder's names.
    // Throws FileError (FileOp::Write) with the reason the system gives.
    void syncAll() const;
    // Makes the folder's names durable. Throws FileError (FileOp::Write).
    void syncNames() const;

    const std::string& path() const { return m_path; }
    // The longest name, in bytes, that the folder's file system takes.
    std::size_t nameLimit() const;
    // The path of `name` inside the folder, for messages.
    std::string pathOf(const std::string& name) const;
    int descriptor() const { return m_fd; }

  private:
    int m_fd = -1;
    std::string m_path;
};

// How a new file is held until it is linked in: unnamed where the file system allows it, else
// under a short random hidden name. Either way no temporary name is longer than 16 bytes.
enum class TemporaryName { Unnamed, Short };

// How files are held from now on when nobody asks (NewFile::create without `how`, and
// openUnnamedFile): Short makes the program behave as on a file system without unnamed files.
void setDefaultTemporaryName(TemporaryName how);

// Opens a new file in the open folder `folderFd` that has no name: unnamed where the file system
// allows it, else made under a short hidden name that is removed at once. `access` is O_WRONLY or
// O_RDWR. Returns the descriptor. Throws FileError (FileOp::Create) naming `shownPath`.
int openUnnamedFile(int folderFd, int access, const std::string& shownPath);

// Whether `name` is one of the short hidden names a file is held under: ".imsift-" and eight
// letters or digits.
bool isShortTemporaryName(const std::string& name);

enum class LinkResult { Linked, NameTaken };

// A file being written in an OutputFolder. Until it is linked in nobody sees it under a real
// name, and if it is dropped unlinked nothing of it stays behind.
class NewFile {
  public:
    NewFile() = default;
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Starts a new file in `folder`, unnamed when the system supports it. Errors name `shownPath`.
    // Throws FileError (FileOp::Create).
    static NewFile create(const OutputFolder& folder, const std::string& shownPath);
    // The same, held the way `how` says; Unnamed falls back to Short where it is unsupported.
    static NewFile create(const OutputFolder& folder, const std::string& shownPath, TemporaryName how);

    // Where the bytes go; positions start at 1.
    BinaryFile& file() { return m_file; }
    // Flushes the file's bytes to the disk. Throws FileError (FileOp::Write).
    void sync();
    // Gives the file the name `name` in its folder unless that name exists; on NameTaken the file
    // stays unlinked and can be linked under another name. Throws FileError for other failures.
    LinkResult linkAs(const std::string& name);
    // Gives the file the name `name`, replacing in one step any file of that name, whose
    // permission bits (and owner and group, where the process may set them) it takes; other hard
    // links to the old file keep the old bytes. Throws FileError.
    void replace(const std::string& name);

    bool isOpen() const { return m_file.isOpen(); }

  private:
    void discard() noexcept;

    BinaryFile m_file;
    const OutputFolder* m_folder = nullptr;
    std::string m_temporaryName;  // empty for an unnamed file
    CleanupHold m_hold;           // removes the temporary name at an ending by signal
    bool m_linked = false;
};

}  // namespace platform
