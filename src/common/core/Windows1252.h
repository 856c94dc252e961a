#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code page of a German Windows installation. The settings and credentials files
// are kept in it so that they stay readable by the operators' other tools.
namespace Velmor {

// Every byte decodes to exactly one character; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control of the same value, as
// Windows does, so that they survive a read and a write unchanged.
QString vonWindows1252(QByteArrayView bytes);

// Characters the code page has no byte for are written as '?' (one per character, also
// for characters outside the Basic Multilingual Plane).
QByteArray nachWindows1252(QStringView text);

} // namespace Velmor
