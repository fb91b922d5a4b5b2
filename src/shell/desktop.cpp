#include "desktop.h"

#include "shell/list_accessible.h"
#include "shell/list_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace octavane {
namespace {

const char kDecorative[] = "octavaneDecorative";

// A window or a frame whose children are its child controls, less decoration.
class Container : public QAccessibleWidget {
public:
    Container(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const QString title = widget()->property("title").toString(); !title.isEmpty())
                return QString(title).remove(u'&');
        return QAccessibleWidget::text(t);
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> list;
        // A hidden window (the main window while the batch window is open) offers
        // nothing to read or press until it is shown again.
        if (widget()->isWindow() && !widget()->isVisible())
            return list;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !IsDecorative(w) && !w->isHidden())
                list.append(w);
        }
        return list;
    }
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("octavane::Form") || className == QLatin1String("octavane::Splash"))
        return new Container(widget, QAccessible::Window);
    if (className == QLatin1String("octavane::Frame"))
        return new Container(widget, QAccessible::Grouping);
    if (className == QLatin1String("octavane::ListView"))
        return NewListAccessible(static_cast<ListView *>(widget));
    return nullptr;
}

} // namespace

QPalette DesignPalette()
{
    // Every role given, from the classic grey button face, so that nothing of a
    // desktop's palette (or its style's) remains.
    QPalette p(QColor(0xef, 0xef, 0xef));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Selected rows and highlighted menu entries: white on this blue is 5.3:1.
        p.setColor(group, QPalette::Highlight, QColor(0x24, 0x70, 0xa8));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
        p.setColor(group, QPalette::ToolTipText, Qt::black);
        p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xff));
        p.setColor(group, QPalette::PlaceholderText, QColor(0x76, 0x76, 0x76));
        p.setColor(group, QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
    }
    return p;
}

void ApplyDesignPalette(QApplication &app)
{
    app.setPalette(DesignPalette());
}

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void MarkDecorative(QWidget *control) { control->setProperty(kDecorative, true); }

bool IsDecorative(const QWidget *control) { return control->property(kDecorative).toBool(); }

void OpenContextMenuFromKeyboard(QWidget *target, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
}

bool WindowsPlaceThemselves() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace octavane
