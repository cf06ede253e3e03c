#pragma once

#include <QIcon>

// The toolbar icon of a command, drawn by the program at 16 and 32 pixels in one style: dark
// outlines, white paper, one accent colour per kind of action. A null icon for an unknown id.
QIcon CommandIcon(int id);
// The icon of the main window and of document windows.
QIcon ApplicationIcon();
