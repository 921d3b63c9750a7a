#include "framework/platform/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool SystemClipboard::TextAvailable() const
{
    // An empty clipboard answers no mime data at all on some platforms
    // (offscreen) and mime data without any format on others (X11).
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}

QString SystemClipboard::Text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void SystemClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void SystemClipboard::Clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
