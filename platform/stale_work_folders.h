// Work folders are named and locked so that the folders of instances that died without cleaning
// up (killed, crashed) can be told from those of running ones, and removed.
#pragma once

#include <string>

namespace platform {

// Work folders are "imsift-" and six random letters or digits, mode 0700; one being set up is
// first made under the same name with a leading dot, and renamed only once it is locked.
inline constexpr const char* kWorkFolderPrefix = "imsift-";
inline constexpr std::size_t kWorkFolderEndingLength = 6;
// Made inside each work folder while it is being set up, before it gets its real name: no folder
// of the user's carries it, so only a folder with it can be one of ours.
inline constexpr const char* kWorkFolderMarker = ".imsift-work-folder";
// The work file the window's viewer loads.
inline constexpr const char* kWorkFileName = "imsift.tmp";

// Folders made inside a work folder for pictures handed to other programs (a copy, a drag):
// "shared-" and a number, holding plain files only. They go with the work folder.
inline constexpr const char* kSharedFolderPrefix = "shared-";
bool isSharedFolderName(const std::string& name);

// Whether `name` is a work folder's name, or (with the leading dot) one being set up.
bool isWorkFolderName(const std::string& name);
bool isSettingUpName(const std::string& name);

// Whether `name` is one the program itself gives to something inside a work folder: its marker,
// the work file, or a short hidden name of a file being written (new_file.h).
bool isOwnEntryName(const std::string& name);

// Creates the marker in the open, new work folder `folderFd`. Returns whether it was made.
bool markWorkFolder(int folderFd);

// Takes the lock a running instance holds on its own work folder `folderFd` for as long as it
// runs. Returns whether the lock was taken.
bool lockWorkFolder(int folderFd);

// Removes, inside the open base folder `baseFd`, each work folder of ours whose lock is free,
// and what it holds. Only a folder with our name, mode 0700, our marker and nothing but entries
// of our own names, all plain files or shared folders of plain files, is ours; any other folder, a running
// instance's, and anything else are left whole. Never fails towards its caller.
void sweepStaleWorkFolders(int baseFd);

// The same for every usable base folder (work_base.h).
void sweepStaleWorkFolders();

// Removes the plain files in the open folder `folderFd`, relative to it, and its shared folders
// with the plain files in them. Returns whether the folder is then empty.
bool removeFilesIn(int folderFd);

}  // namespace platform
