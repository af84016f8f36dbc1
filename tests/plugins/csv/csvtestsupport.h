#pragma once

#include <QString>

// A QCoreApplication for the whole test program (locale set from the environment, an event
// loop for queued messages); main() of the CSV tests.
int runCsvTests(int argc, char **argv);
