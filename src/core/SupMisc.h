#pragma once

#include <QString>

namespace SupMisc {

// The text between double quotes, for use inside messages; quotes inside it
// are left as they are.
QString QStr(const QString& text);

} // namespace SupMisc
