#pragma once

#include <QByteArray>

namespace web {

// The site's one small style sheet: readable on a phone, no scripts needed.
QByteArray fnStyleSheet();

} // namespace web
