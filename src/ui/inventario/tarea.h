#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace inventario {

// A piece of work off the window's thread: an opening or a save. It starts at once; the work
// looks at the flag it is handed and stops early once it is set. Destroying the task sets the
// flag and waits for the work to end, so nothing it was handed is gone before it is done.
class Tarea {
  public:
    explicit Tarea(std::function<void(const std::atomic<bool>& cancelada)> trabajo)
        : hilo_([this, trabajo = std::move(trabajo)] { trabajo(cancelada_); }) {}
    ~Tarea() {
        Cancela();
        hilo_.join();
    }
    Tarea(const Tarea&) = delete;
    Tarea& operator=(const Tarea&) = delete;

    void Cancela() { cancelada_ = true; }

  private:
    std::atomic<bool> cancelada_ = false;
    std::thread hilo_;
};

}  // namespace inventario
