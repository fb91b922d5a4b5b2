#include "splash.h"

#include "shell/desktop.h"

#include "conversion/failure.h"
#include "conversion/numbers.h"
#include "shell/form.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace octavane {

Splash::Splash(SettingsStore &settings, QString appDir, int milliseconds, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      settings_(settings), appDir_(std::move(appDir)), milliseconds_(milliseconds)
{
    setObjectName(QStringLiteral("Splash"));
    SetBackColor(this, Qt::white);
    setWindowIcon(AppIcon());
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->setAccessibleName(QStringLiteral("Start-up notice"));
    check_ = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    check_->setObjectName(QStringLiteral("Check1"));
    check_->setAccessibleName(check_->text());
    check_->setAccessibleDescription(QStringLiteral("When ticked, this notice is not shown at the next start"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    f.setBold(true);
    check_->setFont(f);
    SetBackColor(check_, Qt::white);
    check_->setGeometry(TwipsRect(120, 0, 4215, 375));
    connect(check_, &QCheckBox::clicked, this, &Splash::Check1_Click);
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new QFrame(this);
        lines_[i]->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        lines_[i]->setFrameShape(QFrame::NoFrame);
        MarkDecorative(lines_[i]);
        SetBackColor(lines_[i], Qt::black);
    }
}

void Splash::SplashShow()
{
    const std::optional<QString> stored = settings_.value(kShowAgainKey);
    const auto number = stored ? ReadNumber(*stored) : std::optional<double>(0);
    if (!number)
        throw Failure(failures::typeMismatch);
    if (*number != 0)
        return;

    const QDir folder(appDir_ + QStringLiteral("/Splash"));
    const QStringList names = folder.entryList(QDir::Files, QDir::Unsorted);
    if (names.isEmpty())
        return; // no folder, or nothing in it: nothing to show
    const QString path = folder.filePath(names.first());
    if (!FileExists(path))
        return;

    setWindowTitle(kAppTitle);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw Failure(failures::invalidPicture);
    image_->setPixmap(QPixmap::fromImage(picture));
    const int width = picture.width();
    const int height = picture.height() + Twips(300);
    image_->setGeometry(0, 0, width, height);
    setFixedSize(width, height);
    check_->move(Twips(120), height - Twips(375) - Twips(20));
    check_->setChecked(false);
    const int pixel = 1;
    lines_[0]->setGeometry(0, 0, pixel, height);
    lines_[1]->setGeometry(0, 0, width, pixel);
    lines_[2]->setGeometry(width - pixel, 0, pixel, height);
    lines_[3]->setGeometry(0, height - pixel, width, pixel);
    for (QFrame *line : lines_)
        line->raise();

    show();
    CenterForm(*this);
    shown_ = true;
    WaitSeconds(milliseconds_);
    hide();
}

// Waits on a steady clock while the event loop keeps running, without spinning.
void Splash::WaitSeconds(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Splash::Check1_Click()
{
    settings_.setValue(kShowAgainKey, check_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace octavane
