// The program as Windows knows it: its path and its command line in UTF-16, its standard
// streams in text mode unless told, and consoles that take UTF-16.

#include "archivos/windows_ligero.h"
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cwchar>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "archivos/programa.h"

namespace {

std::string A_Utf8(const wchar_t* ancho, int largo) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, ancho, largo, nullptr, 0, nullptr, nullptr);
    std::string texto(bytes > 0 ? static_cast<std::size_t>(bytes) : 0, '\0');
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, ancho, largo, texto.data(), bytes, nullptr, nullptr);
    }
    return texto;
}

// Where the last whole UTF-8 character of the text ends: a sequence cut short at the end waits.
std::size_t Fin_Entero(const std::string& texto) {
    const std::size_t n = texto.size();
    for (std::size_t atras = 1; atras <= 4 && atras <= n; ++atras) {
        const auto c = static_cast<unsigned char>(texto[n - atras]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return largo > atras ? n - atras : n;
    }
    return n;
}

// A console's stream: the UTF-8 text written to it goes out through WriteConsoleW, whole
// characters at a time (a character cut between two writes waits for its last bytes).
class Consola final : public std::streambuf {
  public:
    explicit Consola(HANDLE manija) : manija_(manija) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
        pendiente_ += traits_type::to_char_type(c);
        if (c == '\n') sync();
        return c;
    }
    std::streamsize xsputn(const char* datos, std::streamsize cuantos) override {
        pendiente_.append(datos, static_cast<std::size_t>(cuantos));
        if (pendiente_.find('\n') != std::string::npos) sync();
        return cuantos;
    }
    int sync() override {
        // The bytes of a character not yet whole stay for the next write.
        const std::size_t entero = Fin_Entero(pendiente_);
        if (entero == 0) return 0;
        const int bytes = static_cast<int>(entero);
        const int anchos = ::MultiByteToWideChar(CP_UTF8, 0, pendiente_.data(), bytes, nullptr, 0);
        std::wstring ancho(static_cast<std::size_t>(anchos > 0 ? anchos : 0), L'\0');
        if (anchos > 0) {
            ::MultiByteToWideChar(CP_UTF8, 0, pendiente_.data(), bytes, ancho.data(), anchos);
        }
        pendiente_.erase(0, entero);
        DWORD escritos = 0;
        return ::WriteConsoleW(manija_, ancho.data(), static_cast<DWORD>(ancho.size()), &escritos,
                               nullptr)
                   ? 0
                   : -1;
    }

  private:
    HANDLE manija_;
    std::string pendiente_;
};

bool Es_Consola(HANDLE manija) {
    DWORD modo = 0;
    return manija != INVALID_HANDLE_VALUE && manija != nullptr && ::GetConsoleMode(manija, &modo);
}

void A_Consola(std::ostream& flujo, DWORD cual) {
    const HANDLE manija = ::GetStdHandle(cual);
    if (!Es_Consola(manija)) return;
    // Lives as long as the program: the stream writes through it until the very end.
    static Consola* salida = nullptr;
    static Consola* error = nullptr;
    Consola*& propia = cual == STD_ERROR_HANDLE ? error : salida;
    if (!propia) propia = new Consola(manija);  // NOLINT(cppcoreguidelines-owning-memory)
    flujo.flush();
    flujo.rdbuf(propia);
}

}  // namespace

std::optional<std::filesystem::path> Carpeta_Del_Ejecutable() {
    std::wstring ruta(MAX_PATH, L'\0');
    for (;;) {
        const DWORD largo =
            ::GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
        if (largo == 0) return std::nullopt;
        if (largo < ruta.size()) {
            ruta.resize(largo);
            break;
        }
        // Cut short: a longer path, up to the longest Windows has.
        if (ruta.size() >= 32768) return std::nullopt;
        ruta.resize(ruta.size() * 2);
    }
    std::filesystem::path carpeta = std::filesystem::path(ruta).parent_path();
    if (carpeta.empty()) return std::nullopt;
    return carpeta;
}

std::vector<std::string> Argumentos_Utf8(int /*argc*/, char** /*argv*/) {
    int cuantos = 0;
    LPWSTR* anchos = ::CommandLineToArgvW(::GetCommandLineW(), &cuantos);
    if (!anchos) throw std::runtime_error("no se puede leer la línea de comandos");
    std::vector<std::string> argumentos;
    for (int i = 0; i < cuantos; ++i)
        argumentos.push_back(A_Utf8(anchos[i], static_cast<int>(std::wcslen(anchos[i]))));
    ::LocalFree(anchos);
    return argumentos;
}

void Flujo_Binario(std::FILE* flujo) {
    _setmode(_fileno(flujo), _O_BINARY);
}

void Prepara_Consola() {
    A_Consola(std::cout, STD_OUTPUT_HANDLE);
    A_Consola(std::cerr, STD_ERROR_HANDLE);
}

std::FILE* Abre_Para_Leer(const std::filesystem::path& ruta) {
    return _wfopen(ruta.c_str(), L"rb");
}

void Quita_En_Senal(const std::filesystem::path::value_type* ruta) noexcept {
    _wunlink(ruta);
}

int Silencia_Errores() noexcept {
    std::fflush(stderr);
    const int copia = _dup(2);
    const int nulo = _open("NUL", _O_WRONLY);
    if (copia >= 0 && nulo >= 0) _dup2(nulo, 2);
    if (nulo >= 0) _close(nulo);
    return copia;
}

void Devuelve_Errores(int copia) noexcept {
    std::fflush(stderr);
    if (copia < 0) return;
    _dup2(copia, 2);
    _close(copia);
}
