// Scripted stand-ins for the platform services: they record what the windows asked
// for and answer from a script.
#pragma once

#include "shell/platform.h"

#include <QList>
#include <QMap>
#include <QUrl>

#include <functional>

namespace octavane::testing {

struct Shown {
    QString text;
    QString title;
    MessageIcon icon;
};

class FakeMessages : public MessageService {
public:
    QList<Shown> shown;
    QStringList inputAnswers;          // answered in order; the empty text when used up
    QList<QStringList> inputsAsked;    // prompt, title, default text
    std::function<void(const Shown &)> whileOpen; // runs while a box is up

    void showMessage(const QString &text, const QString &title, MessageIcon icon) override
    {
        shown.append({text, title, icon});
        if (whileOpen)
            whileOpen(shown.last());
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        inputsAsked.append({prompt, title, defaultText});
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list.append(s.text);
        return list;
    }
};

class FakeFileDialogs : public FileDialogs {
public:
    QList<QStringList> openAnswers; // one list of full paths per ShowOpen
    QStringList saveAnswers;        // one path per ShowSave
    QStringList titles;
    QStringList filters;
    QList<bool> multiple;

    QStringList openFiles(const QString &title, const QString &filter, bool multi) override
    {
        titles.append(title);
        filters.append(filter);
        multiple.append(multi);
        return openAnswers.isEmpty() ? QStringList() : openAnswers.takeFirst();
    }
    QString saveFile(const QString &title, const QString &filter) override
    {
        titles.append(title);
        filters.append(filter);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};

class FakeWebOpener : public WebOpener {
public:
    QList<QUrl> opened;
    bool hasBrowser = true;
    void open(const QUrl &url, std::function<void()> failed) override
    {
        opened.append(url);
        if (!hasBrowser && failed)
            failed();
    }
};

class MemorySettings : public SettingsStore {
public:
    QMap<QString, QString> values;
    std::optional<QString> value(const QString &key) const override
    {
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    void setValue(const QString &key, const QString &value) override { values[key] = value; }
};

// The network's prefixes as a test scripts them, counting the asks for more.
struct FakeNat64Discovery : Nat64Discovery {
    std::vector<Nat64Prefix> found;
    int refreshes = 0;
    std::vector<Nat64Prefix> prefixes() const override { return found; }
    void refresh() override { ++refreshes; }
};

} // namespace octavane::testing
