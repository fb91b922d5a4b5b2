// What the program does to fit the desktops it runs on: its own light palette whatever
// the desktop's theme, windows and containers as screen readers expect them, decoration
// kept out of their way, and context menus from the keyboard.
#pragma once

#include <QPalette>
#include <QPoint>

class QApplication;
class QWidget;

namespace octavane {

// The program's own light colours for every window and dialog, so that no desktop palette
// (a dark theme) mixes into them.
void ApplyDesignPalette(QApplication &app);
QPalette DesignPalette();

// Windows are frames and frames are groupings for screen readers, and controls marked
// as decoration are left out of both. Installed once.
void InstallAccessibility();
void MarkDecorative(QWidget *control);
bool IsDecorative(const QWidget *control);

// Shift+F10, as the Menu key: opens the context menu of `target` at `at` (in its
// coordinates; a list view's target is its viewport).
void OpenContextMenuFromKeyboard(QWidget *target, QPoint at);

// True where a window cannot place itself (Wayland): centring is left to the desktop.
bool WindowsPlaceThemselves();

} // namespace octavane
