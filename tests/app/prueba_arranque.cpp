// Start-up: Qt's own texts in Spanish whatever the desktop's language (the test runs in the C
// locale, as an English desktop would).

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "app/arranque.h"

class Prueba_Arranque : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The menu a right click on a text box opens reads Spanish, not "Undo / Copy / Paste".
    void menu_de_una_caja_en_espanol() {
        QTranslator traductor;
        QVERIFY(Traduce_Qt(traductor));
        QLineEdit caja;
        caja.setText(QStringLiteral("25"));
        caja.selectAll();
        const std::unique_ptr<QMenu> menu(caja.createStandardContextMenu());
        QStringList textos;
        for (const QAction* accion : menu->actions()) {
            if (!accion->isSeparator()) textos << accion->text().section(u'\t', 0, 0);
        }
        QVERIFY2(textos.contains(QStringLiteral("&Deshacer")), qPrintable(textos.join(u'|')));
        QVERIFY2(textos.contains(QStringLiteral("&Copiar")), qPrintable(textos.join(u'|')));
        QVERIFY2(textos.contains(QStringLiteral("&Pegar")), qPrintable(textos.join(u'|')));
        QVERIFY(!textos.contains(QStringLiteral("&Copy")));
        QCoreApplication::removeTranslator(&traductor);
    }
};

QTEST_MAIN(Prueba_Arranque)
#include "prueba_arranque.moc"
