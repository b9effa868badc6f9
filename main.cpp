#include "program.h"

// The program ends inside: at the dialogue's normal end, or with the failure
// report after any failure. Command-line arguments are ignored.
int main() { RunProgram(); }
