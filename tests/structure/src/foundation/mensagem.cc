// A file whose listed variable is gone: the list must lose its entry.
#include <string>

bool ExibirMensagem(const std::string&, int, int) { return true; }
