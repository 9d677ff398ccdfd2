/*
 * Starts the program; the exit code is whatever Program::Main returns.
 */
#include "app/Program.h"

int main(int argc, char** argv) { return sky::Program::Main(argc, argv); }
