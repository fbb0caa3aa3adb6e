/*
 * Hands the whole run to runGame, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main() { return runGame(); }
