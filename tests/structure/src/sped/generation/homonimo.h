// Planted: the other file's class name, again at global scope.
#pragma once

#include <string>

struct TNotaPlantada {
  std::string Chave;
};
