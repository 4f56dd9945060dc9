// The start-up steps Zelvo.exe notes in the file ZELVO_STARTUP_STEPS names
// ("name milliseconds-since-process-start" per line), gathered over runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Step name -> the moment it ended, one value per run, in the order first seen.
struct StepMoments {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> moments;

  void read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string name;
    double ms = 0;
    while (in >> name >> ms) {
      if (!moments.count(name)) order.push_back(name);
      moments[name].push_back(ms);
    }
  }
};
