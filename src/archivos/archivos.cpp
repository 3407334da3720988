// The platform-independent half of the disk seam: the seam itself, the errors, and the read and
// write buffers of an open file. The system calls are in archivos_plataforma.h.

#include "archivos/archivos.h"

#include <utility>

#include "archivos/archivos_plataforma.h"
#include "archivos/costuras.h"

namespace archivos {

namespace {

constexpr std::size_t Tamano_Bufer = 1 << 16;

Vigia& Vigia_Actual() {
    static Vigia vigia;
    return vigia;
}

// Asks the test seam first; then the operation goes ahead.
void Antes(Operacion operacion, const std::filesystem::path& ruta) {
    if (auto& vigia = Vigia_Actual()) {
        if (auto error = vigia(operacion, ruta)) throw Error_Archivo(*error);
    }
}

[[noreturn]] void Falla(std::errc error) {
    throw Error_Archivo(std::make_error_code(error));
}

}  // namespace

void plataforma::Pregunta_Vigia(Operacion operacion, const std::filesystem::path& ruta) {
    Antes(operacion, ruta);
}

const char* Nombre(Operacion operacion) {
    switch (operacion) {
        case Operacion::Existe:
            return "Existe";
        case Operacion::Abre_Lectura:
            return "Abre_Lectura";
        case Operacion::Abre_Escritura:
            return "Abre_Escritura";
        case Operacion::Abre_Anexo:
            return "Abre_Anexo";
        case Operacion::Lee_Linea:
            return "Lee_Linea";
        case Operacion::Escribe:
            return "Escribe";
        case Operacion::Sincroniza:
            return "Sincroniza";
        case Operacion::Cierra:
            return "Cierra";
        case Operacion::Copia:
            return "Copia";
        case Operacion::Renombra:
            return "Renombra";
        case Operacion::Borra:
            return "Borra";
        case Operacion::Lee_Permisos:
            return "Lee_Permisos";
        case Operacion::Fija_Permisos:
            return "Fija_Permisos";
        case Operacion::Sincroniza_Carpeta:
            return "Sincroniza_Carpeta";
        case Operacion::Crea:
            return "Crea";
        case Operacion::Enlaza:
            return "Enlaza";
        case Operacion::Bloquea:
            return "Bloquea";
        case Operacion::Vuelve:
            return "Vuelve";
    }
    return "?";
}

Error_Archivo::Error_Archivo(std::error_code codigo)
    : std::runtime_error(codigo.message()), codigo_(codigo) {}

void Fija_Vigia(Vigia vigia) {
    Vigia_Actual() = std::move(vigia);
}

Archivo::Archivo(Archivo&& otro) noexcept
    : manija_(std::exchange(otro.manija_, Sin_Manija)),
      ruta_(std::move(otro.ruta_)),
      bufer_(std::move(otro.bufer_)),
      pos_(otro.pos_),
      inicio_bufer_(otro.inicio_bufer_),
      fin_(otro.fin_),
      escritura_(otro.escritura_),
      en_linea_(otro.en_linea_),
      tras_retorno_(otro.tras_retorno_) {}

Archivo& Archivo::operator=(Archivo&& otro) noexcept {
    if (this != &otro) {
        if (manija_ != Sin_Manija) plataforma::Cierra_Sin_Fallar(manija_);
        manija_ = std::exchange(otro.manija_, Sin_Manija);
        ruta_ = std::move(otro.ruta_);
        bufer_ = std::move(otro.bufer_);
        pos_ = otro.pos_;
        inicio_bufer_ = otro.inicio_bufer_;
        fin_ = otro.fin_;
        escritura_ = otro.escritura_;
        en_linea_ = otro.en_linea_;
        tras_retorno_ = otro.tras_retorno_;
    }
    return *this;
}

Archivo::~Archivo() {
    if (manija_ == Sin_Manija) return;
    // A file closed without Cierra (a failure is on its way up): what is buffered is dropped.
    plataforma::Cierra_Sin_Fallar(manija_);
}

Archivo Abre(Operacion operacion, const std::filesystem::path& ruta) {
    Antes(operacion, ruta);
    Archivo archivo;
    archivo.manija_ = plataforma::Abre(operacion, ruta);
    archivo.ruta_ = ruta;
    archivo.escritura_ = operacion != Operacion::Abre_Lectura;
    return archivo;
}

Archivo Abre_Lectura(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Lectura, ruta);
}

Archivo Abre_Escritura(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Escritura, ruta);
}

Archivo Abre_Anexo(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Anexo, ruta);
}

Archivo Crea(const std::filesystem::path& ruta) {
    return Abre(Operacion::Crea, ruta);
}

bool Archivo::Llena_Bufer() {
    bufer_.erase(0, pos_);
    inicio_bufer_ += pos_;
    pos_ = 0;
    if (fin_) return false;
    std::size_t antes = bufer_.size();
    bufer_.resize(antes + Tamano_Bufer);
    std::size_t leidos = 0;
    try {
        leidos = plataforma::Lee(manija_, bufer_.data() + antes, Tamano_Bufer);
    } catch (...) {
        bufer_.resize(antes);
        throw;
    }
    bufer_.resize(antes + leidos);
    if (leidos == 0) fin_ = true;
    return leidos > 0;
}

bool Archivo::Lee_Linea(std::string& linea) {
    linea.clear();
    Trozo trozo;
    bool hay_algo = false;
    while (Lee_Trozo(trozo)) {
        hay_algo = true;
        linea.append(trozo.bytes);
        if (trozo.fin) return true;
    }
    return hay_algo;
}

bool Archivo::Lee_Trozo(Trozo& trozo) {
    Antes(Operacion::Lee_Linea, ruta_);
    if (manija_ == Sin_Manija || escritura_) Falla(std::errc::bad_file_descriptor);
    // CR LF is one line end; the LF may lie in the block after the CR's.
    if (tras_retorno_) {
        if (pos_ == bufer_.size()) Llena_Bufer();
        if (pos_ < bufer_.size() && bufer_[pos_] == '\n') ++pos_;
        tras_retorno_ = false;
    }
    for (;;) {
        const std::string_view resto = std::string_view(bufer_).substr(pos_);
        const std::size_t cr = resto.find('\r');
        if (cr != std::string_view::npos) {
            trozo = {resto.substr(0, cr), true};
            pos_ += cr + 1;
            tras_retorno_ = true;
            en_linea_ = false;
            return true;
        }
        // No line end in what is buffered: a short rest waits for more bytes; a long one is
        // handed out as a piece, so the buffer never holds more than two blocks.
        if (resto.size() >= Tamano_Bufer) {
            trozo = {resto, false};
            pos_ = bufer_.size();
            en_linea_ = true;
            return true;
        }
        if (Llena_Bufer()) continue;
        if (pos_ < bufer_.size() || en_linea_) {
            trozo = {std::string_view(bufer_).substr(pos_), true};
            pos_ = bufer_.size();
            en_linea_ = false;
            return true;
        }
        return false;
    }
}

Archivo::Marca Archivo::Marca_Actual() const {
    return {inicio_bufer_ + pos_, tras_retorno_};
}

void Archivo::Vuelve(const Marca& marca) {
    Antes(Operacion::Vuelve, ruta_);
    if (manija_ == Sin_Manija || escritura_) Falla(std::errc::bad_file_descriptor);
    plataforma::Posiciona(manija_, marca.posicion);
    bufer_.clear();
    pos_ = 0;
    inicio_bufer_ = marca.posicion;
    fin_ = false;
    en_linea_ = false;
    tras_retorno_ = marca.tras_retorno;
}

void Archivo::Vacia_Bufer() {
    if (!escritura_ || bufer_.empty()) return;
    // The buffer keeps its memory for the next lines (giving it back at every block made a save
    // spend a third of its time in the allocator); what it held is dropped even when the write
    // fails, so a later close cannot write it a second time.
    try {
        plataforma::Escribe_Todo(manija_, bufer_.data(), bufer_.size());
    } catch (...) {
        bufer_.clear();
        throw;
    }
    bufer_.clear();
}

void Archivo::Escribe(std::string_view bytes) {
    Escribe(bytes, {});
}

void Archivo::Escribe(std::string_view bytes, std::string_view mas) {
    Antes(Operacion::Escribe, ruta_);
    if (manija_ == Sin_Manija || !escritura_) Falla(std::errc::bad_file_descriptor);
    if (bufer_.capacity() < Tamano_Bufer) bufer_.reserve(2 * Tamano_Bufer);
    bufer_.append(bytes);
    bufer_.append(mas);
    if (bufer_.size() >= Tamano_Bufer) Vacia_Bufer();
}

void Archivo::Sincroniza() {
    Antes(Operacion::Sincroniza, ruta_);
    if (manija_ == Sin_Manija) Falla(std::errc::bad_file_descriptor);
    Vacia_Bufer();
    plataforma::Sincroniza(manija_);
}

void Archivo::Cierra() {
    if (manija_ == Sin_Manija) return;
    Antes(Operacion::Cierra, ruta_);
    Manija manija = std::exchange(manija_, Sin_Manija);
    std::string pendiente = escritura_ ? std::move(bufer_) : std::string();
    bufer_.clear();
    try {
        plataforma::Escribe_Todo(manija, pendiente.data(), pendiente.size());
    } catch (...) {
        plataforma::Cierra_Sin_Fallar(manija);
        throw;
    }
    plataforma::Cierra(manija);
}

bool Existe(const std::filesystem::path& ruta) {
    Antes(Operacion::Existe, ruta);
    return plataforma::Existe(ruta);
}

void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Antes(Operacion::Copia, destino);
    plataforma::Copia(origen, destino);
}

void Enlaza(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Antes(Operacion::Enlaza, destino);
    plataforma::Enlaza(origen, destino);
}

bool Sin_Enlaces(const std::error_code& codigo) {
    return codigo == std::errc::cross_device_link || codigo == std::errc::operation_not_permitted ||
           codigo == std::errc::operation_not_supported ||
           codigo == std::errc::function_not_supported || codigo == std::errc::too_many_links;
}

void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Antes(Operacion::Renombra, destino);
    plataforma::Renombra(origen, destino);
}

void Borra(const std::filesystem::path& ruta) {
    Antes(Operacion::Borra, ruta);
    plataforma::Borra(ruta);
}

Permisos Lee_Permisos(const std::filesystem::path& ruta) {
    Antes(Operacion::Lee_Permisos, ruta);
    return plataforma::Lee_Permisos(ruta);
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    Antes(Operacion::Fija_Permisos, ruta);
    plataforma::Fija_Permisos(ruta, permisos);
}

void Sincroniza_Carpeta(const std::filesystem::path& carpeta) {
    Antes(Operacion::Sincroniza_Carpeta, carpeta);
    plataforma::Sincroniza_Carpeta(carpeta);
}

Cerrojo::Cerrojo(Cerrojo&& otro) noexcept : manija_(std::exchange(otro.manija_, Sin_Manija)) {}

Cerrojo& Cerrojo::operator=(Cerrojo&& otro) noexcept {
    if (this != &otro) {
        if (manija_ != Sin_Manija) plataforma::Cierra_Sin_Fallar(manija_);
        manija_ = std::exchange(otro.manija_, Sin_Manija);
    }
    return *this;
}

Cerrojo::~Cerrojo() {
    if (manija_ != Sin_Manija) plataforma::Cierra_Sin_Fallar(manija_);
}

Cerrojo Bloquea(const std::filesystem::path& ruta, std::chrono::milliseconds espera) {
    Antes(Operacion::Bloquea, ruta);
    Cerrojo cerrojo;
    cerrojo.manija_ = plataforma::Bloquea(ruta, espera);
    return cerrojo;
}

}  // namespace archivos
