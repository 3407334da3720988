// Start-up as a user sees it: the real program, started as a whole process, against two small
// Qt programs: a bare window, and a plain window showing the same first step (ventana_vacia and
// ventana_paso0 in this folder). The benchmark starts its own X server (Xvfb) and window manager
// (openbox), and watches each program's window through the X server alone:
//
// - shown: the window is mapped and viewable (its frame mapped too), told by X map events;
// - first frame: the first time what has been drawn on the screen inside the window since it
//   was shown (the X DAMAGE extension's reports) covers the whole window, that is, its first
//   complete picture has reached the screen;
// - peak memory: the process's VmHWM, read while the window is still shown, a moment after its
//   first frame.
//
// The window is then closed through the window manager, as a user closes it, and the program
// must end by itself with status 0. Every round runs each program once, the order turned by one
// place each round; each round gives the ratios of the program against each baseline, and the
// medians and quartiles of those ratios are printed, with the medians of the plain figures.
// Times are printed, never asserted.
//
//   banco_arranque [rounds [program]]     (default 21 rounds of ../bin/emisiones)

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "procesos.h"

extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;

// What a failure must not leave behind: the X server and the window manager the benchmark
// started, and their runtime folder.
std::vector<pid_t> Servicios;
std::filesystem::path Carpeta_Runtime;

void Termina_Servicios() {
    for (auto k = Servicios.rbegin(); k != Servicios.rend(); ++k) {
        kill(*k, SIGTERM);
        waitpid(*k, nullptr, 0);
    }
    Servicios.clear();
    if (!Carpeta_Runtime.empty()) {
        std::error_code error;
        std::filesystem::remove_all(Carpeta_Runtime, error);
    }
}

[[noreturn]] void Falla(const std::string& mensaje) {
    std::fprintf(stderr, "banco_arranque: %s\n", mensaje.c_str());
    Termina_Servicios();
    std::exit(1);
}

double Ms_Desde(Reloj::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - inicio).count();
}

// The environment of every child: this one, with the private display and runtime folder, and
// without anything that would send Qt elsewhere than that display.
std::vector<std::string> Entorno(const std::string& pantalla, const std::string& runtime) {
    std::vector<std::string> entorno;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string variable = *v;
        if (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
            variable.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            variable.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        entorno.push_back(variable);
    }
    entorno.push_back("DISPLAY=" + pantalla);
    entorno.push_back("XDG_RUNTIME_DIR=" + runtime);
    return entorno;
}

// Starts a program with its output to /dev/null (or to the given descriptor for its standard
// output). Returns its process id.
pid_t Lanza(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
            int salida = -1) {
    std::vector<char*> argv;
    for (const auto& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : entorno)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (salida >= 0) {
        posix_spawn_file_actions_adddup2(&acciones, salida, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    if (error != 0) Falla(argumentos[0] + ": " + std::strerror(error));
    return pid;
}

struct Rectangulo {
    int x = 0, y = 0, ancho = 0, alto = 0;
};

// The pixels of a window that its program has drawn, from the rectangles DAMAGE reports.
class Dibujado {
  public:
    void Une(int x, int y, int ancho, int alto) {
        for (int fila = std::max(0, y); fila < std::min(Lado, y + alto); ++fila) {
            for (int columna = std::max(0, x); columna < std::min(Lado, x + ancho); ++columna)
                pixeles_[static_cast<std::size_t>(fila * Lado + columna)] = true;
        }
    }
    // True when every pixel of a window of that size has been drawn.
    bool Cubre(int ancho, int alto) const {
        if (ancho <= 0 || alto <= 0 || ancho > Lado || alto > Lado) return false;
        for (int fila = 0; fila < alto; ++fila) {
            for (int columna = 0; columna < ancho; ++columna) {
                if (!pixeles_[static_cast<std::size_t>(fila * Lado + columna)]) return false;
            }
        }
        return true;
    }

  private:
    static constexpr int Lado = 1280;
    std::vector<bool> pixeles_ = std::vector<bool>(static_cast<std::size_t>(Lado * Lado));
};

// The X connection the benchmark watches through, on its own server with its window manager.
class Pantalla {
  public:
    explicit Pantalla(const std::filesystem::path& runtime) {
        // Xvfb writes the number of the display it found free to its standard output.
        int tubo[2];
        if (pipe2(tubo, O_CLOEXEC) != 0) Falla("pipe");
        const std::vector<std::string> entorno = Entorno("", runtime.string());
        xvfb_ = Lanza({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp", "-noreset"},
                      entorno, tubo[1]);
        Servicios.push_back(xvfb_);
        close(tubo[1]);
        std::string numero;
        char c = 0;
        while (read(tubo[0], &c, 1) == 1 && c != '\n')
            numero += c;
        close(tubo[0]);
        if (numero.empty()) Falla("Xvfb did not start");
        nombre_ = ":" + numero;
        entorno_ = Entorno(nombre_, runtime.string());

        conexion_ = xcb_connect(nombre_.c_str(), nullptr);
        if (xcb_connection_has_error(conexion_)) Falla("no connection to " + nombre_);
        raiz_ = xcb_setup_roots_iterator(xcb_get_setup(conexion_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(conexion_, &xcb_damage_id);
        if (damage == nullptr || !damage->present) Falla("the X server has no DAMAGE extension");
        evento_damage_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(conexion_, xcb_damage_query_version(conexion_, 1, 1),
                                            nullptr));
        net_wm_pid_ = Atomo("_NET_WM_PID");
        net_close_window_ = Atomo("_NET_CLOSE_WINDOW");
        const xcb_atom_t soporte = Atomo("_NET_SUPPORTING_WM_CHECK");

        // Every window made on the root is seen, and so is the window manager's announcement.
        const uint32_t mascara =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conexion_, raiz_, XCB_CW_EVENT_MASK, &mascara);
        xcb_flush(conexion_);
        // Everything drawn on the screen is reported, from before any program starts: a damage
        // object made for each new window could come too late for a quick one.
        xcb_damage_create(conexion_, xcb_generate_id(conexion_), raiz_,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        gestor_ = Lanza({"openbox", "--sm-disable"}, entorno_);
        Servicios.push_back(gestor_);
        const auto limite = Reloj::now() + std::chrono::seconds(10);
        while (!Tiene_Propiedad(raiz_, soporte)) {
            xcb_generic_event_t* evento = Espera(limite, -1);
            if (evento == nullptr) Falla("openbox did not start");
            free(evento);
        }
    }

    ~Pantalla() {
        xcb_disconnect(conexion_);
        Termina_Servicios();
    }

    Pantalla(const Pantalla&) = delete;
    Pantalla& operator=(const Pantalla&) = delete;

    const std::vector<std::string>& Entorno_Hijos() const { return entorno_; }

    // One start of a program: times from its start, in ms, and its peak memory in KB.
    struct Corrida {
        double visible_ms = 0;
        double cuadro_ms = 0;
        long memoria_kb = 0;
    };

    Corrida Mide(const std::vector<std::string>& programa, std::chrono::milliseconds reposo) {
        Vacia_Eventos();
        xcb_window_t ventana = XCB_NONE;
        std::optional<double> visible;
        std::optional<double> cuadro;
        // What has been drawn into the window since it was shown, and where the window is on
        // the screen: the first frame is complete when the one covers the other.
        Dibujado dibujado;
        Rectangulo lugar;

        const auto inicio = Reloj::now();
        const pid_t pid = Lanza(programa, entorno_);
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0) Falla("pidfd_open");
        const auto limite = inicio + std::chrono::seconds(20);

        while (!cuadro) {
            xcb_generic_event_t* evento = Espera(limite, pidfd);
            if (evento == nullptr) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                Falla(programa[0] + " ended or hung before its first frame");
            }
            const double ahora = Ms_Desde(inicio);
            const uint8_t tipo = evento->response_type & 0x7f;
            if (tipo == XCB_MAP_NOTIFY && ventana == XCB_NONE) {
                // A window mapped on the root: the program's own, or the window manager's frame
                // around it.
                ventana =
                    Ventana_De(reinterpret_cast<xcb_map_notify_event_t*>(evento)->window, pid);
                if (ventana != XCB_NONE) {
                    const uint32_t mascara = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(conexion_, ventana, XCB_CW_EVENT_MASK, &mascara);
                }
            }
            if (ventana != XCB_NONE && (tipo == XCB_MAP_NOTIFY || tipo == XCB_CONFIGURE_NOTIFY)) {
                if (!visible && Es_Visible(ventana)) visible = ahora;
                lugar = Lugar(ventana);
            } else if (tipo == evento_damage_ && visible) {
                // Drawn on the screen, in the root's coordinates: what falls in the window.
                auto* dano = reinterpret_cast<xcb_damage_notify_event_t*>(evento);
                dibujado.Une(dano->area.x - lugar.x, dano->area.y - lugar.y, dano->area.width,
                             dano->area.height);
            }
            if (visible && dibujado.Cubre(lugar.ancho, lugar.alto)) cuadro = ahora;
            free(evento);
        }

        // Still shown: the memory it holds with its window up, after the first frame settles.
        const auto leer = Reloj::now() + reposo;
        while (xcb_generic_event_t* evento = Espera(leer, pidfd))
            free(evento);
        Corrida corrida;
        corrida.visible_ms = *visible;
        corrida.cuadro_ms = *cuadro;
        corrida.memoria_kb = Memoria_Maxima(pid);

        // Closed as a user closes it, through the window manager; it must end by itself.
        xcb_client_message_event_t cierre{};
        cierre.response_type = XCB_CLIENT_MESSAGE;
        cierre.format = 32;
        cierre.window = ventana;
        cierre.type = net_close_window_;
        cierre.data.data32[0] = XCB_CURRENT_TIME;
        cierre.data.data32[1] = 2;  // from a pager or a user, not an application
        xcb_send_event(conexion_, 0, raiz_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&cierre));
        xcb_flush(conexion_);
        pollfd fin{pidfd, POLLIN, 0};
        if (poll(&fin, 1, 10000) != 1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            Falla(programa[0] + " did not end when its window was closed");
        }
        int estado = 0;
        waitpid(pid, &estado, 0);
        close(pidfd);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
            Falla(programa[0] + " did not end normally after its window was closed");
        return corrida;
    }

  private:
    xcb_atom_t Atomo(const char* nombre) {
        xcb_intern_atom_reply_t* respuesta = xcb_intern_atom_reply(
            conexion_,
            xcb_intern_atom(conexion_, 0, static_cast<uint16_t>(std::strlen(nombre)), nombre),
            nullptr);
        if (respuesta == nullptr) Falla(std::string("no atom ") + nombre);
        const xcb_atom_t atomo = respuesta->atom;
        free(respuesta);
        return atomo;
    }

    bool Tiene_Propiedad(xcb_window_t ventana, xcb_atom_t propiedad) {
        xcb_get_property_reply_t* respuesta = xcb_get_property_reply(
            conexion_, xcb_get_property(conexion_, 0, ventana, propiedad, XCB_ATOM_ANY, 0, 1),
            nullptr);
        const bool tiene = respuesta != nullptr && respuesta->type != XCB_NONE;
        free(respuesta);
        return tiene;
    }

    long Pid_De(xcb_window_t ventana) {
        xcb_get_property_reply_t* respuesta = xcb_get_property_reply(
            conexion_,
            xcb_get_property(conexion_, 0, ventana, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (respuesta != nullptr && xcb_get_property_value_length(respuesta) == 4) {
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(respuesta));
        }
        free(respuesta);
        return pid;
    }

    // The program's window: the mapped window itself when the program made it, or its child
    // when the window manager framed it.
    xcb_window_t Ventana_De(xcb_window_t mapeada, pid_t pid) {
        if (Pid_De(mapeada) == pid) return mapeada;
        xcb_query_tree_reply_t* arbol =
            xcb_query_tree_reply(conexion_, xcb_query_tree(conexion_, mapeada), nullptr);
        xcb_window_t encontrada = XCB_NONE;
        if (arbol != nullptr) {
            const xcb_window_t* hijas = xcb_query_tree_children(arbol);
            for (int k = 0; k < xcb_query_tree_children_length(arbol); ++k) {
                if (Pid_De(hijas[k]) == pid) encontrada = hijas[k];
            }
        }
        free(arbol);
        return encontrada;
    }

    // The window's place on the screen and its size.
    Rectangulo Lugar(xcb_window_t ventana) {
        Rectangulo lugar;
        xcb_translate_coordinates_reply_t* origen = xcb_translate_coordinates_reply(
            conexion_, xcb_translate_coordinates(conexion_, ventana, raiz_, 0, 0), nullptr);
        xcb_get_geometry_reply_t* geometria =
            xcb_get_geometry_reply(conexion_, xcb_get_geometry(conexion_, ventana), nullptr);
        if (origen != nullptr && geometria != nullptr) {
            lugar = {origen->dst_x, origen->dst_y, geometria->width, geometria->height};
        }
        free(origen);
        free(geometria);
        return lugar;
    }

    bool Es_Visible(xcb_window_t ventana) {
        xcb_get_window_attributes_reply_t* atributos = xcb_get_window_attributes_reply(
            conexion_, xcb_get_window_attributes(conexion_, ventana), nullptr);
        const bool visible = atributos != nullptr && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
        free(atributos);
        return visible;
    }

    void Vacia_Eventos() {
        while (xcb_generic_event_t* evento = xcb_poll_for_event(conexion_))
            free(evento);
    }

    // The next X event, or nothing when the time is up or the process behind pidfd has ended.
    xcb_generic_event_t* Espera(Reloj::time_point limite, int pidfd) {
        while (true) {
            if (xcb_generic_event_t* evento = xcb_poll_for_event(conexion_)) return evento;
            if (xcb_connection_has_error(conexion_)) Falla("the X connection broke");
            const auto queda =
                std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
            if (queda.count() <= 0) return nullptr;
            pollfd fds[2] = {{xcb_get_file_descriptor(conexion_), POLLIN, 0}, {pidfd, POLLIN, 0}};
            const int n = poll(fds, pidfd >= 0 ? 2 : 1, static_cast<int>(queda.count()) + 1);
            if (n > 0 && pidfd >= 0 && (fds[1].revents & POLLIN) != 0 &&
                (fds[0].revents & POLLIN) == 0)
                return nullptr;
        }
    }

    pid_t xvfb_ = -1;
    pid_t gestor_ = -1;
    std::string nombre_;
    std::vector<std::string> entorno_;
    xcb_connection_t* conexion_ = nullptr;
    xcb_window_t raiz_ = XCB_NONE;
    uint8_t evento_damage_ = 0;
    xcb_atom_t net_wm_pid_ = XCB_NONE;
    xcb_atom_t net_close_window_ = XCB_NONE;
};

struct Resumen {
    double mediana, q1, q3;
};

Resumen Resume(const std::vector<double>& valores) {
    return {Cuantil(valores, 0.5), Cuantil(valores, 0.25), Cuantil(valores, 0.75)};
}

}  // namespace

int main(int argc, char** argv) {
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const auto carpeta = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::vector<std::vector<std::string>> programas = {
        {argc > 2 ? std::string(argv[2]) : (carpeta.parent_path() / "bin" / "emisiones").string()},
        {(carpeta / "ventana_paso0").string()},
        {(carpeta / "ventana_vacia").string()},
    };
    const char* nombres[] = {"emisiones", "same step-0 window", "bare Qt window"};
    constexpr std::size_t N = 3;
    const auto reposo = std::chrono::milliseconds(300);

    char plantilla[] = "/tmp/banco-arranque.XXXXXX";
    if (mkdtemp(plantilla) == nullptr) Falla("mkdtemp");
    const std::filesystem::path runtime = plantilla;
    Carpeta_Runtime = runtime;
    {
        Pantalla pantalla(runtime);

        // One run of each first, unmeasured, so that all start with the same warm caches.
        for (const auto& programa : programas)
            pantalla.Mide(programa, reposo);

        std::vector<double> visible[N], cuadro[N], memoria[N];
        std::vector<double> razon_visible[N], razon_cuadro[N], razon_memoria[N];
        for (int ronda = 0; ronda < rondas; ++ronda) {
            Pantalla::Corrida esta[N];
            for (std::size_t k = 0; k < N; ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(ronda)) % N;
                esta[i] = pantalla.Mide(programas[i], reposo);
            }
            for (std::size_t i = 0; i < N; ++i) {
                visible[i].push_back(esta[i].visible_ms);
                cuadro[i].push_back(esta[i].cuadro_ms);
                memoria[i].push_back(static_cast<double>(esta[i].memoria_kb) / 1024.0);
                razon_visible[i].push_back(esta[0].visible_ms / esta[i].visible_ms);
                razon_cuadro[i].push_back(esta[0].cuadro_ms / esta[i].cuadro_ms);
                razon_memoria[i].push_back(static_cast<double>(esta[0].memoria_kb) /
                                           static_cast<double>(esta[i].memoria_kb));
            }
        }

        std::printf("start-up under Xvfb and openbox, %d alternated rounds; median [quartiles]\n",
                    rondas);
        std::printf("  %-20s %-26s %-26s %s\n", "", "shown (mapped, viewable)", "first frame",
                    "peak memory while shown");
        for (std::size_t i = 0; i < N; ++i) {
            const Resumen v = Resume(visible[i]);
            const Resumen c = Resume(cuadro[i]);
            const Resumen m = Resume(memoria[i]);
            std::printf(
                "  %-20s %5.1f ms [%5.1f, %5.1f]    %5.1f ms [%5.1f, %5.1f]    %5.2f MiB "
                "[%5.2f, %5.2f]\n",
                nombres[i], v.mediana, v.q1, v.q3, c.mediana, c.q1, c.q3, m.mediana, m.q1, m.q3);
        }
        std::printf("ratios emisiones / baseline, per round; median [quartiles]\n");
        for (std::size_t i = 1; i < N; ++i) {
            const Resumen v = Resume(razon_visible[i]);
            const Resumen c = Resume(razon_cuadro[i]);
            const Resumen m = Resume(razon_memoria[i]);
            std::printf(
                "  / %-18s shown %.3f [%.3f, %.3f]  first frame %.3f [%.3f, %.3f]  "
                "memory %.3f [%.3f, %.3f]\n",
                nombres[i], v.mediana, v.q1, v.q3, c.mediana, c.q1, c.q3, m.mediana, m.q1, m.q3);
        }
    }
    return 0;
}
