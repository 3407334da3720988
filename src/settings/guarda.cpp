// Guarda_Cambios: rewriting the gas section of the settings file.
//
// The new content is built in "dattemp.tmp" in one streaming pass over "dat" and flushed to the
// disk; "dat.die" takes a copy of the old file; then a rename puts "dattemp.tmp" in the place of
// "dat" and the folder is flushed so that the rename survives a crash. At every moment "dat" is
// the whole old file or the whole new one: a failure or a crash anywhere leaves the old one, or
// the new one once the rename has happened.

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/ajustes.h"
#include "settings/archivos.h"
#include "settings/texto1252.h"

namespace {

constexpr std::string_view Linea_Gases = "[GASES IDEALES]";
constexpr std::string_view Linea_Enlaces = "[ENLACES]";
constexpr std::string_view Fin_Linea = "\r\n";
constexpr std::array<std::string_view, 4> Claves = {"R=", "moles=", "temperatura=", "presion="};

bool Contiene(const std::string& linea, std::string_view texto) {
    return linea.find(texto) != std::string::npos;
}

// The old gas section ends at a line that opens another section (the reader stops there too),
// or that names the links section; that line and everything after it are kept.
bool Termina_Seccion(const std::string& linea) {
    return (!linea.empty() && linea.front() == '[') || Contiene(linea, Linea_Enlaces);
}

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
        lineas += Linea_Gases;
        lineas += Fin_Linea;
    }
    for (std::size_t i = 0; i < Claves.size(); ++i) {
        lineas += ';';
        lineas += Texto_De_Linea(descripciones[i]);
        lineas += Fin_Linea;
        lineas += Claves[i];
        lineas += Texto_De_Linea(valores[i]);
        lineas += Fin_Linea;
    }
    return lineas;
}

// Copies one line of the old file as it stood, with the line end every written line gets.
void Copia_Linea(archivos::Archivo& nuevo, std::string& linea) {
    linea += Fin_Linea;
    nuevo.Escribe(linea);
}

// Streams the old file into the new one: the head up to the gas section line, the new gas
// lines in place of the old section, then one empty line and everything from the end of the
// section on. A section that runs to the end of the file leaves nothing after the gas lines.
void Reescribe(archivos::Archivo& viejo, archivos::Archivo& nuevo,
               const std::array<std::string, 4>& descripciones,
               const std::array<std::string, 4>& valores) {
    std::string linea;
    bool hay_seccion = false;
    while (!hay_seccion && viejo.Lee_Linea(linea)) {
        hay_seccion = Contiene(linea, Linea_Gases);
        Copia_Linea(nuevo, linea);
    }
    nuevo.Escribe(Lineas_De_Gases(descripciones, valores, !hay_seccion));
    if (!hay_seccion) return;
    while (viejo.Lee_Linea(linea)) {
        if (!Termina_Seccion(linea)) continue;
        nuevo.Escribe(Fin_Linea);
        do {
            Copia_Linea(nuevo, linea);
        } while (viejo.Lee_Linea(linea));
        return;
    }
}

// A file is read-only when its owner's write bit is clear (what "chmod -w" and the read-only
// attribute of other systems amount to). The bits decide, not a trial write, which would
// succeed for the superuser.
bool Solo_Lectura(archivos::Permisos permisos) {
    return (permisos & archivos::Escritura_Propietario) == 0;
}

// Puts the new content in the place of "dat" in one step, with the old file's permission bits,
// and makes the rename itself survive a crash.
void Instala(const std::filesystem::path& temporal, const std::filesystem::path& dat) {
    archivos::Permisos permisos = archivos::Lee_Permisos(dat);
    if (Solo_Lectura(permisos)) {
        throw archivos::Error_Archivo(std::make_error_code(std::errc::permission_denied));
    }
    archivos::Fija_Permisos(temporal, permisos);
    archivos::Renombra(temporal, dat);
    archivos::Sincroniza_Carpeta(Directorio_Programa());
}

void Cierra_Sin_Fallar(archivos::Archivo& archivo) {
    try {
        archivo.Cierra();
    } catch (...) {
    }
}

// Before anything is written: "dat" must exist, and a "dattemp.tmp" left by an earlier save
// must be gone. These failures are not logged; a failed test counts against going on.
bool Puede_Empezar(const std::filesystem::path& dat, const std::filesystem::path& temporal) {
    try {
        if (!archivos::Existe(dat)) return false;
    } catch (...) {
        return false;
    }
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

// The platform's description of the failure being handled.
std::string Descripcion_Del_Fallo() {
    try {
        throw;
    } catch (const std::exception& fallo) {
        return fallo.what();
    } catch (...) {
        return "Error desconocido";
    }
}

void Guarda(const std::array<std::string, 4>& descripciones,
            const std::array<std::string, 4>& valores) {
    const auto dat = Ruta_Programa(Nombre_Ajustes);
    const auto temporal = Ruta_Programa(Nombre_Temporal);
    const auto respaldo = Ruta_Programa(Nombre_Respaldo);
    if (!Puede_Empezar(dat, temporal)) return;

    archivos::Archivo viejo;
    archivos::Archivo nuevo;
    try {
        viejo = archivos::Abre_Lectura(dat);
        nuevo = archivos::Abre_Escritura(temporal);
        Reescribe(viejo, nuevo, descripciones, valores);
        viejo.Cierra();
        nuevo.Sincroniza();
        nuevo.Cierra();

        if (!archivos::Existe(temporal)) return;
        if (!archivos::Existe(dat)) return;
        archivos::Copia(dat, respaldo);
        if (!archivos::Existe(respaldo)) return;
        Instala(temporal, dat);
    } catch (...) {
        Escribe_Error("Guarda_Cambios" + Descripcion_Del_Fallo());
        Cierra_Sin_Fallar(viejo);
        Cierra_Sin_Fallar(nuevo);
        return;
    }

    // The rename has taken "dattemp.tmp"; only the backup is left to remove.
    try {
        archivos::Borra(respaldo);
    } catch (...) {
    }
}

}  // namespace

void Guarda_Cambios(const std::array<std::string, 4>& descripciones,
                    const std::array<std::string, 4>& valores) {
    try {
        Guarda(descripciones, valores);
    } catch (...) {
        // Only running out of memory gets here; the caller is never told.
    }
}
