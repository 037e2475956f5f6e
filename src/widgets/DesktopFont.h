#pragma once

#include <QFont>

// The size of the desktop's own font (the application font the platform theme gives), in pixels.
int desktopFontPixels();

// A designed font at the desktop font's size when that is larger: someone who has made the desktop's text larger to
// read it gets the windows' text as large, in the design's font. A designed font at least as large stays as it is.
QFont atDesktopSize(const QFont& designed);
