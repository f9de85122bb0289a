// Planted: a class another file of the tree defines at global scope under the same name.
#pragma once

struct TNotaPlantada {
  int Id = 0;
};
