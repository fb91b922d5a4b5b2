// What every window shares: the pointer property and its hover rule, the layout
// units, and the set-up routines the windows run when they load.
#pragma once

#include "shell/platform.h"

#include <QCursor>
#include <QRect>
#include <QWidget>

#include <optional>

namespace octavane {

// Window pointer kinds.
enum Pointer { kPointerDefault = 0, kPointerHourglass = 11, kPointerCustom = 99 };

// A rectangle in twips (left, top, width, height) as device-independent pixels.
// Edges are converted, not sizes, so controls that abut in twips abut here too.
QRect TwipsRect(int left, int top, int width, int height);
int Twips(int twips);

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    int MousePointer() const { return pointer_; }
    void setMousePointer(int kind);
    bool hasMouseIcon() const { return mouseIcon_.has_value(); }
    void setMouseIcon(const QCursor &cursor);

    // The hover rule: over a button the custom pointer, over the background, a frame
    // or a list the default one; neither replaces the hourglass.
    void pointerOverButton();
    void pointerOverBackground();
    // Pointer movement over this control counts as movement over the background.
    void trackAsBackground(QWidget *control);

    // Sets the back colour of the window and of its option buttons, check boxes,
    // frames and labels.
    void setBackColor(const QColor &window, const QColor &controls);

    // Called by CenterForm: a window manager adds its frame only once the window is
    // shown, so the window is centred again, once, when its outer size changes then.
    void centreAgainWhenFramed();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int pointer_ = kPointerDefault;
    std::optional<QCursor> mouseIcon_;
    QSize centredFrame_;       // the outer size the window was last centred for
    qint64 centreUntilMs_ = 0; // how long after the first show a new frame is awaited
    bool centrePending_ = false;
    bool shownOnce_ = false;
};

QColor ButtonFace();
void SetBackColor(QWidget *widget, const QColor &color);

// True when the path's modification time can be read; never fails.
bool FileExists(const QString &path);

// The application's icon, for every window.
QIcon AppIcon();

void ApplyFormColors(Form &form);
void CenterForm(QWidget &window);
// The existence test (a failure here is the caller's) and the loading of the hand pointer.
bool HandCursorExists(const QString &appDir);
void LoadHandCursor(Form &form, const QString &appDir);
// The hotspot a cursor file's header names, or nothing when it is no cursor file or the
// spot lies outside the picture (Qt then takes the centre).
std::optional<QPoint> CursorHotspot(const QByteArray &header);

inline const QUrl kHomePage = QUrl(QStringLiteral("https://www.kestrelby.example/octavane/"));
int DrawPercentFromTimeOfDay();
void MaybeOpenHomePage(WebOpener &web, const std::function<int()> &drawPercent);

} // namespace octavane
