/*
 * Hands the command line to program_entry and returns its result.
 */
#include "app/program.h"

int main(int argc, char** argv) { return app::program_entry(argc, argv); }
