#include "form.h"

#include "conversion/failure.h"
#include "shell/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTime>

#include <random>

namespace octavane {

int Twips(int twips)
{
    // 1440 twips an inch, at the screen's logical resolution: where fonts are enlarged
    // without Qt's scaling (a higher logical DPI), the layout grows with them.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(twips * dpi / 1440.0);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    const int x = Twips(left), y = Twips(top);
    return QRect(x, y, Twips(left + width) - x, Twips(top + height) - y);
}

Form::Form(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setMouseTracking(true);
    setWindowIcon(AppIcon());
}

void Form::setMousePointer(int kind)
{
    pointer_ = kind;
    switch (kind) {
    case kPointerHourglass:
        setCursor(Qt::WaitCursor);
        break;
    case kPointerCustom:
        setCursor(mouseIcon_ ? *mouseIcon_ : QCursor(Qt::PointingHandCursor));
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void Form::setMouseIcon(const QCursor &cursor)
{
    mouseIcon_ = cursor;
    if (pointer_ == kPointerCustom)
        setMousePointer(kPointerCustom);
}

void Form::pointerOverButton()
{
    if (pointer_ != kPointerHourglass && pointer_ != kPointerCustom)
        setMousePointer(kPointerCustom);
}

void Form::pointerOverBackground()
{
    if (pointer_ != kPointerHourglass && pointer_ != kPointerDefault)
        setMousePointer(kPointerDefault);
}

void Form::centreAgainWhenFramed()
{
    centredFrame_ = frameGeometry().size();
    centrePending_ = true;
}

bool Form::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        return QWidget::event(event); // may delete the window: nothing may follow it
    const bool handled = QWidget::event(event);
    if (type == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        centreUntilMs_ = QDateTime::currentMSecsSinceEpoch() + 3000;
    }
    if (centrePending_ && shownOnce_) {
        if (QDateTime::currentMSecsSinceEpoch() > centreUntilMs_ || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            centrePending_ = false; // a maximised window is where the user put it
        else if (frameGeometry().size() != centredFrame_)
            CenterForm(*this); // without a window manager the size never changes
    }
    return handled;
}

void Form::trackAsBackground(QWidget *control)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        pointerOverBackground();
    return QWidget::eventFilter(watched, event);
}

void Form::mouseMoveEvent(QMouseEvent *event)
{
    pointerOverBackground();
    QWidget::mouseMoveEvent(event);
}

void SetBackColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(widget->backgroundRole(), color); // buttons and check boxes fill with their own role
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void Form::setBackColor(const QColor &window, const QColor &controls)
{
    SetBackColor(this, window);
    for (QWidget *child : findChildren<QWidget *>()) {
        if (qobject_cast<QRadioButton *>(child) || qobject_cast<QCheckBox *>(child)
            || qobject_cast<QGroupBox *>(child) || qobject_cast<QLabel *>(child))
            SetBackColor(child, controls);
    }
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/octavane/icons/octavane-%1.png").arg(size), QSize(size, size));
    return icon;
}

void ApplyFormColors(Form &form) { form.setBackColor(ButtonFace(), ButtonFace()); }

void CenterForm(QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !WindowsPlaceThemselves())
        return; // on Wayland the desktop places windows; a move would do nothing
    const QRect area = screen->geometry();
    const QRect frame = window.frameGeometry();
    const int left = area.x() + (area.width() - frame.width()) / 2;
    const int top = area.y() + (area.height() - frame.height()) / 2;
    window.move(left, top);
    if (auto *form = qobject_cast<Form *>(&window))
        form->centreAgainWhenFramed();
}

bool HandCursorExists(const QString &appDir) { return FileExists(appDir + QStringLiteral("/HAND-M.CUR")); }

void LoadHandCursor(Form &form, const QString &appDir)
{
    const QString path = appDir + QStringLiteral("/HAND-M.CUR");
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw Failure(failures::invalidPicture);
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(22) : QByteArray();
    const QPoint hotspot = CursorHotspot(header).value_or(QPoint(-1, -1));
    form.setMouseIcon(QCursor(QPixmap::fromImage(image), hotspot.x(), hotspot.y()));
}

std::optional<QPoint> CursorHotspot(const QByteArray &header)
{
    // ICONDIR (reserved 0, type 2 for a cursor, count), then the first entry, whose
    // fields 4 and 6 hold the hotspot's x and y in a cursor file.
    const auto word = [&](int at) { return int(quint8(header[at])) | int(quint8(header[at + 1])) << 8; };
    if (header.size() < 22 || word(0) != 0 || word(2) != 2 || word(4) < 1)
        return std::nullopt;
    const int width = quint8(header[6]) ? quint8(header[6]) : 256;
    const int height = quint8(header[7]) ? quint8(header[7]) : 256;
    const QPoint hotspot(word(10), word(12));
    if (hotspot.x() >= width || hotspot.y() >= height)
        return std::nullopt;
    return hotspot;
}

int DrawPercentFromTimeOfDay()
{
    std::mt19937 generator(unsigned(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return int(uniform(generator) * 100) + 1;
}

void MaybeOpenHomePage(WebOpener &web, const std::function<int()> &drawPercent)
{
    if (drawPercent() == 7)
        web.open(kHomePage);
}

} // namespace octavane
