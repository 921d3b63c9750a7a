/*
 * Wraps a text in double quotes; an empty text gives just the pair.
 */
#include "core/SupMisc.h"

namespace SupMisc {

QString QStr(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace SupMisc
