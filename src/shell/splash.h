// The start-up notice: a borderless window showing the first picture of the "Splash"
// folder beside the program for a few seconds, with "Hide this at next startup".
#pragma once

#include "shell/platform.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QFrame;

namespace octavane {

inline const QString kShowAgainKey = QStringLiteral("ShowAgain");

class Splash : public QWidget {
    Q_OBJECT
public:
    Splash(SettingsStore &settings, QString appDir, int milliseconds, QWidget *parent = nullptr);

    // Shows the notice unless the setting or a missing picture says not to; returns
    // once it is hidden again. Failures (a setting that is not a number, a file that
    // is not a picture) reach the caller and nothing is shown.
    void SplashShow();

    QLabel *image() const { return image_; }
    QCheckBox *check() const { return check_; }
    bool wasShown() const { return shown_; }

private:
    void Check1_Click();
    void WaitSeconds(int milliseconds);

    SettingsStore &settings_;
    QString appDir_;
    int milliseconds_;
    QLabel *image_;
    QCheckBox *check_;
    QFrame *lines_[4];
    bool shown_ = false;
};

} // namespace octavane
