#pragma once

#include <QFunctionPointer>
#include <QString>

namespace zoz::platform {

// Parts of the program built as modules beside it and loaded on first use, so that the start
// does not wait for their libraries. A module is looked for next to the running program, then in
// the build's own output folder. The first call for a module loads it; a module that cannot be
// loaded writes one line to the log and gives null from then on. A loaded module stays loaded.
// Any thread.
QFunctionPointer moduleSymbol(const QString &module, const char *symbol);

} // namespace zoz::platform
