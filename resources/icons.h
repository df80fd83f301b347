// The icons the windows carry and the about box's picture, drawn for this program and compiled into it.
// Each icon offers 16, 32 and 48 pixel images; the window manager picks the size it needs.
#pragma once

#include <QIcon>
#include <QPixmap>

// Returns the main window's icon (also the program's icon on the desktop).
QIcon mainWindowIcon();

// Returns the viewer window's icon.
QIcon viewerIcon();

// Returns the about box's own icon.
QIcon aboutIcon();

// Returns the about box's picture: the main window's icon at 32 x 32 pixels (480 twips square).
QPixmap aboutPicture();
