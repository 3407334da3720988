#pragma once

#include <QLineEdit>
#include <QString>

namespace comun {

// A text box of the windows. It carries a tag, a second text that is never shown and that the
// window gives its own meaning. It may have a limit on what the user can type or paste, while
// a text that the program assigns is always kept whole (QLineEdit's own maximum length would
// cut that too). Typing beyond the limit is refused; a paste, from the keyboard, the context
// menu or the middle button, is cut to the room that is left.
class Caja_Texto : public QLineEdit {
    Q_OBJECT

  public:
    explicit Caja_Texto(QWidget* padre);

    const QString& Etiqueta() const { return etiqueta_; }
    void Fija_Etiqueta(const QString& etiqueta) { etiqueta_ = etiqueta; }

    // 0 takes the limit away.
    void Fija_Limite(int caracteres);

    // Pastes the clipboard, cut to the room the limit leaves.
    void Pega();

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

  private:
    int Espacio() const;
    void Inserta(const QString& texto);

    QString etiqueta_;
    int limite_ = 0;
};

}  // namespace comun
