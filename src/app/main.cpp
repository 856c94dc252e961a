/*
 * Entry point: passes the command line to velmorStarten and returns its result as the exit code.
 */
#include "app/Programmstart.h"

int main(int argc, char* argv[]) {
    return velmorStarten(argc, argv);
}
