#pragma once

// A fresh program directory for one test: a temporary folder that the settings store uses as the
// program's own, removed afterwards.

#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/rutas.h"
#include "archivos/archivos.h"
#include "archivos/bitacora.h"
#include "archivos/costuras.h"
#include "archivos/programa.h"
#include "settings/ajustes.h"

class Programa_Temporal {
  public:
    Programa_Temporal() {
        QVERIFY2(carpeta_.isValid(), "no temporary folder");
        Fija_Directorio_Programa(Ruta_De(carpeta_.path()));
        archivos::Fija_Vigia({});
    }
    ~Programa_Temporal() {
        archivos::Fija_Vigia({});
        Fija_Directorio_Programa({});
    }
    Programa_Temporal(const Programa_Temporal&) = delete;
    Programa_Temporal& operator=(const Programa_Temporal&) = delete;

    std::filesystem::path Ruta(std::string_view nombre) const {
        return Ruta_De(carpeta_.path()) / nombre;
    }

    void Escribe(std::string_view nombre, std::string_view bytes) const {
        std::ofstream salida(Ruta(nombre), std::ios::binary | std::ios::trunc);
        salida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Lee(std::string_view nombre) const {
        std::ifstream entrada(Ruta(nombre), std::ios::binary);
        return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
    }

    bool Hay(std::string_view nombre) const { return std::filesystem::exists(Ruta(nombre)); }

  private:
    QTemporaryDir carpeta_;
};

// The settings file that comes with the program, as bytes.
inline std::string Dat_De_Fabrica() {
    std::ifstream entrada(EMISIONES_DAT, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// A moment for the replaceable clock of the error log: a date of 2026 and a time of day.
inline std::tm Momento(int mes, int dia, int hora, int minuto = 0, int segundo = 0) {
    std::tm momento{};
    momento.tm_year = 126;
    momento.tm_mon = mes - 1;
    momento.tm_mday = dia;
    momento.tm_hour = hora;
    momento.tm_min = minuto;
    momento.tm_sec = segundo;
    return momento;
}
