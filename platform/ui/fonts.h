#pragma once
// The 8-point "MS Sans Serif" font of pages, group boxes and dialogs, with a sans fallback.
#include <QFont>

namespace platform::ui {

// Sized in pixels as the point size is at 96 dpi (8 pt -> 11 px), since the layouts are in pixels;
// a fallback face is made a little smaller and narrower to match the original face's widths.
QFont dialogFont(int points = 8);

}  // namespace platform::ui
