#pragma once

// A small CSV reader for the tests' checks of a report: quoted fields, doubled quotes, CR LF or
// LF or CR, a byte-order mark at the start dropped, blank lines skipped.

#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> Celdas_Csv(const QString& texto, QChar separador) {
    QList<QStringList> filas;
    QStringList fila;
    QString campo;
    bool comillas = false;
    bool hay = false;
    for (qsizetype i = texto.startsWith(u'\uFEFF') ? 1 : 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comillas) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                comillas = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            comillas = true;
            hay = true;
        } else if (c == separador) {
            fila << campo;
            campo.clear();
            hay = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
            if (hay || !campo.isEmpty()) fila << campo;
            if (!fila.isEmpty()) filas << fila;
            fila.clear();
            campo.clear();
            hay = false;
        } else {
            campo += c;
            hay = true;
        }
    }
    if (hay || !campo.isEmpty()) fila << campo;
    if (!fila.isEmpty()) filas << fila;
    return filas;
}
