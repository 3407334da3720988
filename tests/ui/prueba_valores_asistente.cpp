// The initial-values dialog together with the wizard: opened from "Opciones avanzadas", an edit
// saved there reaches the next ppm conversion, and every closing brings the wizard back on the
// step and with the texts it had.

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/formato_local.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "programa_temporal.h"
#include "settings/volumen.h"
#include "ui/comun/controles.h"
#include "ui/valores/frmValoresConversion.h"
#include "ui/wizard/frmMenu.h"
#include "ventanas.h"

namespace {

using prueba::Control;

}  // namespace

class Prueba_Valores_Asistente : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMenu> menu_;

    frmValoresConversion* Abre_Desde_El_Asistente() { return prueba::Abre_Dialogo(menu_.get()); }

    QLineEdit* Caja_Menu(int i) const {
        return Control<QLineEdit>(menu_.get(), QStringLiteral("txtCantid(%1)").arg(i));
    }
    bool En_Paso(int paso) const {
        return Control<QFrame>(menu_.get(), QStringLiteral("fmePaso(%1)").arg(paso))->isVisible();
    }

  private Q_SLOTS:
    void init() {
        Fija_Formato(Formato{".", ","});
        VolumenMolar = 0;
        menu_ = std::make_unique<frmMenu>();
        menu_->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu_.get()));
    }
    void cleanup() {
        if (frmValoresConversion* abierto = frmValoresConversion::Abierto()) delete abierto;
        menu_.reset();
        Fija_Formato(Formato{".", ","});
    }

    // From opening the dialog, through a save of 30 °C, to a ppm conversion in the wizard that
    // uses the new volume.
    void el_camino_de_una_edicion() {
        prueba::Dialogo_Sobre_Dat programa(menu_.get());
        Carga_Valores_Iniciales();
        const double volumen_de_fabrica = VolumenMolar;

        QPointer<frmValoresConversion> dialogo = programa.dialogo;
        QVERIFY(dialogo);
        QVERIFY(!menu_->isVisible());
        QVERIFY(dialogo->isVisible());
        auto* kelvin = Control<QLineEdit>(dialogo, QStringLiteral("txtCantid(2)"));
        auto* celsius = Control<QLineEdit>(dialogo, QStringLiteral("Text1"));
        QCOMPARE(kelvin->text(), QStringLiteral("298.15"));
        QCOMPARE(celsius->text(), QStringLiteral("25"));
        QCOMPARE(QApplication::focusWidget(),
                 Control<QLineEdit>(dialogo, QStringLiteral("txtCantid(0)")));

        celsius->setFocus(Qt::MouseFocusReason);
        celsius->selectAll();
        QTest::keyClick(celsius, Qt::Key_Backspace);
        QCOMPARE(kelvin->text(), QStringLiteral("298.15"));
        QTest::keyClicks(celsius, QStringLiteral("3"));
        QCOMPARE(kelvin->text(), QStringLiteral("276.15"));
        QTest::keyClicks(celsius, QStringLiteral("0"));
        QCOMPARE(kelvin->text(), QStringLiteral("303.15"));
        QVERIFY(dialogo->Hay_Cambios());

        prueba::Clic(dialogo, QStringLiteral("imgOk"));
        QCOMPARE(programa.Lee("dat"), [] {
            std::string dat = Dat_De_Fabrica();
            dat.replace(dat.find("temperatura=298.15"), 18, "temperatura=303.15");
            return dat;
        }());
        const double volumen_nuevo = Calcula_Volumen(1, 0.08205746, 303.15, 1);
        QCOMPARE(VolumenMolar, volumen_nuevo);
        QVERIFY(VolumenMolar != volumen_de_fabrica);
        QVERIFY(dialogo->isVisible());
        QVERIFY(!menu_->isVisible());

        prueba::Clic(dialogo, QStringLiteral("imgRegresar"));
        QVERIFY(menu_->isVisible());
        QVERIFY(En_Paso(0));
        prueba::Espera_Descarte(dialogo);
        if (QTest::currentTestFailed()) return;

        // The ppm route: 100 ppm of SO2 converted with the volume just saved.
        prueba::Clic(menu_.get(), QStringLiteral("imgSiguiente(0)"));
        QVERIFY(En_Paso(1));
        QTest::keyClicks(Caja_Menu(4), QStringLiteral("100"));
        Control<QComboBox>(menu_.get(), QStringLiteral("Combo1"))->setCurrentText("SO2");
        prueba::Clic(menu_.get(), QStringLiteral("imgSiguiente(1)"));
        QVERIFY(En_Paso(2));
        const QString con_volumen_nuevo =
            QString::fromStdString(Texto_Numero(Convierte_ppm(100, "SO2", VolumenMolar)));
        QCOMPARE(Caja_Menu(0)->text(), con_volumen_nuevo);
        VolumenMolar = volumen_de_fabrica;
        QVERIFY(con_volumen_nuevo !=
                QString::fromStdString(Texto_Numero(Convierte_ppm(100, "SO2", VolumenMolar))));
        VolumenMolar = volumen_nuevo;
    }

    // However the dialog closes, the wizard comes back on its step with its texts, and the
    // next opening shows the file, not the edits.
    void el_asistente_vuelve_como_estaba_data() {
        QTest::addColumn<QString>("como");
        prueba::Fila("imagen regresar", "imgRegresar");
        prueba::Fila("esc en el campo kelvin", "txtCantid(2)");
        prueba::Fila("boton cerrar de la barra", "barra");
    }
    void el_asistente_vuelve_como_estaba() {
        QFETCH(QString, como);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Carga_Valores_Iniciales();
        QVERIFY(En_Paso(0));
        const QString titulo = menu_->windowTitle();

        QPointer<frmValoresConversion> dialogo = Abre_Desde_El_Asistente();
        QVERIFY(dialogo);
        auto* kelvin = Control<QLineEdit>(dialogo, QStringLiteral("txtCantid(2)"));
        kelvin->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(kelvin, QStringLiteral("350"));
        prueba::Cierra(dialogo, como);

        QVERIFY(menu_->isVisible());
        QVERIFY(En_Paso(0));
        QCOMPARE(menu_->windowTitle(), titulo);
        prueba::Espera_Descarte(dialogo);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());

        QPointer<frmValoresConversion> otra_vez = Abre_Desde_El_Asistente();
        QVERIFY(otra_vez);
        QVERIFY(otra_vez != dialogo);
        QCOMPARE(Control<QLineEdit>(otra_vez, QStringLiteral("txtCantid(2)"))->text(),
                 QStringLiteral("298.15"));
        QCOMPARE(Control<QLineEdit>(otra_vez, QStringLiteral("Text1"))->text(),
                 QStringLiteral("25"));
    }

    // The wizard's boxes keep the dialog's one number rule in every locale: a text pasted in the
    // concentration box stays when it is a number by that rule ("." a decimal point, the
    // locale's mark too, a group mark never) and is emptied otherwise; the conversion reads it,
    // and its result carries the locale's mark only beside the locale's own digits.
    void una_regla_en_el_asistente_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("numero");  // negative: no number, the box empties
        struct Grupo {
            std::vector<const char*> locales;
            std::vector<std::pair<const char*, double>> casos;
        };
        const Grupo grupos[] = {
            {{"es_ES", "de_DE", "pt_BR", "tr_TR", "el_GR"},
             {{"2.5", 2.5}, {"2,5", 2.5}, {"1.234,5", -1}, {"1.234", 1.234}}},
            {{"fr_FR"}, {{"2.5", 2.5}, {"2,5", 2.5}}},
            {{"C", "de_CH", "hi_IN"}, {{"2.5", 2.5}, {"2,5", -1}, {"1,000", -1}}},
            {{"ar_EG", "fa_IR"}, {{"\u0662\u066B\u0665", 2.5}, {"2.5", 2.5}, {"2,5", -1}}},
        };
        for (const Grupo& grupo : grupos) {
            for (const char* locale : grupo.locales) {
                for (const auto& [texto, numero] : grupo.casos) {
                    QTest::newRow(qPrintable(QString("%1: %2").arg(locale, texto)))
                        << locale << QString::fromUtf8(texto) << numero;
                }
            }
        }
    }
    void una_regla_en_el_asistente() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(double, numero);
        const Formato formato = Formato_De(QLocale(locale));
        Fija_Formato(formato);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Carga_Valores_Iniciales();
        prueba::Clic(menu_.get(), QStringLiteral("imgSiguiente(0)"));
        QLineEdit* ppm = Caja_Menu(4);
        ppm->setFocus();
        ppm->insert(texto);
        if (numero < 0) {
            QCOMPARE(ppm->text(), QString());
            return;
        }
        QCOMPARE(ppm->text(), texto);
        Control<QComboBox>(menu_.get(), QStringLiteral("Combo1"))->setCurrentText("SO2");
        prueba::Clic(menu_.get(), QStringLiteral("imgSiguiente(1)"));
        QVERIFY(En_Paso(2));
        const QString resultado = Caja_Menu(0)->text();
        QCOMPARE(resultado,
                 QString::fromStdString(Texto_Numero(Convierte_ppm(numero, "SO2", VolumenMolar))));
        if (!formato.cifras_latinas) QVERIFY2(resultado.contains(u'.'), qPrintable(resultado));
    }

    // The wizard keeps what was typed in it while it is hidden behind the dialog.
    void el_asistente_guarda_sus_textos() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Carga_Valores_Iniciales();
        prueba::Clic(menu_.get(), QStringLiteral("imgSiguiente(0)"));
        QTest::keyClicks(Caja_Menu(4), QStringLiteral("250"));
        prueba::Clic(menu_.get(), QStringLiteral("imgAtras(1)"));
        QVERIFY(En_Paso(0));

        QPointer<frmValoresConversion> dialogo = Abre_Desde_El_Asistente();
        QVERIFY(dialogo);
        prueba::Clic(dialogo, QStringLiteral("imgRegresar"));
        QVERIFY(En_Paso(0));
        QCOMPARE(Caja_Menu(4)->text(), QStringLiteral("250"));
    }
};

QTEST_MAIN(Prueba_Valores_Asistente)
#include "prueba_valores_asistente.moc"
