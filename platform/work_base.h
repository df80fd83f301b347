// The folders a work folder may be made in, in order of preference, and the test each must pass
// before anything is made there: no other user may be able to rename or replace what we make.
#pragma once

#include <string>
#include <vector>

#include "platform/file_error.h"

namespace platform {

// OwnerOnly: the folder must be ours and writable by no one else (the runtime folder's rule).
// StickyShared: the same, or a sticky folder owned by us or by root (the usual /tmp), where
// others may create entries but can neither rename nor remove ours.
enum class BaseSharing { OwnerOnly, StickyShared };

struct WorkBaseCandidate {
    std::string path;
    BaseSharing sharing = BaseSharing::OwnerOnly;
};

// $XDG_RUNTIME_DIR, the user's cache folder ($XDG_CACHE_HOME, else $HOME/.cache), $TMPDIR and
// /tmp; relative or empty settings are left out.
std::vector<WorkBaseCandidate> workBaseCandidates();

// Make: a missing OwnerOnly folder (the cache folder on a fresh account) is made, mode 0700.
enum class MissingFolder { Make, Leave };

// Opens `candidate` as a folder and checks the open folder itself (not the path again), so the
// answer holds for the descriptor that is used afterwards. Returns the descriptor; throws
// FileError with the reason the folder is refused.
int openWorkBase(const WorkBaseCandidate& candidate, MissingFolder missing);

}  // namespace platform
