// What screen readers learn of the layer's own controls, which Qt cannot know by itself: a label and
// a caption panel read as their text, a percentage panel as a progress bar with its value, an image
// control as a graphic with its size, a form as a window. Names a window gives (setAccessibleName) come
// first.
#pragma once

namespace platform {

// Makes Qt's accessibility ask this layer for its controls; safe to call more than once.
void installAccessibleControls();

}  // namespace platform
