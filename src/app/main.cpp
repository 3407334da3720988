// The program takes no arguments of its own; Qt's are Qt's.

#include "app/arranque.h"

int main(int argc, char* argv[]) {
    return Main(argc, argv);
}
