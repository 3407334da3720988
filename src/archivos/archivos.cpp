// The platform-independent half of the disk seam: the seam itself, the errors, the read and
// write buffers of an open file, and the protocol of the saves' lock. The system calls are in
// archivos_plataforma.h.

#include "archivos/archivos.h"

#include <thread>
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
        if (auto error = vigia(operacion, ruta)) throw Error_Archivo(*error, operacion, ruta);
    }
}

// Runs one operation on one file after asking the seam; a failure of the system's says which
// operation on which file failed.
template <class Trabajo>
auto En(Operacion operacion, const std::filesystem::path& ruta, Trabajo&& trabajo) {
    Antes(operacion, ruta);
    try {
        return trabajo();
    } catch (const Error_Archivo& fallo) {
        if (fallo.Operacion_Fallida()) throw;
        throw Error_Archivo(fallo.Codigo(), operacion, ruta);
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
        case Operacion::Abre_Carpeta:
            return "Abre_Carpeta";
    }
    return "?";
}

Error_Archivo::Error_Archivo(std::error_code codigo)
    : std::runtime_error(codigo.message()), codigo_(codigo) {}

Error_Archivo::Error_Archivo(std::error_code codigo, Operacion operacion,
                             std::filesystem::path ruta)
    : std::runtime_error(codigo.message()),
      codigo_(codigo),
      operacion_(operacion),
      ruta_(std::move(ruta)) {}

namespace {

class Categoria_Fallos final : public std::error_category {
  public:
    const char* name() const noexcept override { return "archivos"; }
    std::string message(int codigo) const override {
        switch (static_cast<Fallo>(codigo)) {
            case Fallo::Retenido:
                return "otro programa tiene abierto el archivo";
            case Fallo::Cambiado:
                return "otro programa quitó o cambió el archivo";
        }
        return "fallo " + std::to_string(codigo);
    }
};

}  // namespace

std::error_code make_error_code(Fallo fallo) {
    static const Categoria_Fallos categoria;
    return {static_cast<int>(fallo), categoria};
}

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
    Archivo archivo;
    archivo.manija_ = En(operacion, ruta, [&] { return plataforma::Abre(operacion, ruta); });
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
    } catch (const Error_Archivo& fallo) {
        bufer_.resize(antes);
        throw Error_Archivo(fallo.Codigo(), Operacion::Lee_Linea, ruta_);
    } catch (...) {
        bufer_.resize(antes);
        throw;
    }
    bufer_.resize(antes + leidos);
    if (leidos == 0) fin_ = true;
    return leidos > 0;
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
    En(Operacion::Vuelve, ruta_, [&] {
        if (manija_ == Sin_Manija || escritura_) Falla(std::errc::bad_file_descriptor);
        plataforma::Posiciona(manija_, marca.posicion);
    });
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
    En(Operacion::Escribe, ruta_, [&] {
        if (manija_ == Sin_Manija || !escritura_) Falla(std::errc::bad_file_descriptor);
        if (bufer_.capacity() < Tamano_Bufer) bufer_.reserve(2 * Tamano_Bufer);
        bufer_.append(bytes);
        bufer_.append(mas);
        if (bufer_.size() >= Tamano_Bufer) Vacia_Bufer();
    });
}

void Archivo::Sincroniza() {
    En(Operacion::Sincroniza, ruta_, [&] {
        if (manija_ == Sin_Manija) Falla(std::errc::bad_file_descriptor);
        Vacia_Bufer();
        plataforma::Sincroniza(manija_);
    });
}

void Archivo::Cierra() {
    if (manija_ == Sin_Manija) return;
    En(Operacion::Cierra, ruta_, [&] {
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
    });
}

Permisos Archivo::Lee_Permisos() const {
    return En(Operacion::Lee_Permisos, ruta_, [&] {
        if (manija_ == Sin_Manija) Falla(std::errc::bad_file_descriptor);
        return plataforma::Lee_Permisos(manija_);
    });
}

void Archivo::Fija_Permisos(Permisos permisos) {
    En(Operacion::Fija_Permisos, ruta_, [&] {
        if (manija_ == Sin_Manija) Falla(std::errc::bad_file_descriptor);
        plataforma::Fija_Permisos(manija_, permisos);
    });
}

archivos::Identidad Archivo::Identidad() const {
    if (manija_ == Sin_Manija) Falla(std::errc::bad_file_descriptor);
    return plataforma::Identidad_De(manija_);
}

bool Existe(const std::filesystem::path& ruta) {
    return En(Operacion::Existe, ruta, [&] { return plataforma::Existe(ruta); });
}

bool Sin_Enlaces(const std::error_code& codigo) {
    return codigo == std::errc::cross_device_link || codigo == std::errc::operation_not_permitted ||
           codigo == std::errc::operation_not_supported ||
           codigo == std::errc::function_not_supported || codigo == std::errc::too_many_links;
}

void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    En(Operacion::Renombra, destino, [&] { plataforma::Renombra(origen, destino); });
}

Permisos Lee_Permisos(const std::filesystem::path& ruta) {
    return En(Operacion::Lee_Permisos, ruta, [&] { return plataforma::Lee_Permisos(ruta); });
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    En(Operacion::Fija_Permisos, ruta, [&] { plataforma::Fija_Permisos(ruta, permisos); });
}

void Borra(const std::filesystem::path& ruta) {
    En(Operacion::Borra, ruta, [&] { plataforma::Borra(ruta); });
}

void Sincroniza_Carpeta(const std::filesystem::path& carpeta) {
    En(Operacion::Sincroniza_Carpeta, carpeta, [&] { plataforma::Sincroniza_Carpeta(carpeta); });
}

namespace {

void Cierra_Si_Abierta(Manija& manija) noexcept {
    if (manija != Sin_Manija) plataforma::Cierra_Sin_Fallar(std::exchange(manija, Sin_Manija));
}

}  // namespace

Cerrojo::Cerrojo(Cerrojo&& otro) noexcept
    : archivo_(std::exchange(otro.archivo_, Sin_Manija)),
      carpeta_(std::exchange(otro.carpeta_, Sin_Manija)) {}

Cerrojo& Cerrojo::operator=(Cerrojo&& otro) noexcept {
    if (this != &otro) {
        Cierra_Si_Abierta(archivo_);
        Cierra_Si_Abierta(carpeta_);
        archivo_ = std::exchange(otro.archivo_, Sin_Manija);
        carpeta_ = std::exchange(otro.carpeta_, Sin_Manija);
    }
    return *this;
}

Cerrojo::~Cerrojo() {
    Cierra_Si_Abierta(archivo_);
    Cierra_Si_Abierta(carpeta_);
}

Carpeta::Carpeta(Carpeta&& otro) noexcept
    : manija_(std::exchange(otro.manija_, Sin_Manija)), ruta_(std::move(otro.ruta_)) {}

Carpeta& Carpeta::operator=(Carpeta&& otro) noexcept {
    if (this != &otro) {
        Cierra_Si_Abierta(manija_);
        manija_ = std::exchange(otro.manija_, Sin_Manija);
        ruta_ = std::move(otro.ruta_);
    }
    return *this;
}

Carpeta::~Carpeta() {
    Cierra_Si_Abierta(manija_);
}

Carpeta Abre_Carpeta(const std::filesystem::path& ruta) {
    Carpeta carpeta;
    carpeta.manija_ =
        En(Operacion::Abre_Carpeta, ruta, [&] { return plataforma::Abre_Carpeta(ruta); });
    carpeta.ruta_ = ruta;
    return carpeta;
}

bool Carpeta::Existe(std::string_view nombre) const {
    const auto ruta = Ruta(nombre);
    return En(Operacion::Existe, ruta, [&] { return plataforma::Existe_En(manija_, ruta); });
}

Archivo Carpeta::Abre_Lectura(std::string_view nombre) const {
    Archivo archivo;
    archivo.ruta_ = Ruta(nombre);
    archivo.manija_ = En(Operacion::Abre_Lectura, archivo.ruta_, [&] {
        return plataforma::Abre_En(manija_, Operacion::Abre_Lectura, archivo.ruta_);
    });
    return archivo;
}

Archivo Carpeta::Crea(std::string_view nombre) const {
    Archivo archivo;
    archivo.ruta_ = Ruta(nombre);
    archivo.manija_ = En(Operacion::Crea, archivo.ruta_, [&] {
        return plataforma::Abre_En(manija_, Operacion::Crea, archivo.ruta_);
    });
    archivo.escritura_ = true;
    return archivo;
}

void Carpeta::Enlaza(const Archivo& origen, std::string_view destino) const {
    const auto ruta = Ruta(destino);
    En(Operacion::Enlaza, ruta, [&] {
        if (!origen.Abierto()) Falla(std::errc::bad_file_descriptor);
        plataforma::Enlaza_En(manija_, origen.manija_, origen.ruta_, ruta);
    });
}

Archivo Carpeta::Copia(const Archivo& origen, std::string_view destino) const {
    Archivo copia;
    copia.ruta_ = Ruta(destino);
    copia.escritura_ = true;
    En(Operacion::Copia, copia.ruta_, [&] {
        if (!origen.Abierto()) Falla(std::errc::bad_file_descriptor);
        copia.manija_ = plataforma::Abre_En(manija_, Operacion::Crea, copia.ruta_);
        try {
            plataforma::Copia_Datos(origen.manija_, copia.manija_);
        } catch (...) {
            // A copy cut short is no copy: it goes, unless something else took its name.
            try {
                plataforma::Quita_En(manija_, plataforma::Identidad_De(copia.manija_), copia.ruta_);
            } catch (...) {
            }
            throw;
        }
    });
    return copia;
}

void Carpeta::Instala(Archivo& nuevo, std::string_view destino, Archivo& anterior) const {
    const auto ruta = Ruta(destino);
    En(Operacion::Renombra, ruta, [&] {
        if (!nuevo.Abierto()) Falla(std::errc::bad_file_descriptor);
        nuevo.Vacia_Bufer();
        // Only read from: nothing of it is left to write.
        if (!plataforma::Reemplaza_Abiertos()) Cierra_Si_Abierta(anterior.manija_);
        plataforma::Instala_En(manija_, nuevo.manija_, nuevo.ruta_, ruta);
    });
}

void Carpeta::Quita(const archivos::Identidad& propio, std::string_view nombre) const {
    const auto ruta = Ruta(nombre);
    En(Operacion::Borra, ruta, [&] { plataforma::Quita_En(manija_, propio, ruta); });
}

void Carpeta::Borra(std::string_view nombre) const {
    const auto ruta = Ruta(nombre);
    En(Operacion::Borra, ruta, [&] { plataforma::Borra_En(manija_, ruta); });
}

void Carpeta::Sincroniza() const {
    En(Operacion::Sincroniza_Carpeta, ruta_, [&] { plataforma::Sincroniza_Carpeta(manija_); });
}

namespace {

// The lock file's two bytes. Byte 0 is the turn: a save that has to wait holds it while it
// waits, so the holder's next save queues behind the waiting one instead of taking the lock
// again at once. Byte 1 is the lock proper.
constexpr std::uint32_t Byte_Turno = 0;
constexpr std::uint32_t Byte_Cerrojo = 1;

using Reloj_Espera = std::chrono::steady_clock;

[[noreturn]] void Falla_Por_Espera() {
    throw Error_Archivo(std::make_error_code(std::errc::resource_unavailable_try_again));
}

void Espera_Un_Poco(Reloj_Espera::time_point limite) {
    if (Reloj_Espera::now() >= limite) Falla_Por_Espera();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Waits for the byte until the limit, then fails as a lock held by someone else does.
void Toma_Byte(Manija manija, std::uint32_t byte, Reloj_Espera::time_point limite) {
    while (!plataforma::Prueba_Byte(manija, byte))
        Espera_Un_Poco(limite);
}

// The lock file's lock: its turn, then its byte; then whether the name still leads to the file
// locked. A lock file removed or replaced meanwhile holds nobody back (the next save opens
// another), so the lock is taken again on the one named now.
Manija Toma_Archivo(Manija carpeta, const std::filesystem::path& ruta,
                    Reloj_Espera::time_point limite) {
    for (;;) {
        const Manija archivo = plataforma::Abre_Cerrojo(carpeta, ruta);
        try {
            Toma_Byte(archivo, Byte_Turno, limite);
            Toma_Byte(archivo, Byte_Cerrojo, limite);
            plataforma::Suelta_Byte(archivo, Byte_Turno);
            if (plataforma::Es_El_Mismo(carpeta, archivo, ruta)) return archivo;
        } catch (...) {
            plataforma::Cierra_Sin_Fallar(archivo);
            throw;
        }
        plataforma::Cierra_Sin_Fallar(archivo);
        Espera_Un_Poco(limite);
    }
}

// A lock file that cannot be had at all: one of another user's that cannot be replaced here.
bool Sin_Permiso(const std::error_code& codigo) {
    return codigo == std::errc::permission_denied || codigo == std::errc::operation_not_permitted;
}

}  // namespace

Cerrojo Carpeta::Bloquea(std::string_view nombre, std::chrono::milliseconds espera) const {
    const auto ruta = Ruta(nombre);
    return En(Operacion::Bloquea, ruta, [&] {
        const auto limite = Reloj_Espera::now() + espera;
        Cerrojo cerrojo;
        cerrojo.carpeta_ = plataforma::Abre_Cerrojo_Carpeta(manija_);
        bool con_carpeta = cerrojo.carpeta_ != Sin_Manija;
        try {
            cerrojo.archivo_ = Toma_Archivo(manija_, ruta, limite);
        } catch (const Error_Archivo& fallo) {
            // Without a lock file of its own the folder's lock alone keeps the saves apart.
            if (!con_carpeta || !Sin_Permiso(fallo.Codigo())) throw;
        }
        // The folder's lock keeps out a save that locked another lock file: one made after
        // this one's was removed or replaced.
        while (con_carpeta) {
            const std::optional<bool> tomado = plataforma::Prueba_Carpeta(cerrojo.carpeta_);
            if (!tomado) {
                // This folder cannot be locked after all: the lock file's lock is all there is.
                if (cerrojo.archivo_ == Sin_Manija) Falla(std::errc::permission_denied);
                con_carpeta = false;
            } else if (*tomado) {
                break;
            } else {
                Espera_Un_Poco(limite);
            }
        }
        return cerrojo;
    });
}

}  // namespace archivos
