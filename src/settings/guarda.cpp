// Guarda_Cambios: rewriting the gas section of the settings file.
//
// One save at a time: each holds the lock of the folder's saves (archivos::Carpeta::Bloquea)
// from before it touches a companion until it returns, so a second copy of the program saving at
// the same moment waits its turn. The new content is built in a "dattemp.tmp" made afresh, in
// one streaming pass over "dat", given the old file's permissions and flushed to the disk;
// "dat.die" keeps the old file (a hard link, or a copy); then a rename puts "dattemp.tmp" in the
// place of "dat" and the folder is flushed so that the rename survives a crash. At every moment
// "dat" is the whole old file or the whole new one: a failure or a crash anywhere leaves the old
// one, or the new one once the rename has happened. A failed save removes the companions it
// made, and says why in Spanish to its caller and to the log.
//
// Every step acts in the one folder opened, and after its creation a companion is used only
// through its open file (its permissions, the backup, the rename onto "dat"): a name swapped
// for a link meanwhile is never followed, and the rename checks that its name still leads to
// the file written. The companions are never written through a link: whatever has their names
// is removed and a new file made.

#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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
std::string Lineas_De_Gases(const ValoresGas& descripciones, const ValoresGas& valores,
                            bool con_seccion) {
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
void Reescribe(Archivo& viejo, Archivo& nuevo, const ValoresGas& descripciones,
               const ValoresGas& valores) {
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

// A save that stops for a reason of its own, with the words the user is told.
class Fallo_Propio : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The words of a failure, for the window and the log.
std::string Texto_Del_Fallo() {
    try {
        throw;
    } catch (const archivos::Error_Archivo& fallo) {
        return archivos::Explica(fallo);
    } catch (const Fallo_Propio& fallo) {
        return fallo.what();
    } catch (const std::bad_alloc&) {
        return "No hay memoria suficiente";
    } catch (...) {
        return "Fallo inesperado: " + Descripcion_Fallo_En_Curso();
    }
}

// What one save holds while it runs: the folder, the lock, the old and the new file open, and
// the backup it made. The files stay open to the end, so that nothing else can come to be the
// same file (an inode or a file id reused) when a companion is removed by what it is.
struct Guardado {
    archivos::Carpeta carpeta;
    archivos::Cerrojo cerrojo;
    Archivo viejo;
    Archivo nuevo;
    std::optional<archivos::Identidad> temporal;
    std::optional<archivos::Identidad> respaldo;

    // Removes the companions made so far (none of them once the rename has taken
    // "dattemp.tmp"), and nothing that took their names meanwhile.
    void Quita_Companeros() noexcept {
        for (const auto& [identidad, nombre] :
             {std::pair{temporal, Nombre_Temporal}, std::pair{respaldo, Nombre_Respaldo}}) {
            if (!identidad) continue;
            try {
                carpeta.Quita(*identidad, nombre);
            } catch (...) {
                // What cannot be removed now the next save removes or replaces.
            }
        }
    }
};

// "dat.die" keeps the old file: a second name for it where the file system has hard links
// (nothing is ever written into the old file, so that name keeps exactly the old bytes), a copy
// where it has none. Either way it is made from the file read, never from a name.
void Respalda(Guardado& guardado) {
    try {
        guardado.carpeta.Enlaza(guardado.viejo, Nombre_Respaldo);
        guardado.respaldo = guardado.viejo.Identidad();
        return;
    } catch (const archivos::Error_Archivo& fallo) {
        if (!archivos::Sin_Enlaces(fallo.Codigo())) throw;
    }
    Archivo copia = guardado.carpeta.Copia(guardado.viejo, Nombre_Respaldo);
    guardado.respaldo = copia.Identidad();
    copia.Cierra();
}

// A test that fails counts as "no".
bool Existe_Sin_Fallar(const archivos::Carpeta& carpeta, std::string_view nombre) {
    try {
        return carpeta.Existe(nombre);
    } catch (...) {
        return false;
    }
}

// What an earlier save left behind. A "dattemp.tmp" must be gone before this one builds its own,
// and one that cannot be removed stops the save. A "dat.die" goes before "dat" is opened: on
// Windows the name of a file that is open (a hard link of "dat") goes only once it is closed;
// one that stays is replaced later.
void Quita_Restos(const archivos::Carpeta& carpeta) {
    for (std::string_view resto : {Nombre_Temporal, Nombre_Respaldo}) {
        try {
            if (carpeta.Existe(resto)) carpeta.Borra(resto);
        } catch (...) {
        }
    }
    if (!carpeta.Existe(Nombre_Temporal)) return;
    throw Fallo_Propio("No se pudo borrar «dattemp.tmp», que quedó de un guardado anterior");
}

// Builds the new content beside "dat" and puts it in its place. False when there is no "dat" to
// save into.
bool Reemplaza(Guardado& guardado, const ValoresGas& descripciones, const ValoresGas& valores) {
    archivos::Carpeta& carpeta = guardado.carpeta;
    try {
        guardado.viejo = carpeta.Abre_Lectura(Nombre_Ajustes);
    } catch (const archivos::Error_Archivo& fallo) {
        // Gone, or not a regular file after all: a missing "dat", where a save does nothing.
        if (fallo.Codigo() == std::errc::no_such_file_or_directory) return false;
        throw;
    }
    const archivos::Permisos permisos = guardado.viejo.Lee_Permisos();
    if (Solo_Lectura(permisos)) throw Fallo_Propio("El archivo «dat» es de solo lectura");

    guardado.nuevo = carpeta.Crea(Nombre_Temporal);
    guardado.temporal = guardado.nuevo.Identidad();
    Reescribe(guardado.viejo, guardado.nuevo, descripciones, valores);
    // The new file takes the old one's permissions on itself, whatever its name leads to.
    guardado.nuevo.Fija_Permisos(permisos);
    guardado.nuevo.Sincroniza();
    if (!carpeta.Existe(Nombre_Ajustes)) return false;
    Respalda(guardado);
    carpeta.Instala(guardado.nuevo, Nombre_Ajustes, guardado.viejo);
    guardado.temporal.reset();
    return true;
}

std::string Guarda(const ValoresGas& descripciones, const ValoresGas& valores) {
    // One save at a time, in this copy of the program and in any other: the lock is held until
    // this function returns, whichever way.
    Guardado guardado;
    try {
        guardado.carpeta = archivos::Abre_Carpeta(Directorio_Programa());
        if (!Existe_Sin_Fallar(guardado.carpeta, Nombre_Ajustes)) return {};
        guardado.cerrojo = guardado.carpeta.Bloquea(Nombre_Cerrojo, Espera_Del_Cerrojo);
        Quita_Restos(guardado.carpeta);
        if (!Reemplaza(guardado, descripciones, valores)) {
            guardado.Quita_Companeros();
            return {};
        }
    } catch (...) {
        std::string texto = Texto_Del_Fallo();
        Escribe_Error("Guarda_Cambios: " + texto);
        guardado.Quita_Companeros();
        return texto;
    }

    // The new "dat" is in place. Flushing the folder makes the rename survive a crash; when it
    // fails the save has still happened, and the log says just that.
    try {
        guardado.carpeta.Sincroniza();
    } catch (...) {
        Escribe_Error("Guarda_Cambios: guardado sin asegurar en el disco: " + Texto_Del_Fallo());
    }
    // The rename has taken "dattemp.tmp"; only the backup is left to remove.
    guardado.Quita_Companeros();
    return {};
}

}  // namespace

std::string Guarda_Cambios(const ValoresGas& descripciones, const ValoresGas& valores) noexcept {
    try {
        return Guarda(descripciones, valores);
    } catch (...) {
        // Only running out of memory while telling a failure gets here.
        return "No hay memoria suficiente";
    }
}
