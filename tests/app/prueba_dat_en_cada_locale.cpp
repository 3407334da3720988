// One settings file, written with a decimal comma as the release before this one wrote it under
// a comma locale, read by the wizard under locales of every kind and by the batch program:
// the same gas volume and the same concentration everywhere.

#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app/formato_local.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "programa_temporal.h"
#include "settings/volumen.h"

namespace {

const Formato Punto{".", ","};

constexpr const char* Dat_Con_Coma =
    "[GASES IDEALES]\r\nR=0,08205746\r\nmoles=1\r\ntemperatura=298,65\r\npresion=1\r\n";

// The batch program's cells for 100 ppm of SO2 over that file, run under the locale: the molar
// volume and the concentration in mg/m³.
QStringList Celdas_Del_Lote(const Programa_Temporal& programa, const QString& locale) {
    programa.Escribe("entrada.csv",
                     "fuente;ruta;concentracion;gas;velocidad;diametro;horas\n"
                     "C;ppm;100;SO2;10;1;8760\n");
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LC_ALL"), locale + QStringLiteral(".UTF-8"));
    entorno.insert(QStringLiteral("LANG"), locale + QStringLiteral(".UTF-8"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(
        QStringLiteral(EMISIONES_LOTE),
        {QString::fromStdWString(programa.Ruta("entrada.csv").wstring()), "--dat",
         QString::fromStdWString(programa.Ruta("dat").wstring()), "--decimal-salida", "."});
    if (!proceso.waitForFinished(60000)) return {};
    const QList<QByteArray> lineas = proceso.readAllStandardOutput().trimmed().split('\n');
    if (lineas.size() != 2) return {};
    const QList<QByteArray> nombres = lineas[0].trimmed().split(';');
    const QList<QByteArray> celdas = lineas[1].trimmed().split(';');
    QStringList elegidas;
    for (const char* nombre : {"volumen_molar", "concentracion_mg_m3"}) {
        const auto columna = nombres.indexOf(nombre);
        if (columna < 0 || columna >= celdas.size()) return {};
        elegidas << QString::fromUtf8(celdas[columna]);
    }
    return elegidas;
}

}  // namespace

class Prueba_Dat_En_Cada_Locale : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { Fija_Formato(Punto); }

    void mismo_valor_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"C", "fr_FR", "de_CH", "hi_IN", "es_ES"})
            QTest::newRow(locale) << locale;
    }
    void mismo_valor() {
        QFETCH(QString, locale);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_Con_Coma);
        Fija_Formato(Formato_De(QLocale(locale)));
        VolumenMolar = 0;
        Carga_Valores_Iniciales();
        QCOMPARE(VolumenMolar, Calcula_Volumen(1, 0.08205746, 298.65, 1));
        const QStringList asistente = {
            QString::fromStdString(Texto_Numero(VolumenMolar, Punto)),
            QString::fromStdString(Texto_Numero(Convierte_ppm(100, "SO2", VolumenMolar), Punto))};
        QCOMPARE(Celdas_Del_Lote(programa, locale), asistente);
    }
};

QTEST_APPLESS_MAIN(Prueba_Dat_En_Cada_Locale)
#include "prueba_dat_en_cada_locale.moc"
