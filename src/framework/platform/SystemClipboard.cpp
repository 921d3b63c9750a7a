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
    if (!ClipboardWatch::instance()->readable(QClipboard::Clipboard))
        return QString();
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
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
