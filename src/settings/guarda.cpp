// Guarda_Cambios: rewriting the gas section of the settings file.
//
// One save at a time: each holds the lock on "dat.lck" from before it touches a companion until
// it returns, so a second copy of the program saving at the same moment waits its turn. The new
// content is built in a "dattemp.tmp" made afresh, in one streaming pass over "dat", and flushed
// to the disk; "dat.die" keeps the old file (a hard link, or a copy); then a rename puts
// "dattemp.tmp" in the place of "dat" and the folder is flushed so that the rename survives a
// crash. At every moment "dat" is the whole old file or the whole new one: a failure or a crash
// anywhere leaves the old one, or the new one once the rename has happened. The companions are
// never written through a link: whatever has their names is removed and a new file made.

#include <array>
#include <chrono>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "archivos/archivos.h"
#include "archivos/bitacora.h"
#include "archivos/fallo.h"
#include "archivos/programa.h"
#include "archivos/texto1252.h"
#include "settings/ajustes.h"
#include "settings/busqueda.h"
#include "settings/formato.h"

namespace {

using archivos::Archivo;

// How long a save waits for another one (this copy's or another copy's) to finish.
constexpr std::chrono::milliseconds Espera_Del_Cerrojo{3000};

// A text of the caller in Windows-1252, for the inside of one line. A carriage return would end
// the line there and turn the rest into a line of its own, so it is written as "?", like a
// character the code page lacks.
std::string Texto_De_Linea(const std::string& utf8) {
    std::string bytes = A_1252(utf8);
    for (char& c : bytes) {
        if (c == '\r') c = '?';
    }
    return bytes;
}

// The eight lines of the gas section, each with its line end; the section line first when the
// old file has none, so that the values are read back and the next save replaces them.
std::string Lineas_De_Gases(const std::array<std::string, 4>& descripciones,
                            const std::array<std::string, 4>& valores, bool con_seccion) {
    std::string lineas;
    if (con_seccion) {
        lineas += formato::Seccion_Gases;
        lineas += formato::Fin_Linea;
    }
    for (std::size_t i = 0; i < formato::Claves.size(); ++i) {
        lineas += formato::Comentario;
        lineas += Texto_De_Linea(descripciones[i]);
        lineas += formato::Fin_Linea;
        lineas += formato::Claves[i];
        lineas += formato::Separador;
        lineas += Texto_De_Linea(valores[i]);
        lineas += formato::Fin_Linea;
    }
    return lineas;
}

// Writes one piece of a line of the old file as it stood; the last piece of the line with the
// line end every written line gets.
void Copia_Trozo(Archivo& nuevo, const Archivo::Trozo& trozo) {
    nuevo.Escribe(trozo.bytes, trozo.fin ? formato::Fin_Linea : std::string_view());
}

// Copies the rest of the old file, line by line.
void Copia_Resto(Archivo& viejo, Archivo& nuevo) {
    Archivo::Trozo trozo;
    while (viejo.Lee_Trozo(trozo))
        Copia_Trozo(nuevo, trozo);
}

// Copies the head of the old file up to and with the gas section line; false when the file
// has none (then all of it has been copied).
bool Copia_Cabeza(Archivo& viejo, Archivo& nuevo) {
    Busqueda gases(formato::Seccion_Gases);
    Archivo::Trozo trozo;
    while (viejo.Lee_Trozo(trozo)) {
        gases.Mira(trozo.bytes, trozo.fin);
        Copia_Trozo(nuevo, trozo);
        if (!trozo.fin) continue;
        if (gases.Hallado()) return true;
        gases.Nueva_Linea();
    }
    return false;
}

// Reads through the old gas section, which is dropped. It ends at a line that opens another
// section (the reader stops there too) or that names the links section: true when such a line
// comes, with `trozo` its first piece; false at the end of the file.
bool Salta_Seccion(Archivo& viejo, Archivo::Trozo& trozo) {
    Busqueda enlaces(formato::Seccion_Enlaces);
    for (;;) {
        const Archivo::Marca inicio = viejo.Marca_Actual();
        if (!viejo.Lee_Trozo(trozo)) return false;
        if (!trozo.bytes.empty() && trozo.bytes.front() == formato::Abre_Seccion) return true;
        enlaces.Nueva_Linea();
        if (enlaces.Mira(trozo.bytes, trozo.fin)) return true;
        while (!trozo.fin) {
            if (!viejo.Lee_Trozo(trozo)) return false;
            if (enlaces.Mira(trozo.bytes, trozo.fin)) {
                // Named late in a long line whose first pieces are gone: that line is read
                // again from its start.
                viejo.Vuelve(inicio);
                return viejo.Lee_Trozo(trozo);
            }
        }
    }
}

// Streams the old file into the new one: the head up to the gas section line, the new gas
// lines in place of the old section, then one empty line and everything from the end of the
// section on. A section that runs to the end of the file leaves nothing after the gas lines.
// Only a piece of a line is held at a time, whatever the length of the lines.
void Reescribe(Archivo& viejo, Archivo& nuevo, const std::array<std::string, 4>& descripciones,
               const std::array<std::string, 4>& valores) {
    const bool hay_seccion = Copia_Cabeza(viejo, nuevo);
    nuevo.Escribe(Lineas_De_Gases(descripciones, valores, !hay_seccion));
    Archivo::Trozo trozo;
    if (!hay_seccion || !Salta_Seccion(viejo, trozo)) return;
    nuevo.Escribe(formato::Fin_Linea);
    Copia_Trozo(nuevo, trozo);
    Copia_Resto(viejo, nuevo);
}

// A file is read-only when its owner's write bit is clear (what "chmod -w" and the read-only
// attribute of other systems amount to). The bits decide, not a trial write, which would
// succeed for the superuser.
bool Solo_Lectura(archivos::Permisos permisos) {
    return (permisos & archivos::Escritura_Propietario) == 0;
}

// Puts the new content in the place of "dat" in one step, with the old file's permission bits.
void Instala(const std::filesystem::path& temporal, const std::filesystem::path& dat) {
    archivos::Permisos permisos = archivos::Lee_Permisos(dat);
    if (Solo_Lectura(permisos)) {
        throw archivos::Error_Archivo(std::make_error_code(std::errc::permission_denied));
    }
    archivos::Fija_Permisos(temporal, permisos);
    archivos::Renombra(temporal, dat);
}

// "dat.die" keeps the old file: a second name for it where the file system has hard links
// (nothing is ever written into the old file, so that name keeps exactly the old bytes), a copy
// where it has none.
void Respalda(const std::filesystem::path& dat, const std::filesystem::path& respaldo) {
    try {
        archivos::Enlaza(dat, respaldo);
        return;
    } catch (const archivos::Error_Archivo& fallo) {
        if (!archivos::Sin_Enlaces(fallo.Codigo())) throw;
    }
    archivos::Copia(dat, respaldo);
}

void Cierra_Sin_Fallar(Archivo& archivo) {
    try {
        archivo.Cierra();
    } catch (...) {
    }
}

void Registra_Fallo() {
    Escribe_Error("Guarda_Cambios" + Descripcion_Fallo_En_Curso());
}

// A test that fails counts as "no".
bool Existe_Sin_Fallar(const std::filesystem::path& ruta) {
    try {
        return archivos::Existe(ruta);
    } catch (...) {
        return false;
    }
}

// A "dattemp.tmp" left by an earlier save must be gone before this one builds its own. These
// failures are not logged; a failed test counts against going on.
bool Quita_Temporal_Viejo(const std::filesystem::path& temporal) {
    try {
        if (archivos::Existe(temporal)) archivos::Borra(temporal);
    } catch (...) {
    }
    try {
        return !archivos::Existe(temporal);
    } catch (...) {
        return false;
    }
}

void Guarda(const std::array<std::string, 4>& descripciones,
            const std::array<std::string, 4>& valores) {
    const auto dat = Ruta_Programa(Nombre_Ajustes);
    const auto temporal = Ruta_Programa(Nombre_Temporal);
    const auto respaldo = Ruta_Programa(Nombre_Respaldo);
    if (!Existe_Sin_Fallar(dat)) return;

    // One save at a time, in this copy of the program and in any other: the lock is held until
    // this function returns, whichever way.
    archivos::Cerrojo cerrojo;
    try {
        cerrojo = archivos::Bloquea(Ruta_Programa(Nombre_Cerrojo), Espera_Del_Cerrojo);
    } catch (...) {
        Registra_Fallo();
        return;
    }
    if (!Quita_Temporal_Viejo(temporal)) return;

    Archivo viejo;
    Archivo nuevo;
    try {
        try {
            viejo = archivos::Abre_Lectura(dat);
        } catch (const archivos::Error_Archivo& fallo) {
            // Gone, or not a regular file after all: a missing "dat", where a save does nothing.
            if (fallo.Codigo() == std::errc::no_such_file_or_directory) return;
            throw;
        }
        nuevo = archivos::Crea(temporal);
        Reescribe(viejo, nuevo, descripciones, valores);
        viejo.Cierra();
        nuevo.Sincroniza();
        nuevo.Cierra();

        if (!archivos::Existe(temporal)) return;
        if (!archivos::Existe(dat)) return;
        Respalda(dat, respaldo);
        if (!archivos::Existe(respaldo)) return;
        Instala(temporal, dat);
    } catch (...) {
        Registra_Fallo();
        Cierra_Sin_Fallar(viejo);
        Cierra_Sin_Fallar(nuevo);
        return;
    }

    // The new "dat" is in place. Flushing the folder makes the rename survive a crash; when it
    // fails the save has still happened, and the log says just that.
    try {
        archivos::Sincroniza_Carpeta(Directorio_Programa());
    } catch (...) {
        Escribe_Error("Guarda_Cambios guardado sin asegurar en el disco: " +
                      Descripcion_Fallo_En_Curso());
    }
    // The rename has taken "dattemp.tmp"; only the backup is left to remove.
    try {
        archivos::Borra(respaldo);
    } catch (...) {
    }
}

}  // namespace

void Guarda_Cambios(const std::array<std::string, 4>& descripciones,
                    const std::array<std::string, 4>& valores) noexcept {
    try {
        Guarda(descripciones, valores);
    } catch (...) {
        // Only running out of memory gets here; the caller is never told.
    }
}
