// The disk seam's system calls on Windows. Paths reach the system as UTF-16 (the wide calls),
// so a program folder with any name works; an open file is a HANDLE.

#include "archivos/windows_ligero.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "archivos/archivos_plataforma.h"

namespace archivos::plataforma {

namespace {

// Windows's own description of an error, in the user's language, as UTF-8 (the C++ library's
// system category gives it in the ANSI code page), with the system category's portable
// conditions, so that a code compares equal to std::errc::permission_denied and the like.
class Categoria_Windows final : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int codigo) const override {
        wchar_t* texto = nullptr;
        DWORD largo = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                           FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, static_cast<DWORD>(codigo), 0,
                                       reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
        if (largo == 0 || texto == nullptr) return "Error " + std::to_string(codigo);
        std::wstring ancho(texto, largo);
        ::LocalFree(texto);
        // The system's texts end with a full stop and a line end; a log line must hold neither.
        while (!ancho.empty() && (ancho.back() == L'\r' || ancho.back() == L'\n' ||
                                  ancho.back() == L' ' || ancho.back() == L'.')) {
            ancho.pop_back();
        }
        std::replace(ancho.begin(), ancho.end(), L'\r', L' ');
        std::replace(ancho.begin(), ancho.end(), L'\n', L' ');
        int bytes = ::WideCharToMultiByte(CP_UTF8, 0, ancho.data(), static_cast<int>(ancho.size()),
                                          nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
        if (bytes > 0) {
            ::WideCharToMultiByte(CP_UTF8, 0, ancho.data(), static_cast<int>(ancho.size()),
                                  utf8.data(), bytes, nullptr, nullptr);
        }
        return utf8;
    }

    // The failures a save meets, as the portable conditions the rest of the program compares
    // with (the C++ library's own mapping of this platform's codes is thin); the others as the
    // system category has them.
    std::error_condition default_error_condition(int codigo) const noexcept override {
        switch (static_cast<DWORD>(codigo)) {
            case ERROR_ACCESS_DENIED:
                return std::errc::permission_denied;
            case ERROR_WRITE_PROTECT:
                return std::errc::read_only_file_system;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return std::errc::no_space_on_device;
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return std::errc::no_such_file_or_directory;
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS:
                return std::errc::file_exists;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY:
                return std::errc::not_enough_memory;
            case ERROR_TOO_MANY_OPEN_FILES:
                return std::errc::too_many_files_open;
            case ERROR_FILENAME_EXCED_RANGE:
                return std::errc::filename_too_long;
            case ERROR_CRC:
            case ERROR_READ_FAULT:
            case ERROR_WRITE_FAULT:
                return std::errc::io_error;
            default:
                return std::system_category().default_error_condition(codigo);
        }
    }
};

const std::error_category& Categoria() {
    static const Categoria_Windows categoria;
    return categoria;
}

// Another program holding the file keeps the operation out: said as such, whatever the code.
[[noreturn]] void Falla_Con(DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        throw Error_Archivo(make_error_code(Fallo::Retenido));
    }
    throw Error_Archivo(std::error_code(static_cast<int>(error), Categoria()));
}

[[noreturn]] void Falla_Con_Ultimo() {
    Falla_Con(::GetLastError());
}

HANDLE Windows(Manija manija) {
    return reinterpret_cast<HANDLE>(manija);  // NOLINT(performance-no-int-to-ptr)
}

Manija De_Windows(HANDLE manija) {
    return reinterpret_cast<Manija>(manija);
}

// Every other program may read, write, rename or delete a file while it is open here (an
// editor or a backup tool with "dat" open must not make the program fail, nor the other way
// round), except that nobody else writes a file while it is being written here.
constexpr DWORD Compartido_Lectura = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD Compartido_Escritura = FILE_SHARE_READ | FILE_SHARE_DELETE;
// The lock file and the program folder, while a save holds them, can be read and written but
// neither removed nor renamed: the lock file stays the one every save opens.
constexpr DWORD Compartido_Sin_Borrar = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE Crea(const std::filesystem::path& ruta, DWORD acceso, DWORD compartido, DWORD creacion,
            DWORD banderas = FILE_ATTRIBUTE_NORMAL) {
    return ::CreateFileW(ruta.c_str(), acceso, compartido, nullptr, creacion, banderas, nullptr);
}

bool Es_Carpeta(const std::filesystem::path& ruta) {
    DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Anything but a regular file on disk behind an open handle (a folder, a link itself, a device,
// a pipe) is closed and refused, as No_Es_Archivo().
void Exige_Regular(HANDLE manija) {
    BY_HANDLE_FILE_INFORMATION datos{};
    const bool en_disco = ::GetFileType(manija) == FILE_TYPE_DISK;
    if (!en_disco || !::GetFileInformationByHandle(manija, &datos) ||
        (datos.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        ::CloseHandle(manija);
        throw Error_Archivo(No_Es_Archivo());
    }
}

// Removes whatever file has the name (a link itself, never what it points to); nothing there
// is fine. A folder there is a failure.
void Quita_Nombre(const std::filesystem::path& ruta) {
    if (::DeleteFileW(ruta.c_str())) return;
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (atributos & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        throw Error_Archivo(std::make_error_code(std::errc::is_a_directory));
    }
    // A read-only file is still a name to remove.
    if (error == ERROR_ACCESS_DENIED && atributos != INVALID_FILE_ATTRIBUTES &&
        (atributos & FILE_ATTRIBUTE_READONLY) != 0 &&
        ::SetFileAttributesW(ruta.c_str(), atributos & ~DWORD{FILE_ATTRIBUTE_READONLY}) &&
        ::DeleteFileW(ruta.c_str())) {
        return;
    }
    Falla_Con(error);
}

// A new file made exclusively, never through a link: a name taken in between is a failure.
// The handle may rename and remove the file, and read what it is.
HANDLE Crea_Nuevo(const std::filesystem::path& ruta) {
    Quita_Nombre(ruta);
    HANDLE manija = Crea(ruta, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, Compartido_Escritura,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (manija == INVALID_HANDLE_VALUE) Falla_Con_Ultimo();
    return manija;
}

Identidad Identidad_Manija(HANDLE manija) {
    BY_HANDLE_FILE_INFORMATION datos{};
    if (!::GetFileInformationByHandle(manija, &datos)) Falla_Con_Ultimo();
    return {datos.dwVolumeSerialNumber,
            (std::uint64_t{datos.nFileIndexHigh} << 32) | datos.nFileIndexLow};
}

// The file a name is itself (a link as the link), if anything is there.
std::optional<Identidad> Identidad_Nombre(const std::filesystem::path& ruta) {
    HANDLE manija = Crea(ruta, FILE_READ_ATTRIBUTES, Compartido_Lectura, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (manija == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        Falla_Con(error);
    }
    try {
        Identidad identidad = Identidad_Manija(manija);
        ::CloseHandle(manija);
        return identidad;
    } catch (...) {
        ::CloseHandle(manija);
        throw;
    }
}

// The largest piece one ReadFile or WriteFile call takes.
constexpr std::size_t Pieza = 1 << 30;

void Escribe_Manija(HANDLE manija, const char* datos, std::size_t tamano) {
    while (tamano > 0) {
        DWORD escritos = 0;
        if (!::WriteFile(manija, datos, static_cast<DWORD>(std::min(tamano, Pieza)), &escritos,
                         nullptr)) {
            Falla_Con_Ultimo();
        }
        datos += escritos;
        tamano -= escritos;
    }
}

std::size_t Lee_Manija(HANDLE manija, char* datos, std::size_t tamano) {
    DWORD leidos = 0;
    if (!::ReadFile(manija, datos, static_cast<DWORD>(std::min(tamano, Pieza)), &leidos, nullptr)) {
        DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        Falla_Con(error);
    }
    return leidos;
}

// The failures of MoveFileExW that another program holding the destination open causes (an
// antivirus or a backup tool reading "dat", an editor showing it); they pass within moments.
bool Pasajero(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// How often, and how long apart, a held file is tried again before the failure stands: about a
// second in all, short enough for a click on "Guardar".
constexpr int Reintentos = 20;
constexpr DWORD Pausa_Ms = 50;

}  // namespace

Manija Abre(Operacion operacion, const std::filesystem::path& ruta) {
    if (operacion == Operacion::Crea) return De_Windows(Crea_Nuevo(ruta));
    HANDLE manija = INVALID_HANDLE_VALUE;
    switch (operacion) {
        case Operacion::Abre_Escritura:
            manija = Crea(ruta, GENERIC_WRITE, Compartido_Escritura, CREATE_ALWAYS);
            break;
        case Operacion::Abre_Anexo:
            // Append-only access: every write lands at the end, even with another writer. A
            // link there is opened as itself, and refused below.
            manija = Crea(ruta, FILE_APPEND_DATA | SYNCHRONIZE, Compartido_Lectura, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
            break;
        default:
            manija = Crea(ruta, GENERIC_READ, Compartido_Lectura, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
            break;
    }
    if (manija == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // A folder cannot be opened as a file; it is no file to read or append to.
        if (error == ERROR_ACCESS_DENIED && Es_Carpeta(ruta) &&
            operacion != Operacion::Abre_Escritura) {
            throw Error_Archivo(No_Es_Archivo());
        }
        Falla_Con(error);
    }
    // The kind of the file opened, not of the name tested before: nothing slips in between.
    if (operacion == Operacion::Abre_Lectura || operacion == Operacion::Abre_Anexo) {
        Exige_Regular(manija);
    }
    return De_Windows(manija);
}

std::size_t Lee(Manija manija, char* datos, std::size_t tamano) {
    return Lee_Manija(Windows(manija), datos, tamano);
}

void Escribe_Todo(Manija manija, const char* datos, std::size_t tamano) {
    Escribe_Manija(Windows(manija), datos, tamano);
}

void Sincroniza(Manija manija) {
    if (!::FlushFileBuffers(Windows(manija))) Falla_Con_Ultimo();
}

void Cierra(Manija manija) {
    if (!::CloseHandle(Windows(manija))) Falla_Con_Ultimo();
}

void Cierra_Sin_Fallar(Manija manija) noexcept {
    ::CloseHandle(Windows(manija));
}

void Posiciona(Manija manija, std::uint64_t posicion) {
    LARGE_INTEGER distancia{};
    distancia.QuadPart = static_cast<LONGLONG>(posicion);
    if (!::SetFilePointerEx(Windows(manija), distancia, nullptr, FILE_BEGIN)) Falla_Con_Ultimo();
}

bool Existe(const std::filesystem::path& ruta) {
    DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME ||
            error == ERROR_INVALID_DRIVE) {
            return false;
        }
        Falla_Con(error);
    }
    if ((atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link: what counts is what it leads to, if anything.
        HANDLE manija = Crea(ruta, FILE_READ_ATTRIBUTES, Compartido_Lectura, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
        if (manija == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
            Falla_Con(error);
        }
        BY_HANDLE_FILE_INFORMATION datos{};
        BOOL bien = ::GetFileInformationByHandle(manija, &datos);
        DWORD error = ::GetLastError();
        ::CloseHandle(manija);
        if (!bien) Falla_Con(error);
        atributos = datos.dwFileAttributes;
    }
    return (atributos & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Replaces the destination in one step, written through to the disk before it returns. A
// destination that another program holds open is tried again for a moment; the seam is asked
// before every new try, as before any operation.
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    for (int intento = 0;; ++intento) {
        if (::MoveFileExW(origen.c_str(), destino.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return;
        }
        DWORD error = ::GetLastError();
        if (!Pasajero(error) || intento == Reintentos) Falla_Con(error);
        ::Sleep(Pausa_Ms);
        Pregunta_Vigia(Operacion::Renombra, destino);
    }
}

void Borra(const std::filesystem::path& ruta) {
    if (!::DeleteFileW(ruta.c_str())) Falla_Con_Ultimo();
}

// Windows has one permission of its own on a file, the read-only attribute: it reads as the
// owner's (and everyone's) write bits, and only those bits are set from a value.
Permisos Lee_Permisos(const std::filesystem::path& ruta) {
    DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) Falla_Con_Ultimo();
    return (atributos & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) Falla_Con_Ultimo();
    DWORD nuevos = (permisos & Escritura_Propietario) != 0
                       ? atributos & ~DWORD{FILE_ATTRIBUTE_READONLY}
                       : atributos | FILE_ATTRIBUTE_READONLY;
    if (nuevos == atributos) return;
    if (!::SetFileAttributesW(ruta.c_str(), nuevos)) Falla_Con_Ultimo();
}

Permisos Lee_Permisos(Manija manija) {
    BY_HANDLE_FILE_INFORMATION datos{};
    if (!::GetFileInformationByHandle(Windows(manija), &datos)) Falla_Con_Ultimo();
    return (datos.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

void Fija_Permisos(Manija manija, Permisos permisos) {
    FILE_BASIC_INFO basica{};
    if (!::GetFileInformationByHandleEx(Windows(manija), FileBasicInfo, &basica, sizeof basica)) {
        Falla_Con_Ultimo();
    }
    const DWORD antes = basica.FileAttributes;
    DWORD nuevos = (permisos & Escritura_Propietario) != 0 ? antes & ~DWORD{FILE_ATTRIBUTE_READONLY}
                                                           : antes | FILE_ATTRIBUTE_READONLY;
    if (nuevos == antes) return;
    basica.FileAttributes = nuevos == 0 ? FILE_ATTRIBUTE_NORMAL : nuevos;
    if (!::SetFileInformationByHandle(Windows(manija), FileBasicInfo, &basica, sizeof basica)) {
        Falla_Con_Ultimo();
    }
}

Identidad Identidad_De(Manija manija) {
    return Identidad_Manija(Windows(manija));
}

// Windows keeps no separate state for a folder's entries that a program could flush: a rename
// reaches the disk with the file system's own journal.
void Sincroniza_Carpeta(const std::filesystem::path& /*carpeta*/) {}

// The folder, held so that nobody renames or removes it while a save works in it; its files are
// still reached by their whole paths.
Manija Abre_Carpeta(const std::filesystem::path& carpeta) {
    HANDLE manija = Crea(carpeta, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, Compartido_Sin_Borrar,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (manija == INVALID_HANDLE_VALUE) Falla_Con_Ultimo();
    return De_Windows(manija);
}

bool Existe_En(Manija /*carpeta*/, const std::filesystem::path& ruta) {
    return Existe(ruta);
}

Manija Abre_En(Manija /*carpeta*/, Operacion operacion, const std::filesystem::path& ruta) {
    return Abre(operacion, ruta);
}

// A hard link by the file's name, kept only when it is a second name of the very file open (the
// name may lead elsewhere by now); where the file system has no hard links (FAT and many network
// shares do not), the failures read as "no links here", so the caller copies instead.
void Enlaza_En(Manija /*carpeta*/, Manija origen, const std::filesystem::path& ruta_origen,
               const std::filesystem::path& destino) {
    Quita_Nombre(destino);
    if (!::CreateHardLinkW(destino.c_str(), ruta_origen.c_str(), nullptr)) {
        DWORD error = ::GetLastError();
        switch (error) {
            case ERROR_INVALID_FUNCTION:
            case ERROR_NOT_SUPPORTED:
            case ERROR_INVALID_PARAMETER:
                throw Error_Archivo(std::make_error_code(std::errc::operation_not_supported));
            case ERROR_NOT_SAME_DEVICE:
                throw Error_Archivo(std::make_error_code(std::errc::cross_device_link));
            case ERROR_TOO_MANY_LINKS:
                throw Error_Archivo(std::make_error_code(std::errc::too_many_links));
            default:
                Falla_Con(error);
        }
    }
    if (Identidad_Nombre(destino) != Identidad_Manija(Windows(origen))) {
        ::DeleteFileW(destino.c_str());
        throw Error_Archivo(std::make_error_code(std::errc::operation_not_supported));
    }
}

// A read and write loop rather than CopyFileW, which would also copy the attributes (a
// read-only "dat" would leave a read-only backup that the next save could not replace).
void Copia_Datos(Manija origen, Manija destino) {
    Posiciona(origen, 0);
    std::string bufer(std::size_t{1} << 20, '\0');
    for (;;) {
        std::size_t leidos = Lee_Manija(Windows(origen), bufer.data(), bufer.size());
        if (leidos == 0) return;
        Escribe_Manija(Windows(destino), bufer.data(), leidos);
    }
}

// A file open here is replaced by a rename only once it is closed.
bool Reemplaza_Abiertos() {
    return false;
}

// Renames the open file itself over the destination, in one step: no name is looked up but the
// destination's. A destination that another program holds open is tried again for a moment;
// the seam is asked before every new try, as before any operation.
void Instala_En(Manija /*carpeta*/, Manija nuevo, const std::filesystem::path& /*ruta_nuevo*/,
                const std::filesystem::path& destino) {
    const std::wstring nombre = destino.wstring();
    std::vector<unsigned char> memoria(sizeof(FILE_RENAME_INFO) + nombre.size() * sizeof(wchar_t));
    auto* informacion = reinterpret_cast<FILE_RENAME_INFO*>(memoria.data());
    informacion->ReplaceIfExists = TRUE;
    informacion->RootDirectory = nullptr;
    informacion->FileNameLength = static_cast<DWORD>(nombre.size() * sizeof(wchar_t));
    std::copy(nombre.begin(), nombre.end(), informacion->FileName);
    for (int intento = 0;; ++intento) {
        if (::SetFileInformationByHandle(Windows(nuevo), FileRenameInfo, informacion,
                                         static_cast<DWORD>(memoria.size()))) {
            return;
        }
        DWORD error = ::GetLastError();
        if (!Pasajero(error)) Falla_Con(error);
        // Still held after the tries: another program has it open (a read-only "dat" is
        // refused before any of this).
        if (intento == Reintentos) throw Error_Archivo(make_error_code(Fallo::Retenido));
        ::Sleep(Pausa_Ms);
        Pregunta_Vigia(Operacion::Renombra, destino);
    }
}

// Removes the name through a handle of the file it leads to, once that is seen to be the file
// meant: nothing can take the name in between.
void Quita_En(Manija /*carpeta*/, const Identidad& propio, const std::filesystem::path& ruta) {
    HANDLE manija = Crea(ruta, DELETE | FILE_READ_ATTRIBUTES, Compartido_Lectura, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT);
    if (manija == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        Falla_Con(error);
    }
    try {
        if (Identidad_Manija(manija) == propio) {
            FILE_DISPOSITION_INFO borrar{};
            borrar.DeleteFile = TRUE;
            if (!::SetFileInformationByHandle(manija, FileDispositionInfo, &borrar,
                                              sizeof borrar)) {
                Falla_Con_Ultimo();
            }
        }
    } catch (...) {
        ::CloseHandle(manija);
        throw;
    }
    ::CloseHandle(manija);
}

void Borra_En(Manija /*carpeta*/, const std::filesystem::path& ruta) {
    Borra(ruta);
}

void Sincroniza_Carpeta(Manija /*carpeta*/) {}

// The lock file is any regular file of that name, opened as itself (never through a link);
// something else there is no lock of anyone's and is replaced, once, and so is a read-only one.
// While it is open here no other program can remove or rename it.
Manija Abre_Cerrojo(Manija /*carpeta*/, const std::filesystem::path& ruta) {
    for (int vez = 0;; ++vez) {
        HANDLE manija = Crea(ruta, GENERIC_READ | GENERIC_WRITE, Compartido_Sin_Borrar, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
        if (manija == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (Es_Carpeta(ruta)) {
                throw Error_Archivo(std::make_error_code(std::errc::is_a_directory));
            }
            if (vez > 0 || error != ERROR_ACCESS_DENIED) Falla_Con(error);
        } else {
            try {
                Exige_Regular(manija);
                return De_Windows(manija);
            } catch (const Error_Archivo&) {
                if (vez > 0) throw;
            }
        }
        Quita_Nombre(ruta);
    }
}

bool Es_El_Mismo(Manija /*carpeta*/, Manija archivo, const std::filesystem::path& ruta) {
    return Identidad_Nombre(ruta) == Identidad_Manija(Windows(archivo));
}

namespace {

OVERLAPPED En_Byte(std::uint32_t byte) {
    OVERLAPPED donde{};
    donde.Offset = byte;
    return donde;
}

}  // namespace

// LockFileEx's lock of one byte, which Windows lets go when the handle closes or the process
// ends.
bool Prueba_Byte(Manija manija, std::uint32_t byte) {
    OVERLAPPED donde = En_Byte(byte);
    if (::LockFileEx(Windows(manija), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &donde)) {
        return true;
    }
    DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) Falla_Con(error);
    return false;
}

void Suelta_Byte(Manija manija, std::uint32_t byte) noexcept {
    OVERLAPPED donde = En_Byte(byte);
    ::UnlockFileEx(Windows(manija), 0, 1, 0, &donde);
}

// Windows locks no folders: the lock file, which nobody can remove while it is open, suffices.
Manija Abre_Cerrojo_Carpeta(Manija /*carpeta*/) {
    return Sin_Manija;
}

std::optional<bool> Prueba_Carpeta(Manija /*cerrojo_carpeta*/) {
    return std::nullopt;
}

}  // namespace archivos::plataforma
