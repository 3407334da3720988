// Lee_Valores_Gases: reads the gas section of the settings file, streaming it piece by piece, so
// that a line of any length costs no more memory than what recognising a key needs (and a value
// that is kept).

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "archivos/archivos.h"
#include "archivos/programa.h"
#include "archivos/texto1252.h"
#include "settings/ajustes.h"
#include "settings/busqueda.h"
#include "settings/formato.h"

namespace {

using archivos::Archivo;

// Keys and values are trimmed of the space character only; tabs stay.
std::string_view Sin_Espacios(std::string_view texto) {
    std::size_t inicio = texto.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return {};
    std::size_t fin = texto.find_last_not_of(' ');
    return texto.substr(inicio, fin - inicio + 1);
}

// One line of the gas section, taken in pieces: the key before the first "=", trimmed, and the
// value after it when the key is one of the four.
class Linea_De_Clave {
  public:
    void Agrega(std::string_view trozo) {
        if (!tras_separador_) {
            const std::size_t separador = trozo.find(formato::Separador);
            Agrega_A_Clave(trozo.substr(0, separador));
            if (separador == std::string_view::npos) return;
            tras_separador_ = true;
            indice_ = Indice_De_Clave();
            trozo.remove_prefix(separador + 1);
        }
        if (indice_ < formato::Claves.size()) valor_.append(trozo);
    }

    // Stores the value of a known key in its entry.
    void Termina(ValoresGas& valores) const {
        if (indice_ < formato::Claves.size()) valores[indice_] = De_1252(Sin_Espacios(valor_));
    }

  private:
    // Longer than any key: what lies beyond it only matters if it is not all blanks.
    static constexpr std::size_t Largo_Maximo = 16;

    // Blanks before the key are dropped; of the rest, only the first Largo_Maximo bytes are
    // kept, and whether anything after them is not a blank.
    void Agrega_A_Clave(std::string_view parte) {
        if (clave_.empty()) {
            const std::size_t inicio = parte.find_first_not_of(' ');
            parte.remove_prefix(inicio == std::string_view::npos ? parte.size() : inicio);
        }
        const std::size_t cabe = std::min(parte.size(), Largo_Maximo - clave_.size());
        clave_.append(parte.substr(0, cabe));
        if (parte.substr(cabe).find_first_not_of(' ') != std::string_view::npos) larga_ = true;
    }

    std::size_t Indice_De_Clave() const {
        if (larga_) return formato::Claves.size();
        const std::string_view clave = Sin_Espacios(clave_);
        for (std::size_t i = 0; i < formato::Claves.size(); ++i) {
            if (clave == formato::Claves[i]) return i;
        }
        return formato::Claves.size();
    }

    std::string clave_;
    bool larga_ = false;
    bool tras_separador_ = false;
    std::size_t indice_ = formato::Claves.size();
    std::string valor_;
};

// Reads up to and with the gas section line; false when the file has none.
bool Busca_Seccion(Archivo& archivo) {
    Busqueda gases(formato::Seccion_Gases);
    Archivo::Trozo trozo;
    while (archivo.Lee_Trozo(trozo)) {
        gases.Mira(trozo.bytes, trozo.fin);
        if (!trozo.fin) continue;
        if (gases.Hallado()) return true;
        gases.Nueva_Linea();
    }
    return false;
}

void Lee_Seccion(Archivo& archivo, ValoresGas& valores) {
    if (!Busca_Seccion(archivo)) return;
    Archivo::Trozo trozo;
    while (archivo.Lee_Trozo(trozo)) {
        if (!trozo.bytes.empty() && trozo.bytes.front() == formato::Abre_Seccion) return;
        Linea_De_Clave linea;
        linea.Agrega(trozo.bytes);
        while (!trozo.fin && archivo.Lee_Trozo(trozo))
            linea.Agrega(trozo.bytes);
        linea.Termina(valores);
    }
}

}  // namespace

void Lee_Valores_Gases(ValoresGas& valores) noexcept {
    Lee_Ajustes(Ruta_Programa(Nombre_Ajustes), valores);
}

std::optional<Fallo_Ajustes> Lee_Ajustes(const std::filesystem::path& ruta,
                                         ValoresGas& valores) noexcept {
    // A file that is not a regular file (a FIFO, a device: never opened in a way that waits)
    // counts as a missing one. One that exists but cannot be opened or read through (no
    // permission, a read error) leaves the entries as they came too, and says why.
    try {
        try {
            if (!archivos::Existe(ruta)) return Fallo_Ajustes{true, {}};
            ValoresGas leidos = valores;
            auto archivo = archivos::Abre_Lectura(ruta);
            Lee_Seccion(archivo, leidos);
            archivo.Cierra();
            valores = std::move(leidos);
            return std::nullopt;
        } catch (const archivos::Error_Archivo& fallo) {
            if (fallo.Codigo() == archivos::No_Es_Archivo()) return Fallo_Ajustes{true, {}};
            return Fallo_Ajustes{false, archivos::Explica(fallo)};
        }
    } catch (...) {
        return Fallo_Ajustes{false, "No hay memoria suficiente"};
    }
}
