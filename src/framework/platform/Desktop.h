#pragma once

#include <QString>

// Handing files and addresses to the desktop's default applications (the
// PDF viewer, the web browser, the mail client). Both answer false when the
// desktop could not be asked to open the item; what the application then
// does is its own affair.
namespace Desktop {

// Opens an existing file with the default application for its type.
bool OpenFile(const QString& path);

// Opens a web or mail address ("https://...", "mailto:..."); a bare host
// name ("example.org") opens as "https://example.org".
bool ShowURL(const QString& url);

} // namespace Desktop
