// Explica: a failure of the disk seam in the user's words, in Spanish: what went wrong and with
// which file. The system's own text, which may be in another language, only where no reason
// here fits.

#include <cerrno>
#include <string>
#include <string_view>

#include "archivos/archivos.h"

namespace archivos {

namespace {

// What the operation was doing to its file, as the verb of "No se pudo ... «dat»".
std::string_view Verbo(std::optional<Operacion> operacion) {
    // Without a known operation the verb stays neutral, so the sentences built from it still read
    // well: "No se pudo usar «dat»".
    if (!operacion) return "usar";
    switch (*operacion) {
        case Operacion::Existe:
        case Operacion::Abre_Lectura:
        case Operacion::Lee_Linea:
        case Operacion::Vuelve:
        case Operacion::Lee_Permisos:
            return "leer";
        case Operacion::Renombra:
            return "reemplazar";
        case Operacion::Borra:
            return "borrar";
        case Operacion::Bloquea:
            return "bloquear";
        case Operacion::Abre_Carpeta:
        case Operacion::Sincroniza_Carpeta:
            return "abrir";
        // An operation not listed above counts as a write. A new one that reads must join the
        // "leer" group, or Es_Lectura returns false for it.
        default:
            return "escribir";
    }
}

// The verb's text is the test, so rewording "leer" in Verbo means changing it here too, or Explica
// loses its sentence for reads without permission.
bool Es_Lectura(std::optional<Operacion> operacion) {
    return Verbo(operacion) == "leer";
}

// The file named as the user sees it: its name in «», or the program folder.
std::string Nombre_De(const Error_Archivo& fallo) {
    const auto operacion = fallo.Operacion_Fallida();
    // An empty optional equals no enumerator, so a failure without an operation goes on to be
    // named by its path.
    if (operacion == Operacion::Abre_Carpeta || operacion == Operacion::Sincroniza_Carpeta) {
        return "la carpeta del programa";
    }
    if (fallo.Ruta().empty()) return "un archivo";
    // filename() drops the folders, and u8string() gives UTF-8 whatever the platform's native
    // encoding; the bytes are then copied unchanged into the std::string.
    const std::u8string nombre = fallo.Ruta().filename().u8string();
    return "«" + std::string(nombre.begin(), nombre.end()) + "»";
}

// Comparing with an std::errc matches by meaning, not by number: a Windows system code for denied
// access also equals permission_denied.
bool Es(const std::error_code& codigo, std::errc condicion) {
    return codigo == condicion;
}

}  // namespace

// The first test that matches decides the sentence, so a narrower case has to stay ahead of a
// broader one.
std::string Explica(const Error_Archivo& fallo) {
    const std::error_code codigo = fallo.Codigo();
    const auto operacion = fallo.Operacion_Fallida();
    const std::string archivo = Nombre_De(fallo);
    if (codigo == Fallo::Retenido) return "Otro programa tiene abierto " + archivo;
    if (codigo == Fallo::Cambiado) {
        return "Otro programa quitó o cambió " + archivo + " mientras se guardaba";
    }
    // This code means a wait that ran out only when locking; from any other operation it falls
    // through to the general sentence at the end.
    if (Es(codigo, std::errc::resource_unavailable_try_again) && operacion == Operacion::Bloquea) {
        return "Otra copia del programa está guardando «dat» y no terminó a tiempo";
    }
    if (Es(codigo, std::errc::no_space_on_device)) return "No hay espacio en el disco";
#ifdef EDQUOT
    // std::errc has no enumerator for an exceeded quota, so the condition is built from the errno
    // value, where the platform defines it.
    if (codigo == std::error_condition(EDQUOT, std::generic_category())) {
        return "Se agotó el espacio en disco que le corresponde";
    }
#endif
    if (Es(codigo, std::errc::read_only_file_system)) {
        return "El disco de la carpeta del programa es de solo lectura";
    }
    if (Es(codigo, std::errc::permission_denied) ||
        Es(codigo, std::errc::operation_not_permitted)) {
        if (operacion == Operacion::Abre_Carpeta)
            return "No hay permiso para abrir la carpeta del programa";
        if (Es_Lectura(operacion)) return "No hay permiso para leer " + archivo;
        if (operacion == Operacion::Bloquea) return "No hay permiso para usar " + archivo;
        // For example, Renombra on "dat" gives "No hay permiso para reemplazar «dat» en la carpeta
        // del programa".
        return "No hay permiso para " + std::string(Verbo(operacion)) + " " + archivo +
               " en la carpeta del programa";
    }
    if (Es(codigo, std::errc::too_many_symbolic_link_levels)) {
        return archivo +
               " es un enlace simbólico, y el programa no sigue enlaces cuando lo usa el "
               "administrador";
    }
    if (Es(codigo, std::errc::is_a_directory)) return archivo + " es una carpeta";
    if (Es(codigo, std::errc::file_exists)) {
        return "Otro programa creó " + archivo + " mientras se guardaba";
    }
    if (Es(codigo, std::errc::no_such_file_or_directory)) {
        if (operacion == Operacion::Abre_Carpeta) return "No se encuentra la carpeta del programa";
        return archivo + " desapareció mientras se guardaba";
    }
    if (Es(codigo, std::errc::io_error)) {
        return "Error del disco al " + std::string(Verbo(operacion)) + " " + archivo;
    }
    if (Es(codigo, std::errc::not_enough_memory)) return "No hay memoria suficiente";
    // The first code is the limit of this process, the second that of the whole system.
    if (Es(codigo, std::errc::too_many_files_open) ||
        Es(codigo, std::errc::too_many_files_open_in_system)) {
        return "Hay demasiados archivos abiertos";
    }
    if (Es(codigo, std::errc::filename_too_long))
        return "La ruta de " + archivo + " es demasiado larga";
    if (Es(codigo, std::errc::device_or_resource_busy) || Es(codigo, std::errc::text_file_busy)) {
        return archivo + " está en uso";
    }
    // Codes with no sentence above keep their detail through what(), in brackets after the verb
    // and the file.
    return "No se pudo " + std::string(Verbo(operacion)) + " " + archivo + " (" + fallo.what() +
           ")";
}

}  // namespace archivos
