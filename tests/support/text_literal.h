#pragma once

#include <QString>

// The tests spell the shop's texts (Chinese captions, field names) as UTF-8 literals.
inline QString u(const char* text) { return QString::fromUtf8(text); }
