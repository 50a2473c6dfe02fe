#pragma once

#include <QString>

// The program's side libraries (charts, archive work) stand beside the
// program and are loaded on first use. Only the copy in that folder is ever
// loaded: never one found on a search path.

// The folder to load them from instead of the program's own (tests, benchmarks).
void setProgramLibraryDirectory(const QString& directory);

// The path to hand QLibrary for the side library called name.
QString programLibraryPath(const QString& name);
