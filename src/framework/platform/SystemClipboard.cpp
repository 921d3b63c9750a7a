#include "framework/platform/SystemClipboard.h"

#include "framework/platform/ClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>

bool SystemClipboard::TextAvailable() const
{
    return ClipboardWatch::instance()->holdsText(QClipboard::Clipboard);
}

QString SystemClipboard::Text() const
{
    // The text is read as a paste reads it; one that comes after this has
    // returned goes nowhere.
    QObject asker;
    QString text;
    ClipboardWatch::PasteTarget target;
    target.widget = &asker;
    target.spot = [] { return ClipboardWatch::PasteSpot(); };
    target.insert = [&text](const std::optional<QString>& pasted) {
        text = pasted.value_or(QString());
    };
    if (!ClipboardWatch::instance()->paste(QClipboard::Clipboard, std::move(target)))
        return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    return text;
}

void SystemClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void SystemClipboard::Clear()
{
    // Takes the clipboard from its owner without a word to it: a stopped
    // owner keeps nobody waiting.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
