// Work folders are named and locked so that the folders of instances that died without cleaning
// up (killed, crashed) can be told from those of running ones, and removed.
#pragma once

#include <string>

namespace platform {

// Work folders are "imsift-" and six random letters or digits, mode 0700; one being set up is
// first made under the same name with a leading dot, and renamed only once it is locked.
inline constexpr const char* kWorkFolderPrefix = "imsift-";
inline constexpr std::size_t kWorkFolderEndingLength = 6;

// Whether `name` is a work folder's name, or (with the leading dot) one being set up.
bool isWorkFolderName(const std::string& name);
bool isSettingUpName(const std::string& name);

// Takes the lock a running instance holds on its own work folder `folderFd` for as long as it
// runs. Returns whether the lock was taken.
bool lockWorkFolder(int folderFd);

// Removes, inside the open base folder `baseFd`, each work folder of ours whose lock is free,
// and what it holds. Folders of other users, running instances' folders and anything else are
// left alone. Never fails towards its caller.
void sweepStaleWorkFolders(int baseFd);

// The same for every usable base folder (work_base.h).
void sweepStaleWorkFolders();

// Removes the plain files in the open folder `folderFd`, relative to it. Returns whether the
// folder is then empty of files.
bool removeFilesIn(int folderFd);

}  // namespace platform
