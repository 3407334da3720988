#pragma once

// Looking for a short text in a line that arrives in pieces (archivos::Archivo::Lee_Trozo),
// keeping only as many bytes of the pieces before as the text could straddle.

#include <algorithm>
#include <string>
#include <string_view>

class Busqueda {
  public:
    explicit Busqueda(std::string_view texto) : texto_(texto) {}

    // Forgets the line before: the next piece begins a new one.
    void Nueva_Linea() {
        cola_.clear();
        hallado_ = false;
    }

    // Takes the next piece of the line (`ultimo`: the line's last); true once the text has been
    // found in the line so far.
    bool Mira(std::string_view trozo, bool ultimo) {
        if (hallado_ || texto_.empty()) return hallado_ = true;
        const std::size_t solape = texto_.size() - 1;
        if (!cola_.empty()) {
            std::string junta = cola_;
            junta.append(trozo.substr(0, std::min(trozo.size(), solape)));
            hallado_ = junta.find(texto_) != std::string::npos;
        }
        if (!hallado_) hallado_ = trozo.find(texto_) != std::string_view::npos;
        // Nothing comes after the last piece: no tail to keep (the usual case, a short line).
        if (hallado_ || ultimo) return hallado_;
        if (trozo.size() >= solape) {
            cola_.assign(trozo.substr(trozo.size() - solape));
        } else {
            cola_.append(trozo);
            if (cola_.size() > solape) cola_.erase(0, cola_.size() - solape);
        }
        return hallado_;
    }

    bool Hallado() const { return hallado_; }

  private:
    std::string_view texto_;
    std::string cola_;
    bool hallado_ = false;
};
