#include <windows.h>

#include <memory>

#include "app/program.h"

// The entry point owns the program: the window system, the state, the
// windows, their controls and services, all gone before it returns.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  auto program = std::make_unique<zelvo::Program>();
  return program->run();
}
