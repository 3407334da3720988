#include "app/arranque.h"

#include <QApplication>
#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTime>
#include <QTranslator>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#ifdef EMISIONES_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

#include "app/formato_local.h"
#include "app/inventario.h"
#include "archivos/bitacora.h"
#include "archivos/programa.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "settings/volumen.h"
#include "ui/comun/fuentes.h"
#include "ui/wizard/frmMenu.h"

namespace {

// The font system reads its configuration and caches, a hundred files or so, the first time any
// font is looked for. Started at the top of Main on a helper thread, that reading overlaps the
// connection to the display and the reading of the settings file; Espera joins it before the
// first font is used. Where Qt finds fonts without fontconfig (Windows) there is nothing to start.
class Fuentes_En_Paralelo {
  public:
    Fuentes_En_Paralelo() {
#ifdef EMISIONES_FONTCONFIG
        // Its allocations go to the one heap the rest of the program uses: a heap of its own
        // for the helper would stay mapped, and resident, for the program's life.
#ifdef __GLIBC__
        mallopt(M_ARENA_MAX, 1);
#endif
        hilo_ = std::thread([] { FcInit(); });
#endif
    }
    ~Fuentes_En_Paralelo() {
        Espera();
    }
    Fuentes_En_Paralelo(const Fuentes_En_Paralelo&) = delete;
    Fuentes_En_Paralelo& operator=(const Fuentes_En_Paralelo&) = delete;

    void Espera() {
#ifdef EMISIONES_FONTCONFIG
        if (hilo_.joinable()) hilo_.join();
#endif
    }

#ifdef EMISIONES_FONTCONFIG
  private:
    std::thread hilo_;
#endif
};

bool Es_Ascii(const QString& texto) {
    for (QChar c : texto) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

// One field of a date or time pattern: a run of one pattern letter, or the literal text between
// two fields.
struct Pieza {
    QString texto;
    bool campo = false;
};

std::vector<Pieza> Piezas(const QString& patron) {
    std::vector<Pieza> piezas;
    bool citado = false;
    for (const QChar c : patron) {
        if (c == QLatin1Char('\'')) {
            citado = !citado;
            continue;
        }
        const bool letra = !citado && QStringLiteral("dMyhHmsztAaPp").contains(c);
        const bool sigue =
            !piezas.empty() && piezas.back().campo == letra &&
            (!letra || piezas.back().texto.back() == c ||
             (c == QLatin1Char('P') && piezas.back().texto.back() == QLatin1Char('A')) ||
             (c == QLatin1Char('p') && piezas.back().texto.back() == QLatin1Char('a')));
        if (sigue) {
            piezas.back().texto += c;
        } else {
            piezas.push_back({QString(c), letra});
        }
    }
    return piezas;
}

// The region's pattern, with what a log line in Windows-1252 can hold: the fields in the
// region's order, numbers only (a month's name as its number, no weekday), no time zone, the
// marks between them only where they are ASCII signs (the separator given where none is left:
// words and marks of other scripts go), and the hours
// of a 24-hour day where the region's morning and afternoon marks are not ASCII. Written in the
// "C" locale, its digits are 0 to 9.
QString Patron_Ascii(const QString& patron, const QLocale& local, QChar separador) {
    const bool con_am_pm = Es_Ascii(local.amText()) && Es_Ascii(local.pmText());
    QString limpio;
    bool falta_separador = false;
    for (const Pieza& pieza : Piezas(patron)) {
        if (!pieza.campo) {
            QString ascii;
            for (QChar c : pieza.texto) {
                if (c.unicode() < 0x80 && !c.isLetter()) ascii += c;
            }
            // A mark of words or letters of its own that left only blanks needs another.
            const bool quitado = ascii.size() != pieza.texto.size();
            if (quitado && ascii.trimmed().isEmpty()) {
                falta_separador = true;
            } else {
                limpio += ascii;
                falta_separador = false;
            }
            continue;
        }
        QString campo = pieza.texto;
        const QChar letra = campo.front();
        if (letra == QLatin1Char('t')) continue;
        if (letra == QLatin1Char('d') && campo.size() > 2) continue;
        if (letra == QLatin1Char('M') && campo.size() > 2) campo = QStringLiteral("MM");
        if (letra == QLatin1Char('A') || letra == QLatin1Char('a')) {
            if (!con_am_pm) continue;
            campo = QStringLiteral("AP");
        }
        if (letra == QLatin1Char('h') && !con_am_pm) campo.fill(QLatin1Char('H'));
        if (falta_separador && !limpio.isEmpty()) limpio += separador;
        falta_separador = false;
        limpio += campo;
    }
    limpio.remove(QStringLiteral("()"));
    // Marks left at either end belong to nothing.
    while (!limpio.isEmpty() && !limpio.back().isLetter())
        limpio.chop(1);
    while (!limpio.isEmpty() && !limpio.front().isLetter())
        limpio.remove(0, 1);
    return limpio.simplified();
}

// The program's folder could not be found: it says so once, over the wizard.
void Avisa_Sin_Carpeta(QWidget& menu) {
    auto* aviso = new QMessageBox(QMessageBox::Warning, QStringLiteral("Carpeta del programa"),
                                  QStringLiteral("No se encuentra la carpeta del programa."),
                                  QMessageBox::Ok, &menu);
    aviso->setInformativeText(
        QStringLiteral("No se leerán ni se guardarán los valores de «dat», ni se anotarán los "
                       "fallos en «bitades.log»."));
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->open();
}

}  // namespace

std::string Parte_Regional_De_Qt(const std::tm& momento, char parte) {
    return Parte_Regional_Qt(QLocale::system(), momento, parte);
}

std::string Parte_Regional_Qt(const QLocale& local, const std::tm& momento, char parte) {
    const QLocale ascii = QLocale::c();
    if (parte == 'x') {
        const QDate fecha(momento.tm_year + 1900, momento.tm_mon + 1, momento.tm_mday);
        return ascii
            .toString(fecha,
                      Patron_Ascii(local.dateFormat(QLocale::ShortFormat), local, QLatin1Char('/')))
            .toStdString();
    }
    const QTime hora(momento.tm_hour, momento.tm_min, momento.tm_sec);
    return ascii
        .toString(hora,
                  Patron_Ascii(local.timeFormat(QLocale::LongFormat), local, QLatin1Char(':')))
        .toStdString();
}

bool Traduce_Qt(QTranslator& traductor) {
#ifdef Q_OS_WIN
    // Deployed beside the program, as Qt's deployment tool lays it out.
    const QString carpeta =
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (!traductor.load(QStringLiteral("qtbase_es"), carpeta)) return false;
    return QCoreApplication::installTranslator(&traductor);
}

int Main(int& argc, char** argv) {
    Fuentes_En_Paralelo fuentes;
    QApplication aplicacion(argc, argv);
    // The wizard's close ends the program by itself, whatever other window is hidden then.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator traductor;
    Traduce_Qt(traductor);
    // Every file lives beside the executable, wherever the program was started from; the
    // folder's name is taken as the system has it, whatever its encoding. Without it no file is
    // read or written anywhere else.
    const std::optional<std::filesystem::path> carpeta = Carpeta_Del_Ejecutable();
    Fija_Directorio_Programa(carpeta.value_or(std::filesystem::path()));
    Fija_Formato(Formato_De(QLocale::system()));
    Fija_Formato_Regional(Parte_Regional_De_Qt);

    VolumenMolar = 0;
    Carga_Valores_Iniciales();

    fuentes.Espera();
    comun::Registra_Fuentes();
    const Argumentos argumentos = Lee_Argumentos(QCoreApplication::arguments());
    if (argumentos.inventario) {
        const auto inventario = Muestra_Inventario(argumentos);
        return inventario ? QApplication::exec() : 1;
    }
    frmMenu menu;
    Enlaza_Inventario(menu);
    menu.show();
    if (!carpeta) Avisa_Sin_Carpeta(menu);
    return QApplication::exec();
}
