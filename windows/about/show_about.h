// The about menu item's action: frmABOUT over the main window, shown modally.
#pragma once

#include <functional>

#include "platform/gui/form.h"

class frmABOUT;

// Loads the about box, places its Top and Left at the owner's and shows it modally; returns once it is
// closed. Given `show`, hands it the placed box instead of showing it (tests).
void ShowAbout(const platform::Form& owner, const std::function<void(frmABOUT&)>& show = {});
