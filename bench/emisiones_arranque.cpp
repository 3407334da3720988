// The program as a user starts it, with the same libraries and the same start-up, except that
// it ends once the wizard's first frame is painted: what the start-up benchmark times.

#include "app/arranque.h"

int main(int argc, char* argv[]) {
    return Main(argc, argv, Fin::Tras_Primer_Cuadro);
}
