#pragma once

// emisiones-lote run as a user runs it (EMISIONES_LOTE, the built program): its exit status and
// what it wrote to standard output and standard error.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct Corrida {
    int estado = -1;  // -1: it did not start, did not end within a minute, or crashed
    QByteArray salida;
    QByteArray errores;
};

// The program with these arguments, the input on its standard input; through `envoltura`, a
// shell line that ends in "$@", when one is given.
inline Corrida Ejecuta(QStringList argumentos, const QByteArray& entrada = {},
                       const QString& envoltura = {}) {
    QProcess proceso;
    if (envoltura.isEmpty()) {
        proceso.start(QStringLiteral(EMISIONES_LOTE), argumentos);
    } else {
        argumentos.prepend(QStringLiteral(EMISIONES_LOTE));
        argumentos.prepend(QStringLiteral("sh"));
        argumentos.prepend(envoltura);
        argumentos.prepend(QStringLiteral("-c"));
        proceso.start(QStringLiteral("sh"), argumentos);
    }
    Corrida corrida;
    if (!proceso.waitForStarted()) return corrida;
    proceso.write(entrada);
    proceso.closeWriteChannel();
    if (!proceso.waitForFinished(60000)) return corrida;
    corrida.salida = proceso.readAllStandardOutput();
    corrida.errores = proceso.readAllStandardError();
#ifdef Q_OS_WIN
    // Standard error is a text stream on Windows: its lines end in CR LF.
    corrida.errores.replace("\r\n", "\n");
#endif
    if (proceso.exitStatus() == QProcess::NormalExit) corrida.estado = proceso.exitCode();
    return corrida;
}
