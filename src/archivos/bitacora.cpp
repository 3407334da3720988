// Escribe_Error: the error log "bitades.log", one Windows-1252 line per failure.

#include <exception>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>

#include "archivos/archivos.h"
#include "archivos/bitacora.h"
#include "archivos/costuras.h"
#include "archivos/fallo.h"
#include "archivos/programa.h"
#include "archivos/regional.h"
#include "archivos/texto1252.h"

namespace {

Reloj& Reloj_Actual() {
    static Reloj reloj;
    return reloj;
}

Formato_Regional& Formato_Actual() {
    static Formato_Regional formato;
    return formato;
}

std::string Parte_Con(const std::locale& regional, const std::tm& momento, char parte) {
    std::ostringstream texto;
    texto.imbue(regional);
    const char formato[] = {'%', parte, '\0'};
    texto << std::put_time(&momento, formato);
    return texto.str();
}

// The date ('x') or the time ('X') in the user's formats, from the first source that has them:
// the program's own, given at start-up (in ASCII digits and signs, whatever the region writes),
// then the system's.
std::string Parte_Regional(const std::tm& momento, char parte) {
    if (Formato_Actual()) return Formato_Actual()(momento, parte);
    if (auto texto = Parte_Del_Sistema(momento, parte)) return *texto;
    try {
        return Parte_Con(std::locale(""), momento, parte);
    } catch (const std::exception&) {
        // The environment names a locale the C library lacks.
    }
    return Parte_Con(std::locale::classic(), momento, parte);
}

}  // namespace

std::string Descripcion_Fallo_En_Curso() {
    auto actual = std::current_exception();
    if (!actual) return {};
    try {
        std::rethrow_exception(actual);
    } catch (const std::exception& fallo) {
        return fallo.what();
    } catch (...) {
        return "Error desconocido";
    }
}

void Fija_Reloj(Reloj reloj) {
    Reloj_Actual() = std::move(reloj);
}

std::string Texto_Fecha_Hora(const std::tm& momento, const std::locale& regional) {
    std::ostringstream texto;
    texto.imbue(regional);
    texto << std::put_time(&momento, "%x");
    if (momento.tm_hour != 0 || momento.tm_min != 0 || momento.tm_sec != 0) {
        texto << ' ' << std::put_time(&momento, "%X");
    }
    return texto.str();
}

void Fija_Formato_Regional(Formato_Regional formato) {
    Formato_Actual() = std::move(formato);
}

std::string Fecha_Hora_Del_Registro(const std::tm& momento) {
    std::string texto = Parte_Regional(momento, 'x');
    if (momento.tm_hour != 0 || momento.tm_min != 0 || momento.tm_sec != 0) {
        texto += ' ';
        texto += Parte_Regional(momento, 'X');
    }
    return texto;
}

void Escribe_Error(std::string_view strError) noexcept {
    try {
        std::string mensaje =
            strError.empty() ? Descripcion_Fallo_En_Curso() : std::string(strError);
        if (mensaje.empty()) return;
        std::tm momento = Reloj_Actual() ? Reloj_Actual()() : Hora_Local(std::time(nullptr));
        std::string linea = A_1252(mensaje + "   " + Fecha_Hora_Del_Registro(momento));
        linea += Fin_Linea_Texto;
        auto log = archivos::Abre_Anexo(Ruta_Programa(Nombre_Bitacora));
        log.Escribe(linea);
        log.Cierra();
    } catch (...) {
        // The log never fails its caller: an entry that cannot be written is lost. A log that
        // is a link, a FIFO or anything but a regular file is never opened (Abre_Anexo).
    }
}
