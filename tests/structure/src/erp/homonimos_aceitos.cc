// Look-alikes that pass: the same name inside a namespace, named or not, nested in another class,
// or only declared.
struct TNotaPlantada;

namespace plantado {
struct TNotaPlantada {
  int Serie = 0;
};
}  // namespace plantado

namespace {
class TNotaPlantada final {
 public:
  int Modelo = 0;
};
}  // namespace

struct TRegistroPlantado {
  struct TNotaPlantada;
};
struct TRegistroPlantado::TNotaPlantada {
  int Item = 0;
};
