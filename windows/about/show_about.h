// The about menu item's action: frmABOUT over the main window, shown modally.
#pragma once

#include <functional>

#include "platform/gui/form.h"

class frmABOUT;

// Loads the about box, places its Top and Left at the owner's and shows it modally; returns once it is
// closed.
void ShowAbout(const platform::Form& owner);

// Has ShowAbout hand the placed box to `show` instead of showing it modally (tests); {} undoes it.
void setAboutShowForTesting(std::function<void(frmABOUT&)> show);
