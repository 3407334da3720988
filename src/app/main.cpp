// The program's own arguments (app/inventario.h) besides Qt's.

#include "app/arranque.h"

int main(int argc, char* argv[]) {
    return Main(argc, argv);
}
