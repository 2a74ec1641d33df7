#pragma once

#include <QString>

namespace platform {

// The system clipboard's text. Without a GUI application both do nothing.
void setClipboardText(const QString &text);
QString clipboardText();

} // namespace platform
