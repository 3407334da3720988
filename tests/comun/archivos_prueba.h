#pragma once

// The files of the source tree (EMISIONES_FUENTES) and a file's bytes, for tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

inline QString Fuentes(const QString& ruta) {
    return QStringLiteral(EMISIONES_FUENTES "/") + ruta;
}

// Empty when the file cannot be read.
inline QByteArray Lee(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return archivo.readAll();
}

// True when the file now holds these bytes, all of them.
inline bool Guarda_Bytes(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           archivo.write(bytes) == bytes.size();
}

// The same inside a test function, which fails when the file cannot be written.
inline void Escribe(const QString& ruta, const QByteArray& bytes) {
    QVERIFY(Guarda_Bytes(ruta, bytes));
}
