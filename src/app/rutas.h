#pragma once

// A path from Qt's text to the standard library's. On Windows it goes over as UTF-16: a narrow
// string would be decoded in the ANSI code page, so a folder named "José" or "Año" would not be
// found (and a name outside that code page could not be written at all). Elsewhere file names
// are bytes, and Qt's are UTF-8.

#include <QString>
#include <filesystem>

inline std::filesystem::path Ruta_De(const QString& ruta) {
#ifdef Q_OS_WIN
    return {ruta.toStdWString()};
#else
    return {ruta.toStdString()};
#endif
}
