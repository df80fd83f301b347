// The about menu item's action: frmABOUT over the main window, shown modally to it.
#pragma once

#include <functional>

#include "platform/gui/form.h"

class frmABOUT;

// Loads a fresh about box, places its Top and Left at the owner's and shows it modally to the owner,
// which takes no input until the box is closed; returns at once, and the box deletes itself once
// unloaded. Given `show`, hands it the placed box instead of showing it, and the box goes when `show`
// returns (tests).
void ShowAbout(platform::Form& owner, const std::function<void(frmABOUT&)>& show = {});
